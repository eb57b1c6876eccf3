// The document's text listing: the name it offers, a cancelled dialog, and a
// write that fails without harm.
#include "EditorFixture.h"

#include "editor/OutputStrings.h"
#include "platform/SafeFileWrite.h"
#include "platform/Prompt.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace korveld::editor {
namespace {

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TextOutput, OfferedNamesAndCancel)
{
    // A known extension is replaced whatever its case, while the case of the name is kept, as in
    // PLANT.txt. An unknown one such as .dat stays on the offered name.
    const struct {
        const char* path;
        const char* offered;
    } cases[] = {{"/x/plant.ksq", "plant.txt"}, {"/x/PLANT.SEQ", "PLANT.txt"}, {"/x/a.Kld", "a.txt"},
                 {"/x/name.dat", "name.dat"}};
    for (const auto& c : cases) {
        CDocLadder doc;
        doc.SetPathName(c.path);
        std::vector<SaveFileRequest> asked;
        doc.saveHost.chooseSaveFile = [&](const SaveFileRequest& r) -> std::optional<std::string> {
            asked.push_back(r);
            return std::nullopt;
        };
        platform::ScopedScriptedPrompt prompt;
        // A cancel returns 1, the same as a finished listing, and shows no message. The failed
        // write in the next test returns 0.
        EXPECT_EQ(doc.OutputText(false, false), 1);
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0].fileName, c.offered);
        EXPECT_EQ(asked[0].filter, "Text file (*.txt)|*.txt||");
        EXPECT_TRUE(prompt->Shown().empty());
    }
}

TEST(TextOutput, AFailedWriteSaysSoAndLeavesTheOldFileWhole)
{
    CDocLadder doc;
    doc.SetFileKind(kFileKsq);
    ASSERT_TRUE(doc.LoadBytes(test::TwoCircuitImage()));
    const std::string path = test::WriteFile("old.txt", {'o', 'l', 'd'});
    doc.saveHost.chooseSaveFile = [&](const SaveFileRequest&) -> std::optional<std::string> { return path; };
    std::vector<std::uint32_t> status;
    doc.host.setStatusText = [&](int, std::uint32_t id) { status.push_back(id); };
    platform::ScopedScriptedPrompt prompt;
    platform::SimulateDiskFullAfter(10);
    const int r = doc.OutputText(true, false);
    // Switched off at once, so that the second listing below can succeed.
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kTextFailed});
    EXPECT_EQ(ReadText(path), "old");
    // The idle text must follow even when the write fails, or the saving text would stay in the
    // status bar.
    EXPECT_EQ(status, (std::vector<std::uint32_t>{str::kSavingTextStatus, str::kStatusIdle}));
    // Forgets the failure message, so the last check sees the second run alone.
    prompt->Clear();
    EXPECT_EQ(doc.OutputText(true, false), 1);
    // The expected text is produced straight from the facade with the same two flags, so the file
    // must hold exactly that output.
    std::ostringstream expected;
    doc.Facade().OutputText(expected, true, false);
    EXPECT_EQ(ReadText(path), expected.str());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kTextFinished});
}

} // namespace
} // namespace korveld::editor
