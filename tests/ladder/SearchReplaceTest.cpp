// Search patterns, searches by device kind and constant value, searches for
// several texts on one line, and the replacement of contacts, instructions
// and operands.
#include "LadderSketch.h"

#include "ladder/CLadderFacade.h"
#include "ladder/SplitSearchPattern.h"

#include <gtest/gtest.h>

namespace korveld::ladder {
namespace {

TEST(SplitSearchPattern, Tokens)
{
    using V = std::vector<std::string>;
    const std::pair<const char*, V> cases[] = {
        {"X0*", {"X0", "*0"}},       {"??", {"??"}},          {"a?*b", {"a", "*1", "b"}},
        {"*", {"*0"}},               {"??*?x", {"*3", "x"}},  {"R01??", {"R01", "??"}},
        {"*?*5", {"*1", "5"}},       {"X0010", {"X0010"}},    {"", {}},
        {"a??b?", {"a", "??", "b", "?"}},
    };
    for (const auto& [text, tokens] : cases)
        EXPECT_EQ(SplitSearchPattern(text), tokens) << text;
}

// line 0   X000 Y010 R000 T005 | Y020
// line 1   X100 C005           | T005 7
// line 2   X001                | C005 12
// line 3   X002                | + (CR)
// line 4   X003                | FL001 D012 12
// line 5   X004                | T405 12  (EX_T)
// line 6   X005                | C405 5, line 7 + (EX_CR)
// line 8   X006                | S003 12, lines 9, 10 + (SS, SR)
// line 11  END
std::unique_ptr<CLadderProgram> SearchProgram()
{
    return sketch::Build({
        {"X000 Y010 R000 T005 | Y020"},
        {"X100 C005 | T005 7"},
        {"X001 | C005 12", "X002 | +"},
        {"X003 | FL001 D012 12"},
        {"X004 | T405 12"},
        {"X005 | C405 5", "X006 | +"},
        {"X007 | S003 12", "X010 | +", "X011 | +"},
    });
}

std::vector<LadderPosition> FindEvery(const CLadderFacade& f, const std::string& text, int kinds, bool hex = false)
{
    std::vector<LadderPosition> hits;
    LadderPosition at{0, 0};
    bool include = true;
    while (f.Find(at, text, kinds, true, include, hex)) {
        hits.push_back(at);
        include = false;
    }
    return hits;
}

using Hits = std::vector<LadderPosition>;

TEST(Find, ByDeviceKindNumberAndConstant)
{
    auto p = SearchProgram();
    CLadderFacade f;
    f.Attach(p.get());
    ASSERT_EQ(p->GetLineCount(), 12);
    struct Case {
        const char* text;
        int kinds;
        bool hex;
        Hits hits;
    };
    const Case cases[] = {
        // The XY letter set: any of X, Y, Z, n with a number beginning with 0.
        {"X0*", 4, false, {{0, 0}, {1, 0}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}}},
        {"Y01?", 4, false, {{1, 0}, {0, 9}, {0, 10}}},
        // Timers and counters share their numbers, contacts and coils alike.
        {"T005", 4, false, {{3, 0}, {1, 1}}},
        {"T005", 2, false, {{11, 1}, {11, 2}, {11, 3}}},
        {"T405", 2, false, {{11, 5}, {11, 6}, {11, 7}}},
        {"R000", 4, false, {{2, 0}}},
        {"S003", 2, false, {{11, 8}, {11, 9}, {11, 10}}},
        // A constant by its value, whatever its display.
        {"12", 1, false, {{12, 2}, {12, 3}, {13, 4}, {12, 5}, {12, 8}, {12, 9}, {12, 10}}},
        {"+0012", 1, false, {{12, 2}, {12, 3}, {13, 4}, {12, 5}, {12, 8}, {12, 9}, {12, 10}}},
        {"000CH", 1, true, {{12, 2}, {12, 3}, {13, 4}, {12, 5}, {12, 8}, {12, 9}, {12, 10}}},
        {"1*", 1, false, {{12, 2}, {12, 3}, {13, 4}, {12, 5}, {12, 8}, {12, 9}, {12, 10}}},
        // One wildcard token is no constant, and constants are matched by value alone.
        {"?", 1, false, {}},
        {"??", 1, false, {}},
        {"*5", 1, false, {{12, 6}, {12, 7}}},
        {"D012", 1, false, {{12, 4}}},
        {"D0??", 1, false, {{12, 4}}},
        {"END", 2, false, {{11, 11}}},
        {"Q17", 7, false, {}},
        {"", 7, false, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FindEvery(f, k.text, k.kinds, k.hex), k.hits) << k.text << " kinds " << k.kinds;
}

TEST(Find, DirectionStartAndEnd)
{
    auto p = SearchProgram();
    CLadderFacade f;
    f.Attach(p.get());
    LadderPosition at{11, 2};
    EXPECT_TRUE(f.Find(at, "T005", 2, true, true, false));
    EXPECT_EQ(at, (LadderPosition{11, 2})); // the start itself counts
    EXPECT_TRUE(f.Find(at, "T005", 2, true, false, false));
    EXPECT_EQ(at, (LadderPosition{11, 3}));
    EXPECT_TRUE(f.Find(at, "T005", 6, false, false, false));
    EXPECT_EQ(at, (LadderPosition{11, 2}));
    EXPECT_TRUE(f.Find(at, "T005", 6, false, false, false));
    EXPECT_EQ(at, (LadderPosition{11, 1}));
    EXPECT_TRUE(f.Find(at, "T005", 6, false, false, false));
    EXPECT_EQ(at, (LadderPosition{1, 1}));
    EXPECT_TRUE(f.Find(at, "T005", 6, false, false, false));
    EXPECT_EQ(at, (LadderPosition{3, 0}));
    EXPECT_FALSE(f.Find(at, "T005", 6, false, false, false));
    EXPECT_EQ(at, (LadderPosition{3, 0})); // nothing wraps; the position stays

    LadderPosition last{11, 11};
    EXPECT_FALSE(f.Find(last, "END", 7, true, false, false));
    EXPECT_EQ(last, (LadderPosition{11, 11}));
    // Backwards from past the row's last operand starts at that operand.
    LadderPosition past{14, 4};
    EXPECT_TRUE(f.Find(past, "12", 1, false, true, false));
    EXPECT_EQ(past, (LadderPosition{13, 4}));
}

TEST(FindAll, FindsTheFirstLineHoldingEveryText)
{
    auto p = SearchProgram();
    CLadderFacade f;
    f.Attach(p.get());
    LadderPosition at{0, 0};
    // The first hits (12 on line 2, T005 on line 1) disagree; line 2 holds both.
    EXPECT_TRUE(f.FindAll(at, {"12", "T005"}, true, true, false));
    EXPECT_EQ(at, (LadderPosition{11, 2}));
    EXPECT_TRUE(f.FindAll(at, {"12", "T005"}, true, false, false));
    EXPECT_EQ(at, (LadderPosition{11, 3}));
    EXPECT_FALSE(f.FindAll(at, {"12", "T005"}, true, false, false));

    LadderPosition back{11, 11};
    EXPECT_TRUE(f.FindAll(back, {"FL001", "D012"}, false, false, false));
    EXPECT_EQ(back, (LadderPosition{11, 4}));
    LadderPosition one{0, 0};
    EXPECT_TRUE(f.FindAll(one, {"T405"}, true, true, false));
    EXPECT_EQ(one, (LadderPosition{11, 5}));
    LadderPosition none{0, 0};
    EXPECT_FALSE(f.FindAll(none, {"Y020", "12"}, true, true, false));
    EXPECT_FALSE(f.FindAll(none, {}, true, true, false));
}

struct ReplaceCase {
    const char* name;
    std::int32_t col, line;
    const char* text;
    bool hex;
    int mode;
    int status;
};

TEST(Replace, RefusalsLeaveTheProgramAsItWas)
{
    const ReplaceCase cases[] = {
        {"EndBox", 11, 11, "Y030", false, 0, 2},
        {"CoilByEnd", 11, 0, "END", false, 0, 2},
        {"CoilByEndKeptAsText", 11, 0, "END", false, 1, 2},
        {"FunctionBox", 11, 4, "Y030", false, 0, 3},
        {"CoilByFunction", 11, 0, "FL001", false, 0, 3},
        {"NoCoilText", 11, 0, "QQ17", false, 0, 1},
        {"NoContactText", 0, 0, "QQ17", false, 0, 1},
        {"LineCell", 5, 0, "X001", false, 0, 1},
        {"ByteConstantTooLarge", 12, 8, "300", false, 0, 5},
        {"NoConstant", 12, 2, "D000", false, 0, 1},
        {"NoSuchOperand", 13, 2, "5", false, 0, 1},
        {"FunctionArgumentNeither", 12, 4, "QQ17", false, 0, 1},
    };
    for (const ReplaceCase& k : cases) {
        auto p = SearchProgram();
        auto copy = std::make_unique<CLadderProgram>();
        copy->CopyForUndo(*p);
        CLadderFacade f;
        f.Attach(p.get());
        EXPECT_EQ(f.Replace(k.col, k.line, k.text, k.hex, k.mode), k.status) << k.name;
        LadderPosition at{0, 0};
        EXPECT_EQ(p->Compare(*copy, at), CLadderProgram::kSame) << k.name;
        EXPECT_EQ(p->GetLineCount(), copy->GetLineCount()) << k.name;
    }
}

const COutputBox& BoxAtLine(const CLadderProgram& p, std::int32_t line) { return *p.GetRowAtLine(line)->Box(); }

TEST(Replace, InstructionsKeepOrGainTheirOperands)
{
    auto p = SearchProgram();
    CLadderFacade f;
    f.Attach(p.get());
    // A coil becomes a timer: the preset 0 is added.
    EXPECT_EQ(f.Replace(11, 0, "T006", false, 0), 0);
    const COutputBox& timer = BoxAtLine(*p, 0);
    EXPECT_EQ(timer.CoilCode(), 2u);
    EXPECT_EQ(timer.Mnemonic(), "T006");
    ASSERT_EQ(timer.Operands().OperandsInUse(), 1u);
    EXPECT_EQ(timer.Operands().Operand(0)->Value(), 0);
    EXPECT_EQ(timer.Operands().Operand(0)->DisplayText(0), " 00000");
    EXPECT_EQ(timer.Operands().Operand(0)->DisplayText(1), "0000H");

    // A timer becomes a counter: the preset stays and the reset row is made.
    EXPECT_EQ(f.Replace(11, 1, "C007", false, 0), 0);
    ASSERT_EQ(p->GetCircuitRowCount(1), 2);
    EXPECT_EQ(BoxAtLine(*p, 2).CoilCode(), 4u);
    EXPECT_EQ(BoxAtLine(*p, 2).Mnemonic(), "C007");
    EXPECT_EQ(BoxAtLine(*p, 2).Operands().Operand(0)->Value(), 7);
    EXPECT_EQ(p->GetLineCount(), 13);

    // The same counter renamed at its reset part: both parts follow.
    EXPECT_EQ(f.Replace(11, 4, "C010", false, 0), 0); // lines 3, 4: C005 12 / CR
    EXPECT_EQ(BoxAtLine(*p, 3).Mnemonic(), "C010");
    EXPECT_EQ(BoxAtLine(*p, 4).Mnemonic(), "C010");
    EXPECT_EQ(BoxAtLine(*p, 4).CoilCode(), 4u);

    // A coil over the counter: its reset part is freed and splits off.
    const std::int32_t circuits = p->GetCircuitCount();
    EXPECT_EQ(f.Replace(11, 3, "R0100", false, 0), 0);
    EXPECT_EQ(BoxAtLine(*p, 3).Operands().OperandsInUse(), 0u);
    EXPECT_EQ(BoxAtLine(*p, 4).CoilCode(), 20u);
    EXPECT_EQ(p->GetCircuitCount(), circuits + 1);
}

TEST(Replace, OperandsContactsAndTextsKeptAsTyped)
{
    auto p = SearchProgram();
    CLadderFacade f;
    f.Attach(p.get());
    // A preset replaced at the reset part is the counter's preset.
    EXPECT_EQ(f.Replace(12, 3, "0014H", true, 0), 0);
    EXPECT_EQ(BoxAtLine(*p, 2).Operands().Operand(0)->Value(), 20);
    EXPECT_EQ(BoxAtLine(*p, 3).Operands().Operand(0)->Value(), 20);
    EXPECT_EQ(BoxAtLine(*p, 3).Operands().Operand(0)->DisplayText(0), " 00020");
    // A step takes 15, in every part of its box; 16 does not fit its bits.
    EXPECT_EQ(f.Replace(12, 9, "15", false, 0), 0);
    for (std::int32_t line : {8, 9, 10})
        EXPECT_EQ(BoxAtLine(*p, line).Operands().Operand(0)->Value(), 15) << line;
    EXPECT_EQ(f.Replace(12, 9, "16", false, 0), 5);
    // A function argument: a device first, then a number, as the slot held.
    EXPECT_EQ(f.Replace(12, 4, "D020", false, 0), 0);
    EXPECT_EQ(BoxAtLine(*p, 4).Operands().Operand(0)->DisplayText(0), "D020");
    EXPECT_EQ(f.Replace(12, 4, "99", false, 0), 1); // a device-only argument
    EXPECT_EQ(f.Replace(13, 4, "D030", false, 0), 1); // a constant-only argument
    EXPECT_EQ(BoxAtLine(*p, 4).Operands().Operand(1)->Value(), 12);
    EXPECT_EQ(f.Replace(13, 4, "99", false, 0), 0);
    EXPECT_EQ(BoxAtLine(*p, 4).Operands().Operand(1)->Value(), 99);
    // Contacts.
    EXPECT_EQ(f.Replace(0, 0, "X017", false, 0), 0);
    EXPECT_EQ(p->GetRowAtLine(0)->GetCell(0)->OperandText(), "X017");
    EXPECT_EQ(f.Replace(0, 0, "pump", false, 1), 0);
    EXPECT_EQ(p->GetRowAtLine(0)->GetCell(0)->OperandText(), "pump");
    // An instruction kept as typed: the mnemonic only, into every part.
    EXPECT_EQ(f.Replace(11, 10, "STEPS", false, 1), 0);
    for (std::int32_t line : {8, 9, 10}) {
        EXPECT_EQ(BoxAtLine(*p, line).Mnemonic(), "STEPS") << line;
        EXPECT_TRUE(BoxAtLine(*p, line).EnteredAsText()) << line;
    }
    EXPECT_EQ(BoxAtLine(*p, 8).CoilCode(), 7u);
    EXPECT_EQ(BoxAtLine(*p, 10).Operands().Operand(0)->Value(), 15);
    // A system instruction is parsed in every mode.
    EXPECT_EQ(f.Replace(11, 0, "MS", false, 1), 0);
    EXPECT_EQ(BoxAtLine(*p, 0).CoilCode(), 22u);
    EXPECT_FALSE(BoxAtLine(*p, 0).EnteredAsText());
}

TEST(Replace, AllOfOneDevice)
{
    auto p = sketch::Build({{"X000 R010 | R010"}, {"R010 | FL000 D010 D000"}, {"/R010 | Y000"}});
    CLadderFacade f;
    f.Attach(p.get());
    LadderPosition at{0, 0};
    int replaced = 0;
    bool include = true;
    while (f.Find(at, "R010", 7, true, include, false)) {
        ASSERT_EQ(f.Replace(at.column, at.line, "R020", false, 0), 0) << at.column << "," << at.line;
        ++replaced;
        include = false;
    }
    EXPECT_EQ(replaced, 4);
    LadderPosition again{0, 0};
    EXPECT_FALSE(f.Find(again, "R010", 7, true, true, false));
    EXPECT_EQ(FindEvery(f, "R020", 7).size(), 4u);
}

} // namespace
} // namespace korveld::ladder
