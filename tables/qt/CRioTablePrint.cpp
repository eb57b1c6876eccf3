#include "tables/qt/CRioTablePrint.h"

#include "app/startup/AppSettings.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"
#include "tables/RioTableStrings.h"
#include "tables/qt/PainterHeaderCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

constexpr int kThick = 5;

} // namespace

bool CRioTablePrint::Prepare(QPagedPaintDevice& device, const plcdef::PrintSettings& settings)
{
    settings_ = settings;
    QString face = QString::fromStdString(app::Settings().FontName);
    if (!QFontDatabase::hasFamily(face))
        face = QStringLiteral("DejaVu Sans Mono");
    font_ = QFont(face);
    font_.setStyleHint(QFont::TypeWriter);
    const auto height = res::LoadString(str::kRioPrintFontHeight);
    font_.setPixelSize(std::max(1, std::atoi(std::string(height).c_str())));
    const QFontMetrics fm(font_, &device);
    charHeight_ = fm.height();
    charWidth_ = std::max(1, fm.averageCharWidth());

    const double perMm = device.logicalDpiX() / 25.4, perMmY = device.logicalDpiY() / 25.4;
    left_ = static_cast<int>((settings.marginLeft - 5) * perMm);
    top_ = static_cast<int>((settings.marginTop - 5) * perMmY);
    right_ = device.width() - static_cast<int>((settings.marginRight - 5) * perMm);
    bottom_ = device.height() - static_cast<int>((settings.marginBottom - 5) * perMmY);
    headerTop_ = top_;
    if (settings.printFileName || settings.printPageNumber)
        top_ += 3 * charHeight_;
    const int cw = charWidth_;
    x_[0] = left_;
    x_[1] = x_[0] + 2 * cw + 80;
    x_[2] = x_[1] + 14 * cw + 80;
    x_[3] = x_[2] + 4 * cw + 80;
    x_[4] = x_[3] + 14 * cw + 80;
    x_[5] = x_[4] + 4 * cw + 80;
    linesPerPage_ = std::max(0, bottom_ - top_) / (charHeight_ + 40);
    pages_ = RioPrintPages(linesPerPage_);
    if (pages_.empty()) {
        // A page without room for the title row and one line would never end.
        (void)platform::ShowMessage(str::kRioPageTooSmall);
        return false;
    }
    return true;
}

bool CRioTablePrint::Print(QPagedPaintDevice& device, const std::vector<std::array<std::string, 5>>& lines,
                           const std::string& title)
{
    QPainter p;
    if (!p.begin(&device))
        return false;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (i > 0)
            device.newPage();
        PrintPage(p, lines, i, title);
    }
    return p.end();
}

void CRioTablePrint::PrintPage(QPainter& p, const std::vector<std::array<std::string, 5>>& lines,
                               std::size_t index, const std::string& title)
{
    p.setFont(font_);
    const int H = charHeight_;
    const int ascent = QFontMetrics(font_, p.device()).ascent();
    if (settings_.printFileName || settings_.printPageNumber) {
        PainterHeaderCanvas canvas(p, charWidth_, ascent);
        const plcdef::PageRect rect{left_, headerTop_, right_, bottom_};
        plcdef::PrintPageHeader(title, rect, left_, headerTop_, canvas,
                                {static_cast<int>(index) + 1, static_cast<int>(pages_.size())});
    }
    auto centred = [&](int column, int y, const QString& text) {
        const int width = x_[static_cast<std::size_t>(column) + 1] - x_[static_cast<std::size_t>(column)];
        const int x = x_[static_cast<std::size_t>(column)] + (width - static_cast<int>(text.size()) * charWidth_) / 2;
        p.drawText(x, y + ascent, text);
    };
    const QString titles[5] = {T(str::kRioCh), T(str::kRioInAddress), T(str::kRioWord), T(str::kRioOutAddress),
                               T(str::kRioWord)};
    for (int c = 0; c < 5; ++c)
        centred(c, top_ + 20, titles[c]);
    const RioPrintPage& page = pages_[index];
    for (int k = 0; k < page.count; ++k) {
        const auto& line = lines[static_cast<std::size_t>(page.first + k)];
        for (int c = 0; c < 5; ++c)
            centred(c, top_ + H + 60 + k * (H + 40), QString::fromStdString(line[static_cast<std::size_t>(c)]));
    }

    const bool last = index + 1 == pages_.size();
    const int rules = page.count + 1;
    const int bottomRule = top_ + rules * (H + 40);
    for (int i = 0; i <= rules; ++i) {
        const int y = top_ + i * (H + 40);
        if (i < 2 || (last && i == rules))
            p.fillRect(QRect(x_[0], y, x_[5] - x_[0], kThick), Qt::black);
        else
            p.drawLine(x_[0], y, x_[5], y);
    }
    for (int c = 0; c < 6; ++c) {
        const int x = x_[static_cast<std::size_t>(c)];
        if (c == 0 || c == 1 || c == 5)
            p.fillRect(QRect(x, top_, kThick, bottomRule - top_ + kThick), Qt::black);
        else
            p.drawLine(x, top_, x, bottomRule);
    }
}

} // namespace korveld::tables::qt
