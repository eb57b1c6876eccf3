/*
 * Prints a grid of texts as a ruled table, repeating the heading row on each page. Both print
 * functions first measure font, row pitch and columns and refuse with a message if these do not
 * fit, before any painting starts. They then hand a page-drawing lambda to PrintGridPages, which
 * picks the pages, runs the painter and gives the lambda its range of grid rows. Grid row 0 is the
 * heading, so data begins at row 1.
 */
#include "editor/qt/CrossReferenceListPrinter.h"

#include "editor/CrossReferenceList.h"
#include "editor/XrefListStrings.h"
#include "platform/GridCells.h"
#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"
#include "res/StringTable.h"
#include "tables/RegisterPrint.h"
#include "tables/qt/TablePrintArea.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace korveld::editor::qt {

namespace {

constexpr int kThick = 5;
constexpr int kStartHeight = 64;

int StartHeight()
{
    // A text that is not a number gives 0 from atoi; that or a negative height falls back to 64.
    const int h = std::atoi(std::string(res::LoadString(62381)).c_str());
    return h > 0 ? h : kStartHeight;
}

using tables::qt::TablePrintArea;

TablePrintArea PageOf(const QPagedPaintDevice& device, int textHeight)
{
    return tables::qt::MeasureTablePrintArea(device, plcdef::GetPrintSettings(), textHeight);
}

// A text inside its cell only: clipped there, never past the page.
void CellText(QPainter& p, const QRect& cell, int flags, const std::string& text)
{
    p.drawText(cell, flags | Qt::TextSingleLine, QString::fromStdString(text));
}

// Returns 0 so that a caller can show the message and report no pages in one return.
int Refuse(std::uint32_t id)
{
    (void)platform::ShowMessage(id, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return 0;
}

// Rounds up: 40 rows at 19 a page fill 2 pages with 2 rows over, so 3. perPage must not be 0,
// which the callers ensure by refusing a page of fewer than two lines.
int PageCount(int dataRows, int perPage) { return dataRows / perPage + (dataRows % perPage != 0 ? 1 : 0); }

// The grid's data rows, `perPage` under the heading row of every page (one
// page at least): the header line, then `drawPage(p, thin, first, last)` for
// the page's rows. The pages printed, 0 when the painter cannot start.
template <class DrawPage>
int PrintGridPages(QPagedPaintDevice& device, const QFont& font, const TablePrintArea& page, int dataRows,
                   int perPage, const std::string& title, DrawPage drawPage)
{
    const QFontMetrics fm(font, &device);
    // An empty grid still gets one page, whose row range 1 to 0 draws the heading alone.
    const int pages = std::max(1, PageCount(dataRows, perPage));
    const std::vector<int> chosen = platform::PagesToPrint(device, pages);
    if (chosen.empty())
        return 0;
    QPainter p;
    if (!p.begin(&device))
        return 0;
    p.setFont(font);
    const QPen thin = p.pen();
    for (int pg : chosen) {
        // The painter opens on the first page, so a page break is needed before the later ones
        // only.
        if (pg != chosen.front() && !device.newPage())
            return 0;
        p.setPen(thin);
        tables::qt::PrintTableHeaderLine(p, page, std::max(1, fm.averageCharWidth()), fm.ascent(), title, pg, pages);
        // Page numbers count from 1: with 19 rows a page, page 2 starts at row 20, and page 3 of
        // 40 rows covers 39 to 40 instead of running to 57.
        const int first = perPage * (pg - 1) + 1;
        drawPage(p, thin, first, std::min(dataRows, first + perPage - 1));
    }
    return p.end() ? pages : 0;
}

} // namespace

int PrintCrossReferenceList(QPagedPaintDevice& device, const platform::GridCells& grid, int kind,
                            const std::string& title)
{
    const QFont font = tables::qt::TablePrintFont(StartHeight());
    const QFontMetrics fm(font, &device);
    const int h = fm.height(), cw = std::max(1, fm.averageCharWidth()), pitch = h + 40;
    const TablePrintArea page = PageOf(device, h);
    // One line goes to the heading, so fewer than two would leave no data row.
    const int linesPerPage = (page.bottom - page.top) / pitch;
    if (linesPerPage < 2)
        return Refuse(tables::kTooFewRowsText);
    // Address and circuit number columns, then the coils or functions.
    const bool coil = kind == CrossReferenceList::kCoil;
    const int narrow = 8 * cw + 40;
    const int left = page.left, right = page.right;
    // Holds each column's left side and then the right border. With cw 10, narrow is 120: coils
    // get left, left + 120 and right, other kinds a further edge at left + 240.
    std::vector<int> edges{left, left + narrow};
    if (!coil)
        edges.push_back(left + 2 * narrow);
    edges.push_back(right);
    // The last column takes the remaining width and needs its indent of 40 plus eight average
    // characters.
    if (edges[edges.size() - 1] - edges[edges.size() - 2] < 40 + 8 * cw)
        return Refuse(str::kListPrintNoRoom);

    const int lastColumn = coil ? 1 : 2;
    const int top = page.top;
    const auto drawPage = [&](QPainter& p, const QPen& thin, int first, int last) {
        auto rule = [&](int x1, int y, int x2) { p.fillRect(QRect(x1, y, x2 - x1, kThick), Qt::black); };
        // Header row.
        for (int c = 0; c <= lastColumn; ++c)
            CellText(p, QRect(edges[c], top + 20, edges[c + 1] - edges[c], h), Qt::AlignHCenter | Qt::AlignTop,
                     grid.TextMatrix(0, c));
        rule(left, top, right);
        int k = 0;
        for (int r = first; r <= last; ++r, ++k) {
            const int y = top + (k + 1) * pitch;
            // A page's first row gets the thick line even when its address continues from the page
            // before.
            const bool newAddress = r == first || grid.TextMatrix(r, 0) != grid.TextMatrix(r - 1, 0);
            if (newAddress) {
                rule(left, y, right);
            } else {
                p.setPen(thin);
                // Starts at the second column, which leaves the address cell undivided within a
                // block.
                p.drawLine(edges[1], y, right, y);
            }
            // A block carried over to a new page keeps its address cell blank there. Row 1 is
            // tested by itself so that it is not compared with the heading.
            if (r == 1 || grid.TextMatrix(r, 0) != grid.TextMatrix(r - 1, 0))
                CellText(p, QRect(edges[0], y + 20, edges[1] - edges[0], h), Qt::AlignHCenter | Qt::AlignTop,
                         grid.TextMatrix(r, 0));
            if (coil) {
                CellText(p, QRect(edges[1] + 40, y + 20, edges[2] - edges[1] - 40, h), Qt::AlignLeft | Qt::AlignTop,
                         grid.TextMatrix(r, 1));
            } else {
                CellText(p, QRect(edges[1], y + 20, edges[2] - edges[1], h), Qt::AlignHCenter | Qt::AlignTop,
                         grid.TextMatrix(r, 1));
                CellText(p, QRect(edges[2] + 40, y + 20, edges[3] - edges[2] - 40, h), Qt::AlignLeft | Qt::AlignTop,
                         grid.TextMatrix(r, 2));
            }
        }
        // k now equals the number of rows drawn, so a short page closes its frame right below
        // them.
        const int bottom = top + (k + 1) * pitch;
        rule(left, bottom, right);
        for (std::size_t e = 0; e < edges.size(); ++e) {
            // The right border is drawn inward to stay inside the margin. The extra kThick of
            // height fills the corner with the bottom rule.
            const int x = e + 1 == edges.size() ? edges[e] - kThick : edges[e];
            p.fillRect(QRect(x, top, kThick, bottom - top + kThick), Qt::black);
        }
    };
    return PrintGridPages(device, font, page, std::max(0, grid.Rows() - 1), linesPerPage - 1, title, drawPage);
}

int PrintDeviceList(QPagedPaintDevice& device, const platform::GridCells& grid, int dataColumns,
                    const std::string& title)
{
    // Keeps the divisions by dataColumns below from dividing by 0.
    dataColumns = std::max(1, dataColumns);
    // The font shrinks (64, 63, 61, 58, 54, ...) until a data cell takes four
    // characters, as long as it stays at least 8 high.
    int height = StartHeight();
    QFont font = tables::qt::TablePrintFont(height);
    TablePrintArea page = PageOf(device, QFontMetrics(font, &device).height());
    auto cellOf = [&](const QFont& f) {
        const QFontMetrics m(f, &device);
        const int cw = std::max(1, m.averageCharWidth());
        // For a width of 1710, cw 10 and 16 columns, the label takes 110 and a cell gets 100; 80
        // is wanted, so the font stays.
        return std::pair{(page.Width() - (7 * cw + 40)) / dataColumns, 4 * cw + 40};
    };
    // The step grows by one each round. From 64 the lowest height reached is 9, because the next
    // step of 11 would pass below 8.
    for (int step = 1;; ++step) {
        const auto [cell, wanted] = cellOf(font);
        if (cell >= wanted || height - step < 8)
            break;
        height -= step;
        font = tables::qt::TablePrintFont(height);
    }
    const QFontMetrics fm(font, &device);
    const int h = fm.height(), cw = std::max(1, fm.averageCharWidth()), pitch = h + 40;
    page = PageOf(device, h);
    const int labelWidth = 7 * cw + 40;
    // The test below omits the 40 of padding the loop asked for, so a font that stopped at its
    // lowest height can still print: with cw 10, a cell of 50 passes.
    const int cell = (page.Width() - labelWidth) / dataColumns;
    // "I/O*" must fit a cell, and the label its column.
    if (cell < 4 * cw || page.Width() <= labelWidth)
        return Refuse(str::kListPrintNoRoom);
    const int linesPerPage = (page.bottom - page.top) / pitch;
    if (linesPerPage < 2)
        return Refuse(tables::kTooFewRowsText);

    // The remainder of the cell division stays unused at the right: a width of 1715 with cells of
    // 100 ends the table at 1710.
    const int left = page.left, labelRight = left + labelWidth, right = labelRight + dataColumns * cell;
    const int top = page.top;
    const auto drawPage = [&](QPainter& p, const QPen& thin, int first, int last) {
        auto rule = [&](int x1, int y, int x2) { p.fillRect(QRect(x1, y, x2 - x1, kThick), Qt::black); };
        auto row = [&](int r, int y) {
            CellText(p, QRect(left, y + 20, labelWidth, h), Qt::AlignHCenter | Qt::AlignTop, grid.TextMatrix(r, 0));
            // A grid with fewer columns leaves the remaining cells blank but ruled.
            for (int c = 1; c <= dataColumns && c < grid.Cols(); ++c) {
                std::string text = grid.TextMatrix(r, c);
                // The mark goes onto a copy of the text, so the grid is unchanged. Row 0 is left
                // out because it holds headings.
                if (r > 0 && grid.CellBackColorAt(r, c) == 0x0000FFFFu)
                    text += "*";
                CellText(p, QRect(labelRight + (c - 1) * cell, y + 20, cell, h), Qt::AlignHCenter | Qt::AlignTop,
                         text);
            }
        };
        row(0, top);
        rule(left, top, right);
        rule(left, top + pitch, right);
        int k = 0;
        for (int r = first; r <= last; ++r, ++k) {
            const int y = top + (k + 1) * pitch;
            // The first row already has the thick rule under the heading above it.
            if (k > 0) {
                p.setPen(thin);
                p.drawLine(left, y, right, y);
            }
            row(r, y);
        }
        const int bottom = top + (k + 1) * pitch;
        rule(left, bottom, right);
        p.setPen(thin);
        for (int c = 1; c < dataColumns; ++c)
            p.drawLine(labelRight + c * cell, top, labelRight + c * cell, bottom);
        for (int x : {left, labelRight, right - kThick})
            p.fillRect(QRect(x, top, kThick, bottom - top + kThick), Qt::black);
    };
    return PrintGridPages(device, font, page, std::max(0, grid.Rows() - 1), linesPerPage - 1, title, drawPage);
}

} // namespace korveld::editor::qt
