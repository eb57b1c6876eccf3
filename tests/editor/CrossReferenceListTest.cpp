// The cross-reference list window's rows: each kind ordered by memory
// address against tables written by hand, circuits of one address merged
// (twelve to a row, each once), and nothing lost behind merged rows.
#include "ladder/LadderSketch.h"

#include "editor/CrossReferenceList.h"
#include "platform/GridCells.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

using ladder::sketch::Build;
using ladder::sketch::Circuit;
using Rows = std::vector<std::vector<std::string>>;

// D010 written in circuits 1 and 2 and read in 3, 4 and 5; X000 a contact
// in 0, 1, 3 and 5; Y010 a coil in 0 and 6.
std::unique_ptr<ladder::CLadderProgram> Fixture()
{
    // Circuits are numbered from 0 in the order given here, so a circuit put in or moved shifts
    // the numbers in both tests that use this fixture. Right of the bar stands the output, and for
    // FL000 the first operand is the one written and the second the one read.
    return Build({{"X000 | Y010"},
                  {"X000 | FL000 D010 D020"},
                  {"X001 | FL000 D010 D021"},
                  {"X000 | FL000 D030 D010"},
                  {"X002 | FL000 D031 D010"},
                  {"X000 | FL000 D032 D010"},
                  {"X003 | Y010"}});
}

// The visible columns of the rows (address, circuit, coils or functions).
Rows Shown(const CrossReferenceList& list)
{
    Rows out;
    // Columns past the visible ones hold the sort keys. A coil row has no third text column, since
    // its second column already names the circuits.
    const std::size_t visible = list.Kind() == CrossReferenceList::kCoil ? 2 : 3;
    // Each row must hold at least the visible number of cells, or the end iterator would run past
    // it.
    for (const auto& r : list.Rows())
        out.emplace_back(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(visible));
    return out;
}

// One list object is built four times, so each Build has to drop the rows of the one before.
TEST(CrossReferenceList, TheFixtureInMemoryAddressOrder)
{
    auto p = Fixture();
    CrossReferenceList list;
    list.Build(*p, CrossReferenceList::kArgument, 1, 0);
    // Reads and writes of D010 are listed alike, by circuit within the address. Circuit 1 gives
    // two rows, one for D010 and one for D020.
    EXPECT_EQ(Shown(list), (Rows{{"D010", "00001", "FL000"},
                                 {"D010", "00002", "FL000"},
                                 {"D010", "00003", "FL000"},
                                 {"D010", "00004", "FL000"},
                                 {"D010", "00005", "FL000"},
                                 {"D020", "00001", "FL000"},
                                 {"D021", "00002", "FL000"},
                                 {"D030", "00003", "FL000"},
                                 {"D031", "00004", "FL000"},
                                 {"D032", "00005", "FL000"}}));

    list.Build(*p, CrossReferenceList::kContact, 8, 0);
    // The third column is the output of the contact's circuit: X000 drives Y010 in circuit 0 but
    // FL000 in circuit 1.
    EXPECT_EQ(Shown(list), (Rows{{"X000", "00000", "Y010"},
                                 {"X000", "00001", "FL000"},
                                 {"X000", "00003", "FL000"},
                                 {"X000", "00005", "FL000"},
                                 {"X001", "00002", "FL000"},
                                 {"X002", "00004", "FL000"},
                                 {"X003", "00006", "Y010"}}));

    list.Build(*p, CrossReferenceList::kCoil, 8, 0);
    EXPECT_EQ(Shown(list), (Rows{{"Y010", "00000,00006"}}));
    // Every register: the END coil is never listed.
    list.Build(*p, CrossReferenceList::kCoil, 0, 0);
    // A function stands in the output place, so with class 0 it is listed as a coil too, after
    // Y010; class 8 above left it out.
    EXPECT_EQ(Shown(list), (Rows{{"Y010", "00000,00006"}, {"FL000", "00001,00002,00003,00004,00005"}}));
}

TEST(CrossReferenceList, TheGridHidesTheKeysAndMergesTheAddressColumn)
{
    auto p = Fixture();
    CrossReferenceList list;
    list.Build(*p, CrossReferenceList::kContact, 8, 0);
    platform::GridCells grid;
    list.Fill(grid);
    // Seven contact rows and the heading row.
    EXPECT_EQ(grid.Rows(), 8);
    // Three visible columns and three key columns; the keys stay in the grid at width 0.
    EXPECT_EQ(grid.Cols(), 6);
    EXPECT_EQ(grid.TextMatrix(0, 0), "Address");
    EXPECT_EQ(grid.TextMatrix(0, 1), "Circuit number");
    EXPECT_EQ(grid.TextMatrix(0, 2), "Coil");
    EXPECT_EQ(grid.ColWidth(2), 7000);
    EXPECT_EQ(grid.ColWidth(3), 0);
    EXPECT_EQ(grid.ColWidth(5), 0);
    EXPECT_EQ(grid.ColAlignment(2), platform::GridCells::kAlignLeft);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 1);
    // Merging relies on the sort: the four X000 rows have to be neighbours, here grid rows 1 to 4.
    const auto spans = grid.ComputeSpans();
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans[0], (platform::GridSpan{1, 0, 4, 1})); // X000 once for its four circuits

    list.Build(*p, CrossReferenceList::kCoil, 8, 0);
    // The same grid is filled again, so column count, headings and widths must all be set anew:
    // the wide column moves from 2 to 1, and column 2 is now a key without a heading.
    list.Fill(grid);
    EXPECT_EQ(grid.Cols(), 5);
    EXPECT_EQ(grid.TextMatrix(0, 2), "");
    EXPECT_EQ(grid.ColWidth(1), 7000);
    // The index counts list rows from 0, without the heading. Of the joined "00000,00006" the jump
    // takes the first circuit.
    EXPECT_EQ(list.JumpLabel(0), "00000");
    // The list has a single row, so index 1 is past its end and gives an empty label.
    EXPECT_EQ(list.JumpLabel(1), "");
}

TEST(CrossReferenceList, ACoilOfThirteenCircuitsTakesTwoRowsAndARepeatOnce)
{
    std::vector<Circuit> circuits;
    for (int k = 0; k < 13; ++k)
        circuits.push_back({"X000 | R010"});
    // A double coil within one circuit counts once.
    circuits[4] = {"X000 | R010", "X001 | R010"};
    auto p = Build(circuits);
    CrossReferenceList list;
    list.Build(*p, CrossReferenceList::kCoil, 9, 0);
    // Were circuit 4 counted twice, there would be fourteen entries and 00011 would slip into the
    // second row. That row repeats the address.
    EXPECT_EQ(Shown(list),
              (Rows{{"R010", "00000,00001,00002,00003,00004,00005,00006,00007,00008,00009,00010,00011"},
                    {"R010", "00012"}}));
}

TEST(CrossReferenceList, ArgumentsOfOneWordOrderWordHighLow)
{
    auto p = Build({{"X000 | FL002 R17L R17H"}, {"X001 | FL000 R17W D000"}});
    CrossReferenceList list;
    list.Build(*p, CrossReferenceList::kArgument, 9, 0);
    // Class 9 keeps D000 out, which leaves the three forms of R17. The word comes first although
    // it is used in the later circuit.
    ASSERT_EQ(list.Rows().size(), 3u);
    EXPECT_EQ(list.Rows()[0][4], "-3"); // R17W, the word
    EXPECT_EQ(list.Rows()[1][0], "R17H");
    EXPECT_EQ(list.Rows()[1][4], "-2");
    EXPECT_EQ(list.Rows()[2][0], "R17L");
    // The keys ascend as numbers, -3, -2, -1; compared as text, "-1" would come first.
    EXPECT_EQ(list.Rows()[2][4], "-1");
    EXPECT_EQ(list.Rows()[0][3], list.Rows()[2][3]); // one word key
}

// Merged rows leave; rows of words far up the memory (M, U) stay whole,
// and a function text is joined once however it reads.
TEST(CrossReferenceList, MergedRowsAreRemovedWithoutLosingHighAddresses)
{
    auto p = Build({{"X000 | FL000 D010 D011", "^- | FL000 D010 D012", "^- | FL001 D010 12"},
                    {"X001 | FL000 U010 M020"},
                    {"X002 | FL000 M020 D013"}});
    CrossReferenceList list;
    list.Build(*p, CrossReferenceList::kArgument, 0, 0);
    // Nine operand uses become seven rows: D010's three uses in circuit 0 fold into one, with
    // FL000 named once, and the constant 12 gets no row. M020 keeps two rows because its circuits
    // differ.
    EXPECT_EQ(Shown(list), (Rows{{"D010", "00000", "FL000,FL001"},
                                 {"D011", "00000", "FL000"},
                                 {"D012", "00000", "FL000"},
                                 {"D013", "00002", "FL000"},
                                 {"M020", "00001", "FL000"},
                                 {"M020", "00002", "FL000"},
                                 {"U010", "00001", "FL000"}}));
}

TEST(CrossReferenceList, JoinedEntriesAreTheCommaSeparatedTexts)
{
    struct Case {
        const char* joined;
        const char* entry;
        bool found;
    };
    // A plain substring search would wrongly find "0001" in "00012", "FL001" in "FL0010" and
    // "L001," across a comma. Only a whole entry between commas or the ends of the text counts.
    const Case cases[] = {{"", "00001", false},          {"00001", "00001", true},
                          {"00001,00012", "00012", true}, {"00012", "0001", false},
                          {"FL001,FE010", "FE010", true}, {"FL001,FE010", "L001,", false},
                          {"F0001,00002", "00002", true}, {"FL0010", "FL001", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsJoined(c.joined, c.entry), c.found) << c.joined << " / " << c.entry;
}

TEST(CrossReferenceList, DialogRulesAndPatterns)
{
    EXPECT_EQ(CrossReferenceList::Pattern(0), "*");
    // Two class numbers may share one pattern, so a pattern does not tell which class was chosen.
    EXPECT_EQ(CrossReferenceList::Pattern(5), CrossReferenceList::Pattern(21));
    EXPECT_EQ(CrossReferenceList::ClassName(0), " All register");
    EXPECT_EQ(CrossReferenceList::KindName(1), "Coil cross-reference");
    // Permission hangs on kind and class together: class 13 is allowed for contacts but refused
    // for coils, and class 1, which lists the D words as arguments above, is refused for contacts.
    EXPECT_FALSE(CrossReferenceList::ClassAllowed(CrossReferenceList::kContact, 1));
    EXPECT_TRUE(CrossReferenceList::ClassAllowed(CrossReferenceList::kContact, 13));
    EXPECT_FALSE(CrossReferenceList::ClassAllowed(CrossReferenceList::kCoil, 13));
    EXPECT_TRUE(CrossReferenceList::ClassAllowed(CrossReferenceList::kCoil, 21));
    EXPECT_FALSE(CrossReferenceList::ClassAllowed(CrossReferenceList::kArgument, 20));
    EXPECT_TRUE(CrossReferenceList::ClassAllowed(CrossReferenceList::kArgument, 7));
}

} // namespace
} // namespace korveld::editor
