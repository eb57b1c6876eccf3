/*
 * Measures a ruled list for a paged device, then paints it page by page. Prepare has to come
 * first, on the same device: it stores font, character size, area, column count and page ranges,
 * and Print passes each page to PrintPage, which rebuilds the same cell sizes from those members.
 * The table itself is not kept, so Print needs it unchanged since Prepare, or the stored line and
 * destination ranges no longer fit it.
 */
#include "tables/qt/CLinkTablePrint.h"

#include "platform/Prompt.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/TablePrintArea.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace korveld::tables::qt {
namespace {

constexpr int kThick = 5;

} // namespace

bool CLinkTablePrint::Prepare(QPagedPaintDevice& device, const CLinkTable& table, const LinkPrintSettings& settings)
{
    font_ = TablePrintFont(64);
    const QFontMetrics fm(font_, &device);
    charHeight_ = fm.height();
    charWidth_ = std::max(1, fm.averageCharWidth());

    area_ = MeasureTablePrintArea(device, settings, charHeight_);
    const int left = area_.left, top = area_.top, right = area_.right, bottom = area_.bottom;

    const int digits = static_cast<int>(std::to_string(table.GetLineCount()).size());
    // Room for the digits of the line count plus 20 units on either side; a table of 120 lines
    // gets three characters.
    labelRight_ = left + charWidth_ * digits + 40;
    const int w = 7 * charWidth_ + 40, h = charHeight_ + 40;
    // Columns come in pairs of number and address, so the count is rounded down to an even one:
    // with w = 180 and 1000 units of room, 1000 / 360 = 2 pairs, thus 4 columns.
    columns_ = 2 * ((right - labelRight_) / (2 * w));
    rowsPerPage_ = (bottom - top) / h;
    // Not even a source and one destination in a row, or no row under the two heading rows.
    auto pages = columns_ >= 4 ? SplitPrintPages(table, rowsPerPage_, (columns_ - 2) / 2) : std::nullopt;
    if (!pages) {
        (void)platform::ShowMessage(str::kLinkPageTooSmall);
        // Drops the ranges of an earlier successful call, which would not match the new
        // measurements.
        pages_.clear();
        return false;
    }
    pages_ = std::move(*pages);
    // "PLC number" is longer than its column is wide (seven characters): a
    // heading that does not fit goes onto two lines of its row, set smaller
    // as far as it must.
    const std::uint32_t headings[4] = {str::kLinkTransferFrom, str::kLinkTransferTo, str::kLinkPlcNumber,
                                       str::kLinkAddress};
    // The room is the cell less 20 units at each side. The second heading spans all destination
    // columns. The order of the four entries is the index PrintPage's heading() uses.
    const int rooms[4] = {2 * w - 40, (columns_ - 2) * w - 40, w - 40, w - 40};
    for (std::size_t k = 0; k < 4; ++k)
        headingFonts_[k] = FitHeadingFont(font_, device, PrintText(headings[k]), rooms[k], h);
    return true;
}

bool CLinkTablePrint::Print(QPagedPaintDevice& device, const CLinkTable& table, const std::string& title)
{
    return PrintTablePages(device, static_cast<int>(pages_.size()), [&](QPainter& p, int i) {
        PrintPage(p, table, static_cast<std::size_t>(i), title);
    });
}

void CLinkTablePrint::PrintPage(QPainter& p, const CLinkTable& table, std::size_t index, const std::string& title)
{
    p.setFont(font_);
    // These must stay equal to the cell sizes in Prepare. The right edge is that of the last whole
    // column, so it can lie left of the area's edge.
    const int W = 7 * charWidth_ + 40, H = charHeight_ + 40, x0 = labelRight_, K = columns_;
    const int left = area_.left, top = area_.top, right = x0 + K * W;
    // Takes every character as charWidth_ wide: four characters of 20 in a cell of 180 start (180
    // - 80) / 2 = 50 units in. The rectangle is one character wider than that estimate, which
    // leaves room for a text slightly wider than reckoned.
    auto centred = [&](int x, int width, int rowTop, const QString& text) {
        const int tx = x + (width - static_cast<int>(text.size()) * charWidth_) / 2;
        p.drawText(QRect(tx, rowTop + 20, static_cast<int>(text.size() + 1) * charWidth_, charHeight_),
                   Qt::AlignLeft | Qt::AlignTop, text);
    };
    auto rule = [&](int x1, int y, int x2, int thickness) { p.fillRect(QRect(x1, y, x2 - x1, thickness), Qt::black); };

    PrintTableHeaderLine(p, area_, charWidth_, QFontMetrics(font_, p.device()).ascent(), title,
                         static_cast<int>(index) + 1, static_cast<int>(pages_.size()));
    auto heading = [&](std::size_t k, int x, int width, int rowTop, std::uint32_t id) {
        p.setFont(headingFonts_[k]);
        p.drawText(QRect(x + 20, rowTop, width - 40, H), kHeadingFlags, PrintText(id));
    };
    heading(0, x0, 2 * W, top, str::kLinkTransferFrom);
    heading(1, x0 + 2 * W, (K - 2) * W, top, str::kLinkTransferTo);
    for (int c = 0; c < K; ++c) {
        if (c % 2 == 0)
            heading(2, x0 + c * W, W, top + H, str::kLinkPlcNumber);
        else
            heading(3, x0 + c * W, W, top + H, str::kLinkAddress);
    }
    // heading() leaves its own font set; the cells below are centred by the width of font_.
    p.setFont(font_);
    rule(left, top, right, kThick);
    // Starts at x0, not at the left edge, so the label column's heading cell stays undivided over
    // both rows.
    rule(x0, top + H, right, kThick);
    rule(left, top + 2 * H, right, kThick);

    const LinkPrintPage& page = pages_[index];
    // Destinations per printed row. Prepare demands at least 4 columns, so this is 1 or more and
    // can be divided by.
    const int perRow = (K - 2) / 2;
    int y = top + 2 * H;
    for (std::int32_t line = page.firstLine; line <= page.lastLine; ++line) {
        const CLinkStationPage* lp = table.GetLine(line);
        // A line with nothing used takes no row; one with destinations and
        // no source is printed as any other.
        if (lp == nullptr || (!lp->GetEntry(0)->IsUsed() && UsedDestinations(*lp).empty()))
            continue;
        // Just the first line of a page can begin in the middle of its destinations and just the
        // last can stop early; lines between them run from 0 to 0x7FFF, which serves as no limit.
        const std::int32_t from = line == page.firstLine ? page.firstDestination : 0;
        const std::int32_t to = line == page.lastLine ? page.lastDestination : 0x7FFF;
        const auto texts = GetLineTexts(table, line, from, to);
        // A line continued from the page before gets neither its number nor its source again.
        const bool startsHere = from == 0;
        if (startsHere) {
            if (y > top + 2 * H)
                rule(left, y, right, 1);
            centred(left, x0 - left, y, QString::fromStdString(texts[0]));
            centred(x0, W, y, QString::fromStdString(texts[1]));
            centred(x0 + W, W, y, QString::fromStdString(texts[2]));
        }
        const int destinations = static_cast<int>(texts.size() - 3) / 2;
        // Rounded up: 7 destinations at 3 a row take 3 rows. A source without destinations still
        // takes one.
        const int rows = destinations == 0 ? 1 : (destinations + perRow - 1) / perRow;
        for (int i = 0; i < destinations; ++i) {
            // Columns 0 and 1 belong to the source. With 3 a row, destination 4 goes to row 1,
            // column 2 + 2 * 1 = 4.
            const int row = i / perRow, col = 2 + 2 * (i % perRow);
            centred(x0 + col * W, W, y + row * H, QString::fromStdString(texts[3 + 2 * static_cast<std::size_t>(i)]));
            centred(x0 + (col + 1) * W, W, y + row * H,
                    QString::fromStdString(texts[4 + 2 * static_cast<std::size_t>(i)]));
        }
        y += rows * H;
    }
    // The closing rule is thick at the end of the table and thin where the next page starts a new
    // line. When the line goes on overleaf there is none, so its block stays open.
    const bool last = index + 1 == pages_.size();
    if (last)
        rule(left, y, right, kThick);
    else if (pages_[index + 1].firstDestination == 0)
        rule(left, y, right, 1);

    // Vertical rules: thick at the edges, the label column and the source; thin between pairs, dotted inside one.
    for (int x : {left, x0, x0 + 2 * W, right - kThick})
        p.fillRect(QRect(x, top, kThick, y - top), Qt::black);
    // Begins under the top heading row, whose two headings span several columns. Edge 2 already
    // has its thick rule.
    for (int c = 1; c < K; ++c) {
        if (c == 2)
            continue;
        QPen pen(Qt::black, 1, c % 2 == 0 ? Qt::SolidLine : Qt::DotLine);
        p.setPen(pen);
        p.drawLine(x0 + c * W, top + H, x0 + c * W, y);
    }
}

} // namespace korveld::tables::qt
