/*
 * Prints a four-column list of tasks, paged by row count. Prepare measures the device, works out
 * how many rows and path characters fit and stores the page count; Print then has PrintPage draw
 * the slice of rows that belongs to each page. Prepare must come first, on the same device and
 * with the number of rows later given to Print, since the page count rests on it.
 */
#include "tables/qt/CTaskTablePrint.h"

#include "platform/Prompt.h"
#include "plcdef/TextUtil.h"
#include "tables/TaskTableStrings.h"
#include "tables/qt/TablePrintArea.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace korveld::tables::qt {
namespace {

constexpr int kThick = 5;

} // namespace

int CTaskTablePrint::PageCount(std::size_t tasks, int rowsPerPage)
{
    // One row of each page goes to the heading, so below two rows there is no room for a task, and
    // perPage would be 0 as a divisor.
    if (rowsPerPage < 2)
        return 0;
    const auto perPage = static_cast<std::size_t>(rowsPerPage - 1);
    // Rounded up: 45 tasks at 21 rows are (45 + 19) / 20 = 3 pages. No tasks give 0 pages.
    return static_cast<int>((tasks + perPage - 1) / perPage);
}

bool CTaskTablePrint::Prepare(QPagedPaintDevice& device, std::size_t tasks, const plcdef::PrintSettings& settings)
{
    font_ = TablePrintFont(64);
    const QFontMetrics fm(font_, &device);
    charHeight_ = fm.height();
    // At least 1, because the path width below is divided by it.
    charWidth_ = std::max(1, fm.averageCharWidth());

    area_ = MeasureTablePrintArea(device, settings, charHeight_);
    const int left = area_.left, top = area_.top, right = area_.right, bottom = area_.bottom;
    rowsPerPage_ = std::max(0, (bottom - top) / (charHeight_ + 40));
    const int w = 10 * charWidth_ + 40;
    // The path column takes what the three narrow columns leave, less 40 units. An area 2000 wide
    // with characters of 20 has w = 240, so (2000 - 480 - 240 - 40) / 20 = 62 characters.
    maxChars_ = std::max(0, ((right - 2 * w) - (left + w) - 40) / charWidth_);
    // Not even the heading and one task on a page: nothing could be printed.
    if (rowsPerPage_ < 2 || maxChars_ < 8) {
        (void)platform::ShowMessage(str::kTaskPageTooSmall);
        // Print treats 0 pages as nothing to do, so a call after this failure draws nothing.
        pages_ = 0;
        return false;
    }
    pages_ = PageCount(tasks, rowsPerPage_);
    // The headings are longer than the narrow columns are wide (ten
    // characters): one that does not fit goes onto two lines of its row, set
    // smaller as far as it must.
    const QString headings[4] = {PrintText(str::kTaskHeadNew), PrintText(str::kTaskHeadFile),
                                 PrintText(str::kTaskHeadPrevious), PrintText(str::kTaskHeadSize)};
    // Cell widths less 20 units at each side, the same inset PrintPage uses when it draws the
    // headings.
    const int rooms[4] = {w - 40, (right - 2 * w) - (left + w) - 40, w - 40, w - 40};
    for (std::size_t c = 0; c < 4; ++c)
        headingFonts_[c] = FitHeadingFont(font_, device, headings[c], rooms[c], charHeight_ + 40);
    return true;
}

bool CTaskTablePrint::Print(QPagedPaintDevice& device, const std::vector<TaskPrintRow>& rows, const std::string& title)
{
    // An empty table counts as success, and the device is not touched.
    if (rows.empty() || pages_ == 0)
        return true;
    return PrintTablePages(device, pages_, [&](QPainter& p, int i) { PrintPage(p, rows, i, title); });
}

void CTaskTablePrint::PrintPage(QPainter& p, const std::vector<TaskPrintRow>& rows, int page, const std::string& title)
{
    p.setFont(font_);
    // The same sizes as in Prepare; a change in one place has to be made in the other.
    const int W = 10 * charWidth_ + 40, H = charHeight_ + 40;
    const int left = area_.left, top = area_.top, right = area_.right;
    const int x1 = left + W, x2 = right - 2 * W, x3 = right - W;
    auto centred = [&](int x, int width, int rowTop, const QString& text) {
        const int tx = x + (width - static_cast<int>(text.size()) * charWidth_) / 2;
        p.drawText(QRect(tx, rowTop + 20, static_cast<int>(text.size() + 1) * charWidth_, charHeight_),
                   Qt::AlignLeft | Qt::AlignTop, text);
    };
    auto rule = [&](int y, int thickness) { p.fillRect(QRect(left, y, right - left, thickness), Qt::black); };

    PrintTableHeaderLine(p, area_, charWidth_, QFontMetrics(font_, p.device()).ascent(), title, page + 1, pages_);
    const std::uint32_t headings[4] = {str::kTaskHeadNew, str::kTaskHeadFile, str::kTaskHeadPrevious,
                                       str::kTaskHeadSize};
    // Column c lies between edges c and c + 1.
    const int edges[5] = {left, x1, x2, x3, right};
    for (std::size_t c = 0; c < 4; ++c) {
        p.setFont(headingFonts_[c]);
        p.drawText(QRect(edges[c] + 20, top, edges[c + 1] - edges[c] - 40, H), kHeadingFlags, PrintText(headings[c]));
    }
    // Back to the body font, whose character width centred() reckons with.
    p.setFont(font_);

    const std::size_t perPage = static_cast<std::size_t>(rowsPerPage_ - 1);
    // With 20 tasks a page, page 1 takes rows 20 to 39, or fewer where the list ends.
    const std::size_t first = static_cast<std::size_t>(page) * perPage;
    const std::size_t last = std::min(rows.size(), first + perPage);
    int y = top + H;
    for (std::size_t k = first; k < last; ++k) {
        const TaskPrintRow& r = rows[k];
        centred(left, W, y, QString::fromStdString(r.newNumber));
        // The limit is 4 below what the column was measured to hold; Prepare refuses fewer than 8,
        // so it is never under 4.
        const std::string path = plcdef::MakeShortNameUtf8(r.path, maxChars_ - 4, 1);
        p.drawText(QRect(x1 + 40, y + 20, x2 - x1 - 40, charHeight_), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromStdString(path));
        centred(x2, W, y, QString::fromStdString(r.previousNumber));
        centred(x3, W, y, QString::fromStdString(r.size));
        // The first row has the thick heading rule above it instead.
        if (k > first)
            rule(y, 1);
        y += H;
    }
    // Drawn after the rows, as y is only now the bottom of the table. A thin closing rule means
    // that more pages follow.
    const bool lastPage = page + 1 == pages_;
    rule(top, kThick);
    rule(top + H, kThick);
    rule(y, lastPage ? kThick : 1);
    for (int x : {left, x1, x2, x3, right - kThick})
        p.fillRect(QRect(x, top, kThick, y - top), Qt::black);
}

} // namespace korveld::tables::qt
