// Printing on the recording canvas with round metrics (cw 10, ch 10): rows
// measured for paper, pagination over pages with reference lines, and what
// each page prints.
#include "ladder/CLadderFacade.h"
#include "ladder/CRecordingCanvas.h"
#include "ladder/CSymbolBitmaps.h"

#include "LadderFixtures.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <vector>

namespace korveld::ladder {

static void PrintTo(const LadderPageEntry& e, std::ostream* os)
{
    *os << "{" << e.firstLine << "," << e.firstReferenceLine << "," << e.lastLine << "," << e.endReferenceLine << "}";
}

namespace {

using testing::AddCircuit;
using testing::AddEndCircuit;
using testing::BoxSpec;
using testing::MakeRow;
using Op = CRecordingCanvas::Op;
using Pages = std::vector<LadderPageEntry>;

// cw 10, ch 10 at width code 3: rail piece 10 x 10, cell 60 x 30, box symbol
// 80 wide, label column 50, a row 30 high; reference slot 60, line 12.
const CanvasTextMetrics kMetrics{10, 10};
constexpr LadderSizeCodes kPlain{3, 0};
// Label, left rail, eleven cells, box symbol and right rail.
constexpr int kLeftOfBoxReferences = 50 + 10 + 660 + 80 + 10;

// Circuits of empty rows, then the END circuit.
void BuildRows(CLadderProgram& p, std::initializer_list<int> rowCounts)
{
    for (int rows : rowCounts)
        AddCircuit(p, [rows](CLadderCircuit& c) {
            for (int r = 0; r < rows; ++r)
                c.AddRow(MakeRow(c, {}));
        });
    AddEndCircuit(p);
}

CContactCell& CellAt(CLadderProgram& p, int circuit, int row, int column)
{
    return *p.GetCircuit(circuit)->GetRow(static_cast<std::size_t>(row))->GetCell(static_cast<std::size_t>(column));
}

TEST(LadderPrint, MetricsAreASlotOfSixCharactersAndAFifthTallerLine)
{
    CLadderProgram p;
    EXPECT_EQ(p.GetPrintMetrics(CRecordingCanvas(kMetrics)).slotWidth, 60);
    EXPECT_EQ(p.GetPrintMetrics(CRecordingCanvas(kMetrics)).lineHeight, 12);
    // The fifth is cut toward zero.
    const LadderPrintMetrics m = p.GetPrintMetrics(CRecordingCanvas(CanvasTextMetrics{38, 64}));
    EXPECT_EQ(m.slotWidth, 6 * 38);
    EXPECT_EQ(m.lineHeight, 64 + 12);
}

// --- row measurement --------------------------------------------------------

struct MeasureCase {
    const char* name;
    LadderSizeCodes codes;
    int pageWidth;
    int cellReferences; // in cell 0
    int boxReferences;
    bool references;
    int mainHeight;
    int referenceLines;
    unsigned boxPerLine;
};

TEST(LadderPrint, RowMeasureTable)
{
    const MeasureCase cases[] = {
        {"no references at all", kPlain, 2000, 0, 0, true, 30, 0, 19},
        {"six-character cell: one number a line", kPlain, 2000, 5, 0, true, 30, 5, 19},
        {"ten-character cell (width code 5): still one", {5, 0}, 4000, 3, 0, true, 30, 3, 0},
        {"comment lines make the row taller", {3, 2}, 2000, 2, 0, true, 50, 2, 19},
        {"box: three slots up to the page width", kPlain, kLeftOfBoxReferences + 3 * 60, 0, 7, true, 30, 3, 3},
        {"the larger of cells and box", kPlain, kLeftOfBoxReferences + 3 * 60, 4, 7, true, 30, 4, 3},
        {"no room for one slot: the box adds no lines", kPlain, kLeftOfBoxReferences + 59, 0, 7, true, 30, 0, 0},
        {"page narrower than the row", kPlain, 300, 1, 7, true, 30, 1, 0},
        {"without references nothing counts", kPlain, 2000, 5, 7, false, 30, 0, 0},
    };
    for (const MeasureCase& t : cases) {
        SCOPED_TRACE(t.name);
        CLadderProgram p;
        BuildRows(p, {1});
        CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
        for (int k = 0; k < t.cellReferences; ++k)
            row.GetCell(0)->MutableReferences().push_back(static_cast<std::uint16_t>(k));
        for (int k = 0; k < t.boxReferences; ++k)
            row.Box()->MutableReferences().push_back(static_cast<std::uint16_t>(k));
        const CLadderGeometry g(kMetrics, t.codes);
        row.MeasureForPrint(g, p.GetPrintMetrics(CRecordingCanvas(kMetrics)), t.pageWidth, t.references);
        EXPECT_EQ(row.PrintMainHeight(), t.mainHeight);
        EXPECT_EQ(row.PrintReferenceLines(), t.referenceLines);
        if (t.codes.widthCode == 3) {
            EXPECT_EQ(row.Box()->ReferencesPerLine(), t.boxPerLine);
        }
    }
}

// --- pagination -------------------------------------------------------------

struct PaginateCase {
    const char* name;
    std::initializer_list<int> rows; // rows of each circuit before the END circuit
    int referencesInFirstRow;        // in cell 0 of line 0
    bool references;
    LadderSizeCodes codes;
    int pageHeight;
    Pages expected;
};

TEST(LadderPrint, PaginationTable)
{
    const PaginateCase cases[] = {
        {"three rows fit exactly", {2, 3}, 0, false, kPlain, 90, {{0, 0, 2, 0}, {3, 0, 5, 0}}},
        {"one pixel less: the third row starts the next page", {2, 3}, 0, false, kPlain, 89,
         {{0, 0, 1, 0}, {2, 0, 3, 0}, {4, 0, 5, 0}}},
        // Rows 40 high with one comment line, a circuit's first row 10 more.
        {"comment rows count with each circuit's first row", {2, 3}, 0, false, {3, 1}, 130,
         {{0, 0, 1, 0}, {2, 0, 4, 0}, {5, 0, 5, 0}}},
        {"references fit under their row", {2}, 2, true, kPlain, 90, {{0, 0, 1, 0}, {2, 0, 2, 0}}},
        // 30 of main part, then 12 a reference line: two fit, three on the next page.
        {"reference lines go on over the next page", {2}, 5, true, kPlain, 60,
         {{0, 0, 0, 2}, {0, 2, 0, 5}, {1, 0, 2, 0}}},
        {"a page break before the first reference line", {2}, 2, true, kPlain, 35,
         {{0, 0, 0, 0}, {0, 0, 0, 2}, {1, 0, 1, 0}, {2, 0, 2, 0}}},
        {"references not wanted: made lists take no room", {2}, 5, false, kPlain, 60, {{0, 0, 1, 0}, {2, 0, 2, 0}}},
        {"a row taller than the page has a page of its own", {2}, 0, false, kPlain, 20,
         {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}}},
    };
    for (const PaginateCase& t : cases) {
        SCOPED_TRACE(t.name);
        CLadderProgram p;
        BuildRows(p, t.rows);
        for (int k = 0; k < t.referencesInFirstRow; ++k)
            CellAt(p, 0, 0, 0).MutableReferences().push_back(static_cast<std::uint16_t>(k));
        Pages pages;
        p.Paginate(CRecordingCanvas(kMetrics), pages, 2000, t.pageHeight, t.references, t.codes);
        EXPECT_EQ(pages, t.expected);
    }
}

TEST(LadderPrint, PaginationAppendsToTheCallersList)
{
    CLadderProgram p;
    BuildRows(p, {1});
    CLadderFacade facade;
    facade.Attach(&p);
    Pages pages{{7, 7, 7, 7}};
    facade.Paginate(CRecordingCanvas(kMetrics), pages, 2000, 1000, false, kPlain);
    EXPECT_EQ(pages, (Pages{{7, 7, 7, 7}, {0, 0, 1, 0}}));
}

// --- printing pages ---------------------------------------------------------

class LadderPrintPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bitmaps.Load());
        // Circuit 0: X000 (five references) and a contact at column 2 that
        // links down to X001 below it; coil Y010 with four references.
        AddCircuit(p, [](CLadderCircuit& c) {
            c.AddRow(MakeRow(c, {{0, "X000"}, {5}, {0, "X002"}}, BoxSpec{"Y010", 0}));
            c.AddRow(MakeRow(c, {{8}, {8}, {2, "X001"}}));
            c.SetComment("first circuit");
        });
        AddEndCircuit(p);
        CellAt(p, 0, 0, 0).MutableReferences() = {3, 7, 12, 15, 20};
        p.GetCircuit(0)->GetRow(0)->Box()->MutableReferences() = {1, 2, 3, 4};
        ASSERT_EQ(CellAt(p, 0, 0, 2).LinkDown(), 0);
    }

    CRecordingCanvas Print(const Pages& pages, std::size_t i, LadderSizeCodes codes = kPlain)
    {
        CRecordingCanvas canvas(kMetrics);
        p.PrintPage(canvas, 0, 0, i ? &pages[i - 1] : nullptr, pages[i], 0, codes, 0, &bitmaps);
        return canvas;
    }

    static bool HasText(const CRecordingCanvas& c, const char* text, int x, int y)
    {
        for (const auto& call : c.CallsOf(Op::Text))
            if (call.text == text && call.x == x && call.y == y)
                return true;
        return false;
    }

    CSymbolBitmaps bitmaps;
    CLadderProgram p;
};

TEST_F(LadderPrintPage, ReferenceLinesRunOverThePageAndTheLabelIsNotRepeated)
{
    Pages pages;
    // The box's four references take three slots a line: two lines; the
    // cell's five take five.
    p.Paginate(CRecordingCanvas(kMetrics), pages, kLeftOfBoxReferences + 3 * 60, 60, true, kPlain);
    ASSERT_EQ(pages, (Pages{{0, 0, 0, 2}, {0, 2, 0, 5}, {1, 0, 2, 0}}));

    // Page 1: the row whole, its first two reference lines.
    CRecordingCanvas first = Print(pages, 0);
    EXPECT_TRUE(HasText(first, "00000", 0, 10)); // the label beside the symbol row
    EXPECT_NE(first.FindText("X000"), nullptr);
    EXPECT_NE(first.FindText("Y010"), nullptr);
    // Cell 0 at x 60: one slot, the number centred in it, each line 12 apart
    // below the cell, the text a pixel down in its line.
    EXPECT_TRUE(HasText(first, "00003", 65, 31));
    EXPECT_TRUE(HasText(first, "00007", 65, 43));
    EXPECT_EQ(first.FindText("00012"), nullptr);
    // The box's references start right of the right rail, below the box.
    EXPECT_TRUE(HasText(first, "00001", kLeftOfBoxReferences + 5, 21));
    EXPECT_TRUE(HasText(first, "00002", kLeftOfBoxReferences + 65, 21));
    EXPECT_TRUE(HasText(first, "00004", kLeftOfBoxReferences + 5, 33));

    // Page 2 carries on the same line: no cells, no box, no label, the
    // remaining reference lines from the page's top.
    CRecordingCanvas second = Print(pages, 1);
    EXPECT_EQ(second.FindText("00000"), nullptr);
    EXPECT_EQ(second.FindText("X000"), nullptr);
    EXPECT_EQ(second.FindText("Y010"), nullptr);
    EXPECT_EQ(second.FindText("00007"), nullptr);
    EXPECT_TRUE(HasText(second, "00012", 65, 1));
    EXPECT_TRUE(HasText(second, "00015", 65, 13));
    EXPECT_TRUE(HasText(second, "00020", 65, 25));
    EXPECT_EQ(second.FindText("00001"), nullptr); // the box's lines were on page 1
    // What it draws are the rails and, at cell 2 (x 180), the link down, over
    // the 36 pixels of three reference lines; the last pieces squeezed.
    std::vector<int> railYs, linkYs; // both rails' pieces
    for (const auto& call : second.CallsOf(Op::Bitmap)) {
        if ((call.x == 50 || call.x == kLeftOfBoxReferences - 10) && call.w == 10)
            railYs.push_back(call.y);
        else if (call.x == 180 && call.w == 60)
            linkYs.push_back(call.y);
        else
            ADD_FAILURE() << "unexpected picture at " << call.x << "," << call.y;
    }
    EXPECT_EQ(railYs, (std::vector<int>{0, 10, 20, 30, 0, 10, 20, 30}));
    EXPECT_EQ(linkYs, (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(second.BitmapAt(180 + 59, 35)->h, 6);
    EXPECT_EQ(second.BitmapAt(180 + 59, 36), nullptr);

    // Page 3 starts at the circuit's second row: still no label of circuit 0;
    // the END circuit below gets its own.
    CRecordingCanvas third = Print(pages, 2);
    EXPECT_EQ(third.FindText("00000"), nullptr);
    EXPECT_TRUE(HasText(third, "X001", 190, 0));
    EXPECT_TRUE(HasText(third, "00001", 0, 40));
    ASSERT_NE(third.FindText("END"), nullptr);
    EXPECT_EQ(third.FindText("END")->y, 30);
}

TEST_F(LadderPrintPage, WithoutReferencesOnePageAndTheCommentRowAboveTheFirstRow)
{
    Pages pages;
    // Comment lines code 1: rows 40 high, the comment row 10.
    p.Paginate(CRecordingCanvas(kMetrics), pages, 2000, 1000, false, {3, 1});
    ASSERT_EQ(pages, (Pages{{0, 0, 2, 0}}));
    CRecordingCanvas page = Print(pages, 0, {3, 1});
    for (const char* ref : {"00003", "00007", "00012", "00002", "00004"})
        EXPECT_EQ(page.FindText(ref), nullptr) << ref;
    EXPECT_TRUE(HasText(page, "first circuit", 70, 0));
    EXPECT_TRUE(HasText(page, "00000", 0, 20));
    EXPECT_TRUE(HasText(page, "X000", 70, 10));
    // The comment row's rails stand where the first row's were printed.
    const CRecordingCanvas::Call* left = page.BitmapAt(55, 5);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->x, 50);
    EXPECT_NE(page.BitmapAt(kLeftOfBoxReferences - 5, 5), nullptr);
    // The paper's rail positions are kept apart from the screen's.
    const CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
    EXPECT_EQ(row.LayoutWord(4), 50u);
    EXPECT_EQ(row.LayoutWord(6), static_cast<unsigned>(kLeftOfBoxReferences - 10));
    EXPECT_EQ(row.LayoutWord(0), 0u);
    // END's row: 50 below its circuit's top (a comment row and a row of 40).
    EXPECT_TRUE(HasText(page, "00001", 0, 10 + 40 + 40 + 10 + 10));
}

TEST_F(LadderPrintPage, AStalePageListPrintsOnlyWhatTheRowsHave)
{
    Pages pages;
    p.Paginate(CRecordingCanvas(kMetrics), pages, 2000, 1000, false, kPlain);
    // A page entry that names reference lines and lines the program lacks.
    CRecordingCanvas canvas(kMetrics);
    p.PrintPage(canvas, 0, 0, nullptr, LadderPageEntry{0, 3, 99, 9}, 0, kPlain, 0, &bitmaps);
    EXPECT_EQ(canvas.FindText("00003"), nullptr);
    EXPECT_NE(canvas.FindText("00001"), nullptr);
    CRecordingCanvas none(kMetrics);
    p.PrintPage(none, 0, 0, nullptr, LadderPageEntry{50, 0, 60, 0}, 0, kPlain, 0, &bitmaps);
    EXPECT_TRUE(none.Calls().empty());
}

} // namespace
} // namespace korveld::ladder
