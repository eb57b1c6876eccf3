/*
 * Prints a ladder program in two stages that share the stored layout, blocks and page settings.
 * Prepare measures with the device's own font metrics, has a layout worked out and lets the
 * document split the program into blocks. Print and PrintPage then only draw what is stored, so
 * Prepare has to succeed first, and for the same device. A page holds a run of consecutive blocks
 * side by side, one to a column.
 */
#include "editor/qt/CLadderPrintJob.h"

#include "editor/CDocLadder.h"
#include "editor/CMeasureCanvas.h"
#include "editor/HostStatusText.h"
#include "ladder/qt/CQtLadderCanvas.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QStaticText>

#include <cstdio>

namespace korveld::editor::qt {

CLadderPrintJob::CLadderPrintJob(CDocLadder& doc, const QFont& font, const ladder::LadderSizeCodes& codes, int radix)
    : doc_(doc), font_(font), codes_(codes), radix_(radix)
{
}

std::uint32_t CLadderPrintJob::Prepare(QPagedPaintDevice& device, const plcdef::PrintSettings& page,
                                       const LadderPrintSettings& settings)
{
    // The old blocks and page count go first, so a refused layout leaves both at zero instead of
    // showing the figures of an earlier preparation.
    blocks_.clear();
    pages_ = 0;
    page_ = page;
    const QFontMetrics fm(font_, &device);
    const ladder::CanvasTextMetrics metrics{fm.averageCharWidth(), fm.height()};
    const CMeasureCanvas measure(metrics);
    // Dots per inch divided by 25.4 gives dots per millimetre: 254 dpi becomes 10.
    const LadderPaper paper{device.width(), device.height(), device.logicalDpiX() / 25.4,
                            device.logicalDpiY() / 25.4};
    const int ladderWidth = doc_.GetNewLineExtent(measure, codes_).width + 2 * metrics.charWidth;
    const ladder::CLadderGeometry geometry(metrics, codes_);
    const int rowHeight = geometry.CellHeight() + geometry.CommentRowHeight();
    const LadderLayoutResult result = LayoutLadderPrint(paper, metrics, ladderWidth, rowHeight, page, settings);
    if (!result.layout)
        return result.message;
    layout_ = *result.layout;
    // Both steps come before Paginate, which is told whether the cross reference is to be
    // included. One that is already made is used as it is.
    if (settings.withCrossReference) {
        doc_.Renumber();
        if (!doc_.IsCrossReferenceMade()) {
            if (host_ != nullptr) {
                HostStatusText status(*host_);
                doc_.MakeCrossReference(&status);
            } else {
                doc_.MakeCrossReference();
            }
        }
    }
    doc_.Paginate(measure, blocks_, layout_.columnWidth, layout_.printableHeight, settings.withCrossReference, codes_);
    pages_ = LadderPrintPageCount(static_cast<int>(blocks_.size()), layout_.columns);
    return 0;
}

bool CLadderPrintJob::Print(QPagedPaintDevice& device, const std::string& title)
{
    const std::vector<int> chosen = platform::PagesToPrint(device, pages_);
    if (chosen.empty())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    for (int p : chosen) {
        // The painter begins on the first sheet, so a new page is asked for only ahead of the
        // later ones: pages 3, 4 and 5 take two calls.
        if (p != chosen.front() && !device.newPage())
            return false;
        PrintPage(painter, p, title);
    }
    return painter.end();
}

void CLadderPrintJob::PrintPage(QPainter& painter, int page, const std::string& title)
{
    const LadderPrintLayout& l = layout_;
    painter.save();
    painter.setFont(font_);
    painter.setBackground(Qt::white);
    painter.setPen(Qt::black);
    if (l.header) {
        // The header takes the band above the ladder, inside the side margins.
        painter.save();
        const int hz = l.headerZoom;
        painter.scale(hz, hz);
        // The clip is given after scaling, so device positions are divided by the zoom: with left
        // 300, right 2100 and zoom 3 it starts at 100 and is 600 wide.
        painter.setClipRect(l.left / hz, 0, (l.right - l.left) / hz, l.top / hz);
        ladder::qt::CQtLadderCanvas canvas(painter);
        if (page_.printFileName) {
            // The title is its file's name, UTF-8, where the canvas draws the
            // program's code-page texts; placed as the canvas places a text.
            QStaticText header(QString::fromStdString("File Name: " + title));
            header.setTextFormat(Qt::PlainText);
            painter.drawStaticText(l.fileNameX, l.fileNameY, header);
        }
        if (page_.printPageNumber) {
            char text[64];
            std::snprintf(text, sizeof text, "Page: %d / %d", page, pages_);
            canvas.DrawText(l.pageNumberX, l.pageNumberY, text);
        }
        // Drops the header's zoom and clip before the ladder's zoom is set; otherwise the two
        // would multiply, 3 and 2 giving 6.
        painter.restore();
    }
    const int lz = l.ladderZoom;
    painter.scale(lz, lz);
    ladder::qt::CQtLadderCanvas canvas(painter);
    const LadderPageBlocks range = LadderBlocksOfPage(page, l.columns, static_cast<int>(blocks_.size()));
    int x = l.originX;
    for (int b = range.first; b < range.end; ++b) {
        // A ladder wider than its column is cut at the column's edge.
        painter.setClipRect(x, l.originY, l.columnWidth, l.printableHeight);
        const auto index = static_cast<std::size_t>(b);
        // A block is drawn from the entry before it and its own. Only the program's very first
        // block has none before it; the first block of a later page still gets the last entry of
        // the page before.
        doc_.PrintPage(canvas, x, l.originY, b == 0 ? nullptr : &blocks_[index - 1], blocks_[index], radix_, codes_);
        x += l.columnWidth + l.intervalLogical;
    }
    painter.restore();
}

} // namespace korveld::editor::qt
