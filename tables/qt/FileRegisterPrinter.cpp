#include "tables/qt/FileRegisterPrinter.h"

#include "app/startup/AppSettings.h"
#include "plcdef/PrintPageHeader.h"
#include "platform/Prompt.h"
#include "tables/FileRegisterLayout.h"
#include "tables/FileRegisterPrint.h"
#include "tables/qt/PainterHeaderCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <optional>

namespace korveld::tables::qt {

namespace {

QFont PrinterFont()
{
    QFont font(QString::fromStdString(app::Settings().FontName), -1);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(kPrinterFontHeight);
    return font;
}

struct Metrics {
    int cw = 1;
    int lh = kPrinterFontHeight;
    int ascent = kPrinterFontHeight;
};

Metrics MetricsOf(const QFont& font, QPrinter& printer)
{
    const QFontMetrics fm(font, &printer);
    Metrics m;
    m.cw = std::max(1, fm.averageCharWidth());
    m.lh = kPrinterFontHeight;
    m.ascent = fm.ascent();
    return m;
}

std::optional<RegisterPrintLayout> Layout(QPrinter& printer, const FileRegisterPrintJob& job, const Metrics& m)
{
    printer.setFullPage(true);
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    const double unitsPerMm = printer.resolution() / 25.4;
    return LayoutFileRegisterPrint(job.fromBank, job.toBank, page.width(), page.height(), unitsPerMm, m.lh, m.cw,
                                   plcdef::GetPrintSettings());
}

} // namespace

int CountFileRegisterPages(QPrinter& printer, const FileRegisterPrintJob& job)
{
    const Metrics m = MetricsOf(PrinterFont(), printer);
    const auto l = Layout(printer, job, m);
    return l ? l->pages : 0;
}

bool PrintFileRegisters(QPrinter& printer, const FileRegisterPrintJob& job)
{
    const QFont font = PrinterFont();
    const Metrics m = MetricsOf(font, printer);
    const auto layout = Layout(printer, job, m);
    if (!layout || !job.image) {
        platform::ShowMessage(kTooFewRowsText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return false;
    }
    const RegisterPrintLayout& l = *layout;
    if (l.rightMarginShort)
        platform::ShowMessage(kRightMarginText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);

    int firstPage = 1;
    int lastPage = l.pages;
    if (printer.fromPage() > 0) {
        firstPage = std::max(1, printer.fromPage());
        lastPage = std::min(l.pages, std::max(firstPage, printer.toPage()));
    }
    QPainter p;
    if (!p.begin(&printer))
        return false;
    p.setFont(font);
    p.setPen(Qt::black);
    const FileRegisterImage& img = *job.image;
    auto text = [&](int x, int y, const std::string& s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] != ' ')
                p.drawText(x + static_cast<int>(i) * m.cw, y + m.ascent, QString(QLatin1Char(s[i])));
    };
    for (int page = firstPage; page <= lastPage; ++page) {
        if (page != firstPage)
            printer.newPage();
        if (l.header) {
            PainterHeaderCanvas canvas(p, m.cw, m.ascent);
            plcdef::PrintPageHeader(job.title, l.area, l.headerX, l.headerY, canvas, {page, l.pages});
        }
        const int x0 = l.area.left;
        int y = l.area.top;
        const std::string head = FileRegisterHeaderText();
        text(x0, y, head);
        text(x0 + static_cast<int>(head.size()) * m.cw + m.cw / 2, y, "HEX");
        y += m.lh;
        const PageRows rows = RowsOfPage(l, page);
        for (int i = 0; i < rows.count; ++i, y += m.lh) {
            const int word = rows.first + i;
            if (word >= kFileRegisterWords)
                break;
            const auto a = static_cast<std::size_t>(word) * 2;
            text(x0 + m.cw, y, FileRegisterRowLabel(word, i == 0));
            const auto value = static_cast<std::uint16_t>((img[a] << 8) | img[a + 1]);
            for (int c = 0; c < 16; ++c) {
                const QRect box(x0 + 8 * m.cw + 2 * m.cw * c + m.cw, y + m.lh / 4, m.cw - 2, m.lh / 2);
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                if ((value >> (15 - c)) & 1)
                    p.fillRect(box, Qt::black);
            }
            text(x0 + 40 * m.cw, y, FileRegisterRowValues(img[a], img[a + 1]));
        }
    }
    return p.end();
}

} // namespace korveld::tables::qt
