// The project window in the running shell, offscreen, driven by key and mouse
// events: a hand-assembled .kpj opened by its extension shows its tree, a
// double-click opens a member in its editor; a new project gets three files
// through the Add dialog and is saved through the Save as dialog, and the
// saved .kpj is compared with one written by hand.
#include "support/QtTestApp.h"
#include "../ProjectTestSupport.h"
#include "ladder/GoldenImage.h"

#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "project/ProjectFile.h"
#include "project/ProjectStrings.h"
#include "project/qt/CCfrmProjectManager.h"
#include "project/qt/CDlgAddToProject.h"
#include "project/qt/CDlgEditFileComment.h"
#include "platform/qt/CPlainTextLengthBound.h"
#include "project/qt/CProjectDocument.h"
#include "project/qt/CTreeViewProject.h"
#include "project/qt/CViewProjectManager.h"
#include "project/qt/ProjectCommands.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "platform/qt/CGridCtrl.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/CommentWindows.h"
#include "app/MemoryCardExport.h"
#include "app/qt/CFolderBrowse.h"
#include "support/state/ProcessState.h"
#include "support/PdfText.h"
#include "support/QtPump.h"
#include "support/MenuKeys.h"
#include "app/startup/AppSettings.h"

#include <map>
#include <set>
#include <functional>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMainWindow>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QScrollBar>
#include <QWheelEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QAction>
#include <QMenuBar>
#include <QMenu>
#include <QFile>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace korveld::project::qt {
namespace {

using test::Add;
using test::AddAscii;
using test::ReadBytes;
using test::WriteBytes;
using test::WriteText;
using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void ClickItem(CTreeViewProject* tree, QTreeWidgetItem* item, bool twice)
{
    const QPoint at = tree->visualItemRect(item).center();
    QWidget* vp = tree->viewport();
    Mouse(vp, QEvent::MouseButtonPress, at);
    Mouse(vp, QEvent::MouseButtonRelease, at);
    if (twice) {
        Mouse(vp, QEvent::MouseButtonDblClick, at);
        Mouse(vp, QEvent::MouseButtonRelease, at);
    }
    PumpPosted();
}

// Answers the file dialog that the next key opens with the path. It belongs
// to the main window, above which it must come.
void AnswerFileDialog(const std::string& path)
{
    QTimer::singleShot(0, [path] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->parentWidget() != nullptr && qobject_cast<QMainWindow*>(dlg->parentWidget()->window()))
            << dlg->objectName().toStdString();
        dlg->selectFile(QString::fromStdString(path));
        QMetaObject::invokeMethod(dlg, "accept");
    });
}

// Runs `fill` on the dialog of type D once it is shown modally.
template <class D>
void WhenShown(std::function<void(D&)> fill)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [fill, timer] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            fill(*d);
        }
    });
    timer->start();
}

std::vector<std::uint8_t> OneCircuitKsq()
{
    ladder::test::GoldenImage img;
    img.Code({0x8001, 0xC010, 0xFFFF});
    return img.Finish();
}

// Members A.ksq, d.kdt, c.kcm, no comments: 00 00 for no members, the first
// record naming the class, later ones 01 80.
Bytes HandKpj()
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
    Add(b, {0x00});
    return b;
}

class ProjectWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        korveld::testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        ::setenv("XDG_CONFIG_HOME", tree_.Root().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", tree_.Root().c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        editor::qt::RegisterLadderTemplates();
        tables::qt::RegisterCommentTemplates();
        RegisterProjectTemplate();
        app_ = std::make_unique<app::CKorveldApp>();
        SetProjectFileOpener([this](const std::string& p) {
            opened_.push_back(p);
            return app_->OpenFile(p);
        });
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1000, 700);
        app_->MainFrame()->show();
        PumpPosted();
    }
    void TearDown() override
    {
        if (app_ && app_->MainFrame()) {
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        SetProjectFileOpener({});
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        app::CommandLine() = app::CommandOptions{};
    }
    // The hand-written line1.kpj, its members in their kind folders (d.kdt
    // only `withRegisterData`), opened and shown.
    CProjectDocument* OpenLine1(bool withRegisterData = true)
    {
        const auto& t = tree_;
        WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
        if (withRegisterData)
            WriteText(t / "line1/Register data/d.kdt", "");
        WriteText(t / "line1/Comment/c.kcm", "cc");
        WriteBytes(t / "line1.kpj", HandKpj());
        auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
        if (doc != nullptr)
            Show(doc);
        return doc;
    }
    CTreeViewProject* Show(CProjectDocument* doc)
    {
        QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
        sub->resize(800, 500);
        app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
        doc->Tree()->setFocus();
        PumpPosted();
        return doc->Tree();
    }

    test::TempTree tree_;
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::vector<std::string> opened_;
};

TEST_F(ProjectWindow, OpensAHandWrittenProjectAndItsMembers)
{
    const auto& t = tree_;
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "line1/Register data/d.kdt", "");
    WriteText(t / "line1/Comment/c.kcm", "cc");
    WriteBytes(t / "line1.kpj", HandKpj());
    platform::ScopedScriptedPrompt prompt;
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    ASSERT_NE(tree->Root(), nullptr);
    EXPECT_EQ(tree->Root()->text(0), QStringLiteral("line1"));
    ASSERT_EQ(tree->Root()->childCount(), 3);
    EXPECT_EQ(tree->Root()->child(0)->text(0), QStringLiteral("Ladder program"));
    EXPECT_EQ(tree->Root()->child(1)->text(0), QStringLiteral("Register data"));
    EXPECT_EQ(tree->Root()->child(2)->text(0), QStringLiteral("Comment"));
    auto* splitter = doc->Tree()->parentWidget();
    ASSERT_NE(qobject_cast<QSplitter*>(splitter), nullptr);
    // Not maximised, the frame has shrunk to the pane's first scroll width.
    EXPECT_EQ(doc->Pane()->viewport()->width(), 300);

    // A click on c.kcm shows its properties; the pane frames its comment.
    ClickItem(tree, tree->Root()->child(2)->child(0), false);
    EXPECT_EQ(doc->Project().GetSelectedLevel(), 2);
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropSize], "2 byte");
    doc->Pane()->viewport()->repaint();
    EXPECT_TRUE(doc->Pane()->CommentBox().isValid());
    QImage shot = app_->MainFrame()->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(KORVELD_TEST_OUT) + "/project_tree.png")));
    EXPECT_TRUE(prompt->Shown().empty());

    // Double-clicks open the members: the ladder program in the ladder editor.
    ClickItem(tree, tree->Root()->child(1)->child(0), true);
    ClickItem(tree, tree->Root()->child(0)->child(0), true);
    ASSERT_EQ(opened_, (std::vector<std::string>{t / "line1/Register data/d.kdt", t / "line1/Ladder program/A.ksq"}));
    QMdiSubWindow* active = app_->MainFrame()->MdiArea()->subWindowList().back();
    ASSERT_NE(active, nullptr);
    EXPECT_NE(qobject_cast<editor::qt::CViewLadder*>(active->widget()), nullptr);

    // With the ladder editor open, File > Save still reaches the project
    // when its window is the active one.
    QMdiSubWindow* projectWindow = app_->MainFrame()->MdiArea()->subWindowList().front();
    app_->MainFrame()->MdiArea()->setActiveSubWindow(projectWindow);
    PumpPosted();
    doc->Project().SetModifiedFlag(true);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kFileSave));
    EXPECT_FALSE(doc->Project().IsModified());
    EXPECT_EQ(ReadBytes(t / "line1.kpj"), HandKpj());
}

// An opened project's members stand in their folders by name, as the
// control sorts them one by one: of two of one name the later first; each
// node keeps its member's index.
TEST_F(ProjectWindow, AnOpenedProjectsMembersStandSortedInTheirFolders)
{
    const auto& t = tree_;
    Bytes b;
    Add(b, {0x05, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(b, "CDataProject");
    const std::pair<int, std::string> members[] = {{1, "b.ksq"}, {1, "a.ksq"}, {2, "c.kdt"}, {1, "a.ksq"}, {1, "B.kld"}};
    for (std::size_t i = 0; i < std::size(members); ++i) {
        if (i > 0)
            Add(b, {0x01, 0x80});
        Add(b, {members[i].first, 0x00, 0x00, 0x00, static_cast<int>(members[i].second.size())});
        AddAscii(b, members[i].second);
        Add(b, {0x00});
    }
    WriteBytes(t / "sorted.kpj", b);
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "sorted.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    ASSERT_EQ(tree->Root()->childCount(), 2);
    std::vector<std::pair<std::string, int>> shown;
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < tree->Root()->child(f)->childCount(); ++i) {
            const QTreeWidgetItem* node = tree->Root()->child(f)->child(i);
            shown.emplace_back(node->text(0).toStdString(), node->data(0, Qt::UserRole).toInt());
        }
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, int>>{
                         {"B.kld", 4}, {"a.ksq", 3}, {"a.ksq", 1}, {"b.ksq", 0}, {"c.kdt", 2}}));
}

TEST_F(ProjectWindow, AddsFilesByKeyAndSavesThemIntoTheProjectFolder)
{
    const auto& t = tree_;
    WriteBytes(t / "src/A.ksq", OneCircuitKsq());
    WriteText(t / "src/d.kdt", "dd");
    WriteText(t / "src/c.kcm", "");
    const app::CDocTemplate* tmpl = nullptr;
    for (const auto& tp : app_->Templates())
        if (tp.resourceId == 132)
            tmpl = &tp;
    ASSERT_NE(tmpl, nullptr);
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenNew(*tmpl));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    for (const char* f : {"A.ksq", "d.kdt", "c.kcm"}) {
        AnswerFileDialog(t / "src/" + f);
        SendKey(tree, Qt::Key_Insert);
        PumpPosted();
    }
    ASSERT_EQ(doc->Project().GetProjectArray().size(), 3u);
    ASSERT_EQ(tree->Root()->childCount(), 3);

    // Enter on a file of a changed project asks to save first; the save goes
    // through Save as and asks to make the folder.
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdOk); // save first
    prompt->Answer(platform::kIdOk); // make the folder
    tree->setCurrentItem(tree->Root()->child(0)->child(0));
    AnswerFileDialog(t / "line2.kpj");
    SendKey(tree, Qt::Key_Return);
    PumpPosted();
    ASSERT_GE(prompt->Shown().size(), 2u);
    EXPECT_EQ(ReadBytes(t / "line2.kpj"), HandKpj());
    EXPECT_EQ(ReadBytes(t / "line2/Ladder program/A.ksq"), OneCircuitKsq());
    EXPECT_EQ(ReadBytes(t / "line2/Register data/d.kdt").size(), 2u);
    EXPECT_TRUE(FileExists(t / "line2/Comment/c.kcm"));
    EXPECT_EQ(tree->Root()->text(0), QStringLiteral("line2"));
    ASSERT_EQ(opened_, (std::vector<std::string>{t / "line2/Ladder program/A.ksq"}));
    // The pane tells at once where the member lies now.
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropPath], t / "line2/Ladder program/");

    // Delete asks with Cancel as the default; OK takes the member and its folder node.
    prompt->Clear();
    prompt->Answer(platform::kIdOk);
    tree->setCurrentItem(tree->Root()->child(1)->child(0));
    SendKey(tree, Qt::Key_Delete);
    PumpPosted();
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "d.kdtDelete from project. OK?");
    EXPECT_EQ(prompt->Shown()[0].defaultResult, platform::kIdCancel);
    EXPECT_EQ(tree->Root()->childCount(), 2);
    EXPECT_EQ(doc->Project().RemovedFiles(), (std::vector<std::string>{t / "line2/Register data/d.kdt"}));
}

// A received project whose kind folder is a link to a folder outside: the
// member behind it is not read for the pane, its editor is not started, and
// an editor started while the folder was real saves nothing through the link
// that took its place. The message is the project save's.
TEST_F(ProjectWindow, AMemberBehindALinkOutOfTheProjectIsNeitherShownOpenedNorSaved)
{
    namespace fs = std::filesystem;
    const auto& t = tree_;
    const Bytes kcm{4, 'X', '0', '1', '0', 5, 'S', 't', 'a', 'r', 't', 4, 'X', '0', '0', '1', 4, 'S', 't', 'o', 'p'};
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "line1/Register data/d.kdt", "");
    WriteBytes(t / "outside/c.kcm", kcm);
    fs::create_symlink(t / "outside", t / "line1/Comment");
    WriteBytes(t / "line1.kpj", HandKpj());
    struct stat before{};
    ASSERT_EQ(::stat((t / "outside/c.kcm").c_str(), &before), 0);
    const auto outside = test::Listing(t / "outside");
    const auto untouched = [&](const char* when) {
        struct stat now{};
        ASSERT_EQ(::stat((t / "outside/c.kcm").c_str(), &now), 0) << when;
        EXPECT_EQ(now.st_ino, before.st_ino) << when;
        EXPECT_EQ(ReadBytes(t / "outside/c.kcm"), kcm) << when;
        EXPECT_EQ(test::Listing(t / "outside"), outside) << when;
    };
    const std::string told = t / "line1/Comment" + std::string(res::LoadString(str::kLinkOutOfProject));

    platform::ScopedScriptedPrompt prompt;
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    QTreeWidgetItem* member = tree->Root()->child(2)->child(0);
    ASSERT_EQ(member->text(0), QStringLiteral("c.kcm"));
    ClickItem(tree, member, false);
    ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLinkOutOfProject}) << "the click";
    EXPECT_EQ(prompt->Shown()[0].text, told);
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropSize], "");
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropWritten], "");
    prompt->Clear();
    SendKey(tree, Qt::Key_Return);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLinkOutOfProject}) << "Enter";
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 1);

    // The folder real when the editor starts, a link again when it saves.
    fs::remove(t / "line1/Comment");
    WriteBytes(t / "line1/Comment/c.kcm", kcm);
    prompt->Clear();
    tree->setFocus();
    SendKey(tree, Qt::Key_Return);
    PumpPosted();
    EXPECT_TRUE(prompt->Shown().empty());
    ASSERT_EQ(opened_, std::vector<std::string>{t / "line1/Comment/c.kcm"});
    auto* comment = dynamic_cast<tables::qt::CDocCommentEditor*>(
        qobject_cast<app::CChildFrame*>(app_->MainFrame()->MdiArea()->activeSubWindow())->Document());
    ASSERT_NE(comment, nullptr);
    fs::rename(t / "line1/Comment", t / "kept");
    fs::create_symlink(t / "outside", t / "line1/Comment");
    platform::CGridCtrl& grid = comment->View()->Grid();
    grid.setFocus();
    SendKey(&grid, Qt::Key_S, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLinkOutOfProject}) << "Ctrl+S";
    if (!prompt->Shown().empty())
        EXPECT_EQ(prompt->Shown()[0].text, told);
    untouched("after the editor's save");
    // Save as to the same name goes through the link just as well.
    prompt->Clear();
    comment->chooseSaveFile = [&](const std::string&) { return std::optional<std::string>(t / "line1/Comment/c.kcm"); };
    EXPECT_FALSE(comment->OnFileSaveAs());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLinkOutOfProject}) << "Save as";
    untouched("after Save as");
}

// A save that drops a missing member builds the tree again; what the save
// has asked and found is said once: a missing member the user kept is not
// asked about again (nor dropped), and two members behind one link out of
// the project bring no box of their own.
TEST_F(ProjectWindow, ASaveThatBuildsTheTreeAgainAsksAndTellsEachThingOnce)
{
    namespace fs = std::filesystem;
    const auto& t = tree_;
    // A.ksq, d.kdt and g.kdt (both missing), c.kcm and e.kcm, no comments.
    Bytes kpj;
    Add(kpj, {0x05, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(kpj, "CDataProject");
    const std::pair<int, const char*> members[] = {{1, "A.ksq"}, {2, "d.kdt"}, {2, "g.kdt"}, {3, "c.kcm"}, {3, "e.kcm"}};
    for (std::size_t i = 0; i < std::size(members); ++i) {
        if (i > 0)
            Add(kpj, {0x01, 0x80});
        Add(kpj, {members[i].first, 0x00, 0x00, 0x00, 0x05});
        AddAscii(kpj, members[i].second);
        Add(kpj, {0x00});
    }
    WriteBytes(t / "line1.kpj", kpj);
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "outside/c.kcm", "cc");
    WriteText(t / "outside/e.kcm", "ee");
    fs::create_symlink(t / "outside", t / "line1/Comment");

    platform::ScopedScriptedPrompt prompt;
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    ASSERT_TRUE(prompt->Shown().empty());
    doc->Project().SetModifiedFlag(true);
    prompt->Answer(platform::kIdYes); // d.kdt goes
    prompt->Answer(platform::kIdNo);  // g.kdt stays
    SendKey(tree, Qt::Key_S, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kCannotFindDelete, str::kCannotFindDelete}));
    std::vector<std::string> names;
    for (const auto& m : doc->Project().GetProjectArray())
        names.push_back(m->GetFileName());
    EXPECT_EQ(names, (std::vector<std::string>{"A.ksq", "g.kdt", "c.kcm", "e.kcm"}));
}

// The project manager tool bar: its buttons in order, shown when the window
// is activated and hiding the other editors' bars, toggled from the View
// menu's command and remembered; a button runs its command on the selection.
TEST_F(ProjectWindow, ToolBarFollowsTheWindowAndRunsTheProjectCommands)
{
    const auto& t = tree_;
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "line1/Register data/d.kdt", "");
    WriteText(t / "line1/Comment/c.kcm", "cc");
    WriteBytes(t / "line1.kpj", HandKpj());
    platform::ScopedScriptedPrompt prompt;
    app::CMfrmKorveld* f = app_->MainFrame();
    f->ShowToolBar(139, true); // a register editor's bar left over
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    QToolBar* bar = f->GetToolBar(kProjectToolBar);
    ASSERT_NE(bar, f->GetToolBar(0));
    EXPECT_TRUE(f->IsToolBarVisible(kProjectToolBar));
    EXPECT_FALSE(f->IsToolBarVisible(139));

    std::vector<std::uint32_t> order;
    for (QAction* a : bar->actions()) {
        order.push_back(a->isSeparator() ? 0u : a->objectName().mid(13).toUInt());
        if (!a->isSeparator())
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    EXPECT_EQ(order, (std::vector<std::uint32_t>{cmd::kFileSave, 0, cmd::kFilePrint, cmd::kFilePrintPreview, 0,
                                                 cmd::kAddToProject, cmd::kDeleteFromProject, 0, cmd::kEditComment,
                                                 0, cmd::kStartEditor}));
    QImage shot = f->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(KORVELD_TEST_OUT) + "/project_toolbar.png")));

    // A click on the Delete button asks about the selected file (Cancel).
    tree->setCurrentItem(tree->Root()->child(1)->child(0));
    auto* del = qobject_cast<QToolButton*>(bar->widgetForAction(bar->actions()[6]));
    ASSERT_NE(del, nullptr);
    prompt->Answer(platform::kIdCancel);
    const QPoint mid = del->rect().center();
    Mouse(del, QEvent::MouseButtonPress, mid);
    Mouse(del, QEvent::MouseButtonRelease, mid);
    PumpPosted();
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "d.kdtDelete from project. OK?");
    EXPECT_EQ(doc->Project().GetProjectArray().size(), 3u);
    // On the root the file commands are off and do nothing.
    prompt->Clear();
    tree->setCurrentItem(tree->Root());
    EXPECT_FALSE(f->RunCommand(cmd::kDeleteFromProject) && !prompt->Shown().empty());
    EXPECT_TRUE(prompt->Shown().empty());
    auto [run, update] = f->Handler(cmd::kStartEditor);
    ASSERT_TRUE(update);
    EXPECT_FALSE(update().enabled);
    EXPECT_FALSE(bar->actions()[6]->isEnabled()) << "the Delete button follows the selection";
    EXPECT_TRUE(bar->actions()[5]->isEnabled());

    // View > Tool bar > Project manager hides it and remembers that; a later
    // activation leaves it hidden; the second toggle brings it back.
    auto [toggle, check] = f->Handler(cmd::kViewToolBarProject);
    ASSERT_TRUE(check);
    EXPECT_TRUE(check().checked.value_or(false));
    ASSERT_TRUE(f->RunCommand(cmd::kViewToolBarProject));
    EXPECT_FALSE(f->IsToolBarVisible(kProjectToolBar));
    EXPECT_EQ(f->ToolBarWanted(kProjectToolBar), 0);
    EXPECT_FALSE(check().checked.value_or(true));
    auto* other = dynamic_cast<CProjectDocument*>(app_->OpenNew(*[&] {
        for (const auto& tp : app_->Templates())
            if (tp.resourceId == 132)
                return &tp;
        return static_cast<const app::CDocTemplate*>(nullptr);
    }()));
    ASSERT_NE(other, nullptr);
    Show(other);
    EXPECT_FALSE(f->IsToolBarVisible(kProjectToolBar));
    ASSERT_TRUE(f->RunCommand(cmd::kViewToolBarProject));
    EXPECT_TRUE(f->IsToolBarVisible(kProjectToolBar));
    EXPECT_EQ(f->ToolBarWanted(kProjectToolBar), 1);

    // Focus that moves into the bar hides it and forgets it.
    other->Tree()->setFocus();
    PumpPosted();
    auto* save = bar->widgetForAction(bar->actions()[0]);
    save->setFocusPolicy(Qt::StrongFocus);
    save->setFocus();
    PumpPosted();
    EXPECT_FALSE(f->IsToolBarVisible(kProjectToolBar));
    EXPECT_EQ(f->ToolBarWanted(kProjectToolBar), 0);
    f->ToolBarWanted(kProjectToolBar) = 1;
}

// The pane's hint: the pointer over the comment box puts it on status pane 0,
// elsewhere the pane shows its idle text.
TEST_F(ProjectWindow, CommentBoxHintGoesToTheFirstStatusPane)
{
    const auto& t = tree_;
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "line1/Register data/d.kdt", "");
    WriteText(t / "line1/Comment/c.kcm", "cc");
    WriteBytes(t / "line1.kpj", HandKpj());
    platform::ScopedScriptedPrompt prompt;
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    app::CMfrmKorveld* f = app_->MainFrame();
    const std::string idle = f->GetStatusText(0);
    ClickItem(tree, tree->Root()->child(2)->child(0), false);
    CViewProjectManager* pane = doc->Pane();
    pane->viewport()->repaint();
    const QRect box = pane->CommentBox();
    ASSERT_TRUE(box.isValid());
    auto move = [pane](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), pane->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &e);
    };
    move(box.center());
    EXPECT_EQ(f->GetStatusText(0), "Double-click to start file comment editor");
    EXPECT_TRUE(pane->statusTip().isEmpty());
    move(box.topLeft()); // the frame itself counts
    EXPECT_EQ(f->GetStatusText(0), "Double-click to start file comment editor");
    move(QPoint(2, 2));
    EXPECT_EQ(f->GetStatusText(0), idle);
    // Over the root the pane leaves the status bar alone.
    move(box.center());
    tree->setCurrentItem(tree->Root());
    PumpPosted();
    move(QPoint(2, 2));
    EXPECT_EQ(f->GetStatusText(0), "Double-click to start file comment editor");
}

// The tree's own pictures: a pair per file kind and per folder state, none
// of them the style's; the selected picture differs from the normal one.
TEST_F(ProjectWindow, TreeShowsItsOwnPicturesByFolderAndKind)
{
    const auto& t = tree_;
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "line1/Register data/d.kdt", "");
    WriteText(t / "line1/Comment/c.kcm", "cc");
    WriteBytes(t / "line1.kpj", HandKpj());
    platform::ScopedScriptedPrompt prompt;
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    auto image = [](const QIcon& icon, QIcon::Mode mode = QIcon::Normal) {
        return icon.pixmap(QSize(16, 16), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    QTreeWidgetItem* root = tree->Root();
    const QImage open = image(root->icon(0));
    EXPECT_EQ(open, image(root->child(0)->icon(0))) << "an expanded folder shows the open folder";
    EXPECT_NE(open, image(tree->style()->standardIcon(QStyle::SP_DirOpenIcon)));
    root->child(0)->setExpanded(false);
    PumpPosted();
    const QImage closed = image(root->child(0)->icon(0));
    EXPECT_NE(closed, open);
    EXPECT_NE(closed, image(tree->style()->standardIcon(QStyle::SP_DirClosedIcon)));
    const QImage ksq = image(root->child(0)->child(0)->icon(0));
    const QImage kdt = image(root->child(1)->child(0)->icon(0));
    const QImage kcm = image(root->child(2)->child(0)->icon(0));
    EXPECT_NE(ksq, kdt);
    EXPECT_NE(kdt, kcm);
    EXPECT_NE(ksq, kcm);
    EXPECT_NE(ksq, image(tree->style()->standardIcon(QStyle::SP_FileIcon)));
    EXPECT_NE(ksq, image(root->child(0)->child(0)->icon(0), QIcon::Selected));
    root->child(0)->setExpanded(true);
    ClickItem(tree, root->child(0)->child(0), false);
    QImage shot = app_->MainFrame()->grab().toImage();
    ASSERT_TRUE(shot.save(QString::fromStdString(std::string(KORVELD_TEST_OUT) + "/project_pictures.png")));
}

// File > Export to memory card of a project: the folder chooser comes with
// its title; cancelled there, nothing is asked, copied or remembered.
TEST_F(ProjectWindow, ExportStopsAtTheChooserOrCopiesIntoThePlcFolderOfTheChosenFolder)
{
    const auto& t = tree_;
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "line1/Register data/d.kdt", "");
    WriteText(t / "line1/Comment/c.kcm", "cc");
    WriteBytes(t / "line1.kpj", HandKpj());
    platform::ScopedScriptedPrompt prompt;
    app::CFolderBrowse::SetChooser({});
    app::MemoryCardFolder().clear();
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    Show(doc);
    QString title;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = true;
        title = dlg->windowTitle();
        SendKey(dlg, Qt::Key_Escape);
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kExportToMemoryCard));
    PumpPosted();
    EXPECT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("Please select memory card drive."));
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_TRUE(app::MemoryCardFolder().empty());

    // The folder chosen is the card: the PLC folder is asked for there (No
    // ends the export without a copy), then made, and the members go in;
    // nothing is written anywhere else.
    const std::string card = t / "card";
    std::filesystem::create_directories(card);
    app::CFolderBrowse::SetChooser([card](QWidget*, const std::string&, const std::string&) { return card; });
    prompt->Answer(platform::kIdNo);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kExportToMemoryCard));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{62645});
    EXPECT_EQ(app::MemoryCardFolder(), app::MemoryCardDriveOf(card));
    EXPECT_TRUE(test::Listing(card).empty());
    const auto around = test::Listing(t.Root());
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kExportToMemoryCard));
    app::CFolderBrowse::SetChooser({});
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{62645, 62648}));
    EXPECT_EQ(ReadBytes(card + "/PLC/PLC.ksq"), OneCircuitKsq());
    EXPECT_TRUE(std::filesystem::is_regular_file(card + "/PLC/PLC.kdt"));
    auto after = test::Listing(t.Root());
    std::erase_if(after, [&](const std::string& e) { return e.starts_with(card + "/"); });
    EXPECT_EQ(after, around) << "nothing written outside the card";
    app::MemoryCardFolder().clear();
}

// The file list as a PDF: A4 at 300 dots an inch is 2480 x 3508 dots and a
// millimetre 11.811 of them. Without the header the margins leave the body
// 59..3449, 3390 dots high. The print font is 64 dots; with its line
// spacing a row (text height + 40) is between 104 and 136 dots, so 24 to 32
// rows fit a page. 7 members in 2 kinds make 1 + 2 + 7 x 6 = 45 rows: 2 pages
// whatever the row height in that range (45 / 32 and 45 / 24 both round up
// to 2).
TEST_F(ProjectWindow, PrintsTheFileListAsAPdfOfTwoPages)
{
    const auto& t = tree_;
    std::vector<ProjectRecord> records;
    for (int i = 0; i < 7; ++i) {
        const char* ext = i < 4 ? ".ksq" : ".kdt";
        const int kind = i < 4 ? 1 : 2;
        records.push_back({kind, "m" + std::to_string(i) + ext, i == 0 ? "first\r\nsecond" : ""});
        WriteText(t / "p/" + CDocProjectManager::GetKindLabel(kind) + "/" + records.back().fileName, "abc");
    }
    WriteBytes(t / "p.kpj", WriteProjectFile(records));
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "p.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);

    const plcdef::PrintSettings kept = plcdef::GetPrintSettings();
    plcdef::GetPrintSettings().printFileName = false;
    plcdef::GetPrintSettings().printPageNumber = false;
    const std::string pdf = std::string(KORVELD_TEST_OUT) + "/project_file_list.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(QString::fromStdString(pdf));
    const auto layout = tree->OnPreparePrinting(printer);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->body.top, 59);
    EXPECT_EQ(layout->body.bottom, 3449);
    ASSERT_GE(layout->textHeight, 64);
    ASSERT_LE(layout->textHeight, 96);
    EXPECT_EQ(layout->lastPage, 2);
    ASSERT_TRUE(tree->PrintFileList(printer));
    plcdef::GetPrintSettings() = kept;

    QFile f(QString::fromStdString(pdf));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 2)
        << bytes.left(2000).toStdString();

    // A page too small for 2 rows is refused with a message.
    platform::ScopedScriptedPrompt prompt;
    QPrinter tiny(QPrinter::HighResolution);
    tiny.setResolution(300);
    tiny.setOutputFormat(QPrinter::PdfFormat);
    tiny.setOutputFileName(QString::fromStdString(std::string(KORVELD_TEST_OUT) + "/project_tiny.pdf"));
    tiny.setPageSize(QPageSize(QSizeF(40, 12), QPageSize::Millimeter));
    tiny.setPageMargins(QMarginsF(0, 0, 0, 0));
    EXPECT_FALSE(tree->PrintFileList(tiny));
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kPageTooSmall}));
}

// The project window's own menu bar: shown while it is active, every entry
// bound, the main menu's commands kept, and View > Tool bar > Project manager
// picked from it hides and shows bar 132.
TEST_F(ProjectWindow, ItsMenuBarCarriesItsCommandsAndKeepsTheMainMenus)
{
    const auto& t = tree_;
    WriteBytes(t / "line1/Ladder program/A.ksq", OneCircuitKsq());
    WriteText(t / "line1/Register data/d.kdt", "");
    WriteText(t / "line1/Comment/c.kcm", "cc");
    WriteBytes(t / "line1.kpj", HandKpj());
    platform::ScopedScriptedPrompt prompt;
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    Show(doc);
    app::CMfrmKorveld* f = app_->MainFrame();
    ASSERT_EQ(f->ShownMenu().data(), res::ProjectMenu().data());
    std::map<std::uint32_t, QAction*> shown;
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* a : m->actions())
            if (a->menu() != nullptr)
                collect(a->menu());
            else if (a->data().toUInt() != 0)
                shown[a->data().toUInt()] = a;
    };
    for (QAction* top : f->menuBar()->actions())
        if (top->menu() != nullptr)
            collect(top->menu());
    std::set<std::uint32_t> main;
    for (const auto& e : res::MainMenu())
        if (e.command != 0) {
            main.insert(e.command);
            EXPECT_EQ(shown.count(e.command), 1u) << "main menu command " << e.command;
        }
    for (const auto& e : res::ProjectMenu())
        if (e.command != 0) {
            EXPECT_EQ(shown.count(e.command), 1u) << e.command;
            if (main.count(e.command) == 0)
                EXPECT_TRUE(static_cast<bool>(f->Handler(e.command).first)) << "no handler " << e.command;
        }
    const bool before = f->IsToolBarVisible(132);
    f->UpdateCommandUi();
    ASSERT_TRUE(shown.at(cmd::kViewToolBarProject)->isEnabled());
    shown.at(cmd::kViewToolBarProject)->trigger();
    PumpPosted();
    EXPECT_NE(f->IsToolBarVisible(132), before);
    shown.at(cmd::kViewToolBarProject)->trigger();
    PumpPosted();
    EXPECT_EQ(f->IsToolBarVisible(132), before);
    f->MdiArea()->closeAllSubWindows();
    PumpPosted();
    EXPECT_EQ(f->ShownMenu().data(), res::MainMenu().data());
}

// Every key the project window's menu bar carries, pressed in its tree: its
// own item's command runs while that is enabled and nothing while it is
// greyed. Unconnected, STOP (Ctrl+Shift+S) is greyed, and its key is no
// Save of the project: the changed project stays unsaved.
TEST_F(ProjectWindow, EachKeyOfItsMenuRunsOnlyItsOwnItemsCommand)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    doc->Project().SetModifiedFlag(true);
    const auto found = testsupport::ExpectEachMenuKeyRunsItsOwnItem(*app_->MainFrame(), [doc] { return doc->Tree(); });
    EXPECT_EQ(found.disabled.count(res::cmd::kOpStop), 1u);
    EXPECT_EQ(found.enabled.count(res::cmd::kFileSave), 1u);
    EXPECT_TRUE(doc->Project().IsModified()) << "a key saved the project";
    EXPECT_TRUE(prompt->Shown().empty());
    doc->Project().SetModifiedFlag(false);
}

// A member whose name goes beyond ASCII: shown in the tree as it is named,
// its comment typed in the comment dialog (one the code page cannot hold is
// refused, saying why), opened in its editor, deleted, and kept in the
// project file in the code page.
TEST_F(ProjectWindow, NamesBeyondAsciiAreShownOpenedDeletedAndSavedInTheCodePage)
{
    const auto& t = tree_;
    const std::string name = "\xe7\xb7\x9a" "1.ksq"; // the line's first ladder program
    WriteBytes(t / ("src/" + name), OneCircuitKsq());
    const app::CDocTemplate* tmpl = nullptr;
    for (const auto& tp : app_->Templates())
        if (tp.resourceId == 132)
            tmpl = &tp;
    ASSERT_NE(tmpl, nullptr);
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenNew(*tmpl));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    platform::ScopedScriptedPrompt prompt;
    AnswerFileDialog(t / ("src/" + name));
    SendKey(tree, Qt::Key_Insert);
    PumpPosted();
    ASSERT_EQ(tree->Root()->childCount(), 1);
    ASSERT_EQ(tree->Root()->child(0)->childCount(), 1);
    QTreeWidgetItem* node = tree->Root()->child(0)->child(0);
    EXPECT_EQ(node->text(0), QString::fromUtf8("\xe7\xb7\x9a" "1.ksq"));
    tree->setCurrentItem(node);
    PumpPosted();
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropName], name);
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropSize],
              std::to_string(OneCircuitKsq().size()) + " byte");
    EXPECT_TRUE(prompt->Shown().empty());

    // Ctrl+E: a comment with a character the code page cannot hold keeps the
    // dialog open with a message; one it can hold is taken.
    bool stayedOpen = false;
    QWidget* owner = nullptr;
    WhenShown<CDlgEditFileComment>([&](CDlgEditFileComment& dlg) {
        owner = dlg.parentWidget();
        auto* edit = dlg.findChild<QPlainTextEdit*>(QStringLiteral("id1015"));
        QPushButton* ok = nullptr;
        for (auto* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK"))
                ok = b;
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(ok, nullptr);
        edit->setPlainText(QString::fromUtf8("F\xc3\xb6rderband"));
        QTest::mouseClick(ok, Qt::LeftButton);
        stayedOpen = dlg.isVisible();
        edit->setPlainText(QString::fromUtf8("\xe7\xb7\x9a"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::keyClick(tree, Qt::Key_E, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(owner, app_->MainFrame()) << "the dialog comes above the main window it belongs to";
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text,
              "The character \"\xc3\xb6\" cannot be stored: texts are kept in code page CP932.");
    ASSERT_EQ(doc->Project().GetProjectArray().size(), 1u);
    EXPECT_EQ(doc->Project().GetProjectArray()[0]->GetComment(), "\x90\xfc");

    // Enter saves first (Save as, make the folder) and opens the copy.
    prompt->Clear();
    tree->setCurrentItem(tree->Root()->child(0)->child(0));
    AnswerFileDialog(t / "p.kpj");
    SendKey(tree, Qt::Key_Return);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kSaveBeforeEditor, str::kMakeNewFolder}));
    ASSERT_EQ(opened_, (std::vector<std::string>{t / ("p/Ladder program/" + name)}));
    Bytes kpj;
    Add(kpj, {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(kpj, "CDataProject");
    Add(kpj, {0x01, 0x00, 0x00, 0x00, 0x07, 0x90, 0xFC});
    AddAscii(kpj, "1.ksq");
    Add(kpj, {0x02, 0x90, 0xFC});
    EXPECT_EQ(ReadBytes(t / "p.kpj"), kpj);

    // Delete takes the member; the next save drops it from the file and its copy.
    QMdiSubWindow* projectWindow = app_->MainFrame()->MdiArea()->subWindowList().front();
    app_->MainFrame()->MdiArea()->setActiveSubWindow(projectWindow);
    tree->setFocus();
    PumpPosted();
    ASSERT_NE(tree->Root(), nullptr);
    ASSERT_EQ(tree->Root()->childCount(), 1);
    tree->setCurrentItem(tree->Root()->child(0)->child(0));
    prompt->Clear();
    prompt->Answer(platform::kIdOk);
    SendKey(tree, Qt::Key_Delete);
    PumpPosted();
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, name + "Delete from project. OK?");
    EXPECT_TRUE(doc->Project().GetProjectArray().empty());
    EXPECT_EQ(tree->Root()->childCount(), 0);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kFileSave));
    EXPECT_EQ(ReadBytes(t / "p.kpj"), (Bytes{0x00, 0x00}));
    EXPECT_FALSE(FileExists(t / ("p/Ladder program/" + name)));
}

// A project file written with code-page names opens, and its member is found
// where its name says.
TEST_F(ProjectWindow, AHandMadeCodePageProjectFindsItsMember)
{
    const auto& t = tree_;
    const std::string name = "\xe7\xb7\x9a" "1.ksq";
    WriteBytes(t / ("line1/Ladder program/" + name), OneCircuitKsq());
    Bytes kpj;
    Add(kpj, {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(kpj, "CDataProject");
    Add(kpj, {0x01, 0x00, 0x00, 0x00, 0x07, 0x90, 0xFC});
    AddAscii(kpj, "1.ksq");
    Add(kpj, {0x00});
    WriteBytes(t / "line1.kpj", kpj);
    platform::ScopedScriptedPrompt prompt;
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    ASSERT_EQ(tree->Root()->childCount(), 1);
    QTreeWidgetItem* node = tree->Root()->child(0)->child(0);
    EXPECT_EQ(node->text(0), QString::fromUtf8("\xe7\xb7\x9a" "1.ksq"));
    ClickItem(tree, node, false);
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropSize],
              std::to_string(OneCircuitKsq().size()) + " byte");
    ClickItem(tree, tree->Root()->child(0)->child(0), true);
    EXPECT_EQ(opened_, (std::vector<std::string>{t / ("line1/Ladder program/" + name)}));
    EXPECT_TRUE(prompt->Shown().empty());
}

// The wheel walks the visible nodes: a turn towards the user to the next, a
// turn away to the one before, nothing past either end; a tilt sideways
// (no vertical turn) moves nothing and scrolls nothing.
TEST_F(ProjectWindow, OnlyTheVerticalWheelMovesTheSelection)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = doc->Tree();
    ASSERT_EQ(tree->currentItem(), tree->Root());
    const auto wheel = [&](QPoint turn) {
        QWidget* vp = tree->viewport();
        QWheelEvent e(QPointF(20, 20), vp->mapToGlobal(QPointF(20, 20)), QPoint(), turn, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &e);
        PumpPosted();
        return tree->currentItem() == nullptr ? QString() : tree->currentItem()->text(0);
    };
    struct Step {
        QPoint turn;
        const char* selected; // afterwards
    };
    const Step steps[] = {
        {{0, 120}, "line1"},          // nothing above the root
        {{0, -120}, "Ladder program"},
        {{0, -120}, "A.ksq"},
        {{120, 0}, "A.ksq"},           // tilted right
        {{-120, 0}, "A.ksq"},          // tilted left
        {{0, -120}, "Register data"},
        {{-120, 0}, "Register data"},
        {{0, 120}, "A.ksq"},
        {{0, -120}, "Register data"},
        {{0, -120}, "d.kdt"},
        {{0, -120}, "Comment"},
        {{0, -120}, "c.kcm"},
        {{0, -120}, "c.kcm"},          // nothing below the last
        {{120, 0}, "c.kcm"},
    };
    const int across = tree->horizontalScrollBar()->value();
    const int down = tree->verticalScrollBar()->value();
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.turn.x() << "," << s.turn.y() << " to " << s.selected);
        EXPECT_EQ(wheel(s.turn), QString::fromLatin1(s.selected));
        if (s.turn.y() == 0) {
            EXPECT_EQ(tree->horizontalScrollBar()->value(), across);
            EXPECT_EQ(tree->verticalScrollBar()->value(), down);
        }
    }
    // The pane follows the selection the wheel made.
    EXPECT_EQ(doc->Project().GetSelectedLevel(), 2);
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropName], "c.kcm");
    EXPECT_TRUE(prompt->Shown().empty());
}

// The pane scrolls by the wheel's vertical turn only: a tilt sideways leaves
// it where it is.
TEST_F(ProjectWindow, OnlyTheVerticalWheelScrollsThePane)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    std::string comment;
    for (int i = 0; i < 60; ++i)
        comment += "line\r\n";
    doc->Project().GetProjectArray()[2]->SetComment(comment);
    ClickItem(doc->Tree(), doc->Tree()->Root()->child(2)->child(0), false);
    CViewProjectManager* pane = doc->Pane();
    pane->viewport()->repaint();
    QScrollBar* vb = pane->verticalScrollBar();
    ASSERT_GT(vb->maximum(), 0) << "a comment taller than the pane";
    const int across = pane->horizontalScrollBar()->value();
    const auto wheel = [&](QPoint turn) {
        QWheelEvent e(QPointF(20, 20), pane->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), turn, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pane->viewport(), &e);
        return vb->value();
    };
    const int top = vb->value();
    const int down = wheel({0, -120});
    EXPECT_GT(down, top);
    EXPECT_EQ(wheel({120, 0}), down); // tilted right
    EXPECT_EQ(wheel({-120, 0}), down); // tilted left
    EXPECT_EQ(pane->horizontalScrollBar()->value(), across);
    EXPECT_LT(wheel({0, 120}), down);
    EXPECT_TRUE(prompt->Shown().empty());
}

// Over the scroll bars the wheel keeps the views' rules: over the tree's it
// moves the selection (the tree never scrolls by itself), and a tilt moves
// nothing; over the pane's it scrolls two lines, down or up also over the
// horizontal bar, and a tilt scrolls nothing.
TEST_F(ProjectWindow, TheWheelOverTheScrollBarsKeepsTheViewsRules)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    const auto wheel = [](QWidget* over, QPoint turn) {
        QWheelEvent e(QPointF(2, 2), over->mapToGlobal(QPointF(2, 2)), QPoint(), turn, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &e);
        PumpPosted();
    };
    CTreeViewProject* tree = doc->Tree();
    app_->MainFrame()->MdiArea()->subWindowList().back()->resize(360, 120);
    tree->expandAll();
    PumpPosted();
    QScrollBar* treeBar = tree->verticalScrollBar();
    ASSERT_GT(treeBar->maximum(), 0) << "a tree taller than its pane";
    ASSERT_EQ(tree->currentItem(), tree->Root());
    wheel(treeBar, {0, -120});
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Ladder program"));
    const int treeAt = treeBar->value();
    wheel(treeBar, {120, 0});
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Ladder program"));
    EXPECT_EQ(treeBar->value(), treeAt);

    std::string comment(400, 'w');
    for (int i = 0; i < 60; ++i)
        comment += "\r\nline";
    doc->Project().GetProjectArray()[2]->SetComment(comment);
    app_->MainFrame()->MdiArea()->subWindowList().back()->resize(800, 500);
    ClickItem(tree, tree->Root()->child(2)->child(0), false);
    CViewProjectManager* pane = doc->Pane();
    pane->viewport()->repaint();
    QScrollBar* down = pane->verticalScrollBar();
    QScrollBar* across = pane->horizontalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    ASSERT_GT(across->maximum(), 0);
    wheel(pane->viewport(), {0, -120});
    const int step = down->value();
    ASSERT_GT(step, 0);
    wheel(down, {0, -120});
    EXPECT_EQ(down->value(), 2 * step);
    wheel(across, {0, -120});
    EXPECT_EQ(down->value(), 3 * step);
    wheel(across, {0, 120});
    EXPECT_EQ(down->value(), 2 * step);
    wheel(across, {-120, 0});
    wheel(down, {120, 0});
    EXPECT_EQ(down->value(), 2 * step);
    EXPECT_EQ(across->value(), 0);
    EXPECT_TRUE(prompt->Shown().empty());
}

// The pane's keys, pressed where the user clicked: a line or a character
// width a step, a page the pane's height, Home and End to the edges (with
// Ctrl also top and bottom), each key once, not once more by the scroll
// area's own steps.
TEST_F(ProjectWindow, ThePanesKeysScrollByTheirOwnStepOnce)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    std::string comment(400, 'w');
    for (int i = 0; i < 200; ++i)
        comment += "\r\nline";
    doc->Project().GetProjectArray()[2]->SetComment(comment);
    ClickItem(doc->Tree(), doc->Tree()->Root()->child(2)->child(0), false);
    CViewProjectManager* pane = doc->Pane();
    pane->viewport()->repaint();
    QScrollBar* down = pane->verticalScrollBar();
    QScrollBar* across = pane->horizontalScrollBar();
    const int h = down->singleStep();
    const int w = across->singleStep();
    const int page = pane->viewport()->height();
    ASSERT_GT(h, 0);
    ASSERT_GT(w, 0);
    ASSERT_GT(down->maximum(), 2 * page + h) << "a comment of many pages";
    ASSERT_GT(across->maximum(), 2 * w);
    app_->MainFrame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app_->MainFrame(), testsupport::kHangGuardMs));
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    PumpPosted();
    ASSERT_EQ(QApplication::focusWidget(), pane);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int x, y; // where the pane stands after the key
    } keys[] = {
        {Qt::Key_Down, {}, 0, h},
        {Qt::Key_Down, {}, 0, 2 * h},
        {Qt::Key_Up, {}, 0, h},
        {Qt::Key_PageDown, {}, 0, h + page},
        {Qt::Key_PageUp, {}, 0, h},
        {Qt::Key_Right, {}, w, h},
        {Qt::Key_Right, {}, 2 * w, h},
        {Qt::Key_Left, {}, w, h},
        {Qt::Key_End, {}, across->maximum(), h},
        {Qt::Key_Home, {}, 0, h},
        {Qt::Key_End, Qt::ControlModifier, across->maximum(), down->maximum()},
        {Qt::Key_Down, {}, across->maximum(), down->maximum()},
        {Qt::Key_Home, Qt::ControlModifier, 0, 0},
        {Qt::Key_Up, {}, 0, 0},
    };
    for (const auto& k : keys) {
        QTest::keyClick(QApplication::focusWidget(), k.key, k.mods);
        EXPECT_EQ(std::make_pair(across->value(), down->value()), std::make_pair(k.x, k.y))
            << QKeySequence(k.key | k.mods).toString().toStdString();
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

// The file list prints in the face the FontName setting names, whichever it
// is, and reads back as its rows.
TEST_F(ProjectWindow, TheFileListPrintsInTheFaceOfTheFontNameSetting)
{
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = doc->Tree();

    struct Face {
        const char* setting;
        const char* embedded; // the PDF's font name
    };
    const Face faces[] = {{"DejaVu Serif", "DejaVuSerif"}, {"DejaVu Sans Mono", "DejaVuSansMono"}};
    const std::string kept = app::Settings().FontName;
    for (const Face& f : faces) {
        SCOPED_TRACE(f.setting);
        ASSERT_TRUE(QFontDatabase::hasFamily(QString::fromLatin1(f.setting))) << "fonts-dejavu gives it";
        app::Settings().FontName = f.setting;
        const QString pdf = QString::fromStdString(std::string(KORVELD_TEST_OUT) + "/project_font_" +
                                                   f.embedded + ".pdf");
        QFile::remove(pdf);
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(300);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(pdf);
        const bool printed = tree->PrintFileList(printer);
        app::Settings().FontName = kept;
        ASSERT_TRUE(printed);

        const std::vector<std::string> fonts = testsupport::PdfFontNames(pdf);
        ASSERT_FALSE(fonts.empty()) << testsupport::kNoPdfText;
        EXPECT_EQ(fonts, std::vector<std::string>{f.embedded});
        const QString text = testsupport::PdfRawText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("line1"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Register data"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("d.kdt"))) << text.toStdString();
    }
}

// Ctrl+E's comment box: Enter starts a new line, Tab goes on to OK and
// Shift+Tab back to the comment; no tab goes into the comment.
TEST_F(ProjectWindow, TabInTheCommentBoxMovesTheFocus)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = doc->Tree();
    ClickItem(tree, tree->Root()->child(0)->child(0), false);
    ASSERT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropName], "A.ksq");

    QString focusAfterTab, focusAfterBacktab;
    bool ran = false;
    WhenShown<CDlgEditFileComment>([&](CDlgEditFileComment& dlg) {
        // Whatever fails below, the box goes and Ctrl+E returns.
        struct Closing {
            QDialog& dlg;
            ~Closing()
            {
                if (dlg.isVisible())
                    dlg.reject();
            }
        } closing{dlg};
        auto* edit = dlg.findChild<QPlainTextEdit*>(QStringLiteral("id1015"));
        ASSERT_NE(edit, nullptr);
        // The box takes the focus once it is the active window.
        QElapsedTimer waited;
        waited.start();
        while (QApplication::activeWindow() != &dlg && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(QApplication::activeWindow(), &dlg);
        const auto focusName = [] {
            QWidget* w = QApplication::focusWidget();
            if (w == nullptr)
                return QString();
            auto* b = qobject_cast<QPushButton*>(w);
            return b != nullptr ? b->text() : w->objectName();
        };
        ASSERT_EQ(focusName(), QStringLiteral("id1015")) << "the comment takes the focus first";
        QTest::keyClicks(edit, QStringLiteral("first"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("second"));
        QTest::keyClick(edit, Qt::Key_Tab);
        focusAfterTab = focusName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        focusAfterBacktab = focusName();
        QTest::keyClick(edit, Qt::Key_Tab);
        // Space on the focused OK button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        ran = !dlg.isVisible();
    });
    QTest::keyClick(tree, Qt::Key_E, Qt::ControlModifier);
    PumpPosted();
    EXPECT_TRUE(ran);
    EXPECT_EQ(focusAfterTab, QStringLiteral("OK"));
    EXPECT_EQ(focusAfterBacktab, QStringLiteral("id1015"));
    ASSERT_EQ(doc->Project().GetProjectArray().size(), 3u);
    EXPECT_EQ(doc->Project().GetProjectArray()[0]->GetComment(), "first\r\nsecond");
    EXPECT_TRUE(doc->Project().IsModified());
    EXPECT_TRUE(prompt->Shown().empty());
}

// A member whose file is away when it is selected: the question names its
// path and asks, No (the default) keeps the member and its node, Yes lets
// both go, and the kind folder with them when it is left empty.
TEST_F(ProjectWindow, AMissingMemberIsAskedForAndKeptUnlessTheUserLetsItGo)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1(false);
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = doc->Tree();
    ASSERT_TRUE(prompt->Shown().empty()) << "the tree is built without looking at the files";
    ASSERT_EQ(tree->Root()->childCount(), 3);
    const std::string path = tree_ / "line1/Register data/d.kdt";

    prompt->PressEnter();
    ClickItem(tree, tree->Root()->child(1)->child(0), false);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, path + "Cannot find the file.\nDelete from project?");
    EXPECT_EQ(prompt->Shown()[0].stringId, str::kCannotFindDelete);
    EXPECT_EQ(prompt->Shown()[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(prompt->Shown()[0].icon, platform::PromptIcon::Question);
    EXPECT_EQ(platform::DefaultButton(prompt->Shown()[0]), platform::kIdNo);
    EXPECT_EQ(doc->Project().GetProjectArray().size(), 3u);
    ASSERT_EQ(tree->Root()->childCount(), 3);
    ASSERT_EQ(tree->Root()->child(1)->childCount(), 1);
    EXPECT_EQ(tree->currentItem(), tree->Root()->child(1)->child(0));
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropSize], "Cannot find this file.");
    EXPECT_FALSE(doc->Project().IsModified());

    // Back once the drive is: the member is there as it was.
    ClickItem(tree, tree->Root()->child(0)->child(0), false);
    WriteText(path, "dd");
    prompt->Clear();
    ClickItem(tree, tree->Root()->child(1)->child(0), false);
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropSize], "2 byte");

    // Away again, and Yes: member, node and the emptied kind folder go.
    ClickItem(tree, tree->Root()->child(0)->child(0), false);
    std::filesystem::remove(path);
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    ClickItem(tree, tree->Root()->child(1)->child(0), false);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotFindDelete});
    ASSERT_EQ(doc->Project().GetProjectArray().size(), 2u);
    EXPECT_EQ(doc->Project().GetProjectArray()[0]->GetFileName(), "A.ksq");
    EXPECT_EQ(doc->Project().GetProjectArray()[1]->GetFileName(), "c.kcm");
    ASSERT_EQ(tree->Root()->childCount(), 2);
    EXPECT_EQ(tree->Root()->child(1)->text(0), QStringLiteral("Comment"));
    EXPECT_TRUE(doc->Project().IsModified());
}

// A member missing at the save and kept (No) holds up none of the members
// added after it: they are copied, the missing one is named, the project
// stays modified, and the project opened again finds every member.
TEST_F(ProjectWindow, AKeptMissingMemberIsPassedOverByTheSavesCopies)
{
    const auto& t = tree_;
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = doc->Tree();
    WriteText(t / "src/C.kcm", "");
    WriteText(t / "src/E.eio", "eio");
    for (const char* f : {"C.kcm", "E.eio"}) {
        AnswerFileDialog(t / "src/" + f);
        SendKey(tree, Qt::Key_Insert);
        PumpPosted();
    }
    ASSERT_EQ(doc->Project().GetProjectArray().size(), 5u);
    std::filesystem::remove(t / "src/C.kcm");
    prompt->Clear();
    prompt->Answer(platform::kIdNo);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_S, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kCannotFindDelete, str::kCopyFailed}));
    if (prompt->Shown().size() == 2)
        EXPECT_EQ(prompt->Shown()[1].text, t / "src/C.kcm" + "\nCould not be copied into the project folder.");
    EXPECT_EQ(ReadBytes(t / "line1/Extended io table setting/E.eio"), (Bytes{'e', 'i', 'o'}));
    EXPECT_TRUE(doc->Project().IsModified());

    // Closed without saving again and opened anew: every member is listed,
    // and the copied one is found where the project keeps it.
    prompt->Clear();
    prompt->Answer(platform::kIdNo);
    app_->MainFrame()->MdiArea()->closeAllSubWindows();
    testsupport::PumpPostedAndDeletes();
    ASSERT_TRUE(app_->MainFrame()->MdiArea()->subWindowList().isEmpty());
    auto* again = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "line1.kpj"));
    ASSERT_NE(again, nullptr);
    tree = Show(again);
    std::vector<std::string> names;
    for (const auto& m : again->Project().GetProjectArray())
        names.push_back(m->GetFileName());
    EXPECT_EQ(names, (std::vector<std::string>{"A.ksq", "d.kdt", "c.kcm", "C.kcm", "E.eio"}));
    prompt->Clear();
    QTreeWidgetItem* eio = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == QStringLiteral("E.eio"))
            eio = *it;
    ASSERT_NE(eio, nullptr);
    ClickItem(tree, eio, false);
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_EQ(again->Project().GetFileProperties()[CDocProjectManager::kPropSize], "3 byte");
}

// Save As into a folder that holds a file of a member's name: OK to
// "Overwrite?" replaces it; a member whose copy still fails (a folder in its
// file's place) is named and passed over, keeps its own file and keeps the
// project modified; the members after it are copied, and the next save
// copies it once its place is free.
TEST_F(ProjectWindow, SaveAsIntoAnExistingFolderOverwritesAndPassesOverACopyThatFails)
{
    const auto& t = tree_;
    WriteBytes(t / "src/A.ksq", OneCircuitKsq());
    WriteText(t / "src/C.kcm", "cc");
    WriteText(t / "src/E.eio", "eio");
    WriteText(t / "line3/Ladder program/A.ksq", "foreign");
    std::filesystem::create_directories(t / "line3/Comment/C.kcm");
    const app::CDocTemplate* tmpl = nullptr;
    for (const auto& tp : app_->Templates())
        if (tp.resourceId == 132)
            tmpl = &tp;
    ASSERT_NE(tmpl, nullptr);
    auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenNew(*tmpl));
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = Show(doc);
    for (const char* f : {"A.ksq", "C.kcm", "E.eio"}) {
        AnswerFileDialog(t / "src/" + f);
        SendKey(tree, Qt::Key_Insert);
        PumpPosted();
    }
    ASSERT_EQ(doc->Project().GetProjectArray().size(), 3u);

    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdOk); // the folder exists: overwrite
    AnswerFileDialog(t / "line3.kpj");
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_S, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kFolderExistsOverwrite, str::kCopyFailed}));
    if (prompt->Shown().size() == 2) {
        EXPECT_EQ(prompt->Shown()[1].text, t / "src/C.kcm" + "\nCould not be copied into the project folder.");
    }
    EXPECT_EQ(ReadBytes(t / "line3/Ladder program/A.ksq"), OneCircuitKsq());
    EXPECT_EQ(ReadBytes(t / "line3/Extended io table setting/E.eio"), (Bytes{'e', 'i', 'o'}));
    EXPECT_TRUE(doc->Project().IsModified());
    const CDataProject& c = *doc->Project().GetProjectArray()[1];
    EXPECT_EQ(c.GetFolder(), t / "src/");
    // The pane shows the member's own file.
    ClickItem(tree, tree->Root()->child(1)->child(0), false);
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropPath], t / "src/");
    EXPECT_EQ(doc->Project().GetFileProperties()[CDocProjectManager::kPropSize], "2 byte");

    std::filesystem::remove(t / "line3/Comment/C.kcm");
    prompt->Clear();
    QTest::keyClick(tree, Qt::Key_S, Qt::ControlModifier);
    PumpPosted();
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_EQ(ReadBytes(t / "line3/Comment/C.kcm"), (Bytes{'c', 'c'}));
    EXPECT_FALSE(doc->Project().IsModified());
}

// One member, the comment file c.kcm, with a comment of the given bytes, by
// hand: its length behind 0xFF and 0xFFFF from 65,534 bytes on, as the
// writer puts it.
Bytes OneCommentMemberProject(const std::string& comment)
{
    Bytes b;
    Add(b, {0x01, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00});
    AddAscii(b, "CDataProject");
    Add(b, {0x03, 0x00, 0x00, 0x00, 0x05});
    AddAscii(b, "c.kcm");
    const std::size_t n = comment.size();
    if (n < 255) {
        Add(b, {static_cast<int>(n)});
    } else if (n < 0xFFFE) {
        Add(b, {0xFF, static_cast<int>(n & 0xFF), static_cast<int>(n >> 8)});
    } else {
        Add(b, {0xFF, 0xFF, 0xFF});
        for (int k = 0; k < 4; ++k)
            Add(b, {static_cast<int>((n >> (8 * k)) & 0xFF)});
    }
    AddAscii(b, comment);
    return b;
}

// The pane left of the comment box: the labels, drawn as without a comment.
QImage LeftOfTheBox(CViewProjectManager& pane)
{
    pane.viewport()->repaint();
    return pane.viewport()->grab().toImage().copy(0, 0, pane.ValueColumn() - 3, pane.viewport()->height());
}

// A member comment is what its dialog takes, 32,767 characters: a project of
// a longer one is refused whole, as a file of another format, and the pane
// shows the longest right of its label, as it would the first 32,767
// characters of any longer text.
TEST_F(ProjectWindow, AMemberCommentIsNoLongerThanItsDialogTakes)
{
    const auto& t = tree_;
    WriteText(t / "p/Comment/c.kcm", "cc");
    const std::string katakanaA = "\x83\x41";
    std::string longest;
    for (std::size_t i = 0; i < kMaxMemberCommentChars; ++i)
        longest += katakanaA;
    struct Case {
        const char* what;
        std::string comment;
        bool opens;
    };
    const Case cases[] = {
        {"the longest, of double-byte characters", longest, true},
        {"one character more", std::string(kMaxMemberCommentChars + 1, 'w'), false},
        {"16 MiB", std::string(std::size_t{16} << 20, 'w'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(t / "p.kpj", OneCommentMemberProject(c.comment));
        platform::ScopedScriptedPrompt prompt;
        auto* doc = dynamic_cast<CProjectDocument*>(app_->OpenFile(t / "p.kpj"));
        if (!c.opens) {
            EXPECT_EQ(doc, nullptr);
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReadFailed});
            continue;
        }
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(doc->Project().GetProjectArray()[0]->GetComment(), c.comment);
        CTreeViewProject* tree = Show(doc);
        ClickItem(tree, tree->Root()->child(0), false);
        ClickItem(tree, tree->Root()->child(0)->child(0), false);
        CViewProjectManager& pane = *doc->Pane();
        const QImage shown = LeftOfTheBox(pane);
        EXPECT_GT(pane.CommentBox().right(), pane.ValueColumn() + static_cast<int>(kMaxMemberCommentChars))
            << "the box reaches past the text";
        // The same member without its comment, and with a longer one than
        // any file or dialog gives it.
        for (const std::string& other : {std::string(), std::string(std::size_t{16} << 20, 'w')}) {
            doc->Project().GetProjectArray()[0]->SetComment(other);
            ClickItem(tree, tree->Root()->child(0), false);
            ClickItem(tree, tree->Root()->child(0)->child(0), false);
            EXPECT_TRUE(LeftOfTheBox(pane) == shown) << other.size() << " bytes drawn over the labels";
        }
        EXPECT_TRUE(prompt->Shown().empty());
        app_->MainFrame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

// The comment's dialog takes no longer comment, a line break counting two
// characters (CR LF): a paste or a key past it is refused whole, the box
// keeps what it held and says so once; a paste as long is taken.
TEST_F(ProjectWindow, TheCommentDialogRefusesALongerCommentAndKeepsItsText)
{
    platform::ScopedScriptedPrompt prompt;
    CProjectDocument* doc = OpenLine1();
    ASSERT_NE(doc, nullptr);
    CTreeViewProject* tree = doc->Tree();
    ClickItem(tree, tree->Root()->child(2)->child(0), false);
    const auto withBreak = [](std::size_t chars) {
        return QString(static_cast<qsizetype>(chars) - 2, QLatin1Char('w')) + QLatin1Char('\n');
    };
    std::vector<QString> held;
    std::vector<std::vector<std::uint32_t>> told;
    WhenShown<CDlgEditFileComment>([&](CDlgEditFileComment& dlg) {
        auto* edit = dlg.findChild<QPlainTextEdit*>(QStringLiteral("id1015"));
        ASSERT_NE(edit, nullptr);
        const auto after = [&] {
            PumpPosted();
            held.push_back(edit->toPlainText());
            told.push_back(prompt->ShownIds());
            prompt->Clear();
        };
        const auto paste = [&](const QString& text) {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            after();
        };
        QTest::keyClicks(edit, QStringLiteral("kept"));
        paste(withBreak(kMaxMemberCommentChars + 1));
        paste(withBreak(kMaxMemberCommentChars));
        QTest::keyClick(edit, Qt::Key_W);
        after();
        QTest::keyClick(edit, Qt::Key_Return);
        after();
        for (QPushButton* b : dlg.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("OK"))
                b->click();
    });
    QTest::keyClick(tree, Qt::Key_E, Qt::ControlModifier);
    PumpPosted();
    QApplication::clipboard()->clear();
    const std::vector<std::uint32_t> once = {platform::CPlainTextLengthBound::kDataTooLarge};
    EXPECT_EQ(held, (std::vector<QString>{QStringLiteral("kept"), withBreak(kMaxMemberCommentChars),
                                          withBreak(kMaxMemberCommentChars), withBreak(kMaxMemberCommentChars)}));
    EXPECT_EQ(told, (std::vector<std::vector<std::uint32_t>>{once, {}, once, once}));
    EXPECT_EQ(doc->Project().GetProjectArray()[2]->GetComment(),
              std::string(kMaxMemberCommentChars - 2, 'w') + "\r\n");
}

} // namespace
} // namespace korveld::project::qt

// fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
