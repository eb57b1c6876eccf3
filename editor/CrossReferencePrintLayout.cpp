/*
 * Works out where a cross-reference table goes on paper and which texts fall on which line and
 * page, without drawing anything. LayoutCrossReferencePrint goes from margins to column widths,
 * then to the room per line and page, and only then splits the texts, since the split depends on
 * the entries per line. If the paper is too small it returns a message and no layout.
 */
#include "editor/CrossReferencePrintLayout.h"

#include "editor/LadderPrintLayout.h"
#include "res/StringTable.h"

#include <algorithm>

namespace korveld::editor {

namespace {
constexpr std::uint32_t kUnnumberedLabel = 62507;
}

bool IsCrossReferenceLabel(const std::string& text)
{
    // Whatever begins with a digit opens a new printed line in the layout below, so an entry must
    // not begin with one.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        return true;
    return text == res::LoadString(kUnnumberedLabel);
}

std::pair<std::size_t, std::size_t> CrossReferencePrintLayout::LinesOfPage(int page) const
{
    const std::size_t per = static_cast<std::size_t>(std::max(1, linesPerPage));
    // With 45 lines and 20 per page, page 3 is [40, 45) and page 4 the empty range [45, 45). Pages
    // below 1 count as page 1.
    const std::size_t first = std::min(lines.size(), static_cast<std::size_t>(std::max(0, page - 1)) * per);
    return {first, std::min(lines.size(), first + per)};
}

CrossReferenceLayoutResult LayoutCrossReferencePrint(std::vector<std::string> texts, int condition,
                                                     const CrossReferencePaper& paper, int charWidth, int textHeight,
                                                     const plcdef::PrintSettings& page)
{
    CrossReferenceLayoutResult result;
    CrossReferencePrintLayout l;
    l.condition = condition;
    // At least 1, so that the cell width and line height used as divisors below stay positive.
    l.charWidth = std::max(1, charWidth);
    l.textHeight = std::max(1, textHeight);
    l.lineHeight = l.textHeight + 40;
    l.left = static_cast<int>((page.marginLeft - 5) * paper.perMmX);
    l.right = paper.width - static_cast<int>((page.marginRight - 5) * paper.perMmX);
    l.top = static_cast<int>((page.marginTop - 5) * paper.perMmY) + l.lineHeight;
    l.bottom = paper.height - static_cast<int>((page.marginBottom - 5) * paper.perMmY);
    l.header = page.printFileName || page.printPageNumber;
    if (l.header) {
        l.headerX = static_cast<int>((page.marginLeft - 5) * paper.perMmX);
        l.headerY = static_cast<int>((page.marginTop - 5) * paper.perMmY);
        l.top += 3 * l.textHeight;
    }
    const bool coil = condition == 1;
    if (coil) {
        l.cellWidth = 4 * l.charWidth + 60;
        l.labelEdge = l.left;
    } else {
        l.labelEdge = l.left + 2 * (5 * l.charWidth + 30);
        l.cellWidth = 5 * l.charWidth + 60;
    }
    // Only eleven column edges exist; a line with no entry at all would never end.
    l.entriesPerLine =
        l.right > l.labelEdge ? std::min(kCrossReferenceEdges, (l.right - l.labelEdge) / l.cellWidth) : 0;
    // TableRight reads the edge at entriesPerLine - 1, and the splitting below steps by this
    // count, so 0 must not get through.
    if (l.entriesPerLine <= 0) {
        result.message = kPrintNoRoomText;
        return result;
    }
    for (int k = 1; k <= kCrossReferenceEdges; ++k)
        l.edges[static_cast<std::size_t>(k - 1)] = l.labelEdge + k * l.cellWidth;
    // One line is held back: a height of 3000 with lines of 100 gives 29.
    l.linesPerPage = l.bottom > l.top ? (l.bottom - l.top) / l.lineHeight - 1 : 0;
    if (l.linesPerPage < 1) {
        result.message = kPrintTooFewRowsText;
        return result;
    }

    if (coil) {
        // With 25 texts and 11 per line the ranges are [0, 11), [11, 22) and [22, 25).
        for (std::size_t i = 0; i < texts.size(); i += static_cast<std::size_t>(l.entriesPerLine))
            l.lines.push_back({i, std::min(texts.size(), i + static_cast<std::size_t>(l.entriesPerLine))});
        l.texts = std::move(texts);
    } else {
        std::vector<std::string> out;
        out.reserve(texts.size() + texts.size() / static_cast<std::size_t>(l.entriesPerLine) + 1);
        // Must run before the first text of the new line is added, since the current output size
        // both closes the old line and opens the new one.
        const auto startLine = [&] {
            if (!l.lines.empty())
                l.lines.back().end = out.size();
            l.lines.push_back({out.size(), out.size()});
        };
        std::string label;
        bool labelled = false;
        int since = 0;
        for (std::string& t : texts) {
            if (IsCrossReferenceLabel(t)) {
                startLine();
                label = t;
                labelled = true;
                since = 0;
            } else if (l.lines.empty() || since == l.entriesPerLine) {
                // The circuit goes on in a line of its own, again under its label.
                startLine();
                if (labelled)
                    out.push_back(label);
                // The entry added below already counts. With 3 per line, 12 A B C D becomes 12 A B
                // C and 12 D, the ranges [0, 4) and [4, 6).
                since = 1;
            } else {
                ++since;
            }
            out.push_back(std::move(t));
        }
        // No further line starts to close the last one, so its end is set here.
        if (!l.lines.empty())
            l.lines.back().end = out.size();
        l.texts = std::move(out);
    }
    const int printed = static_cast<int>(l.lines.size());
    // A started page counts in full, and an empty table still has one page.
    l.pages = std::max(1, printed / l.linesPerPage + (printed % l.linesPerPage != 0 ? 1 : 0));
    result.layout = std::move(l);
    return result;
}

} // namespace korveld::editor
