/*
 * Checks the list of function definitions: its built-in rows, the lookups by number and by class,
 * and the FUNCTION lines of a model file that add to it. Fields cuts a line into the strings
 * ParseLine takes, and ParseLine either appends one definition or leaves the list alone. Def and
 * Arg build the expected definitions, which are compared whole. Lookups also depend on the
 * process-wide EnableUserFunction setting, so tests that change it do so through
 * UserFunctionSetting, which puts the old value back.
 */
#include "plcdef/CFunctionList.h"

#include "platform/Globals.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace korveld::plcdef;
using korveld::platform::Globals;

namespace {

// The FUNCTION record's fields as the configuration reader hands them over:
// the text after "=", split at every comma, each field trimmed.
std::vector<std::string> Fields(const std::string& afterEquals)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    // The piece after the last comma is stored before the loop ends, so an empty text gives one
    // empty field and a trailing comma gives an empty last field. Commas inside double quotes
    // split as well.
    while (true) {
        const std::size_t comma = afterEquals.find(',', start);
        std::string f = afterEquals.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const auto b = f.find_first_not_of(' ');
        const auto e = f.find_last_not_of(' ');
        // A field of blanks alone has no first character to find, and substr would throw on npos,
        // so it is stored as empty. Only spaces are trimmed here; the quotes stay for ParseLine to
        // handle.
        out.push_back(b == std::string::npos ? std::string() : f.substr(b, e - b + 1));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

// Sets EnableUserFunction for the length of a scope. The old value is saved before the constructor
// body overwrites it, and the destructor restores it even when a failed ASSERT leaves the test
// early, so later tests don't inherit the change.
class UserFunctionSetting {
public:
    explicit UserFunctionSetting(int on) : saved_(Globals().EnableUserFunction) { Globals().EnableUserFunction = on; }
    ~UserFunctionSetting() { Globals().EnableUserFunction = saved_; }

private:
    int saved_;
};

// The default limits span the whole 16-bit range. Note the parameter order: use comes before the
// limits.
CFunctionArg Arg(std::string name, std::uint8_t mask, std::int32_t kind, std::int32_t use, std::uint16_t lower = 0,
                 std::uint16_t upper = 65535)
{
    CFunctionArg a;
    a.strName = std::move(name);
    a.bKindMask = mask;
    a.NumberKind = kind;
    a.wLower = lower;
    a.wUpper = upper;
    a.nUse = use;
    return a;
}

// n is set apart from the number of records in args, because the two differ: a built-in row has
// three argument records even when it uses fewer, as number 90 does with a count of 0.
CFunctionDef Def(std::int32_t no, std::string mnemonic, std::int32_t softHard, std::int32_t cls, std::int32_t n,
                 std::string picture, std::vector<CFunctionArg> args, std::vector<std::uint16_t> inter)
{
    CFunctionDef d;
    d.nNo = no;
    d.strMnemonic = std::move(mnemonic);
    d.SoftHard = softHard;
    d.nClass = cls;
    d.nArgSize = n;
    d.strInner = std::move(picture);
    d.ptraryArgument = std::move(args);
    d.waryArgInter = std::move(inter);
    return d;
}

} // namespace

TEST(FunctionList, DefaultsHoldTheBuiltInRowsInOrder)
{
    // The position in this table is the position expected in the list. Numbers have gaps, for
    // instance after 16 and after 87, so a number cannot serve as an index: 20 sits at index 17.
    const std::vector<std::pair<int, std::string>> rows = {
        {0, "MOV"}, {1, "SET"}, {2, "MOV"}, {3, "MOV"}, {4, "EX"}, {5, "EX"},
        {6, "MOV"}, {7, "MOV"}, {8, "CLR"}, {9, "IDX"}, {10, "BCD"}, {11, "BIN"},
        {12, "BCD"}, {13, "BIN"}, {14, "7SG"}, {15, "CPL"}, {16, "NEG"}, {20, "BIN"},
        {21, "BIN"}, {22, "BIN"}, {23, "BIN"}, {24, "BIN"}, {25, "BIN"}, {26, "BCD"},
        {27, "BCD"}, {28, "BCD"}, {29, "BCD"}, {30, "BCD"}, {31, "BCD"}, {32, "AND"},
        {33, "OR"}, {34, "XOR"}, {35, "INC"}, {36, "DEC"}, {37, "CMP"}, {38, "CMP"},
        {39, "SQR"}, {40, "SLA"}, {41, "RL"}, {42, "SRL"}, {43, "RR"}, {44, "SRA"},
        {45, "DCD"}, {46, "ECD"}, {47, "TST"}, {48, "TST"}, {49, "SBR"}, {50, "OUT"},
        {51, "IN"}, {52, "OTB"}, {53, "INB"}, {54, "OTI"}, {55, "INI"}, {56, "LBL"},
        {57, "JMP"}, {58, "CAL"}, {59, "RET"}, {60, "MNT"}, {61, "MNT"}, {62, "MNT"},
        {63, "EDG"}, {64, "FRD"}, {65, "FWR"}, {66, "CPD"}, {67, "CPT"}, {68, "CPR"},
        {69, "PUS"}, {70, "POP"}, {71, "CMW"}, {72, "CMR"}, {73, "SET"}, {74, "RES"},
        {75, "TNO"}, {76, "TON"}, {77, "TOF"}, {78, "TPA"}, {79, "TRE"}, {80, "TEN"},
        {81, "WAI"}, {82, "INT"}, {83, "RET"}, {84, "RPT"}, {85, "MCT"}, {86, "ASC"},
        {87, "HEX"}, {89, "MNS"}, {90, "MNC"}, {92, "W.B"}, {93, "W.B"}, {94, "W.B"},
        {95, "W.B"}, {96, "B.F"}, {97, "F.B"}, {98, "FLW"}, {99, "FLW"}, {100, "FLW"},
        {101, "FLW"}, {102, "CPL"}, {103, "BIN"}, {104, "BIN"}, {105, "232"}, {106, "CMD"},
        {108, "SIN"}, {109, "COS"}, {110, "ATA"}, {111, "CPD"}, {112, "NEA"}, {113, "RCT"},
        {114, "MOV"}, {115, "PCH"}, {116, "ROT"}, {117, "LIN"}, {118, "232"}, {127, "USR"},
    };
    // Only these carry a class other than ordinary.
    const std::vector<std::pair<int, std::int32_t>> classes = {
        {49, kClassSubLabel}, {56, kClassLabel},     {57, kClassJump},      {58, kClassSubCall},
        {59, kClassSubEnd},   {63, kClassNonLevel},  {75, kClassTaskLabel}, {76, kClassTaskStart},
        {77, kClassTaskStop}, {78, kClassTaskPause}, {79, kClassTaskReset}, {80, kClassTaskEnd},
        {84, kClassLoop},
    };
    CFunctionList list;
    EXPECT_EQ(list.Size(), 0u);
    list.LoadDefaults();
    // Stops the test on a wrong size, before At is called with the 114 indices of the table below.
    ASSERT_EQ(list.Size(), 114u);
    ASSERT_EQ(CFunctionList::BuiltInRowCount(), 114u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CFunctionDef& d = list.At(i);
        SCOPED_TRACE(d.nNo);
        EXPECT_EQ(d.nNo, rows[i].first);
        EXPECT_EQ(d.strMnemonic, rows[i].second);
        EXPECT_EQ(d.strInner.size(), 18u);
        EXPECT_EQ(d.ptraryArgument.size(), 3u);
        EXPECT_EQ(d.waryArgInter.size(), 2u);
        EXPECT_LE(d.nArgSize, 3);
        // The row number found for a function must equal its index after LoadDefaults, which ties
        // the static table to the order of the loaded list.
        EXPECT_EQ(CFunctionList::FindBuiltInRow(d.nNo), i);
        // Stays at the ordinary class unless the table above names this number, so a class set on
        // any other row fails too.
        std::int32_t cls = kClassNon;
        for (const auto& [no, c] : classes)
            if (no == d.nNo)
                cls = c;
        EXPECT_EQ(d.nClass, cls);
    }
    // Not found is reported as the row count, one past the last index, and not as a negative
    // number. MakeDefinition answers the same case with a null pointer.
    for (int absent : {17, 18, 19, 88, 91, 107, 119, 126, 128, -1})
        EXPECT_EQ(CFunctionList::FindBuiltInRow(absent), 114u) << absent;
    EXPECT_EQ(CFunctionList::MakeDefinition(17), nullptr);
}

TEST(FunctionList, BuiltInRowsWrittenOut)
{
    // These rows cover the ways definitions differ: argument counts from 0 to 3, soft and hard
    // coils, a class that is not ordinary (84), a second symbol of its own (38) and a narrower
    // upper limit (127). Pictures are padded with blanks to 18 characters, and the blanks count in
    // the comparison.
    const std::vector<CFunctionDef> expected = {
        Def(0, "MOV", COIL_HARD, kClassNon, 2, "D1<-  D2          ",
            {Arg("D1", 0x0F, SIGNED_NUM, kUseWritten), Arg("D2", 0x0F, SIGNED_NUM, kUseRead),
             Arg("", 0x00, UNSIGNED_NUM, kUseConstant)},
            {15, 29}),
        Def(7, "MOV", COIL_SOFT, kClassNon, 3, "D1<-  (D)D2 D=D3  ",
            {Arg("D1", 0x0F, SIGNED_NUM, kUseWritten), Arg("(D)D2", 0x0F, SIGNED_NUM, kUseRead),
             Arg("D=D3", 0x03, UNSIGNED_NUM, kUseRead)},
            {15, 29}),
        Def(38, "CMP", COIL_HARD, kClassNon, 3, "D1<=> S D2-> B3   ",
            {Arg("D1", 0x1F, SIGNED_NUM, kUseRead), Arg("D2 S", 0x1F, SIGNED_NUM, kUseRead),
             Arg("B3", 0x40, SIGNED_NUM, kUseConstant)},
            {17, 14}),
        Def(44, "SRA", COIL_SOFT, kClassNon, 1, "D1-> <-->C        ",
            {Arg("D1", 0x0F, SIGNED_NUM, kUseWritten), Arg("C", 0x00, UNSIGNED_NUM, kUseConstant),
             Arg("", 0x00, UNSIGNED_NUM, kUseConstant)},
            {20, 29}),
        Def(84, "RPT", COIL_SOFT, kClassLoop, 2, "D1-1,JMP(L2)      ",
            {Arg("D1-1", 0x03, SIGNED_NUM, kUseWritten), Arg("JMP", 0x30, UNSIGNED_NUM, kUseConstant),
             Arg("(K2)", 0x00, UNSIGNED_NUM, kUseConstant)},
            {29, 29}),
        Def(90, "MNC", COIL_SOFT, kClassNon, 0, "MON CLR           ",
            {Arg("7SEG", 0x00, SIGNED_NUM, kUseConstant), Arg("LED", 0x00, SIGNED_NUM, kUseConstant),
             Arg("CLR", 0x00, SIGNED_NUM, kUseConstant)},
            {29, 29}),
        Def(110, "ATA", COIL_SOFT, kClassNon, 3, "D1<-  ATN(D2 / D3)",
            {Arg("D1", 0x0F, UNSIGNED_NUM, kUseWritten), Arg("TAN", 0x0F, SIGNED_NUM, kUseRead),
             Arg("D2/D3", 0x0F, SIGNED_NUM, kUseRead)},
            {15, 29}),
        Def(127, "USR", COIL_SOFT, kClassNon, 1, "USR               ",
            {Arg("K1", 0x30, UNSIGNED_NUM, kUseConstant, 0, 32767), Arg("", 0x00, UNSIGNED_NUM, kUseConstant),
             Arg("", 0x00, UNSIGNED_NUM, kUseConstant)},
            {29, 29}),
    };
    for (const CFunctionDef& e : expected) {
        const auto made = CFunctionList::MakeDefinition(e.nNo);
        // The pointer is dereferenced next, so a missing row has to end the test here.
        ASSERT_NE(made, nullptr) << e.nNo;
        EXPECT_EQ(*made, e) << e.nNo;
    }
}

TEST(FunctionList, FindByNumberAndTheUserFunctionSetting)
{
    CFunctionList list;
    list.LoadDefaults();
    const CFunctionDef& none = list.FindByNumber(17);
    // An unknown number yields a reference to the list's own empty definition, not a null or an
    // exception. Callers recognise it by nNo being -1 or by its address, and may still read its
    // three placeholder arguments.
    EXPECT_EQ(&none, &list.EmptyDefinition());
    EXPECT_EQ(none.nNo, -1);
    EXPECT_EQ(none.strMnemonic, "***");
    EXPECT_EQ(none.SoftHard, COIL_SOFT);
    EXPECT_EQ(none.nClass, kClassNon);
    EXPECT_EQ(none.nArgSize, 0);
    EXPECT_EQ(none.strInner, "***** dummy ***** ");
    ASSERT_EQ(none.ptraryArgument.size(), 3u);
    EXPECT_EQ(none.ptraryArgument[0], Arg("*****", 0, UNSIGNED_NUM, kUseConstant));
    EXPECT_EQ(none.ptraryArgument[1], Arg("dummy", 0, UNSIGNED_NUM, kUseConstant));
    EXPECT_EQ(none.ptraryArgument[2], Arg("*****", 0, UNSIGNED_NUM, kUseConstant));
    EXPECT_EQ(none.waryArgInter, (std::vector<std::uint16_t>{29, 29}));

    EXPECT_EQ(list.FindByNumber(56).strMnemonic, "LBL");
    // Several numbers share a mnemonic; the number decides.
    EXPECT_EQ(list.FindByNumber(83).nClass, kClassNon);
    EXPECT_EQ(list.FindByNumber(59).nClass, kClassSubEnd);
    {
        // The list was loaded once, before either setting was made, so the setting is consulted
        // during the lookup. With 0 the row for 127 is still stored but is answered with the empty
        // definition, while other numbers are unaffected.
        UserFunctionSetting on(1);
        EXPECT_EQ(list.FindByNumber(127).strMnemonic, "USR");
    }
    {
        UserFunctionSetting off(0);
        EXPECT_EQ(&list.FindByNumber(127), &list.EmptyDefinition());
        EXPECT_EQ(list.FindByNumber(0).strMnemonic, "MOV");
    }
}

// FindByClass gives the first definition of a class in list order, or null. Many rows are
// kClassNon, and number 0 is returned because it comes first.
TEST(FunctionList, FindByClass)
{
    CFunctionList list;
    EXPECT_EQ(list.FindByClass(kClassLabel), nullptr);
    list.LoadDefaults();
    const std::vector<std::pair<std::int32_t, int>> cases = {
        {kClassLabel, 56}, {kClassLoop, 84}, {kClassTaskLabel, 75}, {kClassSubLabel, 49},
        {kClassNonLevel, 63}, {kClassNon, 0}, {kClassSubEnd, 59},
    };
    for (const auto& [cls, no] : cases) {
        const CFunctionDef* d = list.FindByClass(cls);
        ASSERT_NE(d, nullptr) << cls;
        EXPECT_EQ(d->nNo, no) << cls;
    }
    EXPECT_EQ(list.FindByClass(14), nullptr);

    // A model file that defines no LABEL function.
    CFunctionList model;
    // A line with nothing but a built-in number takes over that row, its class included, which is
    // how 57 becomes the jump function here. LoadDefaults is not called, so the list holds these
    // two lines and nothing else.
    ASSERT_TRUE(model.ParseLine(Fields("57")));
    ASSERT_TRUE(model.ParseLine(Fields("0")));
    EXPECT_EQ(model.FindByClass(kClassLabel), nullptr);
    EXPECT_EQ(model.FindByClass(kClassJump)->nNo, 57);
}

TEST(FunctionList, RemoveAt)
{
    CFunctionList list;
    list.LoadDefaults();
    // Later entries move down by one, so an index kept from before a removal points at a different
    // function afterwards.
    list.RemoveAt(0);
    EXPECT_EQ(list.Size(), 113u);
    EXPECT_EQ(list.At(0).nNo, 1);
    list.RemoveAt(500); // out of range: nothing
    EXPECT_EQ(list.Size(), 113u);
    EXPECT_EQ(list.FindByNumber(0).nNo, -1);
}

namespace {

// Twenty-one fields: number, mnemonic, coil kind, class, argument count, then name, kind mask,
// signedness and two limits for the argument, ten fillers, and the symbol keyword in field 21. The
// fillers are needed to bring ADDITION to that position.
const char* const kNew21 = "200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, "
                           "x, x, x, x, x, x, x, x, x, x, ADDITION";

} // namespace

TEST(FunctionList, ParseLineAcceptsAndRejects)
{
    struct Case {
        std::string line;
        bool accepted;
    };
    // A leading # marks a hexadecimal number, so #7F is 127, a built-in number, and needs no other
    // field. The same bad keyword in field 21 is judged by the number: it rejects the line for
    // built-in 0 but merely ends the reading for new 200, whose first 15 fields were already
    // complete. Fields after the 21st are ignored.
    const std::vector<Case> cases = {
        {"", false},
        {" , \"MOV\"", false},
        // A built-in number keeps its row for empty fields.
        {"49, , , , , , , , 0, 255", true},
        {"0", true},
        {"#7F", true},
        {"0, MOV", true},
        {"0, , MEDIUM", false},
        {"0, , SOFT, WHATEVER", false},
        {"0, , , , , , , SIGN", false},
        {"0, , , , , , , , , , , , , , , , , , , , SHIFT_LEFT2", false},
        {"0, , , , , , , , , , , , , , , , , , , , SUBTRACTION", false},
        {"0, , , , , , , , , , , , , , , , , , , , SUBTRACATION, garbage, more", true},
        // A new number needs 15 fields, none of fields 2-15 empty.
        {"200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100", false},
        {"200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, x, x, x, x, x", true},
        {"200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, x, x, x, x", false},
        {"200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, x, , x, x, x", false},
        {"200, , HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, x, x, x, x, x", false},
        {"200, \"ABC\", MEDIUM, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, x, x, x, x, x", false},
        {"200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, SIGN, 0, 100, x, x, x, x, x", false},
        // From field 16 on, an empty field or a bad keyword ends the line early.
        {"200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, x, x, x, x, x, , x", true},
        {"200, \"ABC\", HARD, LABEL, 1, \"K1\", #30, UNSIGNED, 0, 100, x, x, x, x, x, x, x, x, x, x, NOPE", true},
        {kNew21, true},
    };
    for (const Case& c : cases) {
        // A fresh list for each line lets the size tell whether exactly one definition was added,
        // or none on a refusal.
        CFunctionList list;
        EXPECT_EQ(list.ParseLine(Fields(c.line)), c.accepted) << c.line;
        EXPECT_EQ(list.Size(), c.accepted ? 1u : 0u) << c.line;
    }
    CFunctionList list;
    // No fields at all differs from an empty line, which Fields turns into one empty field; both
    // must be refused.
    EXPECT_FALSE(list.ParseLine(std::vector<std::string>{}));
}

TEST(FunctionList, ParseLineFieldValues)
{
    CFunctionList list;
    ASSERT_TRUE(list.ParseLine(Fields("49, , , , , , , , 0, 255")));
    // A copy of the built-in row with just the two limits changed, so the comparison also proves
    // that the seven empty fields left their values alone.
    CFunctionDef expected = *CFunctionList::MakeDefinition(49);
    expected.ptraryArgument[0].wLower = 0;
    expected.ptraryArgument[0].wUpper = 255;
    EXPECT_EQ(list.FindByNumber(49), expected);

    ASSERT_TRUE(list.ParseLine(Fields(kNew21)));
    const CFunctionDef& d = list.FindByNumber(200);
    // A new number starts from no built-in row: it gets one argument record marked as read, an
    // empty picture and a single symbol. The filler fields leave no trace in the definition.
    EXPECT_EQ(d, Def(200, "ABC", COIL_HARD, kClassLabel, 1, "", {Arg("K1", 0x30, UNSIGNED_NUM, kUseRead, 0, 100)},
                     {kInterAddition}));
    // A LABEL function read from the file is the one FindByClass finds.
    EXPECT_EQ(list.FindByClass(kClassLabel), &d);

    // Every field of a built-in copy, including the kept misspelling SUBTRACATION.
    ASSERT_TRUE(list.ParseLine(Fields("44, \"SRX\", HARD, NON_LEVEL, 1, \"Q\", #1FF, UNSIGNED, -1, 99999999999999999999, "
                                      ", , , , , , , , , , SUBTRACATION")));
    // Third line accepted, so index 2. Its limit of 99999999999999999999 does not fit in 64 bits,
    // and the line must be accepted all the same.
    const CFunctionDef& sra = list.At(2);
    EXPECT_EQ(sra.nNo, 44);
    EXPECT_EQ(sra.strMnemonic, "SRX");
    EXPECT_EQ(sra.SoftHard, COIL_HARD);
    EXPECT_EQ(sra.nClass, kClassNonLevel);
    // No value on the line replaced the picture, so the built-in one remains, as do the argument's
    // use and the second argument below.
    EXPECT_EQ(sra.strInner, "D1-> <-->C        ");
    EXPECT_EQ(sra.ptraryArgument[0].strName, "Q");
    // The mask has eight bits, and #1FF ends up as 0xFF. In the same way -1 becomes 0xFFFF in the
    // unsigned 16-bit lower limit.
    EXPECT_EQ(sra.ptraryArgument[0].bKindMask, 0xFF);
    EXPECT_EQ(sra.ptraryArgument[0].NumberKind, UNSIGNED_NUM);
    EXPECT_EQ(sra.ptraryArgument[0].wLower, 0xFFFF);
    EXPECT_EQ(sra.ptraryArgument[0].nUse, kUseWritten);
    EXPECT_EQ(sra.ptraryArgument[1].strName, "C");
    // The keyword replaces the first symbol; the second keeps its built-in value.
    EXPECT_EQ(sra.waryArgInter, (std::vector<std::uint16_t>{kInterSubtraction, 29}));

    // SHIFT_LEFT is 19: no line can set the second shift symbol 20.
    ASSERT_TRUE(list.ParseLine(Fields("44, , , , , , , , , , , , , , , , , , , , SHIFT_LEFT")));
    // Read by index because FindByNumber(44) would return the earlier line for 44.
    EXPECT_EQ(list.At(3).waryArgInter.front(), kInterShiftLeft);

    // A mnemonic without its double quotes is read as an empty text.
    ASSERT_TRUE(list.ParseLine(Fields("0, MOV")));
    EXPECT_EQ(list.At(4).strMnemonic, "");
}

TEST(FunctionList, ArgumentCountNeverPassesTheRecords)
{
    struct Case {
        std::string line;
        std::int32_t argSize;
        std::size_t records;
    };
    // The count is held between 0 and the number of records: 3 becomes 1 for a new function with
    // one record, 9 becomes 3 for a built-in one, and negative counts become 0. An empty field
    // keeps the built-in count, as 49 does with 1.
    const std::vector<Case> cases = {
        {"200, \"ABC\", SOFT, NON, 3, \"K1\", #30, SIGNED, 0, 100, x, x, x, x, x", 1, 1},
        {"200, \"ABC\", SOFT, NON, 0, \"K1\", #30, SIGNED, 0, 100, x, x, x, x, x", 0, 1},
        {"200, \"ABC\", SOFT, NON, -4, \"K1\", #30, SIGNED, 0, 100, x, x, x, x, x", 0, 1},
        {"0, , , , 9", 3, 3},
        {"0, , , , 3", 3, 3},
        {"0, , , , -1", 0, 3},
        {"49", 1, 3},
    };
    for (const Case& c : cases) {
        CFunctionList list;
        ASSERT_TRUE(list.ParseLine(Fields(c.line))) << c.line;
        const CFunctionDef& d = list.At(0);
        EXPECT_EQ(d.nArgSize, c.argSize) << c.line;
        EXPECT_EQ(d.ptraryArgument.size(), c.records) << c.line;
        // Argument is bounded by the records and not by nArgSize, so a record can still be reached
        // when the count is 0. One past the last gives null.
        EXPECT_NE(d.Argument(c.records - 1), nullptr);
        EXPECT_EQ(d.Argument(c.records), nullptr);
    }
    // A file-made definition has no second symbol: it reads as a space.
    CFunctionList list;
    ASSERT_TRUE(list.ParseLine(Fields("200, \"ABC\", SOFT, NON, 1, \"K1\", #30, SIGNED, 0, 100, x, x, x, x, x")));
    // The line ends at field 15, before the symbol field, so no symbol is stored. InterKind covers
    // indices without an entry, and callers need no size check.
    EXPECT_TRUE(list.At(0).waryArgInter.empty());
    EXPECT_EQ(list.At(0).InterKind(0), kInterSpace);
    EXPECT_EQ(list.At(0).InterKind(1), kInterSpace);
}

TEST(FunctionList, LinesAreNotMerged)
{
    CFunctionList list;
    ASSERT_TRUE(list.ParseLine(Fields("0, \"FIRST\"")));
    ASSERT_TRUE(list.ParseLine(Fields("0, \"SECOND\"")));
    // Both lines for number 0 are kept, and the lookup returns the earlier one. A repeated number
    // in a model file therefore does not override the first.
    EXPECT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.FindByNumber(0).strMnemonic, "FIRST");

    // The user function from a model file follows the setting like the built-in one.
    ASSERT_TRUE(list.ParseLine(Fields("127, , , , , , , , , 100")));
    {
        UserFunctionSetting on(1);
        // Field 10 of the line replaced the built-in upper limit of 32767.
        EXPECT_EQ(list.FindByNumber(127).ptraryArgument[0].wUpper, 100);
    }
    {
        UserFunctionSetting off(0);
        EXPECT_EQ(list.FindByNumber(127).nNo, -1);
    }
}
