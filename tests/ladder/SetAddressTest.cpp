// Addresses and instructions placed by column and line: the lower rows of
// multi-row instructions, re-entering at the top part, refused entries, and
// circuit comments.
#include "LadderSketch.h"

#include "ladder/CLadderFacade.h"

#include <gtest/gtest.h>

#include <sstream>

namespace korveld::ladder {
namespace {

// Everything an entry can change, row by row.
std::string Dump(const CLadderProgram& p)
{
    std::ostringstream out;
    for (std::int32_t c = 0; c < p.GetCircuitCount(); ++c) {
        const CLadderCircuit& circuit = *p.GetCircuit(c);
        out << "circuit " << c << "\n";
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            const CLadderRow& row = *circuit.GetRow(r);
            for (std::size_t i = 0; i < row.GetCellCount(); ++i) {
                const CContactCell& cell = *row.GetCell(i);
                out << cell.Kind() << (cell.LinksUp() ? "^" : "") << cell.OperandText() << " ";
            }
            const COutputBox& b = *row.Box();
            out << "| " << b.Mnemonic() << " code " << b.CoilCode() << " pair " << b.PairPosition() << " state "
                << b.State() << " inner " << b.InnerText() << " ops";
            for (std::uint32_t k = 0; k < b.Operands().OperandsInUse(); ++k)
                out << " " << b.Operands().Operand(k)->DisplayText(0);
            out << "\n";
        }
    }
    return out.str();
}

int Enter(CLadderFacade& f, std::int32_t col, std::int32_t line, const std::string& box, int* index = nullptr)
{
    CAddressTokenList tokens = sketch::Tokens(box);
    int i = -9;
    const int s = f.SetAddressAt(col, line, tokens, i, 0);
    if (index)
        *index = i;
    return s;
}

const COutputBox& BoxAt(const CLadderProgram& p, std::int32_t c, std::size_t r)
{
    return *p.GetCircuit(c)->GetRow(r)->Box();
}

TEST(SetAddressAt, CounterIntoAFramedBoxAddsItsResetRow)
{
    auto p = sketch::Build({{"X000"}});
    CLadderFacade f;
    f.Attach(p.get());
    // An empty box takes no instruction until it shows the frame.
    const std::string before = Dump(*p);
    EXPECT_EQ(Enter(f, 11, 0, "C005 10"), 3);
    EXPECT_EQ(Dump(*p), before);

    ASSERT_EQ(f.SetCellKind(11, 0, 4), 0);
    EXPECT_EQ(Enter(f, 11, 0, "C005 10"), 0);
    ASSERT_EQ(p->GetCircuitCount(), 2); // the counter circuit and END
    ASSERT_EQ(p->GetCircuitRowCount(0), 2);
    EXPECT_EQ(p->GetLineCount(), 3);
    const COutputBox& c = BoxAt(*p, 0, 0);
    const COutputBox& cr = BoxAt(*p, 0, 1);
    EXPECT_EQ(c.CoilCode(), 3u);
    EXPECT_EQ(c.PairPosition(), COutputBox::kPairTop);
    EXPECT_EQ(cr.CoilCode(), 4u);
    EXPECT_EQ(cr.PairPosition(), COutputBox::kPairBottom);
    EXPECT_EQ(cr.Mnemonic(), "C005");
    EXPECT_EQ(cr.InnerText(), "R");
    ASSERT_EQ(cr.Operands().OperandsInUse(), 1u);
    EXPECT_EQ(cr.Operands().Operand(0)->Value(), 10);
    const CLadderRow& resetRow = *p->GetCircuit(0)->GetRow(1);
    for (std::size_t i = 0; i < resetRow.GetCellCount(); ++i)
        EXPECT_EQ(resetRow.GetCell(i)->Kind(), CContactCell::kLine) << i;
    EXPECT_EQ(p->LineIndex().GetCircuitOfLine(1), 0);
    EXPECT_EQ(p->LineIndex().GetCircuitOfLine(2), 1);
}

TEST(SetAddressAt, SdAddsSsAndSrWithTheSameOperands)
{
    auto p = sketch::Build({{"X000 | Y000"}});
    CLadderFacade f;
    f.Attach(p.get());
    EXPECT_EQ(Enter(f, 11, 0, "S003 7"), 0);
    ASSERT_EQ(p->GetCircuitRowCount(0), 3);
    const std::uint32_t codes[] = {7, 8, 9};
    for (std::size_t r = 0; r < 3; ++r) {
        const COutputBox& b = BoxAt(*p, 0, r);
        EXPECT_EQ(b.CoilCode(), codes[r]);
        EXPECT_EQ(b.PairPosition(), r);
        EXPECT_EQ(b.Mnemonic(), "S003");
        ASSERT_EQ(b.Operands().OperandsInUse(), 1u);
        EXPECT_EQ(b.Operands().Operand(0)->Value(), 7);
    }
    EXPECT_EQ(p->GetCircuitCount(), 2);
}

TEST(SetAddressAt, LowerPartsNamedByKindEnterTheTopPart)
{
    // Kept as typed (mode 1), an instruction is named by its operand kind
    // number: 30 SS, 31 SR.
    for (std::int32_t kind : {30, 31}) {
        auto p = sketch::Build({{"X000 | Y000"}});
        CLadderFacade f;
        f.Attach(p.get());
        CAddressTokenList tokens;
        AppendToken(tokens, "STEP3", CAddressToken::kInstruction, kind);
        AppendToken(tokens, "4", CAddressToken::kDecimal);
        int index = 0;
        EXPECT_EQ(f.SetAddressAt(11, 0, tokens, index, 1), 0) << kind;
        EXPECT_EQ(BoxAt(*p, 0, 0).CoilCode(), 7u) << kind;
        ASSERT_EQ(p->GetCircuitRowCount(0), 3) << kind;
        EXPECT_EQ(BoxAt(*p, 0, 2).Mnemonic(), "STEP3") << kind;
        EXPECT_TRUE(BoxAt(*p, 0, 2).EnteredAsText()) << kind;
    }
}

TEST(SetAddressAt, NewPresetAtTheResetPartReentersTheCounter)
{
    auto p = sketch::Build({{"X000 | C005 10", "X001 | +"}});
    CLadderFacade f;
    f.Attach(p.get());
    EXPECT_EQ(Enter(f, 11, 1, "C005 20"), 0);
    EXPECT_EQ(p->GetCircuitRowCount(0), 2); // no row inserted
    EXPECT_EQ(BoxAt(*p, 0, 0).CoilCode(), 3u);
    EXPECT_EQ(BoxAt(*p, 0, 0).Operands().Operand(0)->Value(), 20);
    EXPECT_EQ(BoxAt(*p, 0, 1).CoilCode(), 4u);
    EXPECT_EQ(BoxAt(*p, 0, 1).Operands().Operand(0)->Value(), 20);
}

TEST(SetAddressAt, SingleRowInstructionOverACounterFreesItsResetRow)
{
    auto p = sketch::Build({{"X000 | C005 10", "X001 | +"}});
    CLadderFacade f;
    f.Attach(p.get());
    EXPECT_EQ(Enter(f, 11, 0, "Y000"), 0);
    // The freed reset row no longer hangs on the counter: it is a circuit of its own.
    ASSERT_EQ(p->GetCircuitCount(), 3);
    EXPECT_EQ(BoxAt(*p, 0, 0).CoilCode(), 0u);
    EXPECT_EQ(BoxAt(*p, 1, 0).CoilCode(), 20u);
    EXPECT_EQ(BoxAt(*p, 1, 0).PairPosition(), COutputBox::kPairNone);
    EXPECT_EQ(BoxAt(*p, 1, 0).Mnemonic(), "");
}

// A refused entry leaves the program exactly as it was: the parts of the
// counter it would have replaced are kept too.
TEST(SetAddressAt, RefusedEntriesChangeNothing)
{
    struct Case {
        std::int32_t col, line;
        const char* tokens;
        int status, index;
    };
    const Case cases[] = {
        {11, 0, "T006 99999", 2, 1}, // word constant too large, over the counter
        {11, 1, "S003 70000", 2, 1}, // over the reset part
        {11, 0, "END", 2, 0},        // the program end cannot be typed
        {11, 0, "QQ17", 2, 0},
        {11, 0, "T006", 4, 1}, // preset missing
        {0, 0, "QQ17", 2, 0},  // contact
        {1, 0, "X001", 3, 0},  // a line, not a contact
        {12, 0, "X001", 3, 0}, // no cell, no box
        {11, 9, "Y000", 3, 0}, // no such line
    };
    for (const Case& k : cases) {
        auto p = sketch::Build({{"X000 | C005 10", "X001 | +"}});
        auto copy = std::make_unique<CLadderProgram>();
        copy->CopyForUndo(*p);
        CLadderFacade f;
        f.Attach(p.get());
        int index = -9;
        EXPECT_EQ(Enter(f, k.col, k.line, k.tokens, &index), k.status) << k.tokens;
        EXPECT_EQ(index, k.index) << k.tokens;
        LadderPosition at{0, 0};
        EXPECT_EQ(p->Compare(*copy, at), CLadderProgram::kSame) << k.tokens;
        EXPECT_EQ(Dump(*p), Dump(*copy)) << k.tokens;
    }
}

TEST(SetAddressAt, ContactTextAndCircuitComment)
{
    auto p = sketch::Build({{"X000 | Y000"}});
    CLadderFacade f;
    f.Attach(p.get());
    EXPECT_EQ(Enter(f, 0, 0, "x12"), 0);
    EXPECT_EQ(p->GetCircuit(0)->GetRow(0)->GetCell(0)->OperandText(), "X012");

    f.SetCircuitComment(0, "pump start");
    std::string comment;
    f.GetCircuitComment(comment, 0);
    EXPECT_EQ(comment, "pump start");
}

} // namespace
} // namespace korveld::ladder
