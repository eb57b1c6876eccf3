/*
 * Checks small parts of the program's shell, each by itself: sizes of child windows, the open
 * command, the order of document types, the search for ISA cards, the version text, waiting for
 * requests and the list of model files. Most are plain functions compared with tables of inputs
 * and results. The card search works on a fake card layer, and the wait has a thread that ends its
 * request. The model list test changes the current folder and a list shared by the process, and
 * restores the one and clears the other when it is done.
 */
#include "app/ChildFrameSize.h"
#include "support/HangGuard.h"
#include "app/shell/DdeCommand.h"
#include "app/DocumentString.h"
#include "app/link/IsaCardScan.h"
#include "app/link/RequestWait.h"
#include "app/startup/StartupSteps.h"
#include "app/TemplateOrder.h"
#include "app/startup/VersionText.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"
#include "korveld_version.h"
#include "res/Resources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <unistd.h>

namespace korveld::app {
namespace {

// The width is four fifths of the first argument, rounded down: 999 * 4 / 5 = 799.2 gives 799. The
// height is not four fifths of the second, which would be 560; in both rows it equals three fifths
// of the new width, 479.4 giving 479.
TEST(ChildFrameSize, FourFifthsRule)
{
    EXPECT_EQ(FourFifthsSize(1000, 700, 800), (FrameSize{800, 480}));
    EXPECT_EQ(FourFifthsSize(999, 701, 803), (FrameSize{799, 479}));
}

TEST(ChildFrameSize, CascadeFromTheCornerAndAgain)
{
    // 1000 x 600 with a 25-pixel title: 8 steps fit before a window would
    // keep less than two thirds of the height; the ninth starts again.
    struct Case {
        int open;
        FramePlace place;
    };
    const Case cases[] = {
        {0, {0, 0, 1000, 600}}, {1, {25, 25, 975, 575}}, {8, {200, 200, 800, 400}}, {9, {0, 0, 1000, 600}},
        {10, {25, 25, 975, 575}},
    };
    // Position and size change together, so the lower right corner stays put: with 8 windows open
    // the offset is 8 * 25 = 200 and 800 x 400 remain. Nine places make a round, so 10 open
    // windows give the same place as 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        EXPECT_EQ(CascadePlace(1000, 600, c.open, 25), c.place);
    }
    // One step would leave 15 of 40 pixels, less than two thirds, so every window gets the full
    // area.
    EXPECT_EQ(CascadePlace(1000, 40, 3, 25), (FramePlace{0, 0, 1000, 40})) << "no room to cascade";
    EXPECT_TRUE(UsesFourFifthsRule(144));
    EXPECT_TRUE(UsesFourFifthsRule(148));
    EXPECT_FALSE(UsesFourFifthsRule(135));
    EXPECT_FALSE(UsesFourFifthsRule(130));
}

// ParseOpenCommand gives the path of any well-formed open command, ParseKsqOpenCommand only one
// that ends in .ksq, in either case of letters. The command has to match from its first to its
// last character: a blank after it spoils it, while a quote inside the path is simply part of the
// path.
TEST(DdeCommand, OpenParseTable)
{
    struct Case {
        const char* command;
        std::optional<std::string> path;
        std::optional<std::string> ksq;
    };
    const Case cases[] = {
        {"[OPEN(\"C:\\A\\B.KSQ\")]", "C:\\A\\B.KSQ", "C:\\A\\B.KSQ"},
        {"[open(\"/home/u/b.ksq\")]", "/home/u/b.ksq", "/home/u/b.ksq"},
        {"[Open(\"x.Ksq\")]", "x.Ksq", "x.Ksq"},
        {"[open(\"/home/u/b.ksq\")] ", std::nullopt, std::nullopt},
        {"[open(\"/d/r.kdt\")]", "/d/r.kdt", std::nullopt},
        {"[open(\"/d/a.ksq.bak\")]", "/d/a.ksq.bak", std::nullopt},
        {"[open(\"noext\")]", "noext", std::nullopt},
        {"[open(\"x\")]", "x", std::nullopt},
        {"[open(\"\")]", std::nullopt, std::nullopt},
        {"[print(\"a.ksq\")]", std::nullopt, std::nullopt},
        {"[open(a.ksq)]", std::nullopt, std::nullopt},
        {"[open(\"a.ksq\"]", std::nullopt, std::nullopt},
        {"[OPEN(\"a\"b.ksq\")]", "a\"b.ksq", "a\"b.ksq"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(ParseOpenCommand(c.command), c.path);
        EXPECT_EQ(ParseKsqOpenCommand(c.command), c.ksq);
    }
    EXPECT_EQ(ParseOpenCommand(MakeOpenCommand("/p q/r.kdt")), "/p q/r.kdt");
}

// The order of the types decides the order in which File New and the open filters list them, so
// both lists are gathered by walking it once.
TEST(DocumentTypes, FixedOrderAndFileNew)
{
    const auto order = res::DocumentTemplateOrder();
    ASSERT_EQ(order.size(), 23u);
    std::vector<std::string> fileNew;
    std::vector<std::string> filters;
    for (auto id : order) {
        const auto ds = DocumentString::Parse(res::DocumentStringOf(id));
        if (ds.OfferedByFileNew())
            fileNew.push_back(ds.docName);
        if (ds.OfferedByOpen())
            filters.push_back(ds.filterExt);
    }
    const std::vector<std::string> expectedNew = {"Ladder program", "Address map", "Comment", "Link table",
                                                  "Remote io table", "Task table", "Register data",
                                                  "File register data", "Extend io table", "Project"};
    EXPECT_EQ(fileNew, expectedNew);
    EXPECT_EQ(filters.size(), 17u);
    EXPECT_EQ(filters.front(), ".ksq");
    EXPECT_EQ(filters.back(), ".dat");
    // The rank is the position in the order, from 0 to 22 for the 23 types. An unknown id gets 23
    // and so sorts behind them all.
    EXPECT_EQ(TemplateRank(135), 0);
    EXPECT_EQ(TemplateRank(130), 22);
    EXPECT_EQ(TemplateRank(9999), 23);

    const auto ladder = DocumentString::Parse(res::DocumentStringOf(135));
    // Only the end of the path counts, and the case of its letters does not. A .ksq in a folder's
    // name or before another extension is no match.
    EXPECT_TRUE(ladder.MatchesPath("/x/PROG.KSQ"));
    EXPECT_FALSE(ladder.MatchesPath("/x.ksq/prog"));
    EXPECT_FALSE(ladder.MatchesPath("prog.ksq.bak"));
    const auto dos = DocumentString::Parse(res::DocumentStringOf(148));
    EXPECT_EQ(dos.filterName, "DOS version distr. io table (*.sts)");
    EXPECT_EQ(dos.regFileTypeId, "RioTable.Document");
}

// A card layer with cards at the given addresses; an address in `unopenable`
// cannot be opened.
class FakeCard final : public IIsaCardProbe {
public:
    // The map is held by reference, so several fakes see the same cards and the map must outlive
    // them.
    FakeCard(std::map<std::uint32_t, bool>& cards, std::uint32_t unopenable = 0) : cards_(cards), unopenable_(unopenable) {}
    void SetCardAddress(std::uint32_t a) override { address = a; }
    bool Open() override
    {
        // Failed attempts count too, so the number tells how many addresses the search tried.
        ++opens;
        return address != unopenable_;
    }
    std::array<std::uint8_t, 4> Read4(std::uint32_t offset) override
    {
        EXPECT_EQ(offset, 0x7F8u);
        auto it = cards_.find(address);
        if (it != cards_.end() && it->second && !claimed_) {
            return {'K', 'Z', 'R', 'M'};
        }
        return {0xFF, 0xFF, 0xFF, 0xFF};
    }
    void Close() override {}
    // Starts at 1, so that a 0 after the search shows that the search set it and not that it was
    // never touched.
    std::uint32_t address = 1;
    int opens = 0;

private:
    std::map<std::uint32_t, bool>& cards_;
    std::uint32_t unopenable_;
    bool claimed_ = false;
};

TEST(IsaCardScan, NoCard)
{
    std::map<std::uint32_t, bool> cards;
    FakeCard a(cards), b(cards), c(cards), d(cards);
    DetectIsaCards({&a, &b, &c, &d});
    for (auto* x : {&a, &b, &c, &d})
        EXPECT_EQ(x->address, 0u);
    // 24 addresses, 0x1000 apart, from 0xC8000 up to but not including 0xE0000.
    EXPECT_EQ(a.opens, 24);
    EXPECT_EQ(b.opens, 0) << "ISA2 starts where ISA1 stopped, at the end";
}

TEST(IsaCardScan, OneCardAt0xD0000)
{
    std::map<std::uint32_t, bool> cards{{0xD0000, true}};
    FakeCard a(cards), b(cards), c(cards), d(cards);
    // The result is where the next search has to start, one step behind the card found, so the
    // same card is not found twice.
    EXPECT_EQ(FindIsaCardWindow(a, kIsaScanStart), 0xD1000u);
    EXPECT_EQ(a.address, 0xD0000u);
    EXPECT_EQ(FindIsaCardWindow(b, 0xD1000), kIsaScanEnd);
    EXPECT_EQ(b.address, 0u);
    // From 0xD1000 up to 0xE0000 there are 15 steps of 0x1000.
    EXPECT_EQ(b.opens, 15);
    DetectIsaCards({&a, &b, &c, &d});
    EXPECT_EQ(a.address, 0xD0000u);
    EXPECT_EQ(b.address, 0u);
    EXPECT_EQ(c.address, 0u);
    EXPECT_EQ(d.address, 0u);
}

// An address that cannot be opened ends the search there. The card at 0xD0000 is not reached, and
// the address that failed is returned.
TEST(IsaCardScan, UnopenableStopsAtItsAddress)
{
    std::map<std::uint32_t, bool> cards{{0xD0000, true}};
    FakeCard a(cards, 0xC8000);
    EXPECT_EQ(FindIsaCardWindow(a, kIsaScanStart), kIsaScanStart);
    EXPECT_EQ(a.address, 0u);
}

// The patch number appears only when asked for: a build 1.2 with patch 3 would end in V1.2 or in
// V1.2(A3).
TEST(VersionText, FromTheBuild)
{
    const std::string base = "KORVELD-W(E) V" + std::to_string(KORVELD_VERSION_MAJOR) + "." +
                             std::to_string(KORVELD_VERSION_MINOR);
    EXPECT_EQ(GetVersionText(false), base);
    EXPECT_EQ(GetVersionText(true), base + "(A" + std::to_string(KORVELD_VERSION_PATCH) + ")");
}

TEST(RequestWait, EndsWhenCounterFallsAndHasABound)
{
    std::atomic<int> inFlight{1};
    platform::AutoResetEvent ev;
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The counter falls before the event is set, so a waiter woken by the event already sees
        // 0.
        inFlight = 0;
        ev.Set();
    });
    EXPECT_TRUE(WaitForRequests(inFlight, ev, testsupport::kHangGuard));
    worker.join();

    // This counter never falls. The event may still be set from the first part, so a wait that
    // trusted the event alone would wrongly report success.
    std::atomic<int> stuck{1};
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(WaitForRequests(stuck, ev, std::chrono::milliseconds(60)));
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_GE(took, std::chrono::milliseconds(60));
    EXPECT_LT(took, testsupport::kHangGuard) << "the bound, not a hang";
}

// Three loads in turn: no list file, a list with one model, and a list that names none. Only the
// last may show a message.
TEST(ModelListFile, ReadsKorveldIniFromTheCurrentFolder)
{
    platform::ScopedScriptedPrompt prompt;
    const auto dir = std::filesystem::temp_directory_path() / ("korveld_ini_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The current folder belongs to the whole process, so the old one is kept and set again before
    // the test's folder is deleted.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    auto& list = plcdef::PlcConfigList();
    list.ClearModels();

    // Starts at 1, so the 0 below proves that the load wrote it.
    int flag = 1;
    LoadModelListFile(flag); // no file: silent, default configuration
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_EQ(list.GetConfig(plcdef::kSelectTarget).nListNo, -1);

    // Each temporary stream is closed at the end of its statement, so the file is complete on disk
    // before the load reads it.
    std::ofstream("model.cfg") << "TARGET=\"ZK-TEST\"\nPROGRAM_MAX=4096\n";
    std::ofstream("KORVELD.INI") << "REM the one model\nmodel.cfg\n";
    LoadModelListFile(flag);
    EXPECT_EQ(flag, 1);
    ASSERT_EQ(list.Models().size(), 1u);
    EXPECT_EQ(list.Models()[0]->modelName, "ZK-TEST");
    EXPECT_TRUE(prompt->Shown().empty());

    std::ofstream("KORVELD.INI") << "REM nothing listed\n";
    // The model from the load before is taken out first, so that the list is empty when the file
    // names nothing.
    list.ClearModels();
    LoadModelListFile(flag); // a list without models says so once
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{62548}));

    list.ClearModels();
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korveld::app
