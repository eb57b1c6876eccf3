#include "app/MemoryCardExport.h"

#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"
#include "support/ScopedCardRoot.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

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

TEST_F(MemoryCard, ExtensionIsTheFileNamesOwnAndTheRootIsTheMountPoint)
{
    EXPECT_EQ(FileNameExtension("/w/MAIN.KSQ"), ".KSQ") << "the extension keeps its case";
    EXPECT_EQ(FileNameExtension("/w/plant.kdt"), ".kdt");
    EXPECT_EQ(FileNameExtension((dir_ / "work.d" / "README").string()), "") << "a dot in a folder is no extension";
    EXPECT_EQ(MountRootOf("/proc/self/status"), "/proc") << "procfs is a file system of its own";
    EXPECT_EQ(MountRootOf("/"), "/");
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

    // The whole export: complete only after a good copy.
    testsupport::ScopedCardRoot card;
    ASSERT_TRUE(card.Ready()) << card.Problem();
    prompt->Clear();
    prompt->Answer(platform::kIdNo); // the folder question at the card's root
    const bool done = ExportToMemoryCard(source.string(),
                                         [&](const std::string&) { return std::optional<std::string>(card.Folder()); });
    EXPECT_FALSE(done);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{62645}) << "asked at the file system's root";
    EXPECT_EQ(MemoryCardFolder(), card.Root());
    EXPECT_FALSE(fs::exists(fs::path(card.Root()) / "PLC"));

    // Yes: the copy is in the PLC folder at the root, and it is complete.
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    EXPECT_TRUE(ExportToMemoryCard(source.string(),
                                   [&](const std::string&) { return std::optional<std::string>(card.Folder()); }));
    EXPECT_EQ(ReadAll(fs::path(card.Root()) / "PLC" / "PLC.kdt"), ReadAll(source));
}

} // namespace
} // namespace korveld::app
