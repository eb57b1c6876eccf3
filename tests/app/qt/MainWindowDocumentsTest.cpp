// The documents of the running shell as the main window holds them: however
// a file comes in (the command line, a second start, File > Open, the recent
// files, a drop, a project's tree), its document holds the file's absolute
// path, and a project opened by a relative name shows where it lies; the main
// window's close asks every window's question before any window goes, and one
// answer that keeps its window keeps them all and the program; every question
// of a close, on each of its roads, does what its answer says and no more.
#include "support/PdfText.h"
#include "support/PrintDialogPages.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "support/SimulatedController.h"
#include "support/state/ProcessState.h"
#include "ladder/GoldenImage.h"
#include "project/ProjectTestSupport.h"

#include "app/MemoryCardExport.h"
#include "app/main/ProgramMain.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDocument.h"
#include "app/qt/CFolderBrowse.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/shell/SingleInstance.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/RecentFileList.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "editor/EditorStrings.h"
#include "editor/qt/CDlgLadRomSelect.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CLadderCircuit.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CLadderRow.h"
#include "ladder/COutputBox.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/LadderSketch.h"
#include "platform/Prompt.h"
#include "plcdef/PrintPageHeader.h"
#include "platform/Settings.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "project/CDocProjectManager.h"
#include "project/qt/CProjectDocument.h"
#include "project/qt/CTreeViewProject.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CDlgDualAddressInfo.h"
#include "tables/qt/CDocAdrsmapError.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CDocTaskTableEditor.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/CViewAdrsmapError.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "tables/qt/CViewRioTableEditor.h"
#include "tables/qt/CViewTaskTableEditor.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QTreeWidgetItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Ids = std::vector<std::uint32_t>;

using testsupport::PumpPostedAndDeletes;

void PutFile(const fs::path& path, const Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// X000 --( Y010 ), END.
Bytes LadderImage()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8000, 0xC010, 0xFFFF});
    return img.Finish();
}

// A .kcm by hand: each text behind its one-byte length.
Bytes Kcm(std::initializer_list<std::string> texts)
{
    Bytes out;
    for (const std::string& t : texts) {
        out.push_back(static_cast<std::uint8_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}


void SendKey(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, m);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m);
    QCoreApplication::sendEvent(w, &release);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void ClickAt(QWidget* viewport, QPoint at, bool twice)
{
    Mouse(viewport, QEvent::MouseButtonPress, at);
    Mouse(viewport, QEvent::MouseButtonRelease, at);
    if (twice) {
        Mouse(viewport, QEvent::MouseButtonDblClick, at);
        Mouse(viewport, QEvent::MouseButtonRelease, at);
    }
    PumpPostedAndDeletes();
}

// The questions, by their string ids.
constexpr std::uint32_t kSave = 65421;          // "<file>  Save change in ...?"
constexpr std::uint32_t kOld = 65410;           // "%1 is old format file. ..."
constexpr std::uint32_t kOldRio = 62287;        // the same, the remote I/O table's
constexpr std::uint32_t kOldLinkTask = 65476;   // the same, the link and task tables'
constexpr std::uint32_t kBuildFailed = 65401;   // "Build failed." with its fault
constexpr std::uint32_t kIllegalKld = 65411;    // "Cannot save as ladder program (*.ksq) due to illegal circuit. ..."
constexpr std::uint32_t kLogicalKld = 65412;    // "Save as editor program (*.kld)?"
constexpr std::uint32_t kCommentKld = 65413;    // "Cannot save comment data in ladder program (*.ksq). ..."
constexpr std::uint32_t kLinkNoDest = 65475;    // "All dest. data are not input. ... Close without change.\nOK?"
constexpr std::uint32_t kMakeFolder = 64916;    // "Make new folder\nOK?"
constexpr std::uint32_t kCommentImport = 33009; // File > Comment > Import
constexpr std::uint32_t kLogicalMode = 33007;   // View > Logical address
constexpr int kYes = platform::kIdYes;
constexpr int kNo = platform::kIdNo;
constexpr int kCancel = platform::kIdCancel;
constexpr int kOk = platform::kIdOk;

Bytes Text(const std::string& s) { return {s.begin(), s.end()}; }

// Answers the file dialogs that come up while it lives, in order: a name
// takes the file of that name in the folder, an empty one cancels. A dialog
// past the script is cancelled and counted, so that none is left open; any
// other dialog is cancelled and its class kept.
class FileDialogAnswers {
public:
    FileDialogAnswers(const fs::path& folder, std::vector<std::string> names) : names_(std::move(names))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, folder] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dlg == nullptr) {
                if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    others_.emplace_back(other->metaObject()->className());
                    other->reject();
                }
                return;
            }
            // One that stayed up after its answer (a name it refused) is
            // cancelled: the row did not expect it.
            if (dlg == last_) {
                ++extra_;
                dlg->reject();
                return;
            }
            last_ = dlg;
            if (next_ >= names_.size() || names_[next_].empty()) {
                extra_ += next_ >= names_.size() ? 1 : 0;
                ++next_;
                dlg->reject();
                return;
            }
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            const std::string path = (folder / names_[next_++]).string();
            if (name != nullptr)
                name->setText(QString::fromStdString(path));
            else
                dlg->selectFile(QString::fromStdString(path));
            QMetaObject::invokeMethod(dlg, "accept");
        });
        timer_.start(5);
    }
    [[nodiscard]] std::size_t Answered() const { return next_ - extra_; }
    [[nodiscard]] std::size_t Extra() const { return extra_; }
    [[nodiscard]] const std::vector<std::string>& Others() const { return others_; }

private:
    std::vector<std::string> names_;
    std::vector<std::string> others_;
    std::size_t next_ = 0;
    std::size_t extra_ = 0;
    QPointer<QFileDialog> last_;
    QTimer timer_;
};

// A window's modified flag, as its edits set it; with `set`, set first.
template <class D>
bool Flag(D& d, std::optional<bool> set)
{
    if (set)
        d.SetModifiedFlag(*set);
    return d.IsModified();
}

// The flag of the table document of the kinds named that `d` is.
template <class... D>
bool FlagOfOne(app::CDocument* d, std::optional<bool> set)
{
    bool flag = false;
    (void)((dynamic_cast<D*>(d) != nullptr && (flag = Flag(*dynamic_cast<D*>(d), set), true)) || ...);
    return flag;
}

bool ModifiedFlag(CDocument* d, std::optional<bool> set = std::nullopt)
{
    using namespace tables::qt;
    if (auto* x = dynamic_cast<editor::qt::CLadderDocument*>(d))
        return Flag(x->Ladder(), set);
    if (auto* x = dynamic_cast<CDocCommentEditor*>(d))
        return Flag(x->Model(), set);
    if (auto* x = dynamic_cast<project::qt::CProjectDocument*>(d))
        return Flag(x->Project(), set);
    if (auto* x = dynamic_cast<CDocExtendedIO*>(d)) {
        if (set)
            x->SetModified(*set);
        return x->IsModified();
    }
    return FlagOfOne<CDocRegisterEditor, CDocFileRegisterEditor, CDocLinkTableEditor, CDocRioTableEditor,
                     CDocTaskTableEditor, CDocAdrsmapEditor>(d, set);
}
bool IsModified(CDocument* d) { return ModifiedFlag(d); }
void Mark(CDocument* d, bool on) { (void)ModifiedFlag(d, on); }

// What the window that asks holds before it is closed.
enum class Setup {
    Ladder,         // prog.ksq with a contact changed
    LadderComments, // prog.ksq with comments imported from a .kcm
    LadderDualCoil, // prog.ksq whose two circuits drive one coil: its build fails
    LadderLogical,  // prog.ksq changed, in the logical address mode
    LadderSeq,      // an old-format program, OLD.SEQ, changed
    New,            // File > New of the kind named, changed
    OldFile,        // an old-format table, the file named, changed
    MapWithResults, // dup.kam naming one device twice: its results window is open
    LinkWithoutDest // a new link table with a source and no destination
};

enum class Own { Kept, Written, Either };

struct Row {
    const char* name;
    Setup setup;
    const char* what; // the kind File > New makes, or the old-format file
    std::vector<int> answers;
    Ids asked;                      // the window's own questions
    std::vector<std::string> dialogs; // file names the file dialogs take ("" cancels)
    bool goes;                      // the answers let the window go
    bool markedAfter;               // its mark, where it stays
    const char* written;            // a file the answers write, or none
    Own own = Own::Kept;            // the window's own file
};

enum class Road { OwnClose, CloseAll, MainWindowClose };
const char* RoadName(Road r)
{
    return r == Road::OwnClose ? "its own close" : r == Road::CloseAll ? "Window > Close all" : "the main window's close";
}

class MainWindowDocuments : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        const std::string dir = testsupport::MakeTempDir("documents");
        ASSERT_FALSE(dir.empty());
        ::setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (dir + "/run").c_str(), 1);
        fs::create_directories(dir + "/cfg");
        fs::create_directories(dir + "/run");
        fs::permissions(dir + "/run", fs::perms::owner_all);
        fs::create_directories(dir + "/work");
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterWindowKinds();
        project::qt::SetProjectFileOpener([this](const std::string& p) { return app_->OpenFile(p); });
        // The files are named from the working folder, as a shell's user names them.
        fs::current_path(dir + "/work");
        work_ = fs::current_path();
        dir_ = dir;
    }
    void TearDown() override
    {
        if (controller_.Started() && app_)
            testsupport::SimulatedController::Disconnect(Frame());
        End();
        controller_.Stop();
        project::qt::SetProjectFileOpener({});
        fs::current_path(was_);
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        fs::remove_all(dir_);
    }
    // The program started and connected to a simulated controller.
    bool StartConnected()
    {
        if (!controller_.Start())
            return false;
        Start({});
        return controller_.Connect(*Frame());
    }
    void Start(const std::vector<std::string>& args)
    {
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance(args));
        Frame()->resize(1200, 800);
        Frame()->show();
        QApplication::setActiveWindow(Frame());
        PumpPostedAndDeletes();
    }
    // Whatever is left closes without its questions mattering.
    void End()
    {
        if (app_ && Frame()) {
            platform::ScopedScriptedPrompt prompt;
            for (int i = 0; i < 8; ++i)
                prompt->Answer(platform::kIdNo);
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPostedAndDeletes();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        CommandLine() = CommandOptions{};
        Settings() = AppSettings{};
    }
    [[nodiscard]] CMfrmKorveld* Frame() const { return app_->MainFrame(); }
    [[nodiscard]] std::vector<CDocument*> Documents() const
    {
        std::vector<CDocument*> docs;
        for (QMdiSubWindow* w : Frame()->MdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* c = qobject_cast<CChildFrame*>(w))
                docs.push_back(c->Document());
        return docs;
    }
    [[nodiscard]] std::string InWork(const std::string& name) const { return (work_ / name).string(); }
    project::qt::CProjectDocument* ShownProject()
    {
        auto* doc = dynamic_cast<project::qt::CProjectDocument*>(Documents().empty() ? nullptr : Documents().front());
        if (doc == nullptr)
            return nullptr;
        QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList(QMdiArea::CreationOrder).front();
        sub->resize(800, 500);
        Frame()->MdiArea()->setActiveSubWindow(sub);
        doc->Tree()->setFocus();
        PumpPostedAndDeletes();
        return doc;
    }

    [[nodiscard]] QList<QMdiSubWindow*> Windows() const
    {
        return Frame()->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    }
    // The windows go unasked.
    void CloseUnasked()
    {
        if (!app_ || Frame() == nullptr)
            return;
        platform::ScopedScriptedPrompt unasked;
        for (QMdiSubWindow* w : Windows())
            if (auto* c = qobject_cast<CChildFrame*>(w))
                Mark(c->Document(), false);
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPostedAndDeletes();
    }
    CDocument* NewWindow(const std::string& kind)
    {
        app_->chooseNewType = [kind](const std::vector<const CDocTemplate*>& types) {
            for (std::size_t i = 0; i < types.size(); ++i)
                if (types[i]->strings.docName == kind)
                    return static_cast<int>(i);
            return -1;
        };
        EXPECT_TRUE(Frame()->RunCommand(res::cmd::kFileNew));
        PumpPostedAndDeletes();
        app_->chooseNewType = {};
        auto* c = Windows().isEmpty() ? nullptr : qobject_cast<CChildFrame*>(Windows().back());
        return c == nullptr ? nullptr : c->Document();
    }
    CDocument* OpenWindow(const fs::path& path)
    {
        CDocument* d = app_->OpenFile(path.string());
        PumpPostedAndDeletes();
        return d;
    }
    // Runs the command of the active window, its file dialogs answered.
    void RunWithDialogs(std::uint32_t command, const fs::path& folder, std::vector<std::string> names)
    {
        FileDialogAnswers dialogs(folder, std::move(names));
        EXPECT_TRUE(Frame()->RunCommand(command));
        PumpPostedAndDeletes();
        EXPECT_EQ(dialogs.Extra(), 0u);
    }
    // The window that asks, made as the row says, in the folder.
    CDocument* Prepare(const Row& row, const fs::path& folder);

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    testsupport::SimulatedController controller_;
    std::unique_ptr<CKorveldApp> app_;
    fs::path was_ = fs::current_path();
    fs::path work_;
    std::string dir_;
};

// Each way a file comes in, named as its way names it from the working folder:
// the document, and the ladder program's own path that its boxes name, hold
// the file's absolute path.
TEST_F(MainWindowDocuments, EveryWayInGivesTheDocumentItsAbsolutePath)
{
    PutFile(work_ / "x000-y010.ksq", LadderImage());
    PutFile(work_ / "P.kpj", project::test::OneLadderMemberProject());
    PutFile(work_ / "P/Ladder program/A.ksq", LadderImage());
    struct Way {
        const char* name;
        std::vector<std::string> args;
        std::function<void()> open; // after the start
        std::string file;           // the document's file, in the working folder
    };
    const Way ways[] = {
        {"the command line", {"x000-y010.ksq"}, [] {}, "x000-y010.ksq"},
        {"a second start in the same folder",
         {},
         [this] {
             const auto socket = DefaultInstanceSocketPath();
             ASSERT_TRUE(socket.has_value());
             bool handed = false;
             std::thread shell([&] { handed = HandOverToRunningInstance(*socket, {"x000-y010.ksq"}); });
             const bool opened = testsupport::PumpUntil([this] { return !Documents().empty(); }, "the document to open");
             shell.join();
             EXPECT_TRUE(handed);
             EXPECT_TRUE(opened);
         },
         "x000-y010.ksq"},
        {"File > Open",
         {},
         [this] {
             QTimer::singleShot(0, [] {
                 auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                 ASSERT_NE(dlg, nullptr);
                 dlg->setDirectory(QDir::current());
                 dlg->selectFile(QStringLiteral("x000-y010.ksq"));
                 QMetaObject::invokeMethod(dlg, "accept");
             });
             EXPECT_TRUE(Frame()->RunCommand(res::cmd::kFileOpen));
         },
         "x000-y010.ksq"},
        {"the recent files, an entry kept by its relative name",
         {},
         [this] {
             RecentFiles().Add("x000-y010.ksq");
             emit Frame()->FileMenu()->aboutToShow();
             QAction* item = Frame()->FileMenu()->findChild<QAction*>(QStringLiteral("recentFile1"));
             ASSERT_NE(item, nullptr);
             item->trigger();
         },
         "x000-y010.ksq"},
        {"a drop",
         {},
         [this] {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QStringLiteral("x000-y010.ksq"))});
             const QPoint at(100, 100);
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Frame(), &enter);
             ASSERT_TRUE(enter.isAccepted());
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Frame(), &drop);
         },
         "x000-y010.ksq"},
        {"a project's tree, the project named on the command line",
         {"P.kpj"},
         [this] {
             project::qt::CProjectDocument* project = ShownProject();
             ASSERT_NE(project, nullptr);
             QTreeWidgetItem* member = project->Tree()->Root()->child(0)->child(0);
             ClickAt(project->Tree()->viewport(), project->Tree()->visualItemRect(member).center(), true);
         },
         "P/Ladder program/A.ksq"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        Start(w.args);
        w.open();
        PumpPostedAndDeletes();
        const std::vector<CDocument*> docs = Documents();
        ASSERT_FALSE(docs.empty());
        auto* ladder = dynamic_cast<editor::qt::CLadderDocument*>(docs.back());
        ASSERT_NE(ladder, nullptr);
        EXPECT_EQ(ladder->Path(), InWork(w.file));
        EXPECT_EQ(ladder->Ladder().GetPathName(), InWork(w.file));
        End();
    }
}

// A file that is not there, named each way a file comes in: each way tells
// it as File > Open's dialog tells a typed name that leads to no file, and
// none calls it a file of illegal data.
TEST_F(MainWindowDocuments, AFileThatIsNotThereIsToldAsFileOpenTellsIt)
{
    Start({});
    std::string dialogSays;
    QTimer::singleShot(0, [&dialogSays] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->setDirectory(QDir::current());
        dlg->selectFile(QStringLiteral("gone.ksq"));
        QTimer::singleShot(0, [&dialogSays] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            dialogSays = box->text().toStdString();
            box->close();
        });
        QMetaObject::invokeMethod(dlg, "accept");
        dlg->reject();
    });
    EXPECT_TRUE(Frame()->RunCommand(res::cmd::kFileOpen));
    PumpPostedAndDeletes();
    End();
    ASSERT_EQ(dialogSays.rfind("gone.ksq\n", 0), 0u) << dialogSays;

    PutFile(work_ / "P.kpj", project::test::OneLadderMemberProject());
    PutFile(work_ / "P/Ladder program/A.ksq", LadderImage());
    struct Way {
        const char* name;
        std::vector<std::string> args;
        std::function<void(platform::ScriptedPrompt&)> open; // after the start
        std::string file;                                     // the name the box gives
    };
    const Way ways[] = {
        {"the command line", {"gone.ksq"}, [](platform::ScriptedPrompt&) {}, "gone.ksq"},
        {"a second start",
         {},
         [](platform::ScriptedPrompt& prompt) {
             const auto socket = DefaultInstanceSocketPath();
             ASSERT_TRUE(socket.has_value());
             bool handed = false;
             std::thread shell([&] { handed = HandOverToRunningInstance(*socket, {"gone.ksq"}); });
             const bool told = testsupport::PumpUntil([&] { return !prompt.Shown().empty(); }, "the box");
             shell.join();
             EXPECT_TRUE(handed);
             EXPECT_TRUE(told);
         },
         "gone.ksq"},
        {"the recent files",
         {},
         [this](platform::ScriptedPrompt&) {
             RecentFiles().Add(InWork("gone.ksq"));
             emit Frame()->FileMenu()->aboutToShow();
             QAction* item = Frame()->FileMenu()->findChild<QAction*>(QStringLiteral("recentFile1"));
             ASSERT_NE(item, nullptr);
             item->trigger();
             EXPECT_TRUE(RecentFiles().Entries().empty()) << "the entry goes";
         },
         "gone.ksq"},
        {"a drop",
         {},
         [this](platform::ScriptedPrompt&) {
             QMimeData data;
             data.setUrls({QUrl::fromLocalFile(QStringLiteral("gone.ksq"))});
             const QPoint at(100, 100);
             QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Frame(), &enter);
             QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
             QCoreApplication::sendEvent(Frame(), &drop);
         },
         "gone.ksq"},
        {"a project's member, gone after it was selected",
         {"P.kpj"},
         [this](platform::ScriptedPrompt& prompt) {
             project::qt::CProjectDocument* project = ShownProject();
             ASSERT_NE(project, nullptr);
             QTreeWidgetItem* member = project->Tree()->Root()->child(0)->child(0);
             project->Tree()->setCurrentItem(member);
             PumpPostedAndDeletes();
             fs::remove(work_ / "P/Ladder program/A.ksq");
             prompt.Clear();
             SendKey(project->Tree(), Qt::Key_Return);
         },
         "A.ksq"},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        platform::ScopedScriptedPrompt prompt;
        app_ = std::make_unique<CKorveldApp>();
        const bool started = app_->InitInstance(w.args);
        if (started) {
            Frame()->show();
            PumpPostedAndDeletes();
            w.open(*prompt);
            PumpPostedAndDeletes();
        }
        EXPECT_EQ(started, w.args.empty() || w.args.front() != "gone.ksq") << "a start whose file is gone ends";
        const std::string says = w.file + dialogSays.substr(std::string("gone.ksq").size());
        ASSERT_FALSE(prompt->Shown().empty());
        EXPECT_EQ(prompt->Shown().back().text, says);
        const auto ids = prompt->ShownIds();
        EXPECT_EQ(std::count(ids.begin(), ids.end(), editor::str::kReadFailed), 0);
        EXPECT_TRUE(!started || Documents().size() == (w.args.empty() ? 0u : 1u));
        End();
    }
}

// A project named by its bare file name: the project and its folder are the
// working folder's, and its root's "Path :" is the folder that holds it.
TEST_F(MainWindowDocuments, AProjectOpenedByARelativeNameShowsWhereItLies)
{
    PutFile(work_ / "P.kpj", project::test::OneLadderMemberProject());
    PutFile(work_ / "P/Ladder program/A.ksq", LadderImage());
    Start({"P.kpj"});
    project::qt::CProjectDocument* doc = ShownProject();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Path(), InWork("P.kpj"));
    EXPECT_EQ(doc->Project().GetPathName(), InWork("P.kpj"));
    EXPECT_EQ(doc->Project().ProjectFolder(), InWork("P"));
    project::qt::CTreeViewProject* tree = doc->Tree();
    ClickAt(tree->viewport(), tree->visualItemRect(tree->Root()).center(), false);
    EXPECT_EQ(doc->Project().GetSelectedLevel(), 0);
    EXPECT_EQ(doc->Project().GetFolderProperties()[1], work_.string() + "/");
    // The member's folder, as the pane shows it for the member.
    ClickAt(tree->viewport(), tree->visualItemRect(tree->Root()->child(0)->child(0)).center(), false);
    EXPECT_EQ(doc->Project().GetFileProperties()[project::CDocProjectManager::kPropPath],
              InWork("P/Ladder program/"));
}

// Two changed windows, a comment table and then a ladder program, and the
// main window is closed as the window manager closes it. The questions come
// in the windows' order, before any window goes: an answer that keeps a
// window keeps both and the program; a Yes saves at once, as Window > Close
// all saves. Only when both windows may go does the program close.
TEST_F(MainWindowDocuments, TheMainWindowsCloseKeepsEveryWindowWhenOneQuestionKeepsItsOwn)
{
    const Bytes comments = Kcm({"X010", "Start", "X001", "Stop"});
    // The program's question names its file by the absolute path.
    const std::string ksqQuestion = InWork("x000-y010.ksq") + " " + std::string(res::LoadString(65421));
    struct Case {
        const char* name;
        std::vector<int> answers;
        std::size_t asked;
        bool commentsSaved;
        bool closes;
    };
    const Case cases[] = {
        {"No to the first, Cancel to the second", {platform::kIdNo, platform::kIdCancel}, 2, false, false},
        {"Cancel to the first: the second is not asked", {platform::kIdCancel}, 1, false, false},
        {"Yes to the first, Cancel to the second", {platform::kIdYes, platform::kIdCancel}, 2, true, false},
        {"No to both", {platform::kIdNo, platform::kIdNo}, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PutFile(work_ / "plant.kcm", comments);
        PutFile(work_ / "x000-y010.ksq", LadderImage());
        Start({});
        ASSERT_NE(app_->OpenFile("plant.kcm"), nullptr);
        PumpPostedAndDeletes();
        auto* table = dynamic_cast<tables::qt::CDocCommentEditor*>(Documents().back());
        ASSERT_NE(table, nullptr);
        // A row deleted from the table.
        platform::CGridCtrl& grid = table->View()->Grid();
        grid.scrollTo(grid.model()->index(1, 0));
        ClickAt(grid.viewport(), grid.visualRect(grid.model()->index(1, 0)).center(), false);
        SendKey(&grid, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_TRUE(table->Model().IsModified());
        // The contact under the cursor deleted from the program.
        ASSERT_NE(app_->OpenFile("x000-y010.ksq"), nullptr);
        PumpPostedAndDeletes();
        auto* program = dynamic_cast<editor::qt::CLadderDocument*>(Documents().back());
        ASSERT_NE(program, nullptr);
        SendKey(program->View(), Qt::Key_Delete);
        ASSERT_TRUE(program->Ladder().IsModified());

        platform::ScopedScriptedPrompt prompt;
        for (int a : c.answers)
            prompt->Answer(a);
        const bool closed = Frame()->close();
        PumpPostedAndDeletes();
        EXPECT_EQ(closed, c.closes);
        ASSERT_EQ(prompt->Shown().size(), c.asked);
        EXPECT_NE(prompt->Shown()[0].text.find("plant.kcm"), std::string::npos) << prompt->Shown()[0].text;
        if (c.asked > 1) {
            EXPECT_EQ(prompt->Shown()[1].text, ksqQuestion);
        }
        EXPECT_EQ(FileBytes(work_ / "plant.kcm") != comments, c.commentsSaved);
        EXPECT_EQ(FileBytes(work_ / "x000-y010.ksq"), LadderImage()) << "the program was not saved";
        if (c.closes) {
            EXPECT_TRUE(Documents().empty());
            EXPECT_FALSE(Frame()->isVisible());
            EXPECT_NE(Frame()->PleaseWait(), nullptr) << "the frame's own close ran";
            app_.reset();
        } else {
            ASSERT_EQ(Documents().size(), 2u) << "both windows stay";
            EXPECT_TRUE(Frame()->isVisible()) << "the program stays";
            EXPECT_EQ(Frame()->PleaseWait(), nullptr);
            EXPECT_EQ(table->Model().IsModified(), !c.commentsSaved);
            EXPECT_TRUE(program->Ladder().IsModified());
        }
        End();
    }
}

// A new window of each kind that File > New makes, changed and closed: its
// save question names the document by its window's name, as it has no file.
TEST_F(MainWindowDocuments, TheSaveQuestionOfANewWindowNamesItsWindow)
{
    // Each change marks the document as its edits do.
    struct Case {
        const char* docName;
        std::function<void(CDocument*)> change;
    };
    const Case cases[] = {
        {"Ladder program",
         [](CDocument* d) { dynamic_cast<editor::qt::CLadderDocument&>(*d).Ladder().SetModifiedFlag(true); }},
        {"Address map",
         [](CDocument* d) { dynamic_cast<tables::qt::CDocAdrsmapEditor&>(*d).SetModifiedFlag(true); }},
        {"Comment",
         [](CDocument* d) { dynamic_cast<tables::qt::CDocCommentEditor&>(*d).Model().SetModifiedFlag(true); }},
        {"Link table",
         [](CDocument* d) { dynamic_cast<tables::qt::CDocLinkTableEditor&>(*d).SetModifiedFlag(true); }},
        {"Remote io table",
         [](CDocument* d) { dynamic_cast<tables::qt::CDocRioTableEditor&>(*d).SetModifiedFlag(true); }},
        {"Task table",
         [](CDocument* d) { dynamic_cast<tables::qt::CDocTaskTableEditor&>(*d).SetModifiedFlag(true); }},
        {"Register data",
         [](CDocument* d) { dynamic_cast<tables::qt::CDocRegisterEditor&>(*d).SetModifiedFlag(true); }},
        {"File register data",
         [](CDocument* d) { dynamic_cast<tables::qt::CDocFileRegisterEditor&>(*d).SetModifiedFlag(true); }},
        {"Extend io table", [](CDocument* d) { dynamic_cast<tables::qt::CDocExtendedIO&>(*d).SetModified(true); }},
        {"Project",
         [](CDocument* d) { dynamic_cast<project::qt::CProjectDocument&>(*d).Project().SetModifiedFlag(true); }},
    };
    Start({});
    std::vector<std::string> offered;
    for (const CDocTemplate* t : app_->FileNewTemplates())
        offered.push_back(t->strings.docName);
    const std::string question(res::LoadString(65421));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.docName);
        app_->chooseNewType = [&c](const std::vector<const CDocTemplate*>& types) {
            for (std::size_t i = 0; i < types.size(); ++i)
                if (types[i]->strings.docName == c.docName)
                    return static_cast<int>(i);
            return -1;
        };
        ASSERT_TRUE(Frame()->RunCommand(res::cmd::kFileNew));
        PumpPostedAndDeletes();
        ASSERT_EQ(Documents().size(), 1u) << "File > New offers " << ::testing::PrintToString(offered);
        QMdiSubWindow* window = Frame()->MdiArea()->subWindowList().front();
        const std::string title = window->windowTitle().toStdString();
        ASSERT_FALSE(title.empty());
        c.change(Documents().front());

        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdNo);
        window->close();
        PumpPostedAndDeletes();
        ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65421});
        // The window's name, blanks, and the question.
        const std::string& text = prompt->Shown()[0].text;
        const std::size_t asked = text.find_first_not_of(' ', title.size());
        EXPECT_TRUE(text.rfind(title, 0) == 0 && asked != std::string::npos && text.substr(asked - 1) == question)
            << text;
        EXPECT_TRUE(Documents().empty()) << "No closes the window";
    }

    // A project with its file names the file, as the other windows do.
    PutFile(work_ / "P.kpj", project::test::OneLadderMemberProject());
    PutFile(work_ / "P/Ladder program/A.ksq", LadderImage());
    auto* project = dynamic_cast<project::qt::CProjectDocument*>(app_->OpenFile("P.kpj"));
    ASSERT_NE(project, nullptr);
    PumpPostedAndDeletes();
    project->Project().SetModifiedFlag(true);
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdNo);
    Frame()->MdiArea()->subWindowList().front()->close();
    PumpPostedAndDeletes();
    ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65421});
    EXPECT_EQ(prompt->Shown()[0].text, InWork("P.kpj") + " " + question);
}

CDocument* MainWindowDocuments::Prepare(const Row& row, const fs::path& folder)
{
    const auto ladder = [](CDocument* d) { return dynamic_cast<editor::qt::CLadderDocument*>(d); };
    const auto changeContact = [&](CDocument* d, const char* text) {
        editor::CDocLadder& l = ladder(d)->Ladder();
        const int step = l.BeginUndoStep();
        EXPECT_EQ(l.Replace(0, 0, text, false), 0);
        l.EndUndoStep(step);
    };
    switch (row.setup) {
    case Setup::Ladder:
    case Setup::LadderComments:
    case Setup::LadderDualCoil:
    case Setup::LadderLogical: {
        PutFile(folder / "prog.ksq", LadderImage());
        CDocument* d = OpenWindow(folder / "prog.ksq");
        if (ladder(d) == nullptr)
            return nullptr;
        if (row.setup == Setup::LadderComments) {
            PutFile(folder / "in.kcm", Kcm({"X000", "Start", "Y010", "Lamp"}));
            platform::ScopedScriptedPrompt prompt;
            RunWithDialogs(kCommentImport, folder, {"in.kcm"});
            EXPECT_EQ(ladder(d)->Ladder().GetCommentCount(), 2);
        } else if (row.setup == Setup::LadderDualCoil) {
            ladder(d)->Ladder().GetProgram()->CopyFrom(*ladder::sketch::Build({{"X000 | Y000"}, {"X001 | Y000"}}));
            ladder(d)->Ladder().SetModifiedFlag(true);
        } else if (row.setup == Setup::LadderLogical) {
            // The contact and the coil by the signal names the map gives them.
            PutFile(folder / "map.kam", Text("START,X007\nLAMP,Y010\n"));
            RunWithDialogs(kLogicalMode, folder, {"map.kam"});
            EXPECT_EQ(ladder(d)->Ladder().GetAddressMode(), 1);
            changeContact(d, "START");
            ladder(d)->Ladder().GetProgram()->GetCircuit(0)->GetRow(0)->Box()->SetMnemonic("LAMP");
        } else {
            changeContact(d, "X007");
        }
        return d;
    }
    case Setup::LadderSeq: {
        PutFile(folder / "OLD.SEQ", LadderImage());
        CDocument* d = OpenWindow(folder / "OLD.SEQ");
        if (ladder(d) != nullptr)
            changeContact(d, "X007");
        return d;
    }
    case Setup::New: {
        CDocument* d = NewWindow(row.what);
        if (d != nullptr)
            Mark(d, true);
        return d;
    }
    case Setup::OldFile: {
        const std::string name = row.what;
        const std::string ext = name.substr(name.size() - 3);
        Bytes bytes;
        if (ext == "CMT")
            bytes = Text(std::string("\x00\x08", 2) + "Pump            "); // R000 "Pump"
        else if (ext == "DAT")
            bytes = Bytes(0x7000, 0);
        else if (ext == "LNK")
            bytes = Bytes(33792, 0);
        else if (ext == "STS")
            bytes = Bytes(256, 0);
        else if (ext == "TSK")
            bytes = Bytes(4, 0); // the header of a table of no tasks
        PutFile(folder / name, bytes);
        CDocument* d = OpenWindow(folder / name);
        if (d != nullptr)
            Mark(d, true);
        return d;
    }
    case Setup::MapWithResults: {
        PutFile(folder / "dup.kam", Text("A,X000\nB,X000\n"));
        CDocument* d = OpenWindow(folder / "dup.kam");
        if (d == nullptr)
            return nullptr;
        // A map with errors is checked as it opens.
        EXPECT_EQ(tables::qt::CDocAdrsmapError::LiveDocuments().size(), 1u);
        Frame()->MdiArea()->setActiveSubWindow(Windows().front());
        Mark(d, true);
        return d;
    }
    case Setup::LinkWithoutDest: {
        auto* d = dynamic_cast<tables::qt::CDocLinkTableEditor*>(NewWindow("Link table"));
        if (d == nullptr)
            return nullptr;
        int half = 0;
        EXPECT_EQ(d->SetEntryTexts({0, 0}, "01", "D010", half), 0);
        EXPECT_TRUE(d->IsModified());
        return d;
    }
    }
    return nullptr;
}

// Each question of each window kind, each answer, each road. On the two
// roads that close every window a changed comment table stands after the
// window and answers Cancel whenever it is asked: nothing may have gone then,
// and a window that was let go unsaved keeps its mark.
TEST_F(MainWindowDocuments, CancelKeepsEveryWindowAsMarkedAsItWasAndYesOrNoDoWhatTheQuestionSays)
{
    Start({});
    // clang-format off
    const std::vector<Row> rows = {
        // A ladder program's save question.
        {"program: Cancel", Setup::Ladder, "", {kCancel}, {kSave}, {}, false, true, nullptr},
        {"program: No", Setup::Ladder, "", {kNo}, {kSave}, {}, true, true, nullptr},
        {"program: Yes", Setup::Ladder, "", {kYes}, {kSave}, {}, true, false, nullptr, Own::Written},
        // Imported comments, which the .ksq does not hold: the offer of the editor program.
        {"comments: Cancel", Setup::LadderComments, "", {kCancel}, {kSave}, {}, false, true, nullptr},
        {"comments: Yes, offer Cancel", Setup::LadderComments, "", {kYes, kCancel}, {kSave, kCommentKld}, {}, false, true, nullptr, Own::Either},
        {"comments: Yes, offer No", Setup::LadderComments, "", {kYes, kNo}, {kSave, kCommentKld}, {}, true, true, nullptr, Own::Either},
        {"comments: Yes, offer Yes", Setup::LadderComments, "", {kYes, kYes}, {kSave, kCommentKld}, {"prog.kld"}, true, false, "prog.kld", Own::Either},
        {"comments: Yes, offer Yes, dialog cancelled", Setup::LadderComments, "", {kYes, kYes}, {kSave, kCommentKld}, {""}, false, true, nullptr, Own::Either},
        // A build that fails: "Build failed.", then the offer.
        {"dual coil: Yes, offer Cancel", Setup::LadderDualCoil, "", {kYes, kOk, kCancel}, {kSave, kBuildFailed, kIllegalKld}, {}, false, true, nullptr},
        {"dual coil: Yes, offer No", Setup::LadderDualCoil, "", {kYes, kOk, kNo}, {kSave, kBuildFailed, kIllegalKld}, {}, false, true, nullptr},
        {"dual coil: Yes, offer Yes", Setup::LadderDualCoil, "", {kYes, kOk, kYes}, {kSave, kBuildFailed, kIllegalKld}, {"prog.kld"}, true, false, "prog.kld"},
        // The logical address mode's offer.
        {"logical: Yes, offer Cancel", Setup::LadderLogical, "", {kYes, kCancel}, {kSave, kLogicalKld}, {}, false, true, nullptr, Own::Written},
        {"logical: Yes, offer No", Setup::LadderLogical, "", {kYes, kNo}, {kSave, kLogicalKld}, {}, true, true, nullptr, Own::Written},
        {"logical: Yes, offer Yes", Setup::LadderLogical, "", {kYes, kYes}, {kSave, kLogicalKld}, {"prog.kld"}, true, false, "prog.kld", Own::Written},
        // An old-format program.
        {"old program: Cancel", Setup::LadderSeq, "", {kCancel}, {kOld}, {}, false, true, nullptr},
        {"old program: No", Setup::LadderSeq, "", {kNo}, {kOld}, {}, true, true, nullptr},
        {"old program: Yes", Setup::LadderSeq, "", {kYes}, {kOld}, {"new.ksq"}, true, false, "new.ksq"},
    };
    // clang-format on
    std::vector<Row> all = rows;
    // Each kind's save question in a new window; Yes is its Save As.
    const std::pair<const char*, const char*> kinds[] = {
        {"Ladder program", "t.ksq"},
        {"Comment", "t.kcm"},          {"Register data", "t.kdt"},  {"File register data", "t.kfr"},
        {"Link table", "t.klk"},       {"Remote io table", "t.rio"}, {"Task table", "t.ktk"},
        {"Address map", "t.kam"},      {"Extend io table", "t.eio"}, {"Project", "t.kpj"},
    };
    for (const auto& [kind, file] : kinds) {
        // A project's Save As makes the project's folder too.
        const bool project = std::string(kind) == "Project";
        std::vector<int> yes{kYes};
        Ids yesAsked{kSave};
        if (project) {
            yes.push_back(kYes);
            yesAsked.push_back(kMakeFolder);
        }
        all.push_back({"Cancel", Setup::New, kind, {kCancel}, {kSave}, {}, false, true, nullptr});
        all.push_back({"No", Setup::New, kind, {kNo}, {kSave}, {}, true, true, nullptr});
        all.push_back({"Yes, saved as", Setup::New, kind, yes, yesAsked, {file}, true, false, file});
        all.push_back({"Yes, Save As cancelled", Setup::New, kind, {kYes}, {kSave}, {""}, false, true, nullptr});
    }
    // Every old-format table: its question; Yes saves it as a new file.
    const std::tuple<const char*, std::uint32_t, const char*> olds[] = {
        {"OLD.CMT", kOld, "t.kcm"}, {"OLD.DAT", kOld, "t.kdt"},       {"OLD.LNK", kOldLinkTask, "t.klk"},
        {"OLD.STS", kOldRio, "t.rio"}, {"OLD.TSK", kOldLinkTask, "t.ktk"},
    };
    for (const auto& [file, id, saved] : olds) {
        all.push_back({"Cancel", Setup::OldFile, file, {kCancel}, {id}, {}, false, true, nullptr});
        all.push_back({"No", Setup::OldFile, file, {kNo}, {id}, {}, true, true, nullptr});
        all.push_back({"Yes", Setup::OldFile, file, {kYes}, {id}, {saved}, true, false, saved});
    }
    // The address map's results window goes with the map, and only then.
    all.push_back({"map with results: Cancel", Setup::MapWithResults, "", {kCancel}, {kSave}, {}, false, true, nullptr});
    all.push_back({"map with results: No", Setup::MapWithResults, "", {kNo}, {kSave}, {}, true, true, nullptr});
    // A link table its file could not hold: the question to go without saving.
    all.push_back({"link without destination: Yes", Setup::LinkWithoutDest, "", {kYes}, {kLinkNoDest}, {}, true, true, nullptr});
    all.push_back({"link without destination: No", Setup::LinkWithoutDest, "", {kNo}, {kLinkNoDest}, {}, false, true, nullptr});

    int run = 0;
    for (const Row& row : all) {
        for (Road road : {Road::OwnClose, Road::CloseAll, Road::MainWindowClose}) {
            SCOPED_TRACE(std::string(row.what) + " " + row.name + ", by " + RoadName(road));
            const fs::path folder = fs::path(dir_) / ("run" + std::to_string(run++));
            fs::create_directories(folder);
            CDocument* asker = nullptr;
            {
                platform::ScopedScriptedPrompt quiet;
                asker = Prepare(row, folder);
            }
            ASSERT_NE(asker, nullptr);
            EXPECT_TRUE(IsModified(asker)) << "the window is changed";
            QPointer<QMdiSubWindow> window = Windows().front();
            const std::string own = asker->Path();
            const Bytes ownBefore = own.empty() ? Bytes{} : FileBytes(own);
            const bool everyWindow = road != Road::OwnClose;
            CDocument* after = nullptr;
            QPointer<QMdiSubWindow> afterWindow;
            if (everyWindow) {
                platform::ScopedScriptedPrompt quiet;
                after = NewWindow("Comment");
                afterWindow = Windows().back();
            }
            if (everyWindow) {
                ASSERT_NE(after, nullptr);
                Mark(after, true);
            }
            const auto before = Windows().size();

            platform::ScopedScriptedPrompt prompt;
            for (int a : row.answers)
                prompt->Answer(a);
            prompt->Answer(kCancel); // the window after, when it is asked
            bool closed = false;
            {
                FileDialogAnswers dialogs(folder, row.dialogs);
                switch (road) {
                case Road::OwnClose: window->close(); break;
                case Road::CloseAll: EXPECT_TRUE(Frame()->RunCommand(res::cmd::kWindowCloseAll)); break;
                case Road::MainWindowClose: closed = Frame()->close(); break;
                }
                PumpPostedAndDeletes();
                EXPECT_EQ(dialogs.Answered(), row.dialogs.size()) << "the file dialogs that came";
                EXPECT_EQ(dialogs.Extra(), 0u) << "file dialogs no answer of the row opened";
            }
            Ids asked = row.asked;
            if (everyWindow && row.goes)
                asked.push_back(kSave);
            EXPECT_EQ(prompt->ShownIds(), asked);
            EXPECT_FALSE(closed);
            EXPECT_TRUE(Frame()->isVisible());

            const bool gone = !everyWindow && row.goes;
            const int goingWithIt = row.setup == Setup::MapWithResults ? 1 : 0;
            EXPECT_EQ(Windows().size(), gone ? before - 1 - goingWithIt : before);
            const bool stays = window && Windows().contains(window.data());
            EXPECT_EQ(stays, !gone);
            if (stays && !gone) {
                EXPECT_EQ(IsModified(asker), row.markedAfter);
                if (row.setup == Setup::MapWithResults) {
                    EXPECT_EQ(tables::qt::CDocAdrsmapError::LiveDocuments().size(), 1u) << "the results window stays";
                }
            }
            if (everyWindow) {
                EXPECT_TRUE(afterWindow && Windows().contains(afterWindow.data()) && IsModified(after))
                    << "the window after stays, marked";
            }
            if (row.written != nullptr) {
                EXPECT_TRUE(fs::exists(folder / row.written)) << row.written;
            }
            // Nothing written over the window's own file unless a save of it was asked for.
            if (!own.empty() && row.own == Own::Kept) {
                EXPECT_EQ(FileBytes(own), ownBefore) << own;
            }
            if (!own.empty() && row.own == Own::Written) {
                EXPECT_NE(FileBytes(own), ownBefore) << own;
            }
            // A close that should not have ended the program (and did) leaves
            // the next row a program of its own.
            if (closed || !Frame()->isVisible()) {
                End();
                Start({});
            }
            CloseUnasked();
            ASSERT_TRUE(Windows().isEmpty());
        }
    }
}

// Ctrl+P in a window prints a header that names its file by its title,
// UTF-8 as the file's name, whole: the ladder and the comment printouts draw
// their other texts from the code page, and the project's list drew every
// name through it ('?' for the a-umlaut it lacks). Omega and sigma are in the
// code page and the print fonts.
TEST_F(MainWindowDocuments, EachPrintoutNamesItsFileWhole)
{
    PutFile(work_ / "ΩΣ.ksq", LadderImage());
    PutFile(work_ / "ΩΣ.kcm", Kcm({"X010", "Start"}));
    PutFile(work_ / "Zählwerk.kpj", project::test::OneLadderMemberProject());
    PutFile(work_ / "Zählwerk/Ladder program/A.ksq", LadderImage());
    Start({});
    plcdef::GetPrintSettings() = plcdef::PrintSettings{};
    struct Case {
        std::string file;
        QStringList printed;
    };
    const Case cases[] = {
        {"ΩΣ.ksq", {QStringLiteral("File Name: ΩΣ.ksq")}},
        {"ΩΣ.kcm", {QStringLiteral("File Name: ΩΣ.kcm")}},
        {"Zählwerk.kpj", {QStringLiteral("File Name: Zählwerk"), QStringLiteral("A.ksq")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        platform::ScopedScriptedPrompt prompt;
        CDocument* doc = app_->OpenFile(c.file);
        ASSERT_NE(doc, nullptr);
        PumpPostedAndDeletes();
        QMdiSubWindow* sub = Frame()->MdiArea()->currentSubWindow();
        ASSERT_NE(sub, nullptr);
        const QString pdf = QString::fromStdString(dir_) + QStringLiteral("/printed.pdf");
        QFile::remove(pdf);
        bool asked = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && !asked)
                asked = testsupport::AnswerPrintDialog(modal, pdf);
        });
        watch.start();
        QWidget* focus = sub->widget()->focusProxy() ? sub->widget()->focusProxy() : sub->widget();
        if (auto* project = dynamic_cast<project::qt::CProjectDocument*>(doc))
            focus = project->Tree();
        focus->setFocus();
        SendKey(focus, Qt::Key_P, Qt::ControlModifier);
        watch.stop();
        ASSERT_TRUE(asked) << "the print dialog";
        const QString text = testsupport::PdfRawText(pdf);
        ASSERT_FALSE(text.isEmpty()) << testsupport::kNoPdfText;
        for (const QString& p : c.printed)
            EXPECT_TRUE(text.contains(p)) << p.toStdString() << " in " << text.toStdString();
        EXPECT_TRUE(prompt->Shown().empty());
    }
}

// The commands that save their window's document before they use its file,
// by the kinds they serve.
enum class Use { Export, Transfer, Convert };
const char* UseName(Use u)
{
    return u == Use::Export ? "Export to memory card" : u == Use::Transfer ? "Transfer" : "Convert to Intelhexa";
}
std::uint32_t CommandOf(Use use, const std::string& file)
{
    std::string ext = file.substr(file.rfind('.') + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (use == Use::Convert)
        return 32893;
    struct Ids2 {
        const char* ext;
        std::uint32_t exportId, transferId;
    };
    const Ids2 ids[] = {
        {"ksq", 33041, 32831}, {"seq", 33041, 32831}, {"kdt", 33042, 32830}, {"dat", 33042, 32830},
        {"rio", 33043, 32855}, {"sts", 33043, 32855}, {"klk", 33044, 32906}, {"lnk", 33044, 32906},
        {"eio", 33045, 33040}, {"kfr", 33046, 32899},
    };
    for (const Ids2& i : ids)
        if (ext == i.ext)
            return use == Use::Export ? i.exportId : i.transferId;
    return 0;
}

// A table file of the extension the name has, made by hand: all zero (no
// register set, no link, no remote I/O range), an extended I/O set of X/Y
// entries; "dup.rio" claims register word 10 twice (channel 00's input range
// X10W~X13W and channel 01's output Y12W).
Bytes TableFile(const std::string& name)
{
    if (name == "dup.rio") {
        Bytes t(256, 0);
        t[0] = 0x10, t[1] = 0x30, t[2] = 0x04;
        t[12] = 0x14, t[13] = 0x30, t[14] = 0x01;
        return t;
    }
    std::string ext = name.substr(name.rfind('.') + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == "kdt" || ext == "dat")
        return Bytes(0x7000, 0);
    if (ext == "kfr")
        return Bytes(0x10000, 0);
    if (ext == "klk" || ext == "lnk")
        return Bytes(33792, 0);
    if (ext == "rio" || ext == "sts")
        return Bytes(256, 0);
    std::string eio;
    for (int i = 0; i < 16; ++i)
        eio += "XY\r\n";
    return Text(eio);
}

// Every command that saves its window's document first, for every kind it
// serves and every answer of its questions: it goes on with the file only
// where the answer saved the document or lets the file go as it is (No to the
// old-format question of register data and the remote I/O table, Yes to leave
// a table of duplicated words unsaved, No to the extended I/O set's question
// of its Transfer), Cancel stops it, and edits that are on no disk stay
// marked, so that the window's close still asks about them.
TEST_F(MainWindowDocuments, ACommandThatSavesFirstGoesOnOnlyWhereTheAnswerSaysAndUnsavedEditsStayMarked)
{
    ASSERT_TRUE(StartConnected());
    constexpr std::uint32_t kExported = 62648;     // "Export to memory card complete."
    constexpr std::uint32_t kLeaveDuplicates = 64520; // "Close without saving the change.\nOK?"
    const std::string dual(tables::qt::CDlgDualAddressInfo::staticMetaObject.className());
    const std::string romSize(editor::qt::CDlgLadRomSelect::staticMetaObject.className());

    struct SaveFirst {
        const char* file; // the window's file; "prog.ksq" and "OLD.SEQ" changed as the ladder rows of the close
        Use use;
        const char* name;
        std::vector<int> answers;
        Ids asked;
        std::vector<std::string> dialogs; // file names the file dialogs take ("" cancels)
        const char* goes;                 // the file the command goes on with, or none: it stops
        bool markedAfter;
        bool changed = true;
        std::vector<std::string> others = {}; // the other dialogs that come
    };
    std::vector<SaveFirst> rows;
    // Each kind's save question.
    const std::pair<const char*, std::vector<Use>> files[] = {
        {"prog.ksq", {Use::Export, Use::Transfer, Use::Convert}},
        {"plant.kdt", {Use::Export, Use::Transfer}},
        {"plant.kfr", {Use::Export, Use::Transfer}},
        {"plant.klk", {Use::Export, Use::Transfer}},
        {"plant.rio", {Use::Export, Use::Transfer}},
        {"plant.eio", {Use::Export, Use::Transfer}},
    };
    for (const auto& [file, uses] : files)
        for (Use use : uses) {
            // The extended I/O set goes to its Transfer as its file holds it.
            const bool goesUnsaved = use == Use::Transfer && std::string(file) == "plant.eio";
            rows.push_back({file, use, "Cancel", {kCancel}, {kSave}, {}, nullptr, true});
            rows.push_back({file, use, "No", {kNo}, {kSave}, {}, goesUnsaved ? file : nullptr, true});
            rows.push_back({file, use, "Yes", {kYes}, {kSave}, {}, file, false});
        }
    // The old-format tables' Export (their Transfer is greyed): a new file
    // on Yes; on No register data and the remote I/O table go as their old
    // file holds them, the link table not at all.
    const std::tuple<const char*, std::uint32_t, const char*, bool> olds[] = {
        {"OLD.DAT", kOld, "t.kdt", true},
        {"OLD.STS", kOldRio, "t.rio", true},
        {"OLD.LNK", kOldLinkTask, "t.klk", false},
    };
    for (const auto& [file, id, saved, noGoes] : olds) {
        const char* onNo = noGoes ? file : nullptr;
        rows.push_back({file, Use::Export, "Cancel", {kCancel}, {id}, {}, nullptr, true});
        rows.push_back({file, Use::Export, "No", {kNo}, {id}, {}, onNo, true});
        rows.push_back({file, Use::Export, "Yes, saved as", {kYes}, {id}, {saved}, saved, false});
        rows.push_back({file, Use::Export, "Yes, Save As cancelled", {kYes}, {id}, {""}, nullptr, true});
        // Unchanged, it is asked too: it never goes in its old form unasked.
        rows.push_back({file, Use::Export, "unchanged: No", {kNo}, {id}, {}, onNo, false, false});
        rows.push_back({file, Use::Export, "unchanged: Cancel", {kCancel}, {id}, {}, nullptr, false, false});
    }
    // The old-format program: only a new .ksq goes.
    for (Use use : {Use::Transfer, Use::Convert}) {
        rows.push_back({"OLD.SEQ", use, "Cancel", {kCancel}, {kOld}, {}, nullptr, true});
        rows.push_back({"OLD.SEQ", use, "No", {kNo}, {kOld}, {}, nullptr, true});
        rows.push_back({"OLD.SEQ", use, "Yes, saved as", {kYes}, {kOld}, {"new.ksq"}, "new.ksq", false});
        rows.push_back({"OLD.SEQ", use, "Yes, Save As cancelled", {kYes}, {kOld}, {""}, nullptr, true});
    }
    // A remote I/O table that claims a word twice: the list, then leave it unsaved?
    rows.push_back({"dup.rio", Use::Export, "leave it unsaved: Yes", {kYes}, {kLeaveDuplicates}, {}, "dup.rio", true,
                    true, {dual}});
    rows.push_back(
        {"dup.rio", Use::Export, "leave it unsaved: No", {kNo}, {kLeaveDuplicates}, {}, nullptr, true, true, {dual}});
    rows.push_back({"dup.rio", Use::Transfer, "the list only", {}, {}, {}, nullptr, true, true, {dual}});

    std::string transferred;
    int transfers = 0;
    Frame()->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        ++transfers;
        transferred = dlg.Model().Direction() == comm::kWinToPlc ? dlg.Model().Path() : "(from the controller)";
        return 2;
    };
    fs::path card;
    CFolderBrowse::SetChooser([&](QWidget*, const std::string&, const std::string&) { return card.string(); });

    int run = 0;
    for (const SaveFirst& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " " + UseName(row.use) + " " + row.name);
        const fs::path folder = fs::path(dir_) / ("first" + std::to_string(run++));
        card = folder / "card";
        fs::create_directories(card / "PLC");
        CDocument* asker = nullptr;
        {
            platform::ScopedScriptedPrompt quiet;
            const std::string file = row.file;
            if (file == "prog.ksq" || file == "OLD.SEQ") {
                const auto setup = file == "prog.ksq" ? Setup::Ladder : Setup::LadderSeq;
                asker = Prepare({"", setup, "", {}, {}, {}, false, false, nullptr}, folder);
            } else {
                PutFile(folder / file, TableFile(file));
                asker = OpenWindow(folder / file);
                if (asker != nullptr)
                    Mark(asker, true);
            }
            ASSERT_NE(asker, nullptr);
            if (!row.changed)
                Mark(asker, false);
        }
        const std::string own = asker->Path();
        const Bytes ownBefore = FileBytes(own);
        const int transfersBefore = transfers;
        transferred.clear();

        platform::ScopedScriptedPrompt prompt;
        for (int a : row.answers)
            prompt->Answer(a);
        std::vector<std::string> others;
        {
            FileDialogAnswers dialogs(folder, row.dialogs);
            EXPECT_TRUE(Frame()->RunCommand(CommandOf(row.use, row.file))) << "the command is enabled";
            PumpPostedAndDeletes();
            EXPECT_EQ(dialogs.Answered(), row.dialogs.size()) << "the file dialogs that came";
            EXPECT_EQ(dialogs.Extra(), 0u) << "file dialogs no answer of the row opened";
            others = dialogs.Others();
        }
        std::vector<std::string> othersExpected = row.others;
        if (row.use == Use::Convert && row.goes != nullptr)
            othersExpected.push_back(romSize); // its next step
        EXPECT_EQ(others, othersExpected);

        Ids asked = row.asked;
        if (row.use == Use::Export && row.goes != nullptr)
            asked.push_back(kExported);
        EXPECT_EQ(prompt->ShownIds(), asked);
        EXPECT_EQ(IsModified(asker), row.markedAfter) << "its mark";

        const std::string goes = row.goes == nullptr ? std::string() : (folder / row.goes).string();
        switch (row.use) {
        case Use::Export: {
            std::vector<fs::path> onCard;
            for (const auto& e : fs::directory_iterator(card / "PLC"))
                onCard.push_back(e.path());
            if (row.goes == nullptr) {
                EXPECT_TRUE(onCard.empty()) << "nothing exported";
            } else {
                ASSERT_EQ(onCard.size(), 1u);
                EXPECT_EQ(onCard[0].filename(), "PLC" + FileNameExtension(goes));
                EXPECT_EQ(FileBytes(onCard[0]), FileBytes(goes)) << "the card holds the file that went";
            }
            break;
        }
        case Use::Transfer:
            EXPECT_EQ(transfers - transfersBefore, row.goes == nullptr ? 0 : 1) << "the Transfer dialogs";
            EXPECT_EQ(transferred, goes);
            break;
        case Use::Convert:
            if (row.goes != nullptr) {
                EXPECT_EQ(asker->Path(), goes) << "the program file converted";
            }
            break;
        }
        // Nothing is written over the window's own file but by a save of it.
        if (row.markedAfter || !row.changed) {
            EXPECT_EQ(FileBytes(own), ownBefore);
        }
        CloseUnasked();
        ASSERT_TRUE(Windows().isEmpty());
    }
    Frame()->TransferHost().runTransferDialog = {};
    CFolderBrowse::SetChooser({});
    MemoryCardFolder().clear();
}

} // namespace
} // namespace korveld::app
