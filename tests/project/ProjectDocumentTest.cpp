#include "project/CDocProjectManager.h"

#include "ProjectTestSupport.h"
#include "platform/Prompt.h"
#include "project/ProjectFile.h"
#include "project/ProjectStrings.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace korveld::project {
namespace {

using platform::kIdCancel;
using platform::kIdNo;
using platform::kIdOk;
using platform::kIdYes;
using test::Add;
using test::AddAscii;
using test::ReadBytes;
using test::TempTree;
using test::WriteBytes;
using test::WriteText;
using Bytes = std::vector<std::uint8_t>;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

// The project of A.ksq, d.kdt and c.kcm with c.kcm's comment "note", as the
// archive writes it.
Bytes ThreeMemberKpj()
{
    Bytes b;
    Add(b, {0x03, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(b, "CDataProject");
    Add(b, {0x01, 0x00, 0x00, 0x00, 0x05});
    AddAscii(b, "A.ksq");
    Add(b, {0x00, 0x01, 0x80, 0x02, 0x00, 0x00, 0x00, 0x05});
    AddAscii(b, "d.kdt");
    Add(b, {0x00, 0x01, 0x80, 0x03, 0x00, 0x00, 0x00, 0x05});
    AddAscii(b, "c.kcm");
    Add(b, {0x04});
    AddAscii(b, "note");
    return b;
}

TEST(ProjectDocument, NewProjectCopiesItsMembersIntoKindFoldersOnSave)
{
    TempTree t;
    WriteText(t / "src/A.ksq", "ladder");
    WriteText(t / "src/d.kdt", "data");
    WriteText(t / "src/c.kcm", "");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    ASSERT_TRUE(doc.OnNewDocument());
    for (const char* f : {"A.ksq", "d.kdt", "c.kcm"})
        EXPECT_EQ(doc.AddChosenFile(t / "src/" + f), CDocProjectManager::AddResult::Added);
    EXPECT_TRUE(doc.IsChanged());
    doc.SelectFile("c.kcm");
    doc.SetSelectedLevel(2);
    doc.editComment = [](const std::string& name, const std::string& old) -> std::optional<std::string> {
        EXPECT_EQ(name, "c.kcm");
        EXPECT_EQ(old, "");
        return "note";
    };
    doc.OnEditComment();

    prompt->Answer(kIdOk); // make the project folder
    const std::string kpj = t / "line1.kpj";
    ASSERT_TRUE(doc.OnSaveDocument(kpj));
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Folder" + t / "line1" + "Make new folder\nOK?");
    EXPECT_EQ(ReadBytes(kpj), ThreeMemberKpj());
    EXPECT_EQ(ReadBytes(t / "line1/Ladder program/A.ksq"), (Bytes{'l', 'a', 'd', 'd', 'e', 'r'}));
    EXPECT_EQ(ReadBytes(t / "line1/Register data/d.kdt").size(), 4u);
    EXPECT_TRUE(FileExists(t / "line1/Comment/c.kcm"));
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_FALSE(doc.IsNew());
    EXPECT_EQ(doc.GetProjectName(), "line1");
    const auto& m = *doc.GetProjectArray()[0];
    EXPECT_TRUE(m.GetCopied());
    EXPECT_EQ(m.GetFolder(), t / "line1/Ladder program/");
    EXPECT_EQ(m.GetSourceFolder(), t / "src/");

    // Opening it again: every member lies in its kind folder.
    CDocProjectManager again;
    ASSERT_TRUE(again.OnOpenDocument(kpj));
    ASSERT_EQ(again.GetProjectArray().size(), 3u);
    EXPECT_EQ(again.GetProjectArray()[2]->GetComment(), "note");
    EXPECT_EQ(again.GetProjectArray()[1]->Path(), t / "line1/Register data/d.kdt");
    EXPECT_TRUE(again.GetProjectArray()[1]->GetCopied());

    // An empty project is 00 00 and still makes its folder.
    CDocProjectManager empty;
    empty.OnNewDocument();
    prompt->Answer(kIdOk);
    ASSERT_TRUE(empty.OnSaveDocument(t / "e.kpj"));
    EXPECT_EQ(ReadBytes(t / "e.kpj"), (Bytes{0x00, 0x00}));
    EXPECT_TRUE(FileExists(t / "e"));
}

TEST(ProjectDocument, AddRefusesOtherKindsDuplicatesAndUnusableNames)
{
    TempTree t;
    WriteText(t / "a/A.KSQ", "");
    WriteText(t / "b/A.KSQ", "");
    WriteText(t / "a/a.ksq", "");
    WriteText(t / "a/x.txt", "");
    WriteText(t / "a/b\tc.ksq", "");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    EXPECT_EQ(doc.AddChosenFile(t / "a/A.KSQ"), CDocProjectManager::AddResult::Added);
    EXPECT_EQ(doc.AddChosenFile(t / "a/a.ksq"), CDocProjectManager::AddResult::Added); // exact comparison
    EXPECT_EQ(doc.AddChosenFile(t / "b/A.KSQ"), CDocProjectManager::AddResult::Duplicate);
    EXPECT_EQ(prompt->Shown().back().text, t / "b/A.KSQ" + "\n\nThis file already exists.");
    EXPECT_EQ(doc.AddChosenFile(t / "a/b\tc.ksq"), CDocProjectManager::AddResult::Unusable);
    EXPECT_EQ(prompt->Shown().back().stringId, str::kUnusableName);

    // The dialog comes back, with the same filter index, after a kind it cannot take.
    std::vector<int> asked;
    std::vector<std::string> answers = {t / "a/x.txt", t / "a/x.txt"};
    doc.SetAddFilterIndex(4);
    doc.chooseFile = [&](int index) -> std::optional<std::string> {
        asked.push_back(index);
        if (answers.empty())
            return std::nullopt;
        auto a = answers.back();
        answers.pop_back();
        return a;
    };
    prompt->Clear();
    doc.OnEditAddToProject();
    EXPECT_EQ(asked, (std::vector<int>{4, 4, 4}));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kCannotRegister, str::kCannotRegister}));
    EXPECT_EQ(doc.GetProjectArray().size(), 2u);
    EXPECT_EQ(KindOfExtension(".Kld"), 1);
    EXPECT_EQ(KindOfExtension(".eio"), 8);
    EXPECT_EQ(KindOfExtension(".seq"), 10);
    EXPECT_EQ(CDocProjectManager::GetFilterIndexOfLabel("Address map"), 3);
    EXPECT_EQ(CDocProjectManager::GetFilterIndexOfLabel("nothing"), 11);
}

TEST(ProjectDocument, ForeignMemberNamesAreRefusedAndNothingOutsideIsTouched)
{
    TempTree t;
    WriteText(t / "outside/x", "keep");
    WriteText(t / "proj/p/Ladder program/ok.ksq", "k");
    WriteText(t / "proj/p.kpj", "");
    const auto before = test::Listing(t.Root());
    for (const std::string bad : {"../x", "/etc/passwd", "../../outside/x"}) {
        WriteBytes(t / "proj/p.kpj", WriteProjectFile({{1, "ok.ksq", ""}, {1, bad, "c"}}));
        platform::ScopedScriptedPrompt prompt;
        CDocProjectManager doc;
        EXPECT_FALSE(doc.OnOpenDocument(t / "proj/p.kpj")) << bad;
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].text, bad + "\nThis file name cannot be used in a project.");
        EXPECT_TRUE(doc.GetProjectArray().empty());
    }
    EXPECT_EQ(test::Listing(t.Root()), before);
    EXPECT_EQ(ReadBytes(t / "outside/x").size(), 4u);

    // A kind outside 1-9 refuses the file too.
    Bytes b = WriteProjectFile({{1, "ok.ksq", ""}});
    b[20] = 10;
    WriteBytes(t / "proj/k.kpj", b);
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    EXPECT_FALSE(doc.OnOpenDocument(t / "proj/k.kpj"));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kReadFailed}));
}

// OK to overwrite lets a copy take the place of what the project folder
// holds; a copy that still fails (a folder in the file's place) keeps its
// member at its source and holds up none of the members after it.
TEST(ProjectDocument, AFailedCopyKeepsTheMemberAtItsSource)
{
    TempTree t;
    WriteText(t / "src/A.ksq", "new");
    WriteText(t / "src/B.ksq", "b");
    WriteText(t / "src/C.ksq", "c");
    WriteText(t / "p/Ladder program/A.ksq", "in the way");
    std::filesystem::create_directories(t / "p/Ladder program/B.ksq");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    for (const char* f : {"A.ksq", "B.ksq", "C.ksq"})
        doc.AddChosenFile(t / "src/" + f);
    prompt->Answer(kIdOk); // the folder exists: overwrite
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kFolderExistsOverwrite, str::kCopyFailed}));
    EXPECT_EQ(prompt->Shown()[0].defaultResult, kIdCancel);
    EXPECT_EQ(prompt->Shown()[1].text, t / "src/B.ksq" + "\nCould not be copied into the project folder.");
    EXPECT_EQ(ReadBytes(t / "p/Ladder program/A.ksq"), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(ReadBytes(t / "p/Ladder program/C.ksq"), (Bytes{'c'}));
    const auto& members = doc.GetProjectArray();
    EXPECT_TRUE(members[0]->GetCopied());
    EXPECT_FALSE(members[1]->GetCopied());
    EXPECT_EQ(members[1]->GetFolder(), t / "src/");
    EXPECT_TRUE(members[2]->GetCopied());
    EXPECT_TRUE(doc.IsChanged());
    EXPECT_TRUE(doc.IsModified());

    // The next save finds the member where it was and copies it.
    std::filesystem::remove(t / "p/Ladder program/B.ksq");
    prompt->Clear();
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_EQ(ReadBytes(t / "p/Ladder program/B.ksq"), (Bytes{'b'}));
    EXPECT_TRUE(members[1]->GetCopied());
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_FALSE(doc.IsModified());
}

TEST(ProjectDocument, MissingMembersGoOnlyOnYesAndRemovedCopiesAreDeleted)
{
    TempTree t;
    WriteText(t / "src/A.ksq", "a");
    WriteText(t / "src/d.kdt", "d");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    doc.AddChosenFile(t / "src/A.ksq");
    doc.AddChosenFile(t / "src/d.kdt");
    prompt->Answer(kIdOk);
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));

    // Selecting a member whose copy is gone asks; the default is No.
    std::filesystem::remove(t / "p/Register data/d.kdt");
    prompt->Clear();
    prompt->Answer(kIdNo);
    EXPECT_EQ(doc.CheckSelectedFileExists("d.kdt"), 0);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, t / "p/Register data/d.kdt" + "Cannot find the file.\nDelete from project?");
    EXPECT_EQ(prompt->Shown()[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(prompt->Shown()[0].defaultResult, kIdNo);
    EXPECT_EQ(doc.GetProjectArray().size(), 2u);
    doc.SelectFile("d.kdt");
    EXPECT_EQ(doc.GetFileProperties()[CDocProjectManager::kPropSize], "Cannot find this file.");

    // At the save as well: No keeps it, Yes lets it go.
    prompt->Answer(kIdNo);
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    EXPECT_EQ(doc.GetProjectArray().size(), 2u);
    prompt->Answer(kIdYes);
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    ASSERT_EQ(doc.GetProjectArray().size(), 1u);
    EXPECT_FALSE(doc.HasFolderFor(2));
    EXPECT_FALSE(FileExists(t / "p/Register data")); // its empty kind folder goes

    // A removed copied member is deleted at the next save; one already gone counts as deleted.
    doc.RemoveFile("A.ksq");
    ASSERT_EQ(doc.RemovedFiles(), (std::vector<std::string>{t / "p/Ladder program/A.ksq"}));
    prompt->Clear();
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    EXPECT_FALSE(FileExists(t / "p/Ladder program/A.ksq"));
    EXPECT_TRUE(doc.RemovedFiles().empty());
    EXPECT_EQ(ReadBytes(t / "p.kpj"), (Bytes{0x00, 0x00}));
    EXPECT_TRUE(FileExists(t / "src/A.ksq"));
}

// A removed member's copy that cannot be deleted (a folder has its name) is
// kept for the next save; the copies listed after it are deleted all the same.
TEST(ProjectDocument, ACopyThatCannotBeDeletedHoldsUpNoneOfTheOthers)
{
    TempTree t;
    WriteText(t / "src/A.ksq", "a");
    WriteText(t / "src/B.ksq", "b");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    doc.AddChosenFile(t / "src/A.ksq");
    doc.AddChosenFile(t / "src/B.ksq");
    prompt->Answer(kIdOk);
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    doc.RemoveFile("A.ksq");
    doc.RemoveFile("B.ksq");
    std::filesystem::remove(t / "p/Ladder program/A.ksq");
    WriteText(t / "p/Ladder program/A.ksq/inside", "x");
    prompt->Clear();
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    EXPECT_FALSE(FileExists(t / "p/Ladder program/B.ksq"));
    EXPECT_EQ(doc.RemovedFiles(), (std::vector<std::string>{t / "p/Ladder program/A.ksq"}));
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST(ProjectDocument, FileInformationTexts)
{
    TempTree t;
    WriteText(t / "empty.kdt", "");
    WriteText(t / "five.kdt", "12345");
    EXPECT_EQ(CDataProject::GetSizeText(t / "empty.kdt"), "0 byte");
    EXPECT_EQ(CDataProject::GetSizeText(t / "five.kdt"), "5 byte");
    EXPECT_EQ(CDataProject::GetSizeText(t / "gone.kdt"), "Cannot find this file.");
    EXPECT_EQ(CDataProject::GetWrittenTimeText(t / "gone.kdt"), "Cannot find this file.");
    EXPECT_EQ(CDataProject::ProbeFile(t / "five.kdt/x"), 3); // ENOTDIR
    EXPECT_EQ(CDataProject::GetSizeText(t / std::string(5000, 'n')), "File path length exceeds specified range.");
    EXPECT_TRUE(FileExists(t.Root()));
    EXPECT_FALSE(FileExists(t / "gone.kdt"));

    const std::string written = CDataProject::GetWrittenTimeText(t / "five.kdt");
    ASSERT_EQ(written.size(), 17u) << written;
    EXPECT_EQ(written[2], '/');
    EXPECT_EQ(written[8], ' ');
    // Where the file system keeps a creation time it has the same form; else empty.
    const std::string created = CDataProject::GetCreatedTimeText(t / "five.kdt");
    EXPECT_TRUE(created.empty() || created.size() == 17u) << created;
}

TEST(ProjectDocument, SelectionTextsAndExportSlots)
{
    TempTree t;
    for (const char* f : {"B.KSQ", "a.ksq", "x.seq", "r.rio"})
        WriteText(t / "s/" + f, "");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    for (const char* f : {"B.KSQ", "a.ksq", "r.rio"})
        doc.AddChosenFile(t / "s/" + f);
    doc.SetSelectedLevel(1);
    doc.SelectFolder("Ladder program");
    EXPECT_EQ(doc.GetFolderProperties()[1], "Before project file is saved\nthis folder is not made.");
    EXPECT_TRUE(doc.OnUpdateFileExportToMemoryCard());
    EXPECT_EQ(doc.ExportSlots(), (std::array<int, 6>{1, -1, 2, -1, -1, -1}));
    prompt->Answer(kIdOk);
    ASSERT_TRUE(doc.OnSaveDocument(t / "w/line1.kpj") == false); // no folder w: the write fails
    EXPECT_EQ(prompt->ShownIds().back(), str::kSaveFailed);
    std::filesystem::create_directories(t / "w");
    prompt->Answer(kIdOk);
    ASSERT_TRUE(doc.OnSaveDocument(t / "w/line1.kpj"));
    EXPECT_EQ(doc.GetFolderProperties()[1], t / "w/line1/") << "the folder selected is made: told at once";
    doc.SelectFolder("Ladder program");
    EXPECT_EQ(doc.GetFolderProperties()[1], t / "w/line1/");
    doc.SelectRoot("line1");
    EXPECT_EQ(doc.GetFolderProperties()[1], t / "w/");
    doc.SelectFile("a.ksq");
    EXPECT_EQ(doc.GetFileProperties()[CDocProjectManager::kPropPath], t / "w/line1/Ladder program/");
    EXPECT_EQ(doc.GetFileProperties()[CDocProjectManager::kPropSize], "0 byte");
}

// A save that cannot write its file takes nothing of the new place: the
// next save to the project's own file is a plain save, its members where
// they are.
TEST(ProjectDocument, AFailedSaveAsKeepsTheProjectWhereItWas)
{
    TempTree t;
    WriteText(t / "src/A.ksq", "ladder");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.AddChosenFile(t / "src/A.ksq"), CDocProjectManager::AddResult::Added);
    prompt->Answer(kIdOk); // make the project folder
    const std::string kpj = t / "line1.kpj";
    ASSERT_TRUE(doc.OnSaveDocument(kpj));
    const std::size_t asked = prompt->Shown().size();

    ASSERT_FALSE(doc.OnSaveDocument(t / "none/line2.kpj")); // no folder: the write fails
    ASSERT_EQ(prompt->ShownIds().back(), str::kSaveFailed);
    EXPECT_EQ(doc.GetProjectName(), "line1");
    EXPECT_TRUE(doc.GetProjectArray()[0]->GetCopied());

    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(kpj));
    EXPECT_EQ(prompt->Shown().size(), asked + 1) << "no question of the folder it already has";
    EXPECT_EQ(doc.GetProjectArray()[0]->Path(), t / "line1/Ladder program/A.ksq");
    EXPECT_FALSE(doc.IsChanged());
}

// A save killed at any moment leaves the old project file whole: each kill
// lands somewhere in a child that saves over and over.
TEST(ProjectDocument, AKilledSaveLeavesTheOldFileWhole)
{
    TempTree t;
    const std::string kpj = t / "big.kpj";
    std::vector<ProjectRecord> old(20, ProjectRecord{2, "", std::string(30000, 'o')});
    for (std::size_t i = 0; i < old.size(); ++i) {
        old[i].fileName = "o" + std::to_string(i) + ".kdt";
        WriteText(t / "big/Register data/" + old[i].fileName, "");
    }
    const Bytes oldBytes = WriteProjectFile(old);
    WriteBytes(kpj, oldBytes);
    // 40,000 bytes of the longest comment's 32,767 characters: katakana MA.
    std::string newComment;
    for (int i = 0; i < 20000; ++i)
        newComment += "\x83\x7D";
    std::vector<ProjectRecord> neu = old;
    for (auto& r : neu)
        r.comment = newComment;
    const Bytes newBytes = WriteProjectFile(neu);

    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::SetPrompt(std::make_unique<platform::ScriptedPrompt>());
            CDocProjectManager doc;
            if (!doc.OnOpenDocument(kpj))
                ::_exit(3);
            for (auto& m : doc.GetProjectArray())
                m->SetComment(newComment);
            for (bool toNew = false;; toNew = !toNew) {
                (void)doc.OnSaveDocument(kpj);
                for (auto& m : doc.GetProjectArray())
                    m->SetComment(toNew ? newComment : std::string(30000, 'o'));
            }
        }
        ::usleep(static_cast<useconds_t>(20000 + round * 7000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const Bytes now = ReadBytes(kpj);
        EXPECT_TRUE(now == oldBytes || now == newBytes) << "round " << round << ": " << now.size() << " bytes";
        EXPECT_TRUE(ReadProjectFile(now).ok);
    }
}

// A member removed and then added back from the project's own kind folder
// keeps its file; a new file under a removed member's name takes the place
// of the old copy.
TEST(ProjectDocument, ASaveNeverDeletesAFileAMemberStillUses)
{
    TempTree t;
    WriteText(t / "src/A.ksq", "a");
    WriteText(t / "src/B.ksq", "old b");
    WriteText(t / "new/B.ksq", "new b");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    doc.AddChosenFile(t / "src/A.ksq");
    doc.AddChosenFile(t / "src/B.ksq");
    prompt->Answer(kIdOk);
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));

    doc.RemoveFile("A.ksq");
    EXPECT_EQ(doc.AddChosenFile(t / "p/Ladder program/A.ksq"), CDocProjectManager::AddResult::Added);
    doc.RemoveFile("B.ksq");
    EXPECT_EQ(doc.AddChosenFile(t / "new/B.ksq"), CDocProjectManager::AddResult::Added);
    ASSERT_EQ(doc.RemovedFiles().size(), 2u);
    prompt->Clear();
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_EQ(ReadBytes(t / "p/Ladder program/A.ksq"), (Bytes{'a'}));
    EXPECT_EQ(ReadBytes(t / "p/Ladder program/B.ksq"), (Bytes{'n', 'e', 'w', ' ', 'b'}));
    EXPECT_TRUE(doc.RemovedFiles().empty());
    for (const auto& m : doc.GetProjectArray()) {
        EXPECT_TRUE(m->GetCopied()) << m->GetFileName();
        EXPECT_EQ(m->GetFolder(), t / "p/Ladder program/");
    }
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(ReadBytes(t / "p.kpj"), WriteProjectFile({{1, "A.ksq", ""}, {1, "B.ksq", ""}}));
}

// A received project folder may carry links: a kind folder that is one, a
// dangling one where a member's copy would go, the project folder itself.
// The save tells the user and changes nothing outside the project folder.
TEST(ProjectDocument, TheFileWorkNeverFollowsALinkOutOfTheProjectFolder)
{
    namespace fs = std::filesystem;
    TempTree t;
    WriteText(t / "outside/A.ksq", "theirs");
    WriteText(t / "src/B.ksq", "my program");
    fs::create_directories(t / "p");
    fs::create_symlink(t / "outside", t / "p/Ladder program");
    WriteText(t / "p/Register data/d.kdt", "d");
    WriteBytes(t / "p.kpj", WriteProjectFile({{1, "A.ksq", ""}, {2, "d.kdt", ""}}));
    const auto outside = test::Listing(t / "outside");
    platform::ScopedScriptedPrompt prompt;
    {
        // The removed member's file lies behind the linked kind folder, and so
        // would the added member's copy: one box tells of the link.
        CDocProjectManager doc;
        ASSERT_TRUE(doc.OnOpenDocument(t / "p.kpj"));
        doc.RemoveFile("A.ksq");
        ASSERT_EQ(doc.AddChosenFile(t / "src/B.ksq"), CDocProjectManager::AddResult::Added);
        ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
        ASSERT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kLinkOutOfProject}));
        EXPECT_EQ(prompt->Shown()[0].text, t / "p/Ladder program" + Text(str::kLinkOutOfProject));
        EXPECT_EQ(test::Listing(t / "outside"), outside);
        EXPECT_EQ(ReadBytes(t / "outside/A.ksq").size(), 6u);
        EXPECT_TRUE(fs::is_symlink(t / "p/Ladder program"));
        EXPECT_FALSE(doc.GetProjectArray().back()->GetCopied());
        doc.RemoveFile("B.ksq");
        ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    }
    {
        // A dangling link where the added member's copy would go.
        fs::remove(t / "p/Ladder program");
        fs::create_directories(t / "p/Ladder program");
        fs::create_symlink(t / "outside/planted.ksq", t / "p/Ladder program/B.ksq");
        prompt->Clear();
        CDocProjectManager doc;
        ASSERT_TRUE(doc.OnOpenDocument(t / "p.kpj"));
        ASSERT_EQ(doc.AddChosenFile(t / "src/B.ksq"), CDocProjectManager::AddResult::Added);
        // The link holds up none of the members after it.
        WriteText(t / "src/e.kdt", "e");
        ASSERT_EQ(doc.AddChosenFile(t / "src/e.kdt"), CDocProjectManager::AddResult::Added);
        ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
        ASSERT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kLinkOutOfProject}));
        EXPECT_EQ(prompt->Shown()[0].text, t / "p/Ladder program/B.ksq" + Text(str::kLinkOutOfProject));
        EXPECT_EQ(test::Listing(t / "outside"), outside);
        const auto& b = *doc.GetProjectArray()[1];
        ASSERT_EQ(b.GetFileName(), "B.ksq");
        EXPECT_FALSE(b.GetCopied());
        EXPECT_EQ(b.GetFolder(), t / "src/");
        EXPECT_EQ(ReadBytes(t / "p/Register data/e.kdt"), (Bytes{'e'}));
        EXPECT_TRUE(doc.IsChanged());
    }
    {
        // The project folder itself a link: nothing is made behind it.
        fs::create_symlink(t / "outside", t / "q");
        prompt->Clear();
        prompt->Answer(kIdOk); // the folder exists: overwrite
        CDocProjectManager doc;
        doc.OnNewDocument();
        ASSERT_EQ(doc.AddChosenFile(t / "src/B.ksq"), CDocProjectManager::AddResult::Added);
        ASSERT_TRUE(doc.OnSaveDocument(t / "q.kpj"));
        EXPECT_EQ(prompt->ShownIds(),
                  (std::vector<std::uint32_t>{str::kFolderExistsOverwrite, str::kLinkOutOfProject}));
        EXPECT_EQ(test::Listing(t / "outside"), outside);
        EXPECT_TRUE(doc.IsChanged());
    }
}

// The memory card export copies no member that lies behind a link out of
// the project folder, and tells of the link once however many lie behind
// it; the others go.
TEST(ProjectDocument, TheExportLeavesAMemberBehindALinkOutOfTheProject)
{
    namespace fs = std::filesystem;
    TempTree t;
    WriteText(t / "outside/A.ksq", "theirs");
    fs::create_directories(t / "p");
    fs::create_symlink(t / "outside", t / "p/Ladder program");
    WriteText(t / "p/Register data/d.kdt", "d");
    WriteBytes(t / "p.kpj", WriteProjectFile({{1, "A.ksq", ""}, {2, "d.kdt", ""}}));
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    ASSERT_TRUE(doc.OnOpenDocument(t / "p.kpj"));
    std::vector<std::string> exported;
    doc.exportFiles = [&](const std::vector<std::string>& paths) {
        exported = paths;
        return true;
    };
    ASSERT_TRUE(doc.OnUpdateFileExportToMemoryCard());
    doc.OnFileExportToMemoryCard();
    EXPECT_EQ(exported, (std::vector<std::string>{t / "p/Register data/d.kdt"}));
    ASSERT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kLinkOutOfProject}));
    EXPECT_EQ(prompt->Shown()[0].text, t / "p/Ladder program" + Text(str::kLinkOutOfProject));

    // The project folder itself a link: both members lie behind it.
    fs::rename(t / "p", t / "outside/p");
    fs::create_symlink(t / "outside/p", t / "p");
    prompt->Clear();
    exported.clear();
    doc.OnFileExportToMemoryCard();
    EXPECT_TRUE(exported.empty());
    ASSERT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kLinkOutOfProject}));
    EXPECT_EQ(prompt->Shown()[0].text, t / "p" + Text(str::kLinkOutOfProject));
}

// The project file keeps member names in the code page; in memory and on
// disk they are the platform's names.
TEST(ProjectDocument, CodePageNamesInTheProjectFileFindTheirFiles)
{
    TempTree t;
    // 線1.ksq and ソ.kdt in CP932; the second byte of ソ is that of a backslash.
    Bytes kpj;
    Add(kpj, {0x02, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(kpj, "CDataProject");
    Add(kpj, {0x01, 0x00, 0x00, 0x00, 0x07, 0x90, 0xFC});
    AddAscii(kpj, "1.ksq");
    Add(kpj, {0x00, 0x01, 0x80, 0x02, 0x00, 0x00, 0x00, 0x06, 0x83, 0x5C});
    AddAscii(kpj, ".kdt");
    Add(kpj, {0x00});
    WriteBytes(t / "p.kpj", kpj);
    WriteText(t / "p/Ladder program/\xe7\xb7\x9a" "1.ksq", "l");
    WriteText(t / "p/Register data/\xe3\x82\xbd.kdt", "dd");
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    ASSERT_TRUE(doc.OnOpenDocument(t / "p.kpj"));
    ASSERT_EQ(doc.GetProjectArray().size(), 2u);
    EXPECT_EQ(doc.GetProjectArray()[0]->GetFileName(), "\xe7\xb7\x9a" "1.ksq");
    EXPECT_EQ(doc.GetProjectArray()[1]->GetFileName(), "\xe3\x82\xbd.kdt");
    EXPECT_EQ(doc.CheckSelectedFileExists("\xe7\xb7\x9a" "1.ksq"), 0);
    doc.SelectFile("\xe3\x82\xbd.kdt");
    EXPECT_EQ(doc.GetFileProperties()[CDocProjectManager::kPropSize], "2 byte");
    EXPECT_TRUE(prompt->Shown().empty());
    // Saved back byte for byte.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(t / "p.kpj"));
    EXPECT_EQ(ReadBytes(t / "p.kpj"), kpj);
    EXPECT_TRUE(prompt->Shown().empty());

    // A name the code page cannot hold is refused when it is added, saying why.
    WriteText(t / "src/F\xc3\xb6rderband.ksq", "");
    EXPECT_EQ(doc.AddChosenFile(t / "src/F\xc3\xb6rderband.ksq"), CDocProjectManager::AddResult::Unusable);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_NE(prompt->Shown()[0].text.find("\"\xc3\xb6\""), std::string::npos) << prompt->Shown()[0].text;
    EXPECT_EQ(doc.GetProjectArray().size(), 2u);

    // Bytes that are no text of the code page refuse the file.
    Bytes broken = kpj;
    broken[26] = 0x20; // 0x90 followed by a blank
    WriteBytes(t / "b.kpj", broken);
    prompt->Clear();
    CDocProjectManager other;
    EXPECT_FALSE(other.OnOpenDocument(t / "b.kpj"));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kUnusableName}));
}

// A project whose file name is as long as the file system allows (255 bytes)
// is saved like any other: nothing is added to the name on the way.
TEST(ProjectDocument, AProjectFileNamedAsLongAsAllowedIsSaved)
{
    TempTree t;
    WriteText(t / "src/A.ksq", "a");
    const std::string stem(251, 'p');
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    doc.AddChosenFile(t / "src/A.ksq");
    prompt->Answer(kIdOk);
    ASSERT_TRUE(doc.OnSaveDocument(t / (stem + ".kpj")));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kMakeNewFolder}));
    EXPECT_EQ(ReadBytes(t / (stem + ".kpj")), WriteProjectFile({{1, "A.ksq", ""}}));
    EXPECT_EQ(ReadBytes(t / (stem + "/Ladder program/A.ksq")), (Bytes{'a'}));
    // Saved again over itself.
    doc.GetProjectArray()[0]->SetComment("c");
    ASSERT_TRUE(doc.OnSaveDocument(t / (stem + ".kpj")));
    EXPECT_EQ(ReadBytes(t / (stem + ".kpj")), WriteProjectFile({{1, "A.ksq", "c"}}));
    EXPECT_EQ(test::Listing(t.Root()).size(), 6u); // src, src/A.ksq, the file, its folder, kind folder, copy
}

} // namespace
} // namespace korveld::project
