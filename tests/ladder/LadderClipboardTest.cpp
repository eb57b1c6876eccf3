// Copy and paste of rows through the program's own row clipboard.
#include "LadderPicture.h"

#include "ladder/CLadderClipboard.h"
#include "ladder/CLadderFacade.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

using testing::Build;
using testing::Circuit;
using testing::Draw;
using testing::ExpectWellFormed;
using testing::Picture;
using testing::RowText;

const std::string kA = "A----------O";
const std::string kAJ = "a----------O";
const std::string kB = "B----------O";
const std::string kBJ = "b----------O";
const std::string kEnd = "-----------E";

class LadderClipboardTest : public ::testing::Test {
protected:
    void SetUp() override { CLadderClipboard::Global().RemoveAll(); }
    void TearDown() override { CLadderClipboard::Global().RemoveAll(); }

    static Circuit ClipboardRows()
    {
        Circuit rows;
        const CLadderClipboard& cb = CLadderClipboard::Global();
        for (std::int32_t i = 0; i < cb.GetSize(); ++i)
            rows.push_back(RowText(*cb.GetAt(i)));
        return rows;
    }

    CLadderProgram p;
};

TEST_F(LadderClipboardTest, CopiesAcrossCircuitsAndPastesAtRow0AtTheEndOfTheCircuitBefore)
{
    Build(p, {{kA, kAJ}, {kB, "B---------+O", kBJ}, {kA}, {kEnd}});
    p.CopyLines(1, 3);
    EXPECT_EQ(ClipboardRows(), (Circuit{kAJ, kB, "B---------+O"}));
    // Line 6 is row 0 of circuit 3 (the END circuit).
    EXPECT_EQ(p.PasteLines(6), 1);
    // The first pasted row hangs from the circuit's last row; the second
    // does not, so it starts a circuit of its own with the row joined to it.
    EXPECT_EQ(Draw(p), (Picture{{kA, kAJ}, {kB, "B---------+O", kBJ}, {kA, kAJ}, {kB, "B---------+O"}, {kEnd}}));
    ExpectWellFormed(p);
}

TEST_F(LadderClipboardTest, ClipboardRowsBelongToNoProgramAndPasteWithTheDestinationContext)
{
    Build(p, {{kA, kAJ}, {kEnd}});
    p.CopyLines(0, 0);
    const CLadderRow* copied = CLadderClipboard::Global().GetAt(0);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Context().refs, nullptr);
    EXPECT_EQ(copied->GetCell(0)->LinkDown(), -1);
    EXPECT_EQ(CLadderClipboard::Global().GetAt(1), nullptr);

    // The source goes away; the rows stay and paste into another program.
    auto other = std::make_unique<CLadderProgram>();
    other->SetOnline(1);
    other->NewProgram(0);
    Build(p, {{kB}, {kEnd}});
    EXPECT_EQ(other->PasteLines(1), 1);
    EXPECT_EQ(Draw(*other)[1], (Circuit{kA}));
    const CLadderRow* pasted = other->GetCircuit(1)->GetRow(0);
    EXPECT_EQ(pasted->Context().refs, other->Context().refs);
    EXPECT_EQ(pasted->GetCell(0)->Selector(), 1u);
    // Pasting does not use the clipboard up.
    EXPECT_EQ(other->PasteLines(1), 1);
    EXPECT_EQ(CLadderClipboard::Global().GetSize(), 1);
    ExpectWellFormed(*other);
}

TEST_F(LadderClipboardTest, PasteAtLine0)
{
    Build(p, {{kA}, {kEnd}});
    Build(p, {{kB, kBJ}, {kB}, {kEnd}});
    p.CopyLines(0, 2);
    Build(p, {{kA}, {kEnd}});
    EXPECT_EQ(p.PasteLines(0), 1);
    // Rows that do not hang from the empty first row: new first circuits.
    EXPECT_EQ(Draw(p), (Picture{{kB, kBJ}, {kB}, {kA}, {kEnd}}));
    ExpectWellFormed(p);

    // A first pasted row joined upwards keeps the empty row to hang from.
    Build(p, {{kA, kAJ, kAJ}, {kEnd}});
    p.CopyLines(1, 2);
    EXPECT_EQ(p.PasteLines(0), 1);
    EXPECT_EQ(Draw(p), (Picture{{"............", kAJ, kAJ}, {kA, kAJ, kAJ}, {kEnd}}));
    ExpectWellFormed(p);
}

TEST_F(LadderClipboardTest, PasteInsideACircuitGoesBeforeTheRowAndSplits)
{
    Build(p, {{kB}, {kEnd}});
    p.CopyLines(0, 0);
    Build(p, {{kA, kAJ, kAJ}, {kEnd}});
    EXPECT_EQ(p.PasteLines(2), 1);
    // The pasted row is not joined upwards; the old row 2 hangs from it.
    EXPECT_EQ(Draw(p), (Picture{{kA, kAJ}, {kB, kAJ}, {kEnd}}));
    ExpectWellFormed(p);
}

TEST_F(LadderClipboardTest, BetweenThePartsOfAMultiRowBoxOnlyRowsWithoutInstructions)
{
    const Picture counter{{kA, "A----------C", "A----------R"}, {kEnd}};
    Build(p, counter);
    p.CopyLines(0, 0);
    EXPECT_EQ(p.PasteLines(2), 0);
    EXPECT_EQ(Draw(p), counter);

    Build(p, {{"A----------."}, {kEnd}});
    p.CopyLines(0, 0);
    Build(p, counter);
    EXPECT_EQ(p.PasteLines(2), 1);
    // The empty-box row sits inside the counter, so the circuit holds together.
    EXPECT_EQ(Draw(p), (Picture{{kA}, {"A----------C", "A----------.", "A----------R"}, {kEnd}}));
    ExpectWellFormed(p);
    // Above the top part is no lower part: rows with instructions may go there.
    p.CopyLines(0, 0);
    EXPECT_EQ(p.PasteLines(1), 1);
}

TEST_F(LadderClipboardTest, AnEmptyClipboardChangesNothingAtAnyLine)
{
    const Picture before{{kA, kAJ}, {kB}, {kEnd}};
    Build(p, before);
    CLadderFacade facade;
    facade.Attach(&p);
    for (std::int32_t line : {0, 1, 2, 3, 4, 99}) {
        EXPECT_EQ(facade.PasteLines(line), 1) << line;
        EXPECT_EQ(Draw(p), before) << line;
    }
}

TEST_F(LadderClipboardTest, CopyWidensARangeToWholeMultiRowBoxes)
{
    Build(p, {{kA, "A----------C", "A----------R", kBJ}, {kB, "A----------D", "A----------M", "A----------W"}, {kEnd}});
    struct Case {
        std::int32_t first;
        std::int32_t last;
        Circuit rows;
    };
    const Case cases[] = {
        {2, 2, {"A----------C", "A----------R"}},
        {1, 1, {"A----------C", "A----------R"}},
        {0, 0, {kA}},
        {3, 3, {kBJ}},
        {6, 6, {"A----------D", "A----------M", "A----------W"}},
        {2, 4, {"A----------C", "A----------R", kBJ, kB}},
        {4, 4, {kB}},
        {3, 2, {}},
    };
    for (const Case& k : cases) {
        p.CopyLines(k.first, k.last);
        EXPECT_EQ(ClipboardRows(), k.rows) << k.first << ".." << k.last;
    }
}

} // namespace
} // namespace korveld::ladder
