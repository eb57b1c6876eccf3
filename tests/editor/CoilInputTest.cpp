// The input coil address dialog's logic: the analysis of the address text,
// the A/D/H conversions and the checks of OK, as tables.
#include "editor/CoilInputLogic.h"
#include "editor/EditorStrings.h"
#include "plcdef/CPlcConfigList.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace korveld::editor {
namespace {

// The first one-argument function of the default configuration whose
// argument mask passes the test: its mnemonic and the argument index.
struct FoundArgument {
    // The generated text that Open takes, such as FL005 for number 5. mnemonicShown is the
    // definition's own text instead, which the dialog puts in its label.
    std::string mnemonic;
    // Zero-based place of the argument. It stays -1 when no function fits, so the tests assert it
    // is not negative before they index arrays with it.
    int index = -1;
    std::uint8_t mask = 0;
    std::string mnemonicShown;
};

// Tries numbers 0 to 127 in order, so the result depends on the default configuration and not on a
// fixed function. A number counts only if it has a definition and its FL text maps back to the
// same number.
FoundArgument FindArgument(const std::function<bool(const plcdef::CFunctionArg&)>& wanted)
{
    const auto& list = plcdef::PlcConfigList();
    for (int n = 0; n < 128; ++n) {
        const plcdef::CFunctionDef& d = list.FindFunction(n, 0);
        // FL and three digits take five characters and the closing zero, so the loop's numbers
        // always fit.
        char text[8];
        std::snprintf(text, sizeof text, "FL%03d", n);
        // One argument, so that OK checks that one alone.
        if (d.nNo < 0 || list.FunctionTextToNumber(text, 0) != n || d.nArgSize != 1)
            continue;
        for (int i = 0; i < std::min(d.nArgSize, 3); ++i)
            if (wanted(d.ptraryArgument[static_cast<std::size_t>(i)]))
                return {text, i, d.ptraryArgument[static_cast<std::size_t>(i)].bKindMask, d.strMnemonic};
    }
    // The default result keeps index at -1, which the callers' assertions turn into a plain test
    // failure.
    return {};
}

// Makes a list with the instruction token alone. Operands are not part of it; the tests type them
// later through OnArgumentChanged.
ladder::CAddressTokenList Tokens(const std::string& box)
{
    ladder::CAddressTokenList t;
    ladder::AppendToken(t, box, ladder::CAddressToken::kInstruction);
    return t;
}

// A dialog opened on the text, shown once, the address typed.
CoilInputLogic Open(const std::string& box, int mode = 0)
{
    CoilInputLogic d;
    // Column 11 is the address column, so the dialog opens with the focus on the address. The data
    // goes in before InitDialog and FirstShow, the order the tests keep throughout.
    d.SetData(mode, 0, Tokens(box), 11, 0);
    d.InitDialog();
    d.FirstShow();
    d.OnAddressChanged(box);
    return d;
}

TEST(CoilInput, AnalysisOffersTheFormsTheInstructionAllows)
{
    CoilInputLogic coil = Open("Y010");
    EXPECT_EQ(coil.ArgumentCount(), 0);
    EXPECT_FALSE(coil.instructionLabelShown);
    EXPECT_TRUE(coil.okEnabled);

    // T005 takes one operand and it must be a constant, so form A is off, D is preselected and the
    // second group stays disabled.
    CoilInputLogic timer = Open("T005");
    EXPECT_EQ(timer.ArgumentCount(), 1);
    EXPECT_TRUE(timer.groupEnabled[0]);
    EXPECT_FALSE(timer.aEnabled[0]); // a number only
    EXPECT_TRUE(timer.dEnabled[0]);
    EXPECT_EQ(timer.form[0], kFormD);
    EXPECT_FALSE(timer.groupEnabled[1]);

    // Bit 0x10 of the mask marks an argument that accepts a word constant. The function is looked
    // up by this bit so that the test does not depend on one mnemonic.
    const FoundArgument word = FindArgument([](const plcdef::CFunctionArg& a) { return (a.bKindMask & 0x10) != 0; });
    ASSERT_GE(word.index, 0);
    CoilInputLogic f = Open(word.mnemonic);
    EXPECT_TRUE(f.instructionLabelShown);
    EXPECT_EQ(f.instructionLabel, "-( " + word.mnemonicShown + " )-");
    EXPECT_EQ(f.Entries()[0].value, CoilInputLogic::kFunctionValue);
    // The index is zero-based, so the count must be greater than it: an argument at index 0 needs
    // a count of at least 1.
    EXPECT_GT(f.ArgumentCount(), word.index);
    EXPECT_TRUE(f.dEnabled[static_cast<std::size_t>(word.index)]);

    CoilInputLogic empty = Open("");
    EXPECT_FALSE(empty.okEnabled);
}

TEST(CoilInput, FocusFollowsTheCallersColumn)
{
    // Y010 has no operands, yet columns 12 to 14 still lead to the argument fields: the first
    // focus comes from the column alone, not from the argument count.
    for (const auto& [column, field] : {std::pair{11, CoilField::Address}, std::pair{12, CoilField::Argument1},
                                        std::pair{13, CoilField::Argument2}, std::pair{14, CoilField::Argument3}}) {
        CoilInputLogic d;
        d.SetData(0, 0, Tokens("Y010"), column, 0);
        d.InitDialog();
        EXPECT_EQ(d.FirstShow(), field) << column;
    }
}

// One row for RunOkCases: the address, the operand typed in the given form, and what OK must do
// with it. A row has either a message or a shown text, never both.
struct OkCase {
    const char* name;
    std::string box;
    // Zero-based. In the list from GetData the same operand is one place further on, because token
    // 0 is the instruction.
    int argument;
    ArgumentForm form;
    std::string text;
    std::uint32_t message; // 0: accepted
    std::string shown;     // the edit after OK (accepted cases)
};

void RunOkCases(const std::vector<OkCase>& cases)
{
    for (const OkCase& c : cases) {
        // A new prompt for each row, so that a message from one row cannot satisfy or spoil the
        // next.
        platform::ScopedScriptedPrompt prompt;
        CoilInputLogic d = Open(c.box);
        // The form is set before the text because switching it converts what is already typed.
        // With the timer, 0010 typed under D would become 000A on the switch to H, and the row
        // would test another number.
        d.OnForm(c.argument, c.form);
        d.OnArgumentChanged(c.argument, c.text);
        const bool ok = d.OnOk();
        if (c.message == 0) {
            EXPECT_TRUE(ok) << c.name;
            EXPECT_TRUE(prompt->Shown().empty()) << c.name;
            EXPECT_EQ(d.argumentText[static_cast<std::size_t>(c.argument)], c.shown) << c.name;
            const ladder::CAddressTokenList out = d.GetData();
            // Guards the indexing below. A failed assertion leaves this function, so the rows
            // after it are not run.
            ASSERT_GT(out.size(), static_cast<std::size_t>(c.argument + 1)) << c.name;
            EXPECT_EQ(out[static_cast<std::size_t>(c.argument) + 1]->Text(), c.shown) << c.name;
            // The form values double as token kinds, so the cast compares them directly. The two
            // sets of constants must keep the same numbers.
            EXPECT_EQ(out[static_cast<std::size_t>(c.argument) + 1]->Kind(), static_cast<std::uint32_t>(c.form))
                << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{c.message}) << c.name;
            // The field is found by adding the argument index to Argument1, so the three argument
            // fields must stay consecutive in CoilField.
            EXPECT_EQ(static_cast<int>(d.focus), static_cast<int>(CoilField::Argument1) + c.argument) << c.name;
        }
    }
}

TEST(CoilInput, ConstantChecksOfOk)
{
    const FoundArgument word = FindArgument([](const plcdef::CFunctionArg& a) { return (a.bKindMask & 0x10) != 0; });
    // Bit 0x20 marks a byte constant. Arguments that also have the word bit are left out, so the
    // byte rows run on an argument limited to bytes.
    const FoundArgument byte = FindArgument(
        [](const plcdef::CFunctionArg& a) { return (a.bKindMask & 0x20) != 0 && (a.bKindMask & 0x10) == 0; });
    ASSERT_GE(word.index, 0);
    ASSERT_GE(byte.index, 0);
    // Accepted decimals come back with five digits and hexadecimals with four in upper case.
    // Negative numbers are stored as their two's complement: -1 as a word is 65536 - 1 = 65535,
    // and -128 as a byte is 256 - 128 = 128, shown as 00128. The rows sit on both sides of each
    // limit, such as 255 and 256 for a byte.
    RunOkCases({
        {"timer D -1", "T005", 0, kFormD, "-1", 0, "65535"},
        {"timer D 100", "T005", 0, kFormD, "100", 0, "00100"},
        {"timer D 65536", "T005", 0, kFormD, "65536", str::kWordConstant, ""},
        {"timer H 10000", "T005", 0, kFormH, "10000", str::kWordConstant, ""},
        {"timer H ffff", "T005", 0, kFormH, "ffff", 0, "FFFF"},
        // The step group's operand goes into the four step bits of SS and SR.
        {"step D 15", "S003", 0, kFormD, "15", 0, "00015"},
        {"step D 16", "S003", 0, kFormD, "16", str::kByteConstant, ""},
        {"step D 255", "S003", 0, kFormD, "255", str::kByteConstant, ""},
        {"step H F", "S003", 0, kFormH, "F", 0, "000F"},
        {"step H 10", "S003", 0, kFormH, "10", str::kByteConstant, ""},
        {"word D -1", word.mnemonic, word.index, kFormD, "-1", 0, "65535"},
        {"word H 10000", word.mnemonic, word.index, kFormH, "10000", str::kWordConstant, ""},
        {"byte H FF", byte.mnemonic, byte.index, kFormH, "FF", 0, "00FF"},
        {"byte H 100", byte.mnemonic, byte.index, kFormH, "100", str::kByteConstant, ""},
        {"byte D -128", byte.mnemonic, byte.index, kFormD, "-128", 0, "00128"},
        {"byte D 255", byte.mnemonic, byte.index, kFormD, "255", 0, "00255"},
        {"byte D 256", byte.mnemonic, byte.index, kFormD, "256", str::kByteConstant, ""},
    });
}

TEST(CoilInput, RefusalsOfTheAddressAndAnEmptyOperand)
{
    platform::ScopedScriptedPrompt prompt;
    std::vector<std::uint32_t> status;
    CoilInputLogic bad = Open("QQ17");
    // Set after Open, so the list holds only the status texts that OnOk sends.
    bad.setStatusText = [&](std::uint32_t id) { status.push_back(id); };
    EXPECT_FALSE(bad.OnOk());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCoilIllegal});
    EXPECT_EQ(status, std::vector<std::uint32_t>{str::kIllegalStringStatus});
    EXPECT_EQ(bad.focus, CoilField::Address);
    // The prompt is shared by the three dialogs of this test. Without the clearing, the check for
    // a silent refusal below would still see the first message.
    prompt->Clear();

    CoilInputLogic timer = Open("T005");
    // Blanks count as an empty operand. OK refuses it and moves the focus there, with no message.
    timer.OnArgumentChanged(0, "  ");
    EXPECT_FALSE(timer.OnOk());
    EXPECT_TRUE(prompt->Shown().empty()); // silently
    EXPECT_EQ(timer.focus, CoilField::Argument1);

    // OK normalises the address: y10 becomes upper case with three digits. A coil without operands
    // gives a list of the instruction token alone.
    CoilInputLogic coil = Open("y10");
    EXPECT_TRUE(coil.OnOk());
    const auto out = coil.GetData();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->Text(), "Y010");
}

TEST(CoilInput, FormButtonsConvertBetweenRadixes)
{
    CoilInputLogic timer = Open("T005");
    // The text is read in the form being left: 0010 under D is ten, which is 000A in four
    // hexadecimal digits, and going back gives 00010 in five decimal ones.
    timer.OnArgumentChanged(0, "0010");
    timer.OnForm(0, kFormH);
    EXPECT_EQ(timer.argumentText[0], "000A");
    timer.OnForm(0, kFormD);
    EXPECT_EQ(timer.argumentText[0], "00010");
    timer.OnArgumentChanged(0, "xyz");
    timer.OnForm(0, kFormH);
    EXPECT_EQ(timer.argumentText[0], "xyz"); // not a number: kept

    const FoundArgument byte = FindArgument(
        [](const plcdef::CFunctionArg& a) { return (a.bKindMask & 0x20) != 0 && (a.bKindMask & 0x10) == 0; });
    ASSERT_GE(byte.index, 0);
    CoilInputLogic f = Open(byte.mnemonic);
    // For a byte argument 255 and -1 are the same byte, FF. 300 does not fit in a byte, so the
    // text comes back unchanged.
    EXPECT_EQ(f.ConvertToHex(byte.index, "255"), "00FF");
    EXPECT_EQ(f.ConvertToHex(byte.index, "-1"), "00FF");
    EXPECT_EQ(f.ConvertToHex(byte.index, "300"), "300");
}

TEST(CoilInput, IndirectOperandWhereADirectWordIsAllowed)
{
    CoilInputLogic d = Open("Y010");
    // 0x01 allows a direct word only; an indirect word needs 0x04.
    ASSERT_TRUE(d.MatchArgumentKind("D010", 0x01));
    // With the setting on, the lower-case d010 is an indirect word and needs bit 0x04. With it
    // off, the same text counts as the direct D010 and matches bit 0x01.
    d.enableIndirectInput = 1;
    EXPECT_FALSE(d.MatchArgumentKind("d010", 0x01));
    EXPECT_TRUE(d.MatchArgumentKind("d010", 0x04));
    d.enableIndirectInput = 0;
    EXPECT_TRUE(d.MatchArgumentKind("d010", 0x01));
    EXPECT_FALSE(d.MatchArgumentKind("D010", 0x40));
    EXPECT_TRUE(d.MatchArgumentKind("not an operand", 0x01)); // left to the normalisation
}

TEST(CoilInput, LogicalModeRefusesTheFunctionKindForACoilText)
{
    platform::ScopedScriptedPrompt prompt;
    // Mode 1 is the logical address mode, where a name such as PUMP may stand for the address and
    // the box of coil kinds is shown.
    CoilInputLogic d = Open("PUMP", 1);
    EXPECT_TRUE(d.kindBoxShown);
    // Items of the box are numbered one higher than the entries of coilKinds, so entry 0 is item
    // 1. If the function kind is missing, -1 remains and the assertion stops the test.
    int functionItem = -1;
    for (std::size_t i = 0; i < d.coilKinds.size(); ++i)
        if (d.coilKinds[i].code == plcdef::COIL_CODE_FUNCTION)
            functionItem = static_cast<int>(i) + 1;
    ASSERT_GT(functionItem, 0);
    d.OnKindSelected(functionItem);
    EXPECT_FALSE(d.OnOk());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLogicForFunction});
    // The refusal also empties the address, so the text must be typed again.
    EXPECT_TRUE(d.addressText.empty());

    // A new dialog with no kind picked, so the refusal above comes from the chosen kind and not
    // from the text.
    CoilInputLogic plain = Open("PUMP", 1);
    EXPECT_TRUE(plain.OnOk()); // ordinary coil: taken as typed
    EXPECT_EQ(plain.GetData()[0]->Text(), "PUMP");
    EXPECT_EQ(plain.GetData()[0]->OperandKind(), 0);
}

} // namespace
} // namespace korveld::editor

#include "editor/CoilDialogKeys.h"

namespace korveld::editor {
namespace {

TEST(CoilDialogKeys, Table)
{
    using A = CoilKeyDecision::Action;
    using F = CoilFocus;
    // The fields from shift to function fill the key context, except focus, which is passed beside
    // it. steps is how many controls the focus moves for MoveOn and MoveBack, and is 0 for the
    // other actions.
    struct Case {
        CoilKey key;
        F focus;
        bool shift, toEnd;
        int args;
        bool logical, function;
        A action;
        int steps;
        bool normalise;
    };
    // In the address edit, Left and Right move the focus only when toEnd is set; otherwise the
    // edit keeps the key. Down goes from there to the kind box in logical mode only. The step
    // count can depend on the arguments: Shift+Tab on OK goes back one step with none and two
    // steps with two. normalise is true just in the address edit rows where the key leaves the
    // edit.
    const Case cases[] = {
        {CoilKey::Tab, F::AddressEdit, false, false, 0, false, false, A::Default, 0, true},
        {CoilKey::Tab, F::Argument1, false, false, 1, false, false, A::MoveOn, 2, false},
        {CoilKey::Tab, F::Argument1, true, false, 1, false, false, A::Default, 0, false},
        {CoilKey::Tab, F::Argument2, true, false, 2, false, false, A::MoveBack, 2, false},
        {CoilKey::Tab, F::Argument3, false, false, 3, false, false, A::MoveOn, 2, false},
        {CoilKey::Tab, F::Ok, true, false, 0, false, false, A::MoveBack, 1, false},
        {CoilKey::Tab, F::Ok, true, false, 2, false, false, A::MoveBack, 2, false},
        {CoilKey::Tab, F::Ok, false, false, 2, false, false, A::Default, 0, false},
        {CoilKey::Left, F::AddressEdit, false, true, 0, false, false, A::MoveBack, 1, true},
        {CoilKey::Left, F::AddressEdit, false, false, 0, false, false, A::Default, 0, false},
        {CoilKey::Left, F::Argument1, false, true, 1, false, false, A::MoveBack, 1, false},
        {CoilKey::Left, F::Argument2, false, true, 2, false, false, A::MoveBack, 2, false},
        {CoilKey::Left, F::Ok, false, false, 1, false, false, A::MoveBack, 2, false},
        {CoilKey::Left, F::KindBox, false, false, 0, true, false, A::Swallow, 0, false},
        {CoilKey::Right, F::KindBox, false, false, 0, true, false, A::Swallow, 0, false},
        {CoilKey::Right, F::AddressEdit, false, true, 0, false, false, A::MoveOn, 1, true},
        {CoilKey::Right, F::Argument3, false, true, 3, false, false, A::MoveOn, 2, false},
        {CoilKey::Right, F::Cancel, false, false, 0, false, false, A::MoveOn, 1, false},
        {CoilKey::Up, F::KindBox, false, false, 0, true, true, A::Swallow, 0, false},
        {CoilKey::Down, F::KindBox, false, false, 0, true, false, A::Default, 0, false},
        {CoilKey::Up, F::Other, false, false, 0, false, false, A::MoveBack, 1, false},
        {CoilKey::Down, F::AddressEdit, false, false, 0, true, false, A::FocusKindBox, 0, true},
        {CoilKey::Down, F::AddressEdit, false, false, 0, false, false, A::Default, 0, false},
        {CoilKey::Down, F::Argument2, false, false, 2, false, false, A::MoveOn, 1, false},
        {CoilKey::Up, F::Ok, false, false, 0, false, false, A::Default, 0, false},
    };
    for (const Case& c : cases) {
        // A new context for each row, so no flag carries over. The decision needs only the key,
        // the focus and this context, so no dialog is opened.
        CoilKeyContext ctx;
        ctx.shift = c.shift;
        ctx.selectionToEnd = c.toEnd;
        ctx.argumentCount = c.args;
        ctx.logicalMode = c.logical;
        ctx.functionInstruction = c.function;
        const CoilKeyDecision d = DecideCoilKey(c.key, c.focus, ctx);
        // The rows have no names, so a failure is identified by the numbers of its key and focus
        // and by the shift state.
        const auto label = ::testing::Message() << "key " << static_cast<int>(c.key) << " focus "
                                                << static_cast<int>(c.focus) << " shift " << c.shift;
        EXPECT_EQ(d.action, c.action) << label;
        EXPECT_EQ(d.steps, c.steps) << label;
        EXPECT_EQ(d.normalise, c.normalise) << label;
    }
}

} // namespace
} // namespace korveld::editor
