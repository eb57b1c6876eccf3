// Symbol pictures, drawing geometry on the recording canvas, layout queries
// and hit testing.
#include "ladder/CLadderFacade.h"
#include "ladder/CRecordingCanvas.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/SymbolBitmapsStartUp.h"
#include "ladder/SymbolResources.h"
#include "platform/Prompt.h"

#include "LadderFixtures.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace korveld::ladder {
namespace {

using testing::AddCircuit;
using testing::AddEndCircuit;
using testing::BoxSpec;
using testing::MakeRow;
using Op = CRecordingCanvas::Op;

// Checks the symbol picture set by itself, then draws small ladder programs on a canvas that
// records its calls, and compares those calls with the positions the program's layout queries
// return. The drawing tests share one fixture, which loads the global picture set before each test
// and holds the program and the canvas. A test builds its program first, draws it, then looks up
// recorded bitmaps, texts, fills and inversions. Recorded calls pile up, so a test that draws
// again clears the canvas in between. Expected positions are multiples of a character 8 pixels
// wide and 16 high.
constexpr int kCw = 8;
constexpr int kCh = 16;
// Width of the circuit label, five characters such as "00000": 40 pixels. The left rail starts at
// this x, and the first cell one character further right, at 48.
constexpr int kLabel = 5 * kCw;

// --- the picture set -------------------------------------------------------

TEST(SymbolBitmaps, LoadsNinetyFourDistinctPicturesOfTheKindsSizes)
{
    CSymbolBitmaps set;
    ASSERT_TRUE(set.Load());
    std::set<int> ids;
    for (int kind = 0; kind < 30; ++kind)
        for (int s = -1; s <= 1; ++s)
            for (int up = -1; up <= 1; ++up)
                for (int down = -1; down <= 1; ++down) {
                    // The loops make 30 x 3 x 3 x 3 = 810 requests, with -1 for an absent part, 0
                    // for a thin one and 1 for a thick one. Many requests share a picture, so the
                    // set of resource numbers, not the number of requests, gives the count checked
                    // below.
                    const CMonoBitmap* b = set.GetBitmap(kind, s, up, down);
                    ASSERT_NE(b, nullptr) << kind;
                    ids.insert(b->ResourceId());
                }
    EXPECT_EQ(ids.size(), 94u);
    struct Size { int kind, w; };
    // Picture widths are in pixels at six per character: a cell symbol of 36 fills the six
    // characters it gets at zoom 1.0, a rail of 6 fills one, an operator symbol or coil end of 12
    // fills two.
    for (Size s : {Size{0, 6}, {1, 6}, {2, 36}, {3, 36}, {4, 36}, {5, 36}, {6, 6}, {7, 6}, {8, 36}, {9, 36},
                   {11, 12}, {12, 12}, {13, 48}, {14, 12}, {29, 12}}) {
        EXPECT_EQ(set.GetBitmap(s.kind, 0)->Width(), s.w) << s.kind;
        EXPECT_EQ(set.GetBitmap(s.kind, 0)->Height(), 11) << s.kind;
    }
    // A kind outside 0-29 has no picture.
    EXPECT_EQ(set.GetBitmap(30, 0), nullptr);
    EXPECT_EQ(set.GetBitmap(-1, 0), nullptr);
}

TEST(SymbolBitmaps, PicksPicturesByStates)
{
    // The comparisons below are between pointers, so equal means that both requests reach the same
    // stored picture, not just two pictures that look alike.
    CSymbolBitmaps set;
    ASSERT_TRUE(set.Load());
    // An absent symbol state gives the link-only picture of the two links.
    EXPECT_EQ(set.GetBitmap(2, -1, 0, 1), set.GetBitmap(5, 0, 0, 1));
    // Kind 5 is the link-only picture, and its symbol state has no say: even 7, outside the usual
    // -1 to 1, gives the same picture.
    EXPECT_EQ(set.GetBitmap(4, -1, -1, -1), set.GetBitmap(5, 7, -1, -1));
    EXPECT_NE(set.GetBitmap(2, 0, -1, -1), set.GetBitmap(2, 1, -1, -1));
    EXPECT_NE(set.GetBitmap(2, 0, 0, -1), set.GetBitmap(2, 0, 1, -1));
    // Kind 10 gives the coil's left end; single-state kinds ignore the states.
    EXPECT_EQ(set.GetBitmap(10, 1), set.GetBitmap(11, 1));
    EXPECT_EQ(set.GetBitmap(0, 5), set.GetBitmap(0, 1));
    EXPECT_EQ(set.GetBitmap(13, 0), set.GetBitmap(13, 1));
    // The resource numbers the descriptions give.
    EXPECT_EQ(set.GetBitmap(0, 0)->ResourceId(), 316);
    EXPECT_EQ(set.GetBitmap(1, 1)->ResourceId(), 319);
    EXPECT_EQ(set.GetBitmap(6, 0)->ResourceId(), 326);
    EXPECT_EQ(set.GetBitmap(8, 1)->ResourceId(), 399);
    EXPECT_EQ(set.GetBitmap(14, 0)->ResourceId(), 350);
    EXPECT_EQ(set.GetBitmap(20, 0)->ResourceId(), 347);
    EXPECT_EQ(set.GetBitmap(29, 0)->ResourceId(), 362);
}

TEST(SymbolBitmaps, PicturesFollowTheirDescriptions)
{
    CSymbolBitmaps set;
    ASSERT_TRUE(set.Load());
    // True when every pixel of column x from y0 to y1 is black, both ends included. Pictures are
    // 11 rows high, so 0 to 10 is the full height and row 5 the middle, where the horizontal line
    // runs.
    auto column = [](const CMonoBitmap& b, int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            if (!b.Black(x, y))
                return false;
        return true;
    };
    const CMonoBitmap& line = *set.GetBitmap(4, 0, -1, -1);
    const CMonoBitmap& thick = *set.GetBitmap(4, 1, -1, -1);
    // A thin line is row 5 alone; a thick one covers rows 4 to 6. Checking row 4 as white in the
    // thin picture keeps the two states from passing as each other.
    for (int x = 0; x < 36; ++x) {
        EXPECT_TRUE(line.Black(x, 5));
        EXPECT_FALSE(line.Black(x, 4));
        EXPECT_TRUE(thick.Black(x, 4) && thick.Black(x, 5) && thick.Black(x, 6));
    }
    // Contacts: the line broken by two bars; the closed one adds a slash.
    const CMonoBitmap& open = *set.GetBitmap(2, 0, -1, -1);
    const CMonoBitmap& closed = *set.GetBitmap(3, 0, -1, -1);
    EXPECT_TRUE(open.Black(0, 5) && open.Black(35, 5));
    EXPECT_FALSE(open.Black(17, 5));
    EXPECT_TRUE(column(open, 13, 1, 9) && column(open, 22, 1, 9));
    // Counts black pixels strictly between the bars at columns 13 and 22, an area of 8 x 11 = 88
    // pixels. The open contact must leave it blank; the closed one needs more than five there,
    // which a stray dot would not reach.
    int openInside = 0, closedInside = 0;
    for (int x = 14; x < 22; ++x)
        for (int y = 0; y < 11; ++y) {
            openInside += open.Black(x, y);
            closedInside += closed.Black(x, y);
        }
    EXPECT_EQ(openInside, 0);
    EXPECT_GT(closedInside, 5);
    // Links at the right edge: up over rows 0-5, down over 5-10, thick ones
    // on the three rightmost columns.
    const CMonoBitmap& up = *set.GetBitmap(5, 0, 0, -1);
    EXPECT_TRUE(column(up, 35, 0, 5));
    EXPECT_FALSE(up.Black(35, 6));
    const CMonoBitmap& downThick = *set.GetBitmap(5, 0, -1, 1);
    EXPECT_TRUE(column(downThick, 33, 5, 10) && column(downThick, 35, 5, 10));
    // The white pixels fix where the link ends: row 4 lies just above its start at row 5, and
    // column 32 just left of its three columns 33 to 35.
    EXPECT_FALSE(downThick.Black(35, 4));
    EXPECT_FALSE(downThick.Black(32, 8));
    // Rails: the left one along its right edge, the right one along its left.
    EXPECT_TRUE(column(*set.GetBitmap(0, 0), 5, 0, 10));
    EXPECT_TRUE(column(*set.GetBitmap(1, 0), 0, 0, 10));
    EXPECT_TRUE(column(*set.GetBitmap(8, 0), 35, 0, 10));
}

TEST(SymbolBitmaps, FailedLoadTriesEveryPictureAndEndsStartUpWithItsMessage)
{
    int tried = 0;
    // Fails for two of the pictures and counts each request. A count of 94 shows that loading goes
    // on after a failure, and the single prompt shows that two failures still give one message.
    auto loader = [&](int id) -> std::optional<CMonoBitmap> {
        ++tried;
        if (id == 340 || id == 300)
            return std::nullopt;
        return LoadSymbolResource(id);
    };
    CSymbolBitmaps set;
    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(LoadSymbolBitmapsAtStartUp(set, loader));
    EXPECT_EQ(tried, 94);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Loading of bit-map image failed.");
    // Prompts shown so far stay in the list, so it is emptied before the second load. That load
    // uses the same set with the default loader, which also shows that a failed load does not
    // spoil the set for a later one.
    prompt->Clear();
    EXPECT_TRUE(LoadSymbolBitmapsAtStartUp(set));
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST(SymbolBitmaps, ScreenSizesKeepTheEndColumns)
{
    const CanvasTextMetrics m{kCw, kCh};
    struct Case { int kind; double zoom; int w; };
    // Widths are in characters. Cells grow 6, 8, 10 with zoom 1.0, 1.5, 2.0 and a coil goes from 8
    // to 14, while rails stay at one character and coil ends and operator symbols at two. Kind 77
    // has no picture yet still gets a width of two. The height is one text line at each zoom.
    for (Case c : {Case{2, 1.0, 6}, {2, 1.5, 8}, {2, 2.0, 10}, {10, 1.0, 8}, {13, 1.5, 11}, {10, 2.0, 14},
                   {0, 2.0, 1}, {1, 1.5, 1}, {14, 2.0, 2}, {11, 2.0, 2}, {6, 1.0, 1}, {77, 2.0, 2}}) {
        LadderExtent e = CSymbolBitmaps::GetSymbolSize(c.kind, m, c.zoom);
        EXPECT_EQ(e.width, c.w * kCw) << c.kind << " " << c.zoom;
        EXPECT_EQ(e.height, kCh);
    }
}

// --- drawing on the recording canvas -------------------------------------

class LadderDraw : public ::testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, so no drawing test runs
    // without its pictures.
    void SetUp() override { ASSERT_TRUE(GlobalSymbolBitmaps().Load()); }

    // One circuit: a contact, ten lines, a function box with exactly three
    // operands; then the END circuit.
    void BuildFullRow()
    {
        AddCircuit(p, [](CLadderCircuit& c) {
            c.AddRow(MakeRow(c, {{0, "X000", 0, {0, 0}}},
                             BoxSpec{"FL020", 24, 3, {20, 0, 0}, "ADD", 3,
                                     {{0, "D0010", "S1", 0, {0, 1, 0}}, {4, " 00005", "S2", 0, {}, 5},
                                      {0, "D0020", "D", 0, {0, 2, 0}}}}));
        });
        AddEndCircuit(p);
    }

    // A height of 0 stands for "draw everything" and becomes 10000 pixels, far more than these
    // programs fill. The arguments come by value, so the caller's copy keeps its 0 and can be
    // changed and used again.
    LadderDrawResult Draw(LadderDrawArgs args)
    {
        if (args.height == 0)
            args.height = 10000;
        return p.Draw(canvas, args);
    }

    CLadderProgram p;
    CRecordingCanvas canvas{{kCw, kCh}};
};

TEST_F(LadderDraw, FullRowWidthsAtCodesThreeAndFive)
{
    BuildFullRow();
    struct Case { int code, cell, box, operand; };
    for (Case c : {Case{3, 6, 8, 6}, {5, 10, 14, 10}}) {
        canvas.Clear();
        LadderDrawArgs args;
        args.codes = {c.code, 0};
        args.firstLine = 0;
        args.height = 3 * kCh; // the first row only
        LadderDrawResult r = Draw(args);
        // Label, rail, 11 cells, box, rail, three operands, two operator symbols.
        const int cw = kCw;
        // At code 3 this is 5 + 1 + 66 + 8 + 1 + 18 + 4 = 103 characters or 824 pixels; at code 5
        // it is 5 + 1 + 110 + 14 + 1 + 30 + 4 = 165, or 1320 pixels. Three operands have two
        // operator symbols between them, hence 2 x 2.
        EXPECT_EQ(r.size.width, (5 + 1 + 11 * c.cell + c.box + 1 + 3 * c.operand + 2 * 2) * cw) << c.code;
        EXPECT_EQ(r.size.height, 3 * kCh);
        EXPECT_EQ(p.GetNewLineExtent(canvas, args.codes).width,
                  (5 + 1 + 11 * c.cell + c.box + 1 + 3 * c.operand + 4) * cw);
        // The pictures sit where the layout says.
        for (int col = 0; col < 11; ++col) {
            // Left and right are both pixels inside the cell, so the right one is left plus width
            // minus 1. At code 3, column 0 spans 48 to 95 and column 10 spans 528 to 575.
            const int left = p.GetCellLeft(canvas, col, 0, args.codes);
            EXPECT_EQ(left, kLabel + cw + col * c.cell * cw);
            EXPECT_EQ(p.GetCellRight(canvas, col, 0, args.codes), left + c.cell * cw - 1);
            const auto* b = canvas.BitmapAt(left, kCh);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->x, left);
            EXPECT_EQ(b->w, c.cell * cw);
        }
        const int boxLeft = p.GetCellLeft(canvas, 11, 0, args.codes);
        EXPECT_EQ(boxLeft, kLabel + cw + 11 * c.cell * cw);
        EXPECT_EQ(p.GetCellRight(canvas, 11, 0, args.codes), boxLeft + c.box * cw - 1);
        // The extra character is the right rail between box and operands. At code 3 the box starts
        // at 576 and is 64 wide, the rail takes 640 to 647, and the first operand starts at 648.
        const int op0 = boxLeft + (c.box + 1) * cw;
        EXPECT_EQ(p.GetCellLeft(canvas, 12, 0, args.codes), op0);
        // The operator symbol belongs to the operand on its left; the last has none.
        EXPECT_EQ(p.GetCellRight(canvas, 12, 0, args.codes), op0 + (c.operand + 2) * cw - 1);
        EXPECT_EQ(p.GetCellLeft(canvas, 13, 0, args.codes), op0 + (c.operand + 2) * cw);
        // At code 3 this is 648 + 176 - 1 = 823, the last pixel of the 824-pixel row, so the
        // operand positions and the drawn width agree.
        EXPECT_EQ(p.GetCellRight(canvas, 14, 0, args.codes), op0 + (3 * c.operand + 4) * cw - 1);
        // Operator symbols at scale 1.0 centred on the symbol row.
        const auto* sym = canvas.BitmapAt(op0 + c.operand * cw, kCh);
        ASSERT_NE(sym, nullptr);
        EXPECT_EQ(sym->w, 2 * cw);
        EXPECT_EQ(sym->y, kCh);
        // Texts centred: the mnemonic over the box, the operand over its slot.
        const auto* mnemonic = canvas.FindText("FL020");
        ASSERT_NE(mnemonic, nullptr);
        // Half of the spare width goes on the left: at code 3, 576 + (64 - 40) / 2 = 588 for the
        // mnemonic, and 648 + (48 - 40) / 2 = 652 for "D0010" below.
        EXPECT_EQ(mnemonic->x, boxLeft + (c.box * cw - 5 * cw) / 2);
        EXPECT_EQ(mnemonic->y, 0);
        const auto* d10 = canvas.FindText("D0010");
        ASSERT_NE(d10, nullptr);
        EXPECT_EQ(d10->x, op0 + (c.operand * cw - 5 * cw) / 2);
        const auto* s1 = canvas.FindText("S1");
        ASSERT_NE(s1, nullptr);
        EXPECT_EQ(s1->y, kCh);
        const auto* label = canvas.FindText("00000");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->x, 0);
        EXPECT_EQ(label->y, kCh);
    }
}

TEST_F(LadderDraw, NewLineExtentAndLinesInHeight)
{
    testing::BuildFixtureProgram(p); // circuits of 2, 2, 3, 1 rows, then END
    // The width is that of a row with three operands, the same 103 characters as the full row
    // above. Comment lines add to the height alone: 3 text lines become 5 with two of them.
    EXPECT_EQ(p.GetNewLineExtent(canvas, {3, 0}), (LadderExtent{103 * kCw, 3 * kCh}));
    EXPECT_EQ(p.GetNewLineExtent(canvas, {3, 2}), (LadderExtent{103 * kCw, 5 * kCh}));
    // Lines 0-2: rows of circuits 0 and 1.
    EXPECT_EQ(p.GetLinesInHeight(canvas, 9 * kCh, 0, {3, 0}), 3);
    EXPECT_EQ(p.GetLinesInHeight(canvas, 9 * kCh - 1, 0, {3, 0}), 2);
    // With two comment lines every row is five lines, a circuit's first row one more.
    EXPECT_EQ(p.GetLinesInHeight(canvas, 6 * kCh + 5 * kCh, 0, {3, 2}), 2);
    EXPECT_EQ(p.GetLinesInHeight(canvas, 6 * kCh + 5 * kCh - 1, 0, {3, 2}), 1);
    EXPECT_EQ(p.GetLinesInHeight(canvas, 5 * kCh, 1, {3, 2}), 1);
    EXPECT_EQ(p.GetLinesInHeight(canvas, 0, 0, {3, 0}), 0);
    // The count stops at the program's end however large the height is, and starting at the line
    // count leaves nothing to count.
    EXPECT_EQ(p.GetLinesInHeight(canvas, 1000000, 0, {3, 0}), p.GetLineCount());
    EXPECT_EQ(p.GetLinesInHeight(canvas, 1000, p.GetLineCount(), {3, 0}), 0);
}

TEST_F(LadderDraw, TwoCommentLinesMakeCellsFiveLinesHighWithTheFirstOnTheThird)
{
    testing::BuildFixtureProgram(p);
    LadderDrawArgs args;
    args.codes = {3, 2};
    args.addressMode = 1;
    args.height = 6 * kCh; // the comment row and the first row
    LadderDrawResult r = Draw(args);
    EXPECT_EQ(r.size.height, kCh + 5 * kCh);
    const int rowTop = kCh; // below the circuit comment row
    // "start button" in pieces of four bytes, from the cell's third line.
    const auto* first = canvas.FindText("star");
    const auto* second = canvas.FindText("t bu");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->y, rowTop + 2 * kCh);
    // The cell is six characters wide and the comment block four, which leaves one character on
    // each side: x = 40 + 8 + 8 = 56.
    EXPECT_EQ(second->y, rowTop + 3 * kCh);
    // Left-aligned in a block of four characters centred over the cell.
    EXPECT_EQ(first->x, kLabel + kCw + kCw);
    EXPECT_EQ(canvas.FindText("tton"), nullptr); // two lines only
    // The output box's comment in the same lines.
    const auto* lamp = canvas.FindText("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->y, rowTop + 2 * kCh);
    // Circuit comment row: rails, the text after the label and one character.
    const auto* comment = canvas.FindText("start circuit");
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->x, kLabel + kCw + kCw);
    EXPECT_EQ(comment->y, 0);
    EXPECT_EQ(canvas.FindText("00000")->y, rowTop + kCh);
    // Rails: one piece a line down the row plus the comment row's.
    int leftRails = 0;
    // Counts the thin left rail picture, 316, at the rail's x: five pieces for the five lines of
    // the row and one beside the circuit comment.
    for (const auto& c : canvas.CallsOf(Op::Bitmap))
        leftRails += c.resourceId == 316 && c.x == kLabel;
    EXPECT_EQ(leftRails, 6);
    const CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
    // Drawing stores layout positions in the row. Here they are 40, the left rail's x; 80, the top
    // of the row's fifth line; and 640, the right rail's x, which is the box's left edge 576 plus
    // 64.
    EXPECT_EQ(row.LayoutWord(0), static_cast<std::uint32_t>(kLabel));
    EXPECT_EQ(row.LayoutWord(1), static_cast<std::uint32_t>(rowTop + 4 * kCh));
    EXPECT_EQ(row.LayoutWord(2), static_cast<std::uint32_t>(p.GetCellLeft(canvas, 11, 0, args.codes) + 8 * kCw));
    // The vertical link of column 1 runs on through the comment lines.
    const int col1 = p.GetCellLeft(canvas, 1, 0, args.codes);
    for (int line = 2; line < 5; ++line) {
        const auto* piece = canvas.BitmapAt(col1, rowTop + line * kCh);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->resourceId, 397) << line;
    }
}

TEST_F(LadderDraw, CommentsOffDrawNoCommentRow)
{
    testing::BuildFixtureProgram(p);
    LadderDrawArgs args;
    Draw(args);
    EXPECT_EQ(canvas.FindText("start circuit"), nullptr);
    EXPECT_EQ(canvas.FindText("star"), nullptr);
    // With no comment row above it the row starts at y 0, so its label sits on the second text
    // line at 16, not at 32 as with comments on.
    EXPECT_EQ(canvas.FindText("00000")->y, kCh);
}

TEST_F(LadderDraw, CursorInvertsTheCellSymbolTheBoxOrTheOperandLine)
{
    BuildFullRow();
    struct Case { int column; };
    // The cursor shows in two ways. On a cell the symbol picture itself is drawn inverted; on the
    // box and the operands a rectangle is inverted instead. Each case therefore also checks that
    // the other way was not used.
    for (int column : {0, 11, 12, 14}) {
        canvas.Clear();
        LadderDrawArgs args;
        args.cursorColumn = column;
        args.cursorLine = 0;
        Draw(args);
        auto bitmaps = canvas.CallsOf(Op::Bitmap);
        int inverted = 0;
        for (const auto& b : bitmaps)
            inverted += b.invert;
        auto inverts = canvas.CallsOf(Op::Invert);
        const int left = p.GetCellLeft(canvas, column, 0, {3, 0});
        if (column == 0) {
            EXPECT_EQ(inverted, 1);
            EXPECT_TRUE(inverts.empty());
            const auto* b = canvas.BitmapAt(left, kCh);
            EXPECT_TRUE(b->invert);
            EXPECT_EQ(b->resourceId, 252); // the thin open contact without links
        } else {
            EXPECT_EQ(inverted, 0);
            ASSERT_EQ(inverts.size(), 1u);
            EXPECT_EQ(inverts[0].y, kCh);
            EXPECT_EQ(inverts[0].h, kCh);
            if (column == 11) {
                EXPECT_EQ(inverts[0].x, left);
                EXPECT_EQ(inverts[0].w, 8 * kCw);
            } else {
                // Over the name text's extent: "S1" or "D" centred in six characters.
                const int len = column == 12 ? 2 : 1;
                // The inversion hugs the text, not the slot. Column 12 starts at 648 and "S1" is
                // 16 wide, giving x = 664; column 14 starts at 776 and "D" is 8 wide, giving x =
                // 796.
                EXPECT_EQ(inverts[0].x, left + (6 * kCw - len * kCw) / 2);
                EXPECT_EQ(inverts[0].w, len * kCw);
            }
        }
    }
    // No cursor without a line.
    canvas.Clear();
    LadderDrawArgs args;
    args.cursorColumn = 0;
    Draw(args);
    EXPECT_TRUE(canvas.CallsOf(Op::Invert).empty());
}

TEST_F(LadderDraw, CoilMiddleIsFilledOnlyForShortTexts)
{
    CSymbolBitmaps& set = GlobalSymbolBitmaps();
    // At zoom 1.0 a coil is eight characters: two for each end and four for the middle. A text of
    // up to three leaves room to fill on both sides of it; four or more cover the middle, so
    // nothing is filled. An empty text still gives two fills.
    for (auto [text, fills] : {std::pair{"", 2}, {"R", 2}, {"ABC", 2}, {"ABCD", 0}, {"ABCDE", 0}}) {
        canvas.Clear();
        set.SetText(text);
        set.DrawSymbol(canvas, 0, 0, 10, {0, -1, -1}, false, 1.0);
        EXPECT_EQ(static_cast<int>(canvas.CallsOf(Op::Fill).size()), fills) << text;
        auto b = canvas.CallsOf(Op::Bitmap);
        ASSERT_EQ(b.size(), 2u);
        EXPECT_EQ(b[0].resourceId, 320);
        EXPECT_EQ(b[1].resourceId, 322);
        EXPECT_EQ(b[1].x, 6 * kCw);
    }
    canvas.Clear();
    set.SetText("R");
    set.DrawSymbol(canvas, 0, 0, 10, {1, -1, -1}, true, 2.0);
    auto fills = canvas.CallsOf(Op::Fill);
    // The fills lie left and right of the text. At zoom 2.0 the middle is 80 pixels from x = 16;
    // "R" takes 8 of them at 16 + 36 = 52 and the two fills share the other 72. The inversion
    // covers the whole coil, 112 pixels, in one rectangle.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].x, 2 * kCw);
    EXPECT_EQ(fills[0].w + kCw + fills[1].w, 10 * kCw); // middle of 14 - 2 x 2
    EXPECT_EQ(canvas.FindText("R")->x, 2 * kCw + (10 * kCw - kCw) / 2);
    ASSERT_EQ(canvas.CallsOf(Op::Invert).size(), 1u);
    EXPECT_EQ(canvas.CallsOf(Op::Invert)[0].w, 14 * kCw);
    EXPECT_EQ(canvas.CallsOf(Op::Bitmap)[0].resourceId, 321);
}

TEST_F(LadderDraw, MonitorThickensRailsAndShowsValueTexts)
{
    BuildFullRow();
    // The value text has to be set before drawing. In monitor mode it takes the place of the
    // operand's name, so "S1" must be gone from the canvas. The rail picture changes from the thin
    // 316 to the thick 317.
    p.GetCircuit(0)->GetRow(0)->Box()->Operands().Operand(0)->SetValueText(0, "01234");
    LadderDrawArgs args;
    args.monitor = 1;
    args.height = 3 * kCh;
    Draw(args);
    EXPECT_NE(canvas.FindText("01234"), nullptr);
    EXPECT_EQ(canvas.FindText("S1"), nullptr);
    for (const auto& b : canvas.CallsOf(Op::Bitmap))
        EXPECT_NE(b.resourceId, 316);
    EXPECT_EQ(canvas.BitmapAt(kLabel, 0)->resourceId, 317);
}

TEST_F(LadderDraw, SelectionBandCountsTheCommentRowOfAContinuedCircuit)
{
    testing::BuildFixtureProgram(p);
    LadderDrawArgs args;
    args.codes = {3, 1};
    args.selectionFirst = 1; // row 1 of circuit 0
    args.selectionLast = 3;  // the whole of circuit 1
    LadderDrawResult r = Draw(args);
    // One comment line makes a row four text lines, 64 pixels. The band starts at 16 + 64 = 80 and
    // is 64 + 16 + 128 = 208 high: the second row of circuit 0, the comment row of circuit 1 and
    // both of its rows.
    const int row = 4 * kCh;
    EXPECT_EQ(r.selectionTop, kCh + row); // below circuit 0's comment row and first row
    EXPECT_EQ(r.selectionHeight, row + kCh + 2 * row);
    // Drawing from a later line: the band starts at the first selected row drawn.
    canvas.Clear();
    args.firstLine = 2;
    r = Draw(args);
    EXPECT_EQ(r.selectionTop, kCh);
    EXPECT_EQ(r.selectionHeight, kCh + 2 * row);
    // No selection: nothing reported.
    args.selectionFirst = -1;
    r = Draw(args);
    EXPECT_EQ(r.selectionTop, -1);
    EXPECT_EQ(r.selectionHeight, 0);
}

TEST_F(LadderDraw, DrawStopsOnceTheHeightIsFilled)
{
    testing::BuildFixtureProgram(p);
    LadderDrawArgs args;
    // The first row ends at 48, one pixel short of the height, so another row is begun and drawn
    // whole, giving 96. With exactly 48 drawing would end after the first row.
    args.height = 3 * kCh + 1; // a second row is started, not a third
    LadderDrawResult r = Draw(args);
    EXPECT_EQ(r.size.height, 6 * kCh);
    EXPECT_EQ(canvas.FindText("R010"), nullptr);
    EXPECT_NE(canvas.FindText("X002"), nullptr);
    // A first line past the end draws nothing.
    canvas.Clear();
    args.firstLine = p.GetLineCount();
    EXPECT_EQ(Draw(args).size, (LadderExtent{0, 0}));
    EXPECT_TRUE(canvas.Calls().empty());
}

TEST_F(LadderDraw, HoldMonitorLeavesExactlyOneInvertedLabel)
{
    testing::BuildFixtureProgram(p);
    // The order matters, because the program keeps its flags from one pass to the next. Choosing 3
    // after 1 must clear the flag on circuit 1, and -1 must clear the one on circuit 3.
    for (std::int32_t selected : {1, 3, -1}) {
        canvas.Clear();
        LadderExtent e = p.DrawAll(canvas, 0, 0, selected, 0, 0, 0);
        // Nine rows of three text lines, 9 x 48 = 432 pixels; with no comment lines the circuits
        // have no comment rows to add.
        EXPECT_EQ(e.height, (2 + 2 + 3 + 1 + 1) * 3 * kCh);
        auto inverts = canvas.CallsOf(Op::Invert);
        ASSERT_EQ(inverts.size(), selected < 0 ? 0u : 1u);
        int flagged = 0;
        for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c)
            flagged += p.GetCircuit(c)->LabelInverted();
        EXPECT_EQ(flagged, selected < 0 ? 0 : 1);
        if (selected >= 0) {
            EXPECT_EQ(p.GetCircuit(selected)->LabelInverted(), 1u);
            const auto* label = canvas.FindText(p.GetCircuitLabel(selected));
            EXPECT_EQ(inverts[0].x, 0);
            EXPECT_EQ(inverts[0].y, label->y);
            EXPECT_EQ(inverts[0].w, kLabel);
            EXPECT_EQ(inverts[0].h, kCh);
        }
    }
}

TEST_F(LadderDraw, KindsOutsideTheSetDrawNothing)
{
    BuildFullRow();
    CLadderRow& row = *p.GetCircuit(0)->GetRow(0);
    // 77, 200 and 250 lie outside the kinds 0 to 29, so no picture exists for them. Such a kind
    // must cost the row just its symbol: link pieces, layout and hit testing go on working, even
    // with the cursor on the box.
    row.GetCell(3)->SetKind(77);
    row.Box()->Operands().Symbol(0).SetKind(200);
    row.Box()->SetSymbolKind(250);
    LadderDrawArgs args;
    args.cursorColumn = 11;
    args.cursorLine = 0;
    LadderDrawResult r = Draw(args);
    EXPECT_GT(r.size.width, 0);
    const int cell3 = p.GetCellLeft(canvas, 3, 0, {3, 0});
    const auto* b = canvas.BitmapAt(cell3, kCh);
    EXPECT_TRUE(b == nullptr || b->x != cell3); // no symbol picture in that cell
    EXPECT_NE(canvas.BitmapAt(cell3, 0), nullptr); // its link pieces still are
    LadderPoint pt{p.GetCellLeft(canvas, 13, 0, {3, 0}), kCh};
    EXPECT_EQ(p.HitTest(canvas, 0, 0, 0, pt, {3, 0}), CLadderProgram::kHitOperand);
}

// --- hit testing and row facts -----------------------------------------------

TEST_F(LadderDraw, HitTestTable)
{
    BuildFullRow(); // line 0 the full row, line 1 the END row
    const LadderSizeCodes codes{3, 0};
    // Moves the drawing's origin away from zero, so that a result which forgets to take the origin
    // off, or to leave it in, shows up. The case coordinates are relative to it.
    const int ox = 10, oy = 20;
    const int op0 = p.GetCellLeft(canvas, 12, 0, codes);
    const int rail = p.GetCellLeft(canvas, 11, 0, codes) + 8 * kCw;
    struct Case {
        const char* what;
        int x, y, status, column, line;
    };
    // Status values: 0 label or left rail, 1 cell, 2 box or right rail, 3 operand, 4 above, 5
    // below, 6 left, 7 right. The right rail counts as the box, and an operator symbol as the
    // operand on its left: 648 + 56 = 704 is still within column 12, which ends at 711.
    const Case cases[] = {
        {"label", 3, 5, 0, ox + 3, 0},
        {"left rail", kLabel + 2, 5, 0, ox + kLabel + 2, 0},
        {"first cell", kLabel + kCw, 5, 1, 0, 0},
        {"last cell pixel", kLabel + kCw + 11 * 6 * kCw - 1, 3 * kCh - 1, 1, 10, 0},
        {"box", p.GetCellLeft(canvas, 11, 0, codes) + 3, kCh, 2, 11, 0},
        {"right rail", rail + 1, kCh, 2, 11, 0},
        {"operator symbol between operands", op0 + 6 * kCw + kCw, kCh, 3, 12, 0},
        {"second operand", op0 + 8 * kCw, kCh, 3, 13, 0},
        {"last operand", op0 + 16 * kCw + 6 * kCw - 1, kCh, 3, 14, 0},
        {"right of the operands", op0 + 22 * kCw, kCh, 7, ox + op0 + 22 * kCw, 0},
        {"second line", kLabel + kCw, 3 * kCh, 1, 0, 1},
        {"left", -1, 3 * kCh + 2, 6, ox - 1, 1},
        {"below", 5, 6 * kCh, 5, ox + 5, oy + 6 * kCh},
        {"above", 5, -1, 4, ox + 5, oy - 1},
    };
    for (const Case& c : cases) {
        // The point is both input and output. For 1 to 3 it comes back as column and line; for 0,
        // 6 and 7 only y turns into a line and x stays a pixel; for 4 and 5 both stay as passed
        // in.
        LadderPoint pt{ox + c.x, oy + c.y};
        EXPECT_EQ(p.HitTest(canvas, ox, oy, 0, pt, codes), c.status) << c.what;
        EXPECT_EQ(pt.x, c.column) << c.what;
        EXPECT_EQ(pt.y, c.line) << c.what;
    }
    // From a later first line the rows are counted from there.
    LadderPoint pt{ox + kLabel + kCw, oy + 1};
    EXPECT_EQ(p.HitTest(canvas, ox, oy, 1, pt, codes), 1);
    EXPECT_EQ(pt.y, 1);
}

TEST_F(LadderDraw, HitTestCountsTheCommentRowAsTheFirstRow)
{
    testing::BuildFixtureProgram(p);
    const LadderSizeCodes codes{3, 2};
    struct Case { int y, line; };
    for (Case c : {Case{0, 0}, {6 * kCh - 1, 0}, {6 * kCh, 1}, {11 * kCh - 1, 1}, {11 * kCh, 2}, {17 * kCh, 3}}) {
        LadderPoint pt{kLabel + kCw, c.y};
        EXPECT_EQ(p.HitTest(canvas, 0, 0, 0, pt, codes), 1) << c.y;
        EXPECT_EQ(pt.y, c.line) << c.y;
    }
}

TEST_F(LadderDraw, RowFacts)
{
    testing::BuildFixtureProgram(p);
    // Lines: 0-1 circuit 0, 2-3 the C/CR pair, 4-6 SD/SS/SR, 7 the function, 8 END.
    struct KindCase { int column, line, result, code; };
    for (KindCase c : {KindCase{0, 0, 1, 0}, {1, 0, 1, 1}, {2, 0, 1, 5}, {0, 1, 1, 0}, {1, 1, 1, 7}, {2, 1, 1, 8},
                       {0, 7, 1, 2}, {11, 0, 2, 4}, {11, 1, 2, 8}, {12, 7, 3, -1}}) {
        // Set again for each case, so a code cannot carry over from the one before. The result is
        // 1 for a cell, 2 for the box and 3 for an operand, where the code is -1; a line past the
        // end gives 0.
        int code = -1;
        EXPECT_EQ(p.GetCellKindCode(c.column, c.line, code), c.result) << c.column << "," << c.line;
        EXPECT_EQ(code, c.code) << c.column << "," << c.line;
    }
    int code = -1;
    EXPECT_EQ(p.GetCellKindCode(0, 99, code), 0);
    EXPECT_EQ(p.GetLineWidthInCells(7), 11 + 1 + 3);
    EXPECT_EQ(p.GetLineWidthInCells(0), 12);
    EXPECT_EQ(p.GetBoxTopLine(3), 2);
    EXPECT_EQ(p.GetBoxTopLine(6), 4);
    EXPECT_EQ(p.GetBoxTopLine(5), 4);
    EXPECT_EQ(p.GetBoxTopLine(4), 4);
    EXPECT_TRUE(p.HasOutputInstruction(3, false));
    EXPECT_FALSE(p.HasOutputInstruction(2, true));
    EXPECT_FALSE(p.HasOutputInstruction(99, true));
    EXPECT_FALSE(p.IsLineEmpty(0));
    EXPECT_EQ(p.GetFirstCellWidth(canvas, {5, 0}), 10 * kCw);
    CLadderFacade facade;
    // The facade works on the attached program itself, not on a copy: the NewProgram call below
    // goes to p directly and the facade's answers change with it. The program must therefore
    // outlive the facade, as the fixture's member does here.
    facade.Attach(&p);
    EXPECT_EQ(facade.GetColumnCount(), 15);
    EXPECT_EQ(facade.GetBoxTopLine(6), 4);
    EXPECT_EQ(facade.GetCellLeft(canvas, 0, 0, {3, 0}), kLabel + kCw);
    p.NewProgram(0);
    EXPECT_TRUE(facade.IsLineEmpty(0));
    EXPECT_FALSE(facade.IsLineEmpty(1));
}

} // namespace
} // namespace korveld::ladder
