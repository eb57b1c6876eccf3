// The link table document on files put together byte by byte: opening a
// .klk and an old .lnk, refusing a damaged one whole, saving byte-exactly,
// failed saves, and the checks before a write to the controller.

#include "support/QtTestApp.h"
#include "platform/Prompt.h"
#include "platform/SafeFileWrite.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Line 0: 01 D010 -> 02 B000; line 1: 3F V000 -> 00 D010, low byte first.
const Bytes kRecords = {0x01, 0x00, 0x20, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x20,
                        0x3F, 0x00, 0x00, 0x18, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00};

// Each test works on files in a temporary directory of its own. Since keep_ is a member, it is
// built before SetUp runs and destroyed after TearDown, so it spans both.
class LinkDocument : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        // The application object has to exist before a test creates a widget; Qt aborts on a
        // QWidget made without one.
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("ltdoc");
    }
    // The owner's permissions come back first, because files cannot be deleted from a directory
    // that lacks write permission.
    void TearDown() override
    {
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    // Pads with zeros up to fill but never cuts: a fill of 0 writes the bytes at their exact
    // length. Returns the full path.
    std::string Write(const std::string& name, Bytes b, std::size_t fill)
    {
        if (b.size() < fill)
            b.resize(fill, 0);
        const std::string p = dir_ + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a document opens the path.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                 static_cast<std::streamsize>(b.size()));
        return p;
    }
    // A file that cannot be opened reads as an empty vector, not as an error.
    static Bytes Read(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), {});
    }
    std::string dir_;
};

std::string Texts(CDocLinkTableEditor& d, LinkCell c)
{
    std::string plc, address;
    d.Table().GetEntryTexts(c, plc, address);
    return plc + " " + address;
}

TEST_F(LinkDocument, OpensEditsAndSavesByteExactly)
{
    const std::string path = Write("plant.klk", kRecords, 33792);
    CDocLinkTableEditor doc;
    // Declared after the document, so the view is destroyed before the document it shows.
    std::unique_ptr<QWidget> view(doc.CreateView(nullptr));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_FALSE(doc.IsNew());
    EXPECT_EQ(Texts(doc, {3, 0}), "02 B000");
    EXPECT_EQ(Texts(doc, {0, 1}), "3F V000");
    int half = 0;
    // Column 4 is the PLC number of the second destination, as columns 0 and 1 hold the source and
    // 2 and 3 the first destination. Lower case is accepted; 0 means the entry was taken.
    ASSERT_EQ(doc.SetEntryTexts({4, 0}, "3f", "m000", half), 0);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.OnFileSave());
    // By hand: line 0 now has two destinations.
    Bytes want = {0x01, 0x00, 0x20, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x20, 0x3F, 0x00, 0x00, 0x40,
                  0x3F, 0x00, 0x00, 0x18, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00};
    want.resize(33792, 0);
    EXPECT_EQ(Read(path), want);
    EXPECT_FALSE(doc.IsModified());

    // An empty table saves as 33,792 zero bytes.
    CDocLinkTableEditor empty;
    const std::string e = dir_ + "/empty.klk";
    // The hook takes the place of the file dialog: it is given the proposed name and answers the
    // chosen path, or nullopt for Cancel.
    empty.chooseSaveFile = [&](const std::string& proposed) -> std::optional<std::string> { return e; };
    ASSERT_TRUE(empty.OnFileSaveAs());
    EXPECT_EQ(Read(e), Bytes(33792, 0));
}

TEST_F(LinkDocument, DamagedFilesAreRefusedWholeWithAMessage)
{
    Bytes lone = kRecords;
    lone.insert(lone.end(), {0x05, 0x00}); // a PLC number with nothing after it
    Bytes badCount = kRecords;
    badCount[14] = 64; // line 1: more destinations than a line has
    Bytes badPlc = kRecords;
    // One above 3F, which the same records use as a good PLC number.
    badPlc[0] = 0x40;
    const struct {
        const char* what;
        Bytes bytes;
        // The lone word needs a fill of 0 to stay the last two bytes of a 22-byte file; zeros
        // behind it would give it an address and a count.
        std::size_t fill;
    } cases[] = {{"a lone word", lone, 0}, {"a count of 64", badCount, 33792}, {"a PLC number of 40", badPlc, 33792}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("bad.klk", c.bytes, c.fill);
        const Bytes before = Read(path);
        platform::ScopedScriptedPrompt prompt;
        CDocLinkTableEditor doc;
        EXPECT_FALSE(doc.OnOpenDocument(path));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLinkFileDamaged});
        // A refusal must leave the file on disk as it was, not only the table.
        EXPECT_EQ(Read(path), before);
    }
    // Zero fill past the table's size is never read into it.
    Bytes longer = kRecords;
    longer.resize(33792, 0);
    // This second resize adds 6208 bytes of FF behind the 33,792 of the table. The open must
    // succeed without taking them for records.
    longer.resize(40000, 0xFF);
    CDocLinkTableEditor doc;
    EXPECT_TRUE(doc.OnOpenDocument(Write("long.klk", longer, 0)));
    EXPECT_EQ(Texts(doc, {0, 1}), "3F V000");
}

TEST_F(LinkDocument, OldFormIsSavedOnlyAsANewFile)
{
    // The bytes are the same as in the .klk test, so only the file name can mark this as the old
    // form.
    const std::string path = Write("PLANT.lnk", kRecords, 33792);
    CDocLinkTableEditor doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(doc.IsDosForm());
    EXPECT_FALSE(doc.OnFileSave()) << "Save is disabled for the old form";
    std::string proposed;
    doc.chooseSaveFile = [&](const std::string& p) -> std::optional<std::string> {
        proposed = p;
        return std::nullopt; // Cancel
    };
    EXPECT_FALSE(doc.OnFileSaveAs()) << "Cancel is no save";
    // The proposal is a bare name with the new extension, without the directory the old file came
    // from.
    EXPECT_EQ(proposed, "PLANT.klk");
    EXPECT_TRUE(doc.GetWordImage().empty()) << "the image goes with the cancel";
    const std::string klk = dir_ + "/PLANT.klk";
    doc.chooseSaveFile = [&](const std::string&) -> std::optional<std::string> { return klk; };
    EXPECT_TRUE(doc.OnFileSaveAs());
    // Saving in the new form leaves the records as they are; here the two files are equal byte for
    // byte.
    Bytes want = kRecords;
    want.resize(33792, 0);
    EXPECT_EQ(Read(klk), want);
    EXPECT_FALSE(doc.IsDosForm());
}

// The old form is always saved as a new file before an export; when that
// save does not happen the table keeps its edits and its modified flag, so
// that closing still asks.
TEST_F(LinkDocument, AnExportWhoseSaveDoesNotHappenLeavesTheModifiedFlagAsItWas)
{
    const struct {
        const char* what;
        bool edited;
        int answer;
    } cases[] = {{"edited, Cancel", true, platform::kIdCancel},
                 {"edited, Yes then Cancel in the file dialog", true, platform::kIdYes},
                 {"edited, No", true, platform::kIdNo},
                 {"unedited, Cancel", false, platform::kIdCancel}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CDocLinkTableEditor doc;
        // Each case writes the file again and opens it in a fresh document, so no edit or flag
        // carries over from the case before.
        ASSERT_TRUE(doc.OnOpenDocument(Write("PLANT.lnk", kRecords, 33792)));
        ASSERT_TRUE(doc.IsDosForm());
        if (c.edited) {
            int half = 0;
            ASSERT_EQ(doc.SetEntryTexts({4, 0}, "3f", "m000", half), 0);
        }
        // Set in every case, so that no real file dialog can open and block the test; it answers
        // as a cancelled one.
        doc.chooseSaveFile = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(c.answer);
        EXPECT_FALSE(doc.OnFileExportToMemoryCard());
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLinkOldFormat});
        // Checked both ways: an edited table must not lose its flag, and an unedited one must not
        // gain it from the attempt.
        EXPECT_EQ(doc.IsModified(), c.edited);
        if (c.edited)
            EXPECT_EQ(Texts(doc, {4, 0}), "3F M000");
    }
}

TEST_F(LinkDocument, AFailedSaveSaysSoAndLeavesTheOldFileWhole)
{
    const std::string path = Write("keep.klk", kRecords, 33792);
    const Bytes before = Read(path);
    CDocLinkTableEditor doc;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    doc.ClearLine(1);
    platform::SimulateDiskFullAfter(1000); // the disk fills in the middle of the write
    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(doc.OnFileSave());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kSaveFailed});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Read(path), before);
    // Save as answers its real result too.
    doc.chooseSaveFile = [&](const std::string&) -> std::optional<std::string> { return dir_ + "/other.klk"; };
    // The simulated full disk is still in force here. The target does not exist yet, so a failed
    // save must not leave a partial file under its name.
    EXPECT_FALSE(doc.OnFileSaveAs());
    EXPECT_FALSE(fs::exists(dir_ + "/other.klk"));
    platform::SimulateDiskFullAfter(-1);
}

TEST_F(LinkDocument, ATableThatFailsItsCheckIsNeitherSavedNorSent)
{
    CDocLinkTableEditor doc;
    std::unique_ptr<QWidget> widget(doc.CreateView(nullptr));
    auto* view = static_cast<CViewLinkTableEditor*>(widget.get());
    widget->resize(800, 400);
    doc.SetOnline(1);
    std::vector<std::int64_t> posted;
    // Each message is flattened to three numbers, so a list of three is exactly one message and an
    // empty list means nothing was sent.
    doc.postToMainFrame = [&](std::uint32_t msg, std::uint64_t w, std::int64_t l) {
        posted.push_back(static_cast<std::int64_t>(msg));
        posted.push_back(static_cast<std::int64_t>(w));
        posted.push_back(l);
    };
    int half = 0;
    ASSERT_EQ(doc.SetEntryTexts({0, 3}, "01", "D010", half), 0); // a source with no destination
    {
        platform::ScopedScriptedPrompt prompt;
        doc.WriteToPlc();
        EXPECT_TRUE(prompt->Shown().empty()) << "the cursor alone shows the cell at fault";
        EXPECT_TRUE(posted.empty());
        EXPECT_EQ(view->GetCursorPos(), (LinkCell{2, 3}));
        EXPECT_TRUE(doc.GetWordImage().empty());
    }
    ASSERT_EQ(doc.SetEntryTexts({4, 4}, "02", "B000", half), 0); // a destination with no source
    ASSERT_EQ(doc.SetEntryTexts({2, 3}, "02", "B000", half), 0);
    {
        platform::ScopedScriptedPrompt prompt;
        doc.WriteToPlc();
        EXPECT_TRUE(prompt->Shown().empty());
        EXPECT_EQ(view->GetCursorPos(), (LinkCell{0, 4}));
        EXPECT_TRUE(posted.empty());
    }
    doc.ClearEntry({4, 4});
    {
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdYes);
        doc.WriteToPlc();
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].stringId, str::kWriteToPlc);
        EXPECT_EQ(prompt->Shown()[0].defaultResult, platform::kIdNo);
        EXPECT_EQ(posted, (std::vector<std::int64_t>{0x1409, 2, 0}));
        EXPECT_EQ(doc.GetWordImage(), (std::vector<std::uint16_t>{0x01, 0x0020, 1, 0x02, 0x2000}));
    }
    // Closing the modified online window asks to write; Cancel is the default
    // and keeps the window.
    {
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdCancel);
        // False tells the caller to keep the window open, true that it may close.
        EXPECT_FALSE(doc.SaveModified());
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].defaultResult, platform::kIdCancel);
    }
    doc.SetModifiedFlag(false);
    platform::ScopedScriptedPrompt prompt;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompt->Shown().empty()) << "an unmodified online window closes without a question";
}

} // namespace
} // namespace korveld::tables::qt
