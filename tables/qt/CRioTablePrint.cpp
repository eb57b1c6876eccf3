/*
 * Prints a five-column channel list with a title row on each page. Prepare sets the font, the six
 * column edges and the page ranges, and Print hands each range to PrintPage, which draws texts
 * first and rules after. Prepare must have succeeded on the same device before Print, and the
 * lines passed in must reach every index the page ranges name, as PrintPage reads them without a
 * check.
 */
#include "tables/qt/CRioTablePrint.h"

#include "platform/Prompt.h"
#include "res/StringTable.h"
#include "tables/RioTableStrings.h"
#include "tables/qt/TablePrintArea.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace korveld::tables::qt {
namespace {

constexpr int kThick = 5;

} // namespace

bool CRioTablePrint::Prepare(QPagedPaintDevice& device, const plcdef::PrintSettings& settings)
{
    // The font height is text in the string table. atoi gives 0 for text that is no number, and
    // the lower limit then makes it 1.
    const auto height = res::LoadString(str::kRioPrintFontHeight);
    font_ = TablePrintFont(std::max(1, std::atoi(std::string(height).c_str())), false);
    const QFontMetrics fm(font_, &device);
    charHeight_ = fm.height();
    charWidth_ = std::max(1, fm.averageCharWidth());

    area_ = MeasureTablePrintArea(device, settings, charHeight_);
    const int cw = charWidth_;
    // Each edge is the one before plus a number of characters and 80 units of padding. At 30 units
    // a character the first column is 2 * 30 + 80 = 140 wide and the second 14 * 30 + 80 = 500.
    x_[0] = area_.left;
    x_[1] = x_[0] + 2 * cw + 80;
    x_[2] = x_[1] + 14 * cw + 80;
    x_[3] = x_[2] + 4 * cw + 80;
    x_[4] = x_[3] + 14 * cw + 80;
    x_[5] = x_[4] + 4 * cw + 80;
    // Counts the title row too. A negative height, from margins larger than the page, becomes 0
    // rows.
    linesPerPage_ = std::max(0, area_.bottom - area_.top) / (charHeight_ + 40);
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
    return PrintTablePages(device, static_cast<int>(pages_.size()), [&](QPainter& p, int i) {
        PrintPage(p, lines, static_cast<std::size_t>(i), title);
    });
}

void CRioTablePrint::PrintPage(QPainter& p, const std::vector<std::array<std::string, 5>>& lines,
                               std::size_t index, const std::string& title)
{
    p.setFont(font_);
    const int H = charHeight_;
    const int ascent = QFontMetrics(font_, p.device()).ascent();
    PrintTableHeaderLine(p, area_, charWidth_, ascent, title, static_cast<int>(index) + 1,
                         static_cast<int>(pages_.size()));
    const int top = area_.top;
    // Centres by the average character width. This drawText takes the baseline, not the top of the
    // text, hence the ascent added to y.
    auto centred = [&](int column, int y, const QString& text) {
        const int width = x_[static_cast<std::size_t>(column) + 1] - x_[static_cast<std::size_t>(column)];
        const int x = x_[static_cast<std::size_t>(column)] + (width - static_cast<int>(text.size()) * charWidth_) / 2;
        p.drawText(x, y + ascent, text);
    };
    const QString titles[5] = {PrintText(str::kRioCh), PrintText(str::kRioInAddress), PrintText(str::kRioWord),
                               PrintText(str::kRioOutAddress), PrintText(str::kRioWord)};
    for (int c = 0; c < 5; ++c)
        centred(c, top + 20, titles[c]);
    const RioPrintPage& page = pages_[index];
    for (int k = 0; k < page.count; ++k) {
        const auto& line = lines[static_cast<std::size_t>(page.first + k)];
        for (int c = 0; c < 5; ++c)
            centred(c, top + H + 60 + k * (H + 40), QString::fromStdString(line[static_cast<std::size_t>(c)]));
    }

    const bool last = index + 1 == pages_.size();
    // One row for the title and one for each line. The loop below runs to this number inclusive,
    // as the bottom edge needs a rule as well: 3 lines give 5 rules.
    const int rules = page.count + 1;
    const int bottomRule = top + rules * (H + 40);
    for (int i = 0; i <= rules; ++i) {
        const int y = top + i * (H + 40);
        // Thick above and below the title row, and at the bottom of the last page; a thin bottom
        // rule shows that the list goes on.
        if (i < 2 || (last && i == rules))
            p.fillRect(QRect(x_[0], y, x_[5] - x_[0], kThick), Qt::black);
        else
            p.drawLine(x_[0], y, x_[5], y);
    }
    for (int c = 0; c < 6; ++c) {
        const int x = x_[static_cast<std::size_t>(c)];
        // The thick edges run kThick further down, to the lower side of a thick bottom rule, so
        // that the corners are filled.
        if (c == 0 || c == 1 || c == 5)
            p.fillRect(QRect(x, top, kThick, bottomRule - top + kThick), Qt::black);
        else
            p.drawLine(x, top, x, bottomRule);
    }
}

} // namespace korveld::tables::qt
