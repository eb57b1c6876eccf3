/*
 * Checks how typed texts become operands, contacts and output boxes of a ladder program, and how
 * these give their texts back. Tables of number and argument texts exercise the operand first; the
 * later tests type tokens into cells and boxes of small programs drawn with sketch::Build. The
 * calls that take tokens return a status, 0 meaning accepted, and for cells and boxes also an
 * index. Their last argument selects parsing with 0, while 1 lets device texts stay as typed.
 * Several tests reuse one operand or box, so the order of their steps matters.
 */
#include "LadderSketch.h"
#include "ladder/COperand.h"
#include "ladder/COperandList.h"
#include "platform/Settings.h"
#include "plcdef/CFunctionArg.h"
#include "support/ScopedSettingsStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace korveld::ladder {
namespace {

// ---------------------------------------------------------------------------
// Number texts

struct NumberCase {
    const char* text;
    bool hex;
    // Empty means the parser has to refuse the text, which is different from an accepted value of
    // 0.
    std::optional<std::uint16_t> value;
};

// Both parsers fill one 16-bit word, so decimal texts run from -32768 to 65535 and negatives wrap:
// -1 becomes 0xFFFF. Leading zeros do not count towards a length limit, as 0000000000012 is still
// 12. An empty text and a lone minus sign read as 0. The hexadecimal parser takes capital letters
// only and refuses the H suffix that FormatHex writes.
const NumberCase kNumbers[] = {
    {"-1", false, 0xFFFF},      {"-32768", false, 0x8000},   {"-32769", false, std::nullopt},
    {"65535", false, 65535},    {"65536", false, std::nullopt}, {"+00012", false, 12},
    {"", false, 0},             {"-", false, 0},             {"1a", false, std::nullopt},
    {"0000000000012", false, 12}, {"99999999999", false, std::nullopt}, {"1 2", false, std::nullopt},
    {"1A", true, 0x1A},         {"1a", true, std::nullopt},  {"1AH", true, std::nullopt},
    {"0000FFFF", true, 0xFFFF}, {"10000", true, std::nullopt}, {"", true, 0},
};

TEST(OperandNumbers, DecimalAndHexadecimalTexts)
{
    for (const NumberCase& c : kNumbers) {
        // No row expects 0x5A5A, so a parser that returns true without storing a value is caught
        // by the comparison below.
        std::uint16_t v = 0x5A5A;
        const bool ok = c.hex ? COperand::ParseHexValue(c.text, v) : COperand::ParseDecimalValue(c.text, v);
        EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
        // Both sides are tested because reading an empty optional is undefined, and a wrong
        // acceptance has already been reported by the line above.
        if (ok && c.value) {
            EXPECT_EQ(v, *c.value) << '"' << c.text << '"';
        }
    }
}

TEST(OperandNumbers, Formats)
{
    // Decimal texts are six characters wide: a sign column, blank unless negative, and five digits
    // padded with zeros.
    EXPECT_EQ(COperand::FormatUnsigned(26), " 00026");
    EXPECT_EQ(COperand::FormatSigned(0xFFFF), "-00001");
    EXPECT_EQ(COperand::FormatSigned(7), " 00007");
    EXPECT_EQ(COperand::FormatHex(0x1A), "001AH");
}

TEST(OperandNumbers, FormatsAtTheEndsOfTheWord)
{
    struct Case {
        std::uint16_t value;
        const char* asUnsigned;
        const char* asSigned;
        const char* asHex;
    };
    // The signed text changes at 0x8000, where the top bit starts to count as the sign. For 0xABCD
    // the unsigned value is 43981, and 43981 - 65536 gives -21555.
    const Case cases[] = {
        {0x0000, " 00000", " 00000", "0000H"},
        {0x7FFF, " 32767", " 32767", "7FFFH"},
        {0x8000, " 32768", "-32768", "8000H"},
        {0xFFFF, " 65535", "-00001", "FFFFH"},
        {0xABCD, " 43981", "-21555", "ABCDH"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COperand::FormatUnsigned(c.value), c.asUnsigned) << c.value;
        EXPECT_EQ(COperand::FormatSigned(c.value), c.asSigned) << c.value;
        EXPECT_EQ(COperand::FormatHex(c.value), c.asHex) << c.value;
    }
}

// ---------------------------------------------------------------------------
// Operands

class OperandTexts : public ::testing::Test {
protected:
    // Must be declared before op: members are constructed in this order, and op takes its context
    // from the program. Destruction runs the other way, so the program also outlives the operand.
    CLadderProgram program;
    COperand op{program.Context()};
};

TEST_F(OperandTexts, ConstantsFromTokens)
{
    EXPECT_EQ(op.SetWordConstant(CAddressToken("1A", CAddressToken::kHexadecimal), 0), 0);
    // Kind 4 is a word constant and kind 5, further down, a byte constant. The kind records the
    // size, not the base the number was typed in.
    EXPECT_EQ(op.Kind(), 4u);
    EXPECT_EQ(op.Value(), 0x1A);
    // The argument picks the base of the text, 0 for decimal and 1 for hexadecimal, so a constant
    // typed as 1A can be shown either way.
    EXPECT_EQ(op.DisplayText(0), " 00026");
    EXPECT_EQ(op.DisplayText(1), "001AH");
    EXPECT_EQ(op.ValueText(0), " 00026");
    EXPECT_EQ(op.NameText(0), "");

    // A device token is refused with 2 even though D000 would also read as a hexadecimal number;
    // the token's kind decides.
    EXPECT_EQ(op.SetWordConstant(CAddressToken("D000", CAddressToken::kDevice), 0), 2);
    EXPECT_EQ(op.SetByteConstant(CAddressToken("15", CAddressToken::kDecimal), 0), 0);
    EXPECT_EQ(op.Kind(), 5u);
    // A step above 15 would spill into the bits beside its four.
    EXPECT_EQ(op.SetByteConstant(CAddressToken("16", CAddressToken::kDecimal), 0), 2);
    EXPECT_EQ(op.SetByteConstant(CAddressToken("FF", CAddressToken::kHexadecimal), 0), 2);
    // Still the 15 stored before the two refusals, so a refused constant does not overwrite the
    // value.
    EXPECT_EQ(op.Value(), 15);
}

// Builds an argument description with only the fields these tests depend on: the mask of admitted
// kinds, whether a number is shown signed, and the name.
plcdef::CFunctionArg Arg(std::uint8_t mask, std::int32_t numberKind = plcdef::UNSIGNED_NUM, const char* name = "D1")
{
    plcdef::CFunctionArg a;
    a.strName = name;
    a.bKindMask = mask;
    a.NumberKind = numberKind;
    return a;
}

struct ArgCase {
    const char* text;
    std::uint32_t tokenKind;
    // Bit n admits an operand of kind n in the rows below: 0x10 lets in a word constant (kind 4),
    // 0x20 a byte constant (5), 0x40 kind 6 and 0x80 kind 7. The low four bits, 0x0F, cover the
    // device forms of kinds 0 to 2.
    std::uint8_t mask;
    std::int32_t numberKind;
    int status;
    // Compared only when status is 0, as is text0. The 8 and the empty text in the refused rows
    // are therefore not checked.
    std::uint32_t kind;
    const char* text0;
};

// With mask 0x30 both constant sizes are open and the value chooses: 255 fits a byte and gets kind
// 5, 256 does not and becomes kind 4. With 0x20 alone, 256 has nowhere to go and is refused. The
// number kind changes just the shown text, so 65535 appears as -00001 for a signed argument.
const ArgCase kArguments[] = {
    {"65535", CAddressToken::kDecimal, 0x1F, plcdef::SIGNED_NUM, 0, 4, "-00001"},
    {"65535", CAddressToken::kDecimal, 0x1F, plcdef::UNSIGNED_NUM, 0, 4, " 65535"},
    {"256", CAddressToken::kDecimal, 0x20, plcdef::UNSIGNED_NUM, 2, 8, ""},
    {"256", CAddressToken::kDecimal, 0x30, plcdef::UNSIGNED_NUM, 0, 4, " 00256"},
    {"255", CAddressToken::kDecimal, 0x30, plcdef::UNSIGNED_NUM, 0, 5, " 00255"},
    {"FF", CAddressToken::kHexadecimal, 0x20, plcdef::UNSIGNED_NUM, 0, 5, " 00255"},
    {"5", CAddressToken::kDecimal, 0x0F, plcdef::UNSIGNED_NUM, 2, 8, ""},
    {" D170 ", CAddressToken::kDevice, 0x0F, plcdef::SIGNED_NUM, 0, 0, "D170"},
    {"R17L", CAddressToken::kDevice, 0x0F, plcdef::SIGNED_NUM, 0, 1, "R17L"},
    {"r17w", CAddressToken::kDevice, 0x0F, plcdef::SIGNED_NUM, 0, 2, "r17W"},
    {"X010", CAddressToken::kDevice, 0x40, plcdef::SIGNED_NUM, 0, 6, "X010"},
    {"X010", CAddressToken::kDevice, 0x0F, plcdef::SIGNED_NUM, 2, 8, ""},
    {"N003", CAddressToken::kDevice, 0x80, plcdef::SIGNED_NUM, 0, 7, "N003"},
    {"D080", CAddressToken::kDevice, 0x0F, plcdef::SIGNED_NUM, 2, 8, ""},
    {"FL056", CAddressToken::kInstruction, 0xFF, plcdef::SIGNED_NUM, 2, 8, ""},
};

TEST_F(OperandTexts, ArgumentsByKindMaskAndNumberKind)
{
    for (const ArgCase& c : kArguments) {
        // A new operand for each row, so that nothing from an earlier text can make a later row
        // pass.
        COperand o(program.Context());
        const plcdef::CFunctionArg a = Arg(c.mask, c.numberKind);
        EXPECT_EQ(o.ParseArgument(CAddressToken(c.text, c.tokenKind), a, 0), c.status) << c.text;
        if (c.status != 0)
            continue;
        EXPECT_EQ(o.Kind(), c.kind) << c.text;
        EXPECT_EQ(o.DisplayText(0), c.text0) << c.text;
        EXPECT_EQ(o.NameText(1), "D1");
        // A parsed argument has no value text; that text belongs to fixed arguments, where it
        // carries the name.
        EXPECT_EQ(o.ValueText(0), "");
        EXPECT_FALSE(o.EnteredAsText());
    }
}

TEST_F(OperandTexts, IndirectFormsFollowTheSetting)
{
    testsupport::ScopedSettingsStore store;
    const plcdef::CFunctionArg a = Arg(0x0F);
    // With the setting at 0 a small d has no meaning of its own: the text is capitalised and the
    // operand is the direct device.
    platform::SettingsStore().WriteNumber("EnableIndirectInput", 0);
    ASSERT_EQ(op.ParseArgument(CAddressToken("d010", CAddressToken::kDevice), a, 0), 0);
    EXPECT_EQ(op.DisplayText(0), "D010");
    EXPECT_EQ(op.Kind(), 0u);
    EXPECT_EQ(op.DescriptorCode(), 0u); // the direct D
    platform::SettingsStore().WriteNumber("EnableIndirectInput", 1);
    // Same text and same operand as before, so the different result shows that the setting is
    // consulted again after it changes. Now the small letter is kept and marks the indirect form,
    // kind 2.
    ASSERT_EQ(op.ParseArgument(CAddressToken("d010", CAddressToken::kDevice), a, 0), 0);
    EXPECT_EQ(op.DisplayText(0), "d010");
    EXPECT_EQ(op.Kind(), 2u);
    EXPECT_EQ(op.DescriptorCode(), 1u);
}

TEST_F(OperandTexts, DeviceTypedAsText)
{
    // Mode 1 strips the blanks around the text but does not ask whether LOGIC1 is a device. The
    // operand gets kind 8 instead of a device kind.
    ASSERT_EQ(op.ParseArgument(CAddressToken(" LOGIC1 ", CAddressToken::kDevice), Arg(0x0F), 1), 0);
    EXPECT_EQ(op.DisplayText(0), "LOGIC1");
    EXPECT_EQ(op.Kind(), 8u);
    EXPECT_TRUE(op.EnteredAsText());
    // An argument that takes no device refuses any text.
    EXPECT_EQ(op.ParseArgument(CAddressToken("LOGIC1", CAddressToken::kDevice), Arg(0x30), 1), 2);
}

TEST_F(OperandTexts, FixedArgumentsConstantTextsAndTokens)
{
    // A fixed argument is not typed by the user: its display text stays empty and its name is
    // found through ValueText.
    op.SetFixedArgument(Arg(0, plcdef::UNSIGNED_NUM, "BIN"));
    EXPECT_EQ(op.Kind(), 8u);
    EXPECT_EQ(op.DisplayText(0), "");
    EXPECT_EQ(op.ValueText(1), "BIN");

    // The byte kind has to be set first, since SetConstantText judges the range by it. 100H is
    // 256, readable but too large for a byte, and gives 2; 1G is no number at all and gives 1.
    op.SetKind(5);
    EXPECT_EQ(op.SetConstantText("12", false), 0);
    EXPECT_EQ(op.DisplayText(1), "000CH");
    EXPECT_EQ(op.SetConstantText("100H", true), 2);
    EXPECT_EQ(op.SetConstantText("1G", true), 1);
    EXPECT_EQ(op.Kind(), 5u);

    op.SetConstantValue(0x1234, false, true);
    // Only the low byte of 0x1234 is kept.
    EXPECT_EQ(op.Value(), 0x34);
    op.ResetToZero();
    // The reset also turns the byte constant back into a word constant.
    EXPECT_EQ(op.Kind(), 4u);
    EXPECT_EQ(op.DisplayText(0), " 00000");

    CAddressTokenList tokens;
    // GetAddressToken appends to the list, so the two calls leave two tokens. The first is written
    // while the operand is a constant, the second after its kind has become 6, which makes it a
    // device token.
    op.GetAddressToken(tokens, 1);
    op.SetKind(6);
    op.GetAddressToken(tokens, 0);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(*tokens[0], CAddressToken("0000H", CAddressToken::kHexadecimal, 58));
    EXPECT_EQ(tokens[1]->Kind(), CAddressToken::kDevice);
}

// ---------------------------------------------------------------------------
// Contacts

TEST(ContactTexts, SetAddress)
{
    // In a sketch the contacts stand left of the bar and the output box right of it. Each string
    // is a row and each inner brace a circuit.
    auto program = sketch::Build({{"X000 | Y000"}});
    CLadderRow& row = *program->GetCircuit(0)->GetRow(0);
    CContactCell& cell = *row.GetCell(0);
    // A start value that is never expected, so the check for 0 proves that SetAddress wrote the
    // index.
    int index = -5;
    CAddressTokenList tokens;
    // The text is trimmed, capitalised and padded to three digits: x10 becomes X010.
    AppendToken(tokens, " x10 ", CAddressToken::kInstruction);
    EXPECT_EQ(cell.SetAddress(tokens, index, 0), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(cell.OperandText(), "X010");
    EXPECT_EQ(cell.ContactCode(), 0u);
    EXPECT_EQ(cell.Words(), (CodeWords{0, 1, 0}));

    // A rejected text leaves the cell as it was.
    EXPECT_FALSE(cell.SetAddressText("Q999", 0));
    EXPECT_EQ(cell.OperandText(), "X010");

    EXPECT_TRUE(cell.SetAddressText(" anyTHING ", 1));
    EXPECT_EQ(cell.OperandText(), "anyTHING");
    // Code 15 stands for a contact held as text. It has no code words yet, because the text is
    // turned into an address only when the program is resolved for a build.
    EXPECT_EQ(cell.ContactCode(), 15u);
    EXPECT_TRUE(cell.EnteredAsText());
    EXPECT_TRUE(cell.Words().Empty());

    CAddressTokenList none;
    EXPECT_EQ(cell.SetAddress(none, index, 0), 4);
    EXPECT_EQ(row.GetCell(1)->SetAddress(tokens, index, 0), 3); // a line takes no device

    CAddressTokenList back;
    cell.GetAddressToken(back);
    // Reading the cell back gives the text with its mixed case, without the blanks it was typed
    // with.
    EXPECT_EQ(*back[0], CAddressToken("anyTHING", CAddressToken::kInstruction, 58));
}

// ---------------------------------------------------------------------------
// Output boxes

struct BoxCase {
    // The instruction and its arguments in one string, which sketch::Tokens splits into tokens.
    const char* tokens;
    int status;
    // Position of the refused or missing token, with the instruction as 0: in FL000 D000 Q999 the
    // fault is at 2. It stays 0 on success, when the instruction itself is refused, and when a
    // function has too few arguments.
    int index;
    // What the box holds afterwards. Statuses 0 and 6 put the new instruction in; with 2 and 4 the
    // box keeps Y000.
    const char* mnemonic;
};

// Typed into a box that holds Y000.
const BoxCase kBoxes[] = {
    {"y10", 0, 0, "Y010"},
    {"END", 2, 0, "Y000"},
    {"Q999", 2, 0, "Y000"},
    {"fl20 D000 D001 D002", 0, 0, "FL020"},
    {"FL020 D000 D001", 4, 0, "Y000"},         // three typed arguments, two given
    {"FL000 D000 D001 D002", 0, 0, "FL000"},   // tokens past the arguments are ignored
    {"FL000 D000 Q999", 2, 2, "Y000"},         // operand 1 refused
    {"FL063 X000", 2, 0, "Y000"},              // EDG takes no L modifier
    {"FE063 X000", 0, 0, "FE063"},
    {"T005", 4, 1, "Y000"},                    // a timer needs its set value
    {"T005 D000", 2, 1, "Y000"},
    {"T005 65535", 0, 0, "T005"},
    {"S005 256", 2, 1, "Y000"},                // byte constant above 255
    {"C005 10", 6, 0, "C005"},                 // its reset part is still to be made
};

TEST(BoxTexts, TypedInstructions)
{
    for (const BoxCase& c : kBoxes) {
        // Built anew for each row, because an accepted instruction replaces the Y000 that the
        // refused rows expect to find.
        auto program = sketch::Build({{"X000 | Y000"}});
        COutputBox& box = *program->GetCircuit(0)->GetRow(0)->Box();
        CAddressTokenList tokens = sketch::Tokens(c.tokens);
        int index = -7;
        EXPECT_EQ(box.SetInstruction(tokens, index, 0), c.status) << c.tokens;
        EXPECT_EQ(index, c.index) << c.tokens;
        EXPECT_EQ(box.Mnemonic(), c.mnemonic) << c.tokens;
    }
}

TEST(BoxTexts, FunctionWithThreeOperands)
{
    auto program = sketch::Build({{"X000 | FL020 D000 26 D002"}});
    const COutputBox& box = *program->GetCircuit(0)->GetRow(0)->Box();
    EXPECT_EQ(box.CoilCode(), 24u);
    EXPECT_EQ(box.Words(), (CodeWords{20, 0, 1})); // number, modifier L, hard
    EXPECT_EQ(box.InnerText(), "BIN") << "the function's mnemonic, as the decoded box has it";
    const COperandList& ops = box.Operands();
    ASSERT_EQ(ops.OperandsInUse(), 3u);
    EXPECT_EQ(ops.Operand(1)->Kind(), 4u);
    EXPECT_EQ(ops.Symbol(0).Kind(), 15u);
    EXPECT_EQ(ops.Symbol(1).Kind(), 21u);

    CAddressTokenList back;
    box.GetAddressTokens(back, 0);
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(*back[0], CAddressToken("FL020", CAddressToken::kInstruction, 55));
    EXPECT_EQ(back[1]->Text(), "D000");
    // The constant comes back in its six-character display form rather than as the 26 that was
    // typed.
    EXPECT_EQ(*back[2], CAddressToken(" 00026", CAddressToken::kDecimal, 58));
    EXPECT_EQ(back[3]->Kind(), CAddressToken::kDevice);
}

TEST(BoxTexts, FixedArgumentsAndConstants)
{
    auto program = sketch::Build({{"X000 | FL010 D000 D001"}, {"X001 | FL001 D000 -1"}});
    const COperandList& bcd = program->GetCircuit(0)->GetRow(0)->Box()->Operands();
    // Two operands are typed and counted; the third, at index 2, is fixed by the function and
    // checked by its name below.
    EXPECT_EQ(bcd.OperandsInUse(), 2u);
    EXPECT_EQ(bcd.Operand(2)->NameText(0), "BIN");
    EXPECT_EQ(bcd.Operand(2)->ValueText(0), "BIN");
    const COperandList& set = program->GetCircuit(1)->GetRow(0)->Box()->Operands();
    EXPECT_EQ(set.Operand(1)->Kind(), 4u);
    EXPECT_EQ(set.Operand(1)->DisplayText(0), "-00001"); // K2 is a signed argument
}

TEST(BoxTexts, InstructionTypedAsText)
{
    auto program = sketch::Build({{"X000 | Y000"}});
    COutputBox& box = *program->GetCircuit(0)->GetRow(0)->Box();
    // A lower part named by its kind enters the top part of its instruction.
    CAddressTokenList tokens;
    AppendToken(tokens, "CNT1", CAddressToken::kInstruction, 23); // CR
    AppendToken(tokens, "PRESET", CAddressToken::kDevice);
    int index = 0;
    EXPECT_EQ(box.SetInstruction(tokens, index, 1), 2) << "a text is no word constant";
    // Only the preset is exchanged, so the refusal above is shown to come from PRESET and not from
    // the name CNT1.
    tokens[1] = std::make_unique<CAddressToken>("10", CAddressToken::kDecimal);
    EXPECT_EQ(box.SetInstruction(tokens, index, 1), 6);
    EXPECT_EQ(box.CoilCode(), 3u); // C
    EXPECT_EQ(box.Mnemonic(), "CNT1");
    EXPECT_TRUE(box.EnteredAsText());
    EXPECT_TRUE(box.Words().Empty());

    // System instructions are parsed even in text mode.
    CAddressTokenList ms;
    AppendToken(ms, "ms", CAddressToken::kInstruction, 52);
    EXPECT_EQ(box.SetInstruction(ms, index, 1), 0);
    EXPECT_EQ(box.Mnemonic(), "MS");
    // The box was marked as text by the counter above; a parsed instruction has to clear that
    // mark.
    EXPECT_FALSE(box.EnteredAsText());

    // A function named by its kind keeps its devices as typed.
    CAddressTokenList fn;
    AppendToken(fn, "FL000", CAddressToken::kInstruction, 55);
    AppendToken(fn, "WORK1", CAddressToken::kDevice);
    AppendToken(fn, "WORK2", CAddressToken::kDevice);
    EXPECT_EQ(box.SetInstruction(fn, index, 1), 0);
    EXPECT_EQ(box.Operands().Operand(0)->DisplayText(0), "WORK1");
    EXPECT_TRUE(box.Operands().Operand(0)->EnteredAsText());

    CAddressTokenList empty;
    EXPECT_EQ(box.SetInstruction(empty, index, 0), 4);
    // This box stands in no row of a program. Its status 3 is distinct from 2 for a refused token
    // and 4 for missing ones.
    COutputBox bare(program->Context());
    EXPECT_EQ(bare.SetInstruction(fn, index, 0), 3);
}

TEST(BoxTexts, MultiRowInstructions)
{
    // The plus sign draws the next part of the instruction begun in the row above, here the
    // counter's reset part.
    auto program = sketch::Build({{"X000 | C005 10", "X001 | +"}});
    COutputBox& top = *program->GetCircuit(0)->GetRow(0)->Box();
    COutputBox& reset = *program->GetCircuit(0)->GetRow(1)->Box();
    ASSERT_EQ(reset.CoilCode(), 4u);

    // A new preset typed into the reset part goes to the counter and both parts.
    CAddressTokenList tokens = sketch::Tokens("C005 20");
    int index = 0;
    // The result is 0 and not the 6 of a newly typed counter, since the reset part already exists.
    EXPECT_EQ(reset.SetInstruction(tokens, index, 0), 0);
    EXPECT_EQ(top.Operands().Operand(0)->Value(), 20);
    EXPECT_EQ(reset.Operands().Operand(0)->Value(), 20);
    EXPECT_EQ(reset.CoilCode(), 4u);

    // A single-row instruction in the top part frees the reset part.
    CAddressTokenList coil = sketch::Tokens("Y000");
    EXPECT_EQ(top.SetInstruction(coil, index, 0), 0);
    // The freed part does not keep the counter's mnemonic or its pairing: it falls back to code
    // 20, position 3 and an empty text.
    EXPECT_EQ(reset.CoilCode(), 20u);
    EXPECT_EQ(reset.PairPosition(), 3u);
    EXPECT_EQ(reset.Mnemonic(), "");
}

TEST(BoxTexts, ModifierCodeAndInnerText)
{
    auto program = sketch::Build({{"X000 | S005 3", "X001 | +", "X002 | +"}});
    const COutputBox& sd = *program->GetCircuit(0)->GetRow(0)->Box();
    EXPECT_EQ(sd.InnerText(), "D");
    EXPECT_EQ(program->GetCircuit(0)->GetRow(1)->Box()->InnerText(), "S");
    CAddressTokenList back;
    program->GetCircuit(0)->GetRow(2)->Box()->GetAddressTokens(back, 1);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(*back[0], CAddressToken("S005", CAddressToken::kInstruction, 29)); // reported as SD
    EXPECT_EQ(back[1]->Text(), "0003H");

    const plcdef::CCoilDetect* function = operandtext::FindCoil(24, 0);
    ASSERT_NE(function, nullptr);
    // The letter after the F decides and its case does not matter: L gives 0, E gives 1 and X
    // gives 2. Digits may follow or be absent.
    EXPECT_EQ(COutputBox::GetModifierCode("fe12", *function), 1);
    EXPECT_EQ(COutputBox::GetModifierCode("FL", *function), 0);
    EXPECT_EQ(COutputBox::GetModifierCode("FX1", *function), 2);
}

} // namespace
} // namespace korveld::ladder
