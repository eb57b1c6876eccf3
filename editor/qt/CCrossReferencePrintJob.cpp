/*
 * Lays out a cross-reference result for a paged device and paints it as a ruled table. Prepare has
 * to run first: it chooses the font, measures it on the device and stores the layout. Print then
 * asks which of the layout's pages are wanted and passes each to PrintPage, which draws from the
 * stored font, address and layout. Both refuse to draw while the layout has no entries per line.
 */
#include "editor/qt/CCrossReferencePrintJob.h"

#include "platform/CodePage.h"
#include "platform/qt/ApplicationPrinter.h"
#include "tables/qt/PainterHeaderCanvas.h"
#include "tables/qt/TablePrintArea.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace korveld::editor::qt {

using tables::qt::PrintText;

namespace {

// The id of a text, not a height: Prepare reads the number out of the text stored under it.
constexpr std::uint32_t kFontHeightText = 62381;
constexpr std::uint32_t kCircuitNumberText = 65560;
constexpr std::uint32_t kCoilText = 65561;
constexpr std::uint32_t kFunctionText = 65562;
constexpr std::uint32_t kTitleTexts[] = {65722, 65723, 65724};
constexpr int kThick = 5;

// The searched text and the labels and names found are the program's code-page text.
QString Printed(const std::string& bytes) { return QString::fromStdString(platform::ToUtf8(bytes)); }

} // namespace

// The layout is measured with this device's size and font metrics, so a device of another paper or
// resolution needs a new Prepare.
std::uint32_t CCrossReferencePrintJob::Prepare(QPagedPaintDevice& device, const CrossReferencePrintData& data,
                                               const plcdef::PrintSettings& page)
{
    // Text that is not a number converts to 0, which is raised to 1 so that the font keeps a
    // positive height.
    font_ = tables::qt::TablePrintFont(std::max(1, PrintText(kFontHeightText).toInt()), false);
    const QFontMetrics fm(font_, &device);
    address_ = data.address;
    // Size in device units, then units per millimetre: 25.4 mm make an inch, so 600 dpi gives
    // about 23.6.
    const CrossReferencePaper paper{device.width(), device.height(), device.logicalDpiX() / 25.4,
                                    device.logicalDpiY() / 25.4};
    // The view's copy stays as the dialog gave it.
    CrossReferenceLayoutResult result =
        LayoutCrossReferencePrint(data.texts, data.condition, paper, fm.averageCharWidth(), fm.height(), page);
    // A failure replaces any earlier layout, so an old table cannot be printed under the new
    // address.
    if (!result.layout) {
        layout_ = CrossReferencePrintLayout{};
        return result.message;
    }
    layout_ = std::move(*result.layout);
    return 0;
}

// True only when each chosen page was drawn and the painter closed properly.
bool CCrossReferencePrintJob::Print(QPagedPaintDevice& device, const std::string& title)
{
    if (layout_.entriesPerLine <= 0)
        return false;
    const std::vector<int> chosen = platform::PagesToPrint(device, layout_.pages);
    if (chosen.empty())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p : chosen) {
        // The painter already stands on the first sheet, so a new one is requested only before
        // later pages: for pages 2, 3 and 5, before 3 and 5.
        if (p != chosen.front() && !device.newPage())
            return false;
        PrintPage(painter, p, title);
    }
    return painter.end();
}

void CCrossReferencePrintJob::PrintPage(QPainter& p, int page, const std::string& title)
{
    const CrossReferencePrintLayout& l = layout_;
    if (l.entriesPerLine <= 0)
        return;
    p.save();
    p.setFont(font_);
    p.setPen(Qt::black);
    const QFontMetrics fm(font_, p.device());
    const int h = l.lineHeight;
    const int top = l.top;
    const int right = l.TableRight();
    const bool coil = l.condition == 1;
    // Without a page header the clip starts one line height above the table, which leaves room for
    // the title.
    const int headTop = l.header ? l.headerY : top - h;
    p.setClipRect(QRect(QPoint(l.left, std::max(0, headTop)), QPoint(l.right, l.bottom)));

    if (l.header) {
        tables::qt::PainterHeaderCanvas canvas(p, l.charWidth, fm.ascent());
        const plcdef::PageRect rect{l.left, l.headerY, l.right, l.bottom};
        plcdef::PrintPageHeader(title, rect, l.headerX, l.headerY, canvas, {page, l.pages});
    }
    // The clamp keeps the index within the three titles whatever the condition holds.
    const QString titleText = PrintText(kTitleTexts[std::clamp(l.condition, 0, 2)]) + QStringLiteral("  ") +
                              Printed(address_);
    // drawText wants a baseline, hence the ascent. With top 500 and text height 80 the title's box
    // runs from 400 to 480, 20 units clear of the table.
    p.drawText(l.left, top - (l.textHeight + 20) + fm.ascent(), titleText);

    // Text wider than its cell gets a negative offset and sticks out equally on both sides.
    auto centred = [&](int x, int width, int rowTop, const QString& text) {
        const int tx = x + (width - fm.horizontalAdvance(text)) / 2;
        p.drawText(tx, rowTop + 20 + fm.ascent(), text);
    };
    auto rule = [&](int x1, int y, int x2, int thickness) { p.fillRect(QRect(x1, y, x2 - x1, thickness), Qt::black); };

    if (coil) {
        centred(l.left, right - l.left, top, PrintText(kCircuitNumberText));
    } else {
        centred(l.left, l.labelEdge - l.left, top, PrintText(kCircuitNumberText));
        centred(l.labelEdge, right - l.labelEdge, top, PrintText(l.condition == 2 ? kFunctionText : kCoilText));
    }

    // A half-open range of line indices; if it is empty, only the headings and the frame are
    // drawn.
    const auto [first, end] = l.LinesOfPage(page);
    int y = top + h;
    for (std::size_t i = first; i < end; ++i) {
        if (i > first)
            p.drawLine(l.left, y, right, y);
        const CrossReferenceLine& line = l.lines[i];
        std::size_t t = line.first;
        if (coil) {
            for (int k = 0; t < line.end && k < l.entriesPerLine; ++t, ++k)
                centred(l.labelEdge + k * l.cellWidth, l.cellWidth, y, Printed(l.texts[t]));
        } else {
            // A line that does not begin with a label leaves the label column blank, and its
            // entries still start at the label edge.
            if (t < line.end && IsCrossReferenceLabel(l.texts[t])) {
                centred(l.left, l.labelEdge - l.left, y, Printed(l.texts[t]));
                ++t;
            }
            for (int k = 0; t < line.end && k < l.entriesPerLine; ++t, ++k)
                centred(l.labelEdge + k * l.cellWidth, l.cellWidth, y, Printed(l.texts[t]));
        }
        y += h;
    }

    // The frame goes over the texts and thin lines. Here y is the lower edge of the last row: top
    // 500, height 100 and three lines give 900.
    rule(l.left, top, right, kThick);
    rule(l.left, top + h, right, kThick);
    rule(l.left, y, right, kThick);
    const int labelRule = coil ? l.left + l.cellWidth : l.labelEdge;
    // The extra thickness fills the corners at the bottom rule, and the right-hand rule is set
    // inwards so that it ends at the table's edge.
    for (int x : {l.left, labelRule, right - kThick})
        p.fillRect(QRect(x, top, kThick, y - top + kThick), Qt::black);
    for (int k = 1; k < l.entriesPerLine; ++k) {
        const int x = l.labelEdge + k * l.cellWidth;
        // The heavy rule already stands here, so no thin one is needed.
        if (x == labelRule)
            continue;
        p.fillRect(QRect(x, top + h, 1, y - top - h), Qt::black);
    }
    p.restore();
}

} // namespace korveld::editor::qt
