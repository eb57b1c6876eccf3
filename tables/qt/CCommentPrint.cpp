/*
 * Lays out and paints a flat list of device and comment strings as a ruled two-column table over
 * one or more pages. Prepare has to succeed first: it stores the list, the font and the page
 * layout that Print and PrintPage then read without measuring again. Print hands a callback to
 * PrintTablePages, and the callback draws one page at a time through PrintPage. The same device
 * should serve both calls, since the layout is in that device's units.
 */
#include "tables/qt/CCommentPrint.h"

#include "platform/Prompt.h"
#include "tables/qt/CommentUi.h"
#include "tables/qt/PainterHeaderCanvas.h"
#include "tables/qt/TablePrintArea.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>

namespace korveld::tables::qt {

using namespace comment;

namespace {

constexpr int kThick = 5;

} // namespace

bool CCommentPrint::Prepare(QPagedPaintDevice& device, std::vector<std::string> printList,
                            const plcdef::PrintSettings& page)
{
    page_ = page;
    list_ = std::move(printList);
    // atoi gives 0 for a text that is not a number, so the height is held to at least 1.
    font_ = TablePrintFont(std::max(1, std::atoi(Text(str::kFontHeight).c_str())));
    const QFontMetrics fm(font_, &device);
    ascent_ = fm.ascent();
    const double perMmX = device.logicalDpiX() / 25.4, perMmY = device.logicalDpiY() / 25.4;
    // Two strings make one row, so a list of 6 strings is laid out as 3 entries.
    const auto layout = LayoutCommentPrint(device.width(), device.height(), perMmX, perMmY, fm.height(),
                                           std::max(1, fm.averageCharWidth()), page, list_.size() / 2);
    if (!layout) {
        (void)platform::ShowMessage(str::kPageTooSmall);
        return false;
    }
    layout_ = *layout;
    return true;
}

bool CCommentPrint::Print(QPagedPaintDevice& device, const std::string& title)
{
    // An empty list prints one blank page.
    return PrintTablePages(device, std::max(1, layout_.pages), [&](QPainter& p, int i) {
        if (!list_.empty())
            PrintPage(p, i + 1, title);
    });
}

void CCommentPrint::PrintPage(QPainter& p, int page, const std::string& title)
{
    const CommentPrintLayout& l = layout_;
    p.setFont(font_);
    p.setPen(Qt::black);
    if (l.header) {
        PainterHeaderCanvas canvas(p, l.charWidth, ascent_);
        const plcdef::PageRect rect{l.left, l.headerTop, l.right, l.bottom};
        plcdef::PrintPageHeader(title, rect, l.left, l.headerTop, canvas, {page, l.pages});
    }
    // drawText takes the baseline; adding the ascent lets callers give the top of the text
    // instead.
    const auto text = [&](int x, int y, const std::string& s) { p.drawText(x, y + ascent_, ToQt(s)); };
    // The width is estimated as bytes times the average character width: 10 bytes at width 8 in a
    // column 200 wide start 60 in.
    const auto centred = [&](int from, int to, int y, const std::string& s) {
        text(from + (to - from - static_cast<int>(s.size()) * l.charWidth) / 2, y, s);
    };
    centred(l.left, l.columnLine, l.top + 20, Text(str::kHeaderAddress));
    centred(l.columnLine, l.right, l.top + 20, Text(str::kHeaderComment));

    const int first = l.FirstEntry(page), n = l.EntriesOn(page);
    // One x for the whole column, so device texts line up at the left; only a text four average
    // characters wide is truly centred.
    const int deviceX = l.left + (l.columnLine - 4 * l.charWidth - l.left) / 2;
    for (int j = 0; j < n; ++j) {
        // Entry numbers run over the whole list: with first 40 and j 2, the device is at 84 and
        // its comment at 85.
        const std::size_t e = 2 * static_cast<std::size_t>(first + j);
        const int y = l.top + (j + 1) * l.pitch + 20;
        text(deviceX, y, list_[e]);
        text(l.columnLine + 40, y, CutComment(list_[e + 1], l.longestComment));
    }
    const bool last = page == l.pages;
    const auto rule = [&](int y, bool thick) {
        if (thick)
            p.fillRect(QRect(l.left, y, l.right - l.left, kThick), Qt::black);
        else
            p.drawLine(l.left, y, l.right, y);
    };
    // The title row and n entries need n + 2 rules. With n = 3, rules 0 and 1 are thick, and rule
    // 4 is thick only on the last page.
    for (int i = 0; i <= n + 1; ++i)
        rule(l.top + i * l.pitch, i <= 1 || (i == n + 1 && last));
    const int bottom = l.top + (n + 1) * l.pitch;
    // The right line is moved in by its own thickness so that it ends at l.right, as the
    // horizontal rules do.
    for (int x : {l.left, l.columnLine, l.right - kThick})
        p.fillRect(QRect(x, l.top, kThick, bottom - l.top), Qt::black);
}

} // namespace korveld::tables::qt
