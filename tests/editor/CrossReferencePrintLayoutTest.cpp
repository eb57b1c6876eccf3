// The cross-reference printout laid out without a printer, on pages sized so
// that the entries a line takes and the lines a page takes come out even:
// label insertion, line and page counts, the eleven column edges, and the
// refusals.
#include "editor/CrossReferencePrintLayout.h"
#include "editor/LadderPrintLayout.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

using V = std::vector<std::string>;

// Margins of 5 mm are no margin at all; no header line.
plcdef::PrintSettings Bare()
{
    plcdef::PrintSettings page;
    page.printFileName = page.printPageNumber = false;
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = 5;
    return page;
}

// Character width 10, text height 20: a line is 60 high; the table starts
// at 60 (the title line above it).
constexpr int kCw = 10, kH = 20;

CrossReferencePaper Paper(int width, int height) { return {width, height, 10.0, 10.0}; }

V Texts(const CrossReferencePrintLayout& l, std::size_t line)
{
    return V(l.texts.begin() + static_cast<std::ptrdiff_t>(l.lines[line].first),
             l.texts.begin() + static_cast<std::ptrdiff_t>(l.lines[line].end));
}

V Coils(const char* label, int count)
{
    V v{label};
    for (int i = 0; i < count; ++i)
        v.push_back("Y" + std::to_string(100 + i));
    return v;
}

TEST(CrossReferencePrintLayout, ALongCircuitGoesOnUnderItsLabelAndNewCountsAsALabel)
{
    // Label column 160, cells of 110: 1370 takes exactly 11 entries a line.
    V texts = Coils("00003", 12);
    const V more = Coils("NEW", 11);
    texts.insert(texts.end(), more.begin(), more.end());
    texts.push_back("00009");
    texts.push_back("Y777");
    const auto r = LayoutCrossReferencePrint(texts, 0, Paper(1370, 600), kCw, kH, Bare());
    ASSERT_TRUE(r.layout);
    const CrossReferencePrintLayout& l = *r.layout;
    EXPECT_EQ(l.labelEdge, 160);
    EXPECT_EQ(l.cellWidth, 110);
    EXPECT_EQ(l.entriesPerLine, 11);
    EXPECT_EQ(l.TableRight(), 1370);
    ASSERT_EQ(l.lines.size(), 4u);
    EXPECT_EQ(Texts(l, 0), V(texts.begin(), texts.begin() + 12));
    EXPECT_EQ(Texts(l, 1), (V{"00003", "Y111"}));
    EXPECT_EQ(Texts(l, 2), Coils("NEW", 11));
    EXPECT_EQ(Texts(l, 3), (V{"00009", "Y777"}));
    EXPECT_EQ(l.texts.size(), texts.size() + 1);
    // (600 - 60) / 60 - 1 = 8 lines a page.
    EXPECT_EQ(l.linesPerPage, 8);
    EXPECT_EQ(l.pages, 1);
}

TEST(CrossReferencePrintLayout, LayingOutAgainStartsFromTheDialogsTexts)
{
    const V texts = Coils("00001", 12);
    // 11 a line first, then a narrower printer with 5 (160 + 5 x 110 = 710).
    const auto wide = LayoutCrossReferencePrint(texts, 0, Paper(1370, 600), kCw, kH, Bare());
    const auto narrow = LayoutCrossReferencePrint(texts, 0, Paper(710, 600), kCw, kH, Bare());
    ASSERT_TRUE(wide.layout && narrow.layout);
    EXPECT_EQ(wide.layout->lines.size(), 2u);
    ASSERT_EQ(narrow.layout->entriesPerLine, 5);
    ASSERT_EQ(narrow.layout->lines.size(), 3u);
    EXPECT_EQ(Texts(*narrow.layout, 2), (V{"00001", "Y110", "Y111"}));
    EXPECT_EQ(narrow.layout->texts.size(), 15u);
}

TEST(CrossReferencePrintLayout, CoilsFillTheirLinesAndPages)
{
    V labels;
    for (int i = 0; i < 25; ++i)
        labels.push_back(i == 7 ? "NEW" : std::to_string(10000 + i));
    // Cells of 4 x 10 + 60 = 100: 1000 takes 10 a line; (240 - 60) / 60 - 1 = 2 lines a page.
    const auto r = LayoutCrossReferencePrint(labels, 1, Paper(1000, 240), kCw, kH, Bare());
    ASSERT_TRUE(r.layout);
    const CrossReferencePrintLayout& l = *r.layout;
    EXPECT_EQ(l.entriesPerLine, 10);
    EXPECT_EQ(l.labelEdge, 0);
    EXPECT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.linesPerPage, 2);
    EXPECT_EQ(l.pages, 2);
    const auto [first, end] = l.LinesOfPage(2);
    EXPECT_EQ(end - first, 1u);
    EXPECT_EQ(Texts(l, first), V(labels.end() - 5, labels.end()));

    // 20 labels fill the two lines of one page exactly: no second page.
    const auto even = LayoutCrossReferencePrint(V(labels.begin(), labels.begin() + 20), 1, Paper(1000, 240), kCw, kH,
                                                Bare());
    ASSERT_TRUE(even.layout);
    EXPECT_EQ(even.layout->pages, 1);
}

TEST(CrossReferencePrintLayout, EntriesAreCappedAtTheElevenColumnEdges)
{
    for (int condition : {0, 1, 2}) {
        SCOPED_TRACE(condition);
        const auto r = LayoutCrossReferencePrint(Coils("00001", 30), condition, Paper(6000, 600), kCw, kH, Bare());
        ASSERT_TRUE(r.layout);
        EXPECT_EQ(r.layout->entriesPerLine, 11);
        EXPECT_LE(r.layout->TableRight(), 6000);
        EXPECT_EQ(r.layout->edges.back(), r.layout->labelEdge + 11 * r.layout->cellWidth);
    }
}

TEST(CrossReferencePrintLayout, APageWithoutRoomIsRefused)
{
    struct Case {
        const char* what;
        int condition;
        CrossReferencePaper paper;
        std::uint32_t message;
    };
    const Case cases[] = {
        // The label column and no entry cell: 160 + 109.
        {"no entry across", 0, Paper(269, 600), kPrintNoRoomText},
        {"no coil across", 1, Paper(99, 600), kPrintNoRoomText},
        // (179 - 60) / 60 - 1 = 0 lines under the heading row.
        {"no line down", 0, Paper(1370, 179), kPrintTooFewRowsText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = LayoutCrossReferencePrint(Coils("00001", 3), c.condition, c.paper, kCw, kH, Bare());
        EXPECT_FALSE(r.layout);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(CrossReferencePrintLayout, TheHeaderLineTakesThreeTextHeightsAboveTheTitle)
{
    plcdef::PrintSettings page = Bare();
    page.marginTop = 15;  // 100 down
    page.marginLeft = 8;  // 30 across
    const auto off = LayoutCrossReferencePrint(Coils("00001", 1), 0, Paper(1370, 600), kCw, kH, page);
    page.printPageNumber = true;
    const auto on = LayoutCrossReferencePrint(Coils("00001", 1), 0, Paper(1370, 600), kCw, kH, page);
    ASSERT_TRUE(off.layout && on.layout);
    EXPECT_FALSE(off.layout->header);
    EXPECT_EQ(off.layout->top, 160);
    EXPECT_TRUE(on.layout->header);
    EXPECT_EQ(on.layout->headerX, 30);
    EXPECT_EQ(on.layout->headerY, 100);
    EXPECT_EQ(on.layout->top, 220);
}

} // namespace
} // namespace korveld::editor
