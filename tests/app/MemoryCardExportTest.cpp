#include "app/MemoryCardExport.h"

#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const Bytes& b)
{
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

class MemoryCard : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("korveld_card_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "work.d");
        card_ = dir_ / "card";
        fs::create_directories(card_);
    }
    void TearDown() override
    {
        platform::SimulateDiskFullAfter(-1);
        fs::remove_all(dir_);
    }
    fs::path dir_, card_;
};

TEST_F(MemoryCard, ExtensionIsTheFileNamesOwnAndTheCardIsTheFolderChosen)
{
    EXPECT_EQ(FileNameExtension("/w/MAIN.KSQ"), ".KSQ") << "the extension keeps its case";
    EXPECT_EQ(FileNameExtension("/w/plant.kdt"), ".kdt");
    EXPECT_EQ(FileNameExtension((dir_ / "work.d" / "README").string()), "") << "a dot in a folder is no extension";

    const std::string card = fs::canonical(card_).string();
    fs::create_directories(card_ / "PLC");
    fs::create_directories(card_ / "deep" / "er");
    fs::create_symlink(card_, dir_ / "card.link");
    const struct {
        fs::path chosen;
        std::string drive;
    } cases[] = {
        {card_, card},                                        // the card's mount point
        {card_.string() + "/", card},                         // as a chooser may give it
        {card_ / "deep" / "er", card + "/deep/er"},           // never the file system's root
        {card_ / "PLC", card},                                // the card's own PLC folder
        {dir_ / "card.link", card},                           // where the folder really lies
        {"/", "/"},                                           // chosen as such
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryCardDriveOf(c.chosen.string()), c.drive) << c.chosen;
}

TEST_F(MemoryCard, PlcFolderIsFoundWithoutCaseOrMadeAfterTheQuestion)
{
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdNo);
    EXPECT_FALSE(EnsurePlcFolder(card_.string()).has_value());
    EXPECT_FALSE(fs::exists(card_ / "PLC"));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{62645});

    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    auto made = EnsurePlcFolder(card_.string());
    ASSERT_TRUE(made.has_value());
    EXPECT_TRUE(fs::is_directory(card_ / "PLC"));

    // A card that holds "plc" already: that folder, no question.
    const fs::path other = dir_ / "other";
    fs::create_directories(other / "plc");
    prompt->Clear();
    auto found = EnsurePlcFolder(other.string());
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(fs::path(*found).filename(), "plc");
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_F(MemoryCard, CopyAsksBeforeReplacingAndNeverReportsAFailedWriteAsDone)
{
    platform::ScopedScriptedPrompt prompt;
    fs::create_directories(card_ / "PLC");
    const fs::path source = dir_ / "work.d" / "plant.kdt";
    Bytes data(1024);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    Write(source, data);

    ASSERT_TRUE(CopyToMemoryCard(source.string(), (card_ / "PLC").string()));
    EXPECT_EQ(ReadAll(card_ / "PLC" / "PLC.kdt"), data) << "a block of exactly 1024 bytes";
    EXPECT_TRUE(prompt->Shown().empty());

    // The card stored the name in other case: asked, and No keeps it.
    fs::rename(card_ / "PLC" / "PLC.kdt", card_ / "PLC" / "plc.KDT");
    Write(card_ / "PLC" / "plc.KDT", {1, 2, 3});
    prompt->Answer(platform::kIdNo);
    EXPECT_FALSE(CopyToMemoryCard(source.string(), (card_ / "PLC").string()));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{62649});
    EXPECT_EQ(prompt->Shown()[0].text, "PLC.kdt already exist.\nOverwrite?");
    EXPECT_EQ(ReadAll(card_ / "PLC" / "plc.KDT"), (Bytes{1, 2, 3}));

    // Yes and a card that fills up: the old file stays whole, no success.
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    platform::SimulateDiskFullAfter(100);
    EXPECT_FALSE(CopyToMemoryCard(source.string(), (card_ / "PLC").string()));
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{62649, 62647}));
    EXPECT_EQ(ReadAll(card_ / "PLC" / "plc.KDT"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists(card_ / "PLC" / "PLC.kdt")) << "one file of each kind";

    // The whole export: No at the folder question copies nothing.
    prompt->Clear();
    prompt->Answer(platform::kIdNo);
    const fs::path fresh = dir_ / "fresh";
    fs::create_directories(fresh);
    EXPECT_FALSE(ExportToMemoryCard(source.string(), [&](const std::string&) { return std::optional<std::string>(fresh.string()); }));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{62645});
    EXPECT_TRUE(fs::is_empty(fresh));
    EXPECT_EQ(MemoryCardFolder(), fs::canonical(fresh).string());
}

std::vector<std::string> Listing(const fs::path& root)
{
    std::vector<std::string> r;
    for (const auto& e : fs::recursive_directory_iterator(root))
        r.push_back(e.path().string());
    std::sort(r.begin(), r.end());
    return r;
}

// The folder chosen is the card: the copy goes into its PLC folder and
// nothing is written anywhere else, not even through a link on the card.
TEST_F(MemoryCard, ExportWritesIntoTheChosenFolderAndNowhereElse)
{
    platform::ScopedScriptedPrompt prompt;
    const fs::path source = dir_ / "work.d" / "MAIN.KSQ";
    const Bytes program{0x80, 0x01, 0xC0, 0x10, 0xFF, 0xFF};
    Write(source, program);
    fs::create_directories(dir_ / "outside");
    const auto chooseCard = [&](const std::string& start) {
        EXPECT_EQ(start, MemoryCardFolder());
        return std::optional<std::string>(card_.string());
    };
    MemoryCardFolder().clear();
    const auto before = Listing(dir_);
    prompt->Answer(platform::kIdYes);
    ASSERT_TRUE(ExportToMemoryCard(source.string(), chooseCard));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{62645, 62648}));
    EXPECT_EQ(ReadAll(card_ / "PLC" / "PLC.KSQ"), program) << "the extension keeps its case";
    auto after = Listing(dir_);
    std::erase(after, (card_ / "PLC").string());
    std::erase(after, (card_ / "PLC" / "PLC.KSQ").string());
    EXPECT_EQ(after, before);

    // The second export asks before it overwrites; the card's PLC folder
    // chosen itself takes the copy as well.
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    ASSERT_TRUE(ExportToMemoryCard(source.string(), [&](const std::string&) {
        return std::optional<std::string>((card_ / "PLC").string());
    }));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{62649, 62648}));
    EXPECT_EQ(Listing(card_), (std::vector<std::string>{(card_ / "PLC").string(), (card_ / "PLC" / "PLC.KSQ").string()}));

    // A link in the PLC folder's place, or in the copy's, leads off the
    // card: refused, and nothing is written behind it.
    const auto table = [&](const fs::path& linkAt, const fs::path& to) {
        fs::remove_all(card_ / "PLC");
        if (linkAt != card_ / "PLC")
            fs::create_directories(card_ / "PLC");
        fs::create_symlink(to, linkAt);
        prompt->Clear();
        prompt->Answer(platform::kIdYes);
        EXPECT_FALSE(ExportToMemoryCard(source.string(), chooseCard)) << linkAt;
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{62647}) << linkAt;
        EXPECT_TRUE(fs::is_empty(dir_ / "outside")) << linkAt;
        EXPECT_FALSE(fs::exists(dir_ / "outside.ksq")) << linkAt;
    };
    table(card_ / "PLC", dir_ / "outside");
    table(card_ / "PLC" / "PLC.KSQ", dir_ / "outside.ksq");
}

} // namespace
} // namespace korveld::app
