// The text listing, its reference lists and the cross reference.
#include "LadderSketch.h"

#include "ladder/CLadderFacade.h"
#include "ladder/CLadderProgram.h"
#include "ladder/IStatusText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace korveld::ladder {
namespace {

using sketch::Build;

std::string B(std::size_t n) { return std::string(n, ' '); }
std::string Rep(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

const std::string kOpen = "--| |----";
const std::string kClosed = "--|/|----";
const std::string kLine = "---------";
const std::string kCoilEnd = "(      )-| -------------------";

// 00000: X000 /X001 -> R0100, with R0100 joined up under X000.
// 00001: R0100 /R0100 -> T005 10.   00002: END.
// The relay texts are kept in their canonical form R100.
std::unique_ptr<CLadderProgram> SmallProgram()
{
    return Build({{"X000 /X001 | R0100", "^R0100"}, {"R0100 /R0100 | T005 10"}});
}

// Written by hand from the column rules: label field 5, rail, eleven cells of
// 8 + 1, the box column of 9, rail, operands.
std::string ExpectedListing(bool references, bool hexadecimal)
{
    const std::string linkUnderFirst = "     |" + B(8) + "|" + B(90) + B(9) + "|";
    const std::string bare = "     |" + B(99) + B(9) + "|";
    std::string t;
    const auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    // Circuit 0, row 0.
    line("     |  X000     X001   " + B(81) + "  R100   |");
    line("00000|" + kOpen + kClosed + Rep(kLine, 9) + kCoilEnd);
    line(linkUnderFirst + (references ? " 00000 00001/00001" : ""));
    line(linkUnderFirst);
    line(linkUnderFirst);
    // Circuit 0, row 1: an empty box.
    line("     |  R100  |" + B(90) + B(9) + "|");
    line("     |" + kOpen + B(90) + B(9) + "|");
    line(bare);
    line(bare);
    line(bare);
    // Circuit 1: the operand 10 centred in 6 and its leading blank dropped.
    line("     |  R100     R100   " + B(81) + "  T005   | " + (hexadecimal ? "000AH" : "00010"));
    line("00001|" + kOpen + kClosed + Rep(kLine, 9) + kCoilEnd);
    line(bare);
    line(bare);
    line(bare);
    // Circuit 2: the program end.
    line("     |" + B(99) + "   END   |");
    line("00002|" + Rep(kLine, 11) + kCoilEnd);
    line(bare);
    line(bare);
    line(bare);
    return t;
}

TEST(TextListing, SmallProgramAsWrittenByHand)
{
    auto p = SmallProgram();
    for (bool references : {false, true}) {
        for (bool hex : {false, true}) {
            std::ostringstream out;
            p->OutputText(out, references, hex ? 1 : 0);
            EXPECT_EQ(out.str(), ExpectedListing(references, hex)) << "references " << references << " hex " << hex;
        }
    }
    CLadderFacade f;
    f.Attach(p.get());
    std::ostringstream out;
    f.OutputText(out, true, false);
    EXPECT_EQ(out.str(), ExpectedListing(true, false));
}

TEST(TextListing, FieldsLabelsAndReferenceLines)
{
    // Ten references under one coil: four link lines, the last with one text;
    // texts of six characters take no blank before them.
    std::vector<sketch::Circuit> circuits = {{"X000 | R0100"}};
    for (int i = 0; i < 10; ++i)
        circuits.push_back({i % 2 ? "/R0100 | R0200" : "R0100 | R0200"});
    auto p = Build(circuits);
    // An unnumbered circuit shows "NEW" right-aligned.
    p->GetCircuit(1)->SetNumber(-1);
    p->GetCircuit(1)->SetLabel("NEW");
    std::vector<std::size_t> counts;
    std::vector<std::string> texts;
    p->BuildReferenceLists(0, counts, texts);
    ASSERT_EQ(counts, std::vector<std::size_t>{10});
    EXPECT_EQ(texts[0], "NEW");
    EXPECT_EQ(texts[1], "/00002");
    std::ostringstream out;
    p->OutputText(out, true, 0);
    std::istringstream in(out.str());
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        ASSERT_FALSE(l.empty());
        ASSERT_EQ(l.back(), '\r');
        l.pop_back();
        ASSERT_TRUE(l.empty() || l.back() != ' ');
        lines.push_back(l);
    }
    const std::string rail = "     |" + B(99) + B(9) + "|";
    // "NEW" is shorter than six characters: one blank before it.
    EXPECT_EQ(lines[2], rail + " NEW/00002 00003");
    EXPECT_EQ(lines[3], rail + "/00004 00005/00006");
    EXPECT_EQ(lines[4], rail + " 00007/00008 00009");
    EXPECT_EQ(lines[5], rail + "/00010");
    EXPECT_EQ(lines[7].substr(0, 6), "  NEW|");
    // Without references each row takes five lines.
    std::ostringstream plain;
    p->OutputText(plain, false, 0);
    const std::string listing = plain.str();
    EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 5 * p->GetLineCount());
}

// A device used in more circuits than a byte counts: every reference is
// listed under its coil, and the row below lists its own.
TEST(TextListing, ADeviceUsedInThreeHundredCircuitsListsEveryReference)
{
    std::vector<sketch::Circuit> circuits = {{"X000 | R0100", "^X001 | R0101"}};
    for (int i = 0; i < 300; ++i)
        circuits.push_back({"R0100 | R0200"});
    circuits.push_back({"/R0101 | R0300"});
    auto p = Build(circuits);
    std::ostringstream out;
    p->OutputText(out, true, 0);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l) && lines.size() < 120;) {
        l.pop_back(); // the CR
        lines.push_back(l);
    }
    const std::string underFirst = "     |" + B(8) + "|" + B(90) + B(9) + "|";
    const std::string bare = "     |" + B(99) + B(9) + "|";
    std::vector<std::string> expected;
    expected.push_back("     |  X000  " + B(91) + "  R100   |");
    expected.push_back("00000|" + kOpen + Rep(kLine, 10) + kCoilEnd);
    // 300 texts, three a line: 00001 00002 00003 up to 00298 00299 00300.
    for (int k = 0; k < 100; ++k) {
        char texts[32];
        std::snprintf(texts, sizeof texts, " %05d %05d %05d", 3 * k + 1, 3 * k + 2, 3 * k + 3);
        expected.push_back(underFirst + texts);
    }
    expected.push_back("     |  X001  |" + B(90) + "  R101   |");
    expected.push_back("     |" + kOpen + Rep(kLine, 10) + kCoilEnd);
    expected.push_back(bare + "/00301");
    expected.push_back(bare);
    expected.push_back(bare);
    ASSERT_GE(lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(TextListing, LongTextsAreCut)
{
    auto p = Build({{"X000 | R0100"}});
    CLadderRow& row = *p->GetRowAtLine(0);
    row.GetCell(0)->SetOperandText("ABCDEFGHIJ");
    row.Box()->SetMnemonic("KLMNOPQRST");
    row.Box()->SetInnerText("UVWXYZ12");
    std::ostringstream out;
    p->OutputText(out, false, 0);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, 6 + 9), "     |ABCDEFGH ");
    EXPECT_NE(text.find("KLMNOPQRS|"), std::string::npos);
    EXPECT_EQ(text.find("KLMNOPQRST"), std::string::npos);
    // The inner text is never cut.
    EXPECT_NE(text.find("(UVWXYZ12)-|"), std::string::npos);
}

TEST(TextListing, OutputTextsOfACircuit)
{
    auto p = Build({{"X000 | C005 3", "X001 | +", "X002 | R0100"}});
    std::vector<std::string> texts;
    p->CollectOutputTexts(0, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"C005", "R100"}));
}

struct RecordingStatus : IStatusText {
    std::vector<std::string> shown;
    int idle = 0;
    void SetStatusString(const std::string& text) override { shown.push_back(text); }
    void SetStatusIdle() override { ++idle; }
};

std::vector<std::uint16_t> Refs(const CLadderProgram& p, int line, int col)
{
    const CLadderRow& row = *p.GetRowAtLine(line);
    if (col < static_cast<int>(row.GetCellCount()))
        return row.GetCell(static_cast<std::size_t>(col))->References();
    return row.Box()->References();
}

TEST(CrossReference, ListsOfContactsAndInstructions)
{
    auto p = Build({
        {"R0100 | R0200"},               // 0
        {"X000 | R0201"},                // 1
        {"X001 | R0100", "X002 | R0100"}, // 2: driven twice
        {"R0100 /R0100 | FL020 D010 D020 5"}, // 3: a function
        {"R0300 | R0300"},               // 4: used only in its own circuit
        {"X003"},                        // 5: an empty box
        {"R0200 | R0202"},               // 6
        {"X004 | R0400"},                // 7
        {"X005 | T005 10"},              // 8
        {"X006 | R0100"},                // 9
    });
    RecordingStatus status;
    CLadderFacade f;
    f.Attach(p.get());
    f.MakeCrossReference(&status);
    using V = std::vector<std::uint16_t>;
    const std::int32_t l3 = p->GetFirstLineOfCircuit(3);
    EXPECT_EQ(Refs(*p, 0, 0), (V{2, 9}));
    EXPECT_EQ(Refs(*p, l3, 0), (V{2, 9}));
    EXPECT_EQ(Refs(*p, l3, 1), (V{2, 9}));
    EXPECT_EQ(Refs(*p, 0, 0 + 11), (V{6}));
    EXPECT_EQ(Refs(*p, p->GetFirstLineOfCircuit(2), 11), (V{0, 3}));
    EXPECT_EQ(Refs(*p, p->GetFirstLineOfCircuit(4), 0), (V{4}));
    EXPECT_EQ(Refs(*p, p->GetFirstLineOfCircuit(4), 11), (V{4}));
    // A function, the program end and an empty box get nothing; so do lines
    // and contacts nothing drives.
    EXPECT_TRUE(Refs(*p, l3, 11).empty());
    EXPECT_TRUE(Refs(*p, p->GetLineCount() - 1, 11).empty());
    EXPECT_TRUE(Refs(*p, p->GetFirstLineOfCircuit(5), 11).empty());
    EXPECT_TRUE(Refs(*p, 0, 1).empty());
    EXPECT_TRUE(Refs(*p, 1, 0).empty());
    EXPECT_TRUE(Refs(*p, p->GetFirstLineOfCircuit(8), 11).empty());
    // Progress: once per row, then idle.
    ASSERT_EQ(status.shown.size(), static_cast<std::size_t>(p->GetLineCount()));
    EXPECT_EQ(status.shown[1], "Circuit1 Making cross-reference");
    EXPECT_EQ(status.shown[3], "Circuit2 Making cross-reference");
    EXPECT_EQ(status.idle, 1);

    // A new making replaces the lists.
    p->GetRowAtLine(p->GetFirstLineOfCircuit(9))->Box()->SetMnemonic("R0500");
    p->GetRowAtLine(p->GetFirstLineOfCircuit(9))->Box()->SetEnteredAsText(true);
    p->MakeCrossReference();
    EXPECT_EQ(Refs(*p, 0, 0), (V{2}));
}

TEST(CrossReference, WildcardTextsSearchTheWholeProgram)
{
    auto p = Build({{"X000 | R0100"}, {"X001 | R0101"}, {"R0101 | R0102"}});
    // A contact kept as typed with a wildcard matches by pattern.
    CContactCell& cell = *p->GetRowAtLine(0)->GetCell(0);
    cell.SetOperandText("R10*");
    cell.SetEnteredAsText(true);
    p->MakeCrossReference();
    EXPECT_EQ(cell.References(), (std::vector<std::uint16_t>{0, 1, 2}));
}

} // namespace
} // namespace korveld::ladder
