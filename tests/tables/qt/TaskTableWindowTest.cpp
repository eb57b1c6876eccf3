// The task table window in the running shell: a .ktk opened from disk,
// a task typed in through Input data, Sort and Make ladder program from the
// keyboard, the joined file compared with one assembled by hand; the
// refusals of the run; saving, the .TSK form and the printout.

#include "support/PdfText.h"
#include "support/HangGuard.h"
#include "support/PrintDialogPages.h"
#include "support/QtTestApp.h"
#include "tables/TaskFixtures.h"

#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/GridCells.h"
#include "platform/Prompt.h"
#include "platform/SafeFileWrite.h"
#include "platform/Settings.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/PrintPageHeader.h"
#include "tables/TaskTableStrings.h"
#include "tables/qt/CDlgTaskInputData.h"
#include "tables/qt/CDocTaskTableEditor.h"
#include "tables/qt/CViewTaskTableEditor.h"
#include "tables/qt/TaskTableWindows.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFile>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>

namespace korveld::tables::qt {
namespace {

namespace fs = std::filesystem;
using namespace tables::test;

using testsupport::PumpPosted;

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

// A .ktk by hand: each string a length byte and its text.
Bytes Ktk(const std::vector<std::string>& strings)
{
    Bytes b;
    for (const std::string& s : strings) {
        b.push_back(static_cast<std::uint8_t>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    return b;
}

class TaskWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("tasktable");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterTaskTableTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1200, 900);
        app_->MainFrame()->show();
        QApplication::setActiveWindow(app_->MainFrame());
        savedPage_ = plcdef::GetPrintSettings();
        WriteBytes(Path("a.ksq"), ProgramA());
        WriteBytes(Path("b.ksq"), ProgramB());
        PumpPosted();
    }
    void TearDown() override
    {
        plcdef::GetPrintSettings() = savedPage_;
        if (app_ && app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            prompt->Answer(platform::kIdNo);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    CDocTaskTableEditor* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<CDocTaskTableEditor*>(app_->OpenFile(path));
        if (doc != nullptr) {
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->Grid()->setFocus();
            PumpPosted();
        }
        return doc;
    }
    static std::vector<std::string> Column(const CViewTaskTableEditor& view, int col, int rows)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= rows; ++r)
            out.push_back(view.Grid()->TextMatrix(r, col));
        return out;
    }
    void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The offscreen platform gives the activation back to no window
        // when a modal dialog closes; a window manager gives it to the frame.
        if (QApplication::activeWindow() == nullptr) {
            QApplication::setActiveWindow(app_->MainFrame());
            w->setFocus();
        }
        QTest::keyClick(w, key, mods);
        PumpPosted();
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
    plcdef::PrintSettings savedPage_;
};

TEST_F(TaskWindow, InputSortAndMakeLadderProgramFromTheKeyboard)
{
    const std::string a = Path("a.ksq"), b = Path("b.ksq");
    WriteBytes(Path("plant.ktk"), Ktk({"7", b, "5", "2", a, "3"}));
    CDocTaskTableEditor* doc = Open(Path("plant.ktk"));
    ASSERT_NE(doc, nullptr);
    CViewTaskTableEditor* view = doc->View();
    platform::CGridCtrl* grid = view->Grid();
    EXPECT_EQ(Column(*view, 0, 3), (std::vector<std::string>{"7", "2", ""}));
    EXPECT_EQ(grid->TextMatrix(0, 1), "File name");

    // Row 3, Enter: the dialog opens on the empty row; a duplicate number is
    // refused and the dialog stays, then task 4 is typed in.
    platform::ScopedScriptedPrompt prompt;
    Key(grid, Qt::Key_Down);
    Key(grid, Qt::Key_Down);
    ASSERT_EQ(grid->Row(), 3);
    bool stayed = false;
    WhenShown<CDlgTaskInputData>([&](CDlgTaskInputData& d) {
        EXPECT_TRUE(d.NewEdit()->text().isEmpty());
        QTest::keyClicks(d.NewEdit(), QStringLiteral("7"));
        d.PathEdit()->setText(QString::fromStdString(a.substr(0, a.size() - 4))); // no extension
        d.PreviousEdit()->setText(QStringLiteral("1"));
        QTest::keyClick(d.PreviousEdit(), Qt::Key_Return);
        stayed = d.isVisible();
        d.NewEdit()->setText(QStringLiteral("4"));
        QTest::keyClick(d.NewEdit(), Qt::Key_Return);
    });
    Key(grid, Qt::Key_Return);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "New task number 7 already exists.");
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"7", b, "5", "2", a, "3", "4", a, "1"}))
        << "the .ksq added to a path without one";
    EXPECT_TRUE(doc->IsModified());

    // A double click on row 1 opens it with the row's texts; Cancel changes nothing.
    std::string seen;
    WhenShown<CDlgTaskInputData>([&](CDlgTaskInputData& d) {
        seen = d.NewNumber() + " " + d.Path() + " " + d.PreviousNumber();
        d.reject();
    });
    const QRect cell = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    PumpPosted();
    EXPECT_EQ(seen, "7 " + b + " 5");

    // F5 sorts; Ctrl+M joins into the file the save dialog names.
    Key(grid, Qt::Key_F5);
    EXPECT_EQ(Column(*view, 0, 3), (std::vector<std::string>{"2", "4", "7"}));
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"2", a, "3", "4", a, "1", "7", b, "5"}));
    const std::string out = Path("JOINED.ksq");
    view->chooseOutputFile = [&] { return std::optional<std::string>(out); };
    prompt->Clear();
    Key(grid, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Created ladder program of 27 word size.");
    EXPECT_EQ(prompt->Shown()[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(ReadBytes(out), JoinedOfThree());
    EXPECT_EQ(Column(*view, 3, 4), (std::vector<std::string>{"10", "8", "8", ""}));

    // A task whose program went missing: "Cannot find specified file" with its path,
    // no output file, the sizes of the tasks before it kept.
    fs::rename(b, Path("b.old"));
    const std::string out2 = Path("second.ksq");
    view->chooseOutputFile = [&] { return std::optional<std::string>(out2); };
    prompt->Clear();
    Key(grid, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Cannot find specified file (" + b + ").");
    EXPECT_FALSE(fs::exists(out2));
    EXPECT_EQ(Column(*view, 3, 3), (std::vector<std::string>{"10", "8", ""}));
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 1);

    // The task is not in its program: the previous number becomes current.
    fs::rename(Path("b.old"), b);
    doc->SetTask(2, "7", b, "6");
    doc->UpdateAllViews();
    prompt->Clear();
    Key(grid, Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Cannot find specified task (6) in " + b + ".");
    EXPECT_FALSE(fs::exists(out2));
    EXPECT_EQ(grid->Col(), 2);
    const QImage shot = app_->MainFrame()->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromUtf8(KORVELD_TEST_OUT) + QStringLiteral("/task-table-window.png")));
}

TEST_F(TaskWindow, InputOnALaterRowGrowsTheTableAndAnUnchangedOkChangesNothing)
{
    WriteBytes(Path("empty.ktk"), {});
    CDocTaskTableEditor* doc = Open(Path("empty.ktk"));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl* grid = doc->View()->Grid();
    platform::ScopedScriptedPrompt prompt;
    for (int i = 0; i < 3; ++i)
        Key(grid, Qt::Key_Down);
    const std::string a = Path("a.ksq");
    auto type = [&](const char* number, const std::string& path, const char* previous) {
        WhenShown<CDlgTaskInputData>([=](CDlgTaskInputData& d) {
            d.NewEdit()->setText(QString::fromLatin1(number));
            d.PathEdit()->setText(QString::fromStdString(path));
            d.PreviousEdit()->setText(QString::fromLatin1(previous));
            d.accept();
            if (d.isVisible())
                d.reject();
        });
        Key(grid, Qt::Key_Return);
    };
    type("3", a, "1");
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"", "", "", "", "", "", "", "", "", "3", a, "1"}));
    Key(grid, Qt::Key_F5);
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"3", a, "1"}));
    EXPECT_EQ(grid->TextMatrix(1, 0), "3");

    // Row 2: "3" exists, "03" does not (compared as typed); a .txt is refused.
    Key(grid, Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(grid->Row(), 2);
    type("3", a, "3");
    type("03", Path("a.txt"), "3");
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kTaskAlreadyExists, str::kTaskSpecifyProgram}));
    type("03", a, "3");
    EXPECT_EQ(doc->TaskCount(), 2u);

    // Sizes from a run stay through an OK without changes, and the flag stays clear.
    doc->SetModifiedFlag(false);
    grid->Cells().SetTextMatrix(1, CViewTaskTableEditor::kColSize, "8");
    Key(grid, Qt::Key_Up);
    type("3", a, "1");
    EXPECT_EQ(grid->TextMatrix(1, CViewTaskTableEditor::kColSize), "8");
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TaskWindow, DeleteJumpAndSaveSortedThroughTheTemporaryFile)
{
    WriteBytes(Path("t.ktk"), Ktk({"5", Path("a.ksq"), "1", "2", Path("a.ksq"), "3", "9", Path("b.ksq"), "5"}));
    CDocTaskTableEditor* doc = Open(Path("t.ktk"));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl* grid = doc->View()->Grid();
    Key(grid, Qt::Key_Down); // row 2, task 2
    Key(grid, Qt::Key_Delete);
    EXPECT_EQ(Column(*doc->View(), 0, 3), (std::vector<std::string>{"5", "", "9"}));
    Key(grid, Qt::Key_Delete); // an empty row: nothing
    Key(grid, Qt::Key_Up);
    Key(grid, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 2) << "the first empty row";

    // A failed save says so and leaves the file whole; the window stays modified.
    const Bytes before = ReadBytes(Path("t.ktk"));
    platform::ScopedScriptedPrompt prompt;
    platform::SimulateDiskFullAfter(3);
    Key(grid, Qt::Key_S, Qt::ControlModifier);
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kTaskSaveFailed});
    EXPECT_EQ(ReadBytes(Path("t.ktk")), before);
    EXPECT_TRUE(doc->IsModified());
    // Saved: sorted (5, 9), the deleted task gone.
    Key(grid, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadBytes(Path("t.ktk")), Ktk({"5", Path("a.ksq"), "1", "9", Path("b.ksq"), "5"}));
    Key(grid, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 3) << "after the last task";

    // Save as answers its real result: a failed write keeps the old path.
    doc->chooseSaveFile = [&](const std::string& proposed) {
        EXPECT_EQ(proposed, "t.ktk");
        return std::optional<std::string>(Path("copy.ktk"));
    };
    platform::SimulateDiskFullAfter(3);
    EXPECT_FALSE(doc->OnFileSaveAs());
    platform::SimulateDiskFullAfter(-1);
    EXPECT_EQ(doc->Path(), Path("t.ktk"));
    EXPECT_FALSE(fs::exists(Path("copy.ktk")));
    EXPECT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(doc->Path(), Path("copy.ktk"));
}

// A program path is the platform's UTF-8 in the window and code-page text in
// the file. Input data refuses a path the page cannot hold, naming the
// character; the grid and the printout cut a path between two characters,
// each as wide as in the page; the file keeps the page's bytes and opens
// again to the same path, with which Make ladder program finds the program
// and titles the joined one in the page. Omega is two bytes in UTF-8 and in
// the page (83 B6), and the print font has it.
TEST_F(TaskWindow, ANonAsciiProgramPathIsFiledInTheCodePageAndFindsItsProgramAgain)
{
    ASSERT_EQ(dir_.size(), 29u) << "the cuts below are worked out for /tmp/korveld_tasktable_XXXXXX";
    const std::string program = Path("ΩΩΩ.ksq");
    WriteBytes(program, ProgramA());
    WriteBytes(Path("plant.ktk"), {});
    CDocTaskTableEditor* doc = Open(Path("plant.ktk"));
    ASSERT_NE(doc, nullptr);
    platform::ScopedScriptedPrompt prompt;
    bool stayed = false;
    WhenShown<CDlgTaskInputData>([&](CDlgTaskInputData& d) {
        d.NewEdit()->setText(QStringLiteral("1"));
        d.PathEdit()->setText(QString::fromStdString(Path("zähler")));
        d.PreviousEdit()->setText(QStringLiteral("1"));
        QTest::keyClick(d.PreviousEdit(), Qt::Key_Return);
        stayed = d.isVisible();
        d.PathEdit()->setText(QString::fromStdString(Path("ΩΩΩ"))); // .ksq added
        QTest::keyClick(d.PathEdit(), Qt::Key_Return);
    });
    Key(doc->View()->Grid(), Qt::Key_Return);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "The character \"ä\" cannot be stored: texts are kept in code page CP932.");
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"1", program, "1"}));
    // 36 wide without its extension (30 + 3 x 2): cut to 33, the second omega
    // left out whole.
    EXPECT_EQ(doc->View()->Grid()->TextMatrix(1, CViewTaskTableEditor::kColFile), dir_ + "/Ω~1.ksq");

    Key(doc->View()->Grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadBytes(Path("plant.ktk")), Ktk({"1", dir_ + "/\x83\xB6\x83\xB6\x83\xB6.ksq", "1"}));

    // Opened again, Ctrl+M joins the program the path names into a file
    // whose program name is the page's (sigma: 83 B0).
    app_->MainFrame()->MdiArea()->closeAllSubWindows();
    testsupport::PumpPostedAndDeletes();
    doc = Open(Path("plant.ktk"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"1", program, "1"}));
    const std::string out = Path("ΣΣ.ksq");
    doc->View()->chooseOutputFile = [&] { return std::optional<std::string>(out); };
    prompt->Clear();
    Key(doc->View()->Grid(), Qt::Key_M, Qt::ControlModifier);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Created ladder program of 9 word size.");
    const Bytes joined = ReadBytes(out);
    ASSERT_GE(joined.size(), 0x820u);
    EXPECT_EQ(std::string(joined.begin() + 0x810, joined.begin() + 0x820), "\x83\xB0\x83\xB0            ");

    // The printout's path column, measured as the column edges are, holds
    // `room` characters; a longer path is cut to room - 6 and "~1.ksq". The
    // cut falls an odd number of bytes into the omegas, inside one.
    plcdef::GetPrintSettings() = plcdef::PrintSettings{};
    const QString pdf = QString::fromUtf8(KORVELD_TEST_OUT) + QStringLiteral("/task-table-omega.pdf");
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(64);
    const int cw = QFontMetrics(font, &writer).averageCharWidth(), w = 10 * cw + 40;
    const double perMm = 600 / 25.4;
    const int left = static_cast<int>(20 * perMm), right = writer.width() - static_cast<int>(5 * perMm);
    const int room = ((right - 2 * w) - (left + w) - 40) / cw;
    const std::string pad = (room - 6 - 30) % 2 == 1 ? "" : "x";
    const int omegas = (room - 6 - 30 - static_cast<int>(pad.size())) / 2;
    std::string longPath = dir_ + "/" + pad, shown;
    for (int k = 0; k < 40; ++k)
        longPath += "Ω";
    shown = longPath.substr(0, dir_.size() + 1 + pad.size() + 2 * static_cast<std::size_t>(omegas)) + "~1.ksq";
    longPath += ".ksq";
    doc->SetTask(1, "2", longPath, "0");
    ASSERT_TRUE(doc->View()->PrintTo(writer));
    const testsupport::PdfPageLines pages = testsupport::PdfText(pdf);
    ASSERT_EQ(pages.size(), 1u) << "pdftotext (poppler-utils) gave no text";
    const std::vector<std::string>& lines = pages[0];
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1 " + program + " 1 8"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2 " + shown + " 0"), lines.end())
        << ::testing::PrintToString(lines);
}

// A .TSK record: number, unused, drive, folder (6), name (8), previous (4).
Bytes TskRecord(std::uint8_t number, const std::string& name8, const std::string& previous4)
{
    Bytes r = {number, 0, 'C', 'P', 'L', 'C', ' ', ' ', ' '};
    r.insert(r.end(), name8.begin(), name8.end());
    r.insert(r.end(), previous4.begin(), previous4.end());
    return r;
}

// A .TSK of two tasks, 3 from task 1 of `first` and 4 from task 3 of `second`,
// each name blank-filled to its eight bytes.
Bytes TwoTaskTsk(const std::string& first8, const std::string& second8)
{
    Bytes tsk = {0, 0, 0, 0};
    for (const Bytes& r : {TskRecord(3, first8, "1   "), TskRecord(4, second8, "3   ")})
        tsk.insert(tsk.end(), r.begin(), r.end());
    return tsk;
}

TEST_F(TaskWindow, TskProgramsAreFoundBesideItAndSaveBecomesSaveAs)
{
    WriteBytes(Path("LINE1.SEQ"), ProgramA());
    WriteBytes(Path("OLD.TSK"), TwoTaskTsk("line1   ", "GONE    "));
    platform::ScopedScriptedPrompt prompt;
    CDocTaskTableEditor* doc = Open(Path("OLD.TSK"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"3", Path("LINE1.SEQ"), "1", "4", "C:\\PLC\\GONE.SEQ", "3"}));
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Cannot find specified file (C:\\PLC\\GONE.SEQ).");
    const auto save = app_->MainFrame()->Handler(57603);
    ASSERT_TRUE(save.second);
    EXPECT_FALSE(save.second().enabled) << "no Save for a .TSK";

    // Closing a changed .TSK asks to save as a new file; Cancel keeps it open.
    doc->SetModifiedFlag(true);
    prompt->Clear();
    prompt->Answer(platform::kIdCancel);
    EXPECT_FALSE(doc->CanCloseFrame());
    EXPECT_EQ(prompt->Shown()[0].text, Path("OLD.TSK") +
                                           " is old format file.\n\nTo save, it must be translated into new "
                                           "format.\n\nSave as new file?");
    prompt->Answer(platform::kIdYes);
    doc->chooseSaveFile = [&](const std::string& proposed) {
        EXPECT_EQ(proposed, "OLD.ktk");
        return std::optional<std::string>(Path("OLD.ktk"));
    };
    EXPECT_TRUE(doc->CanCloseFrame());
    EXPECT_EQ(ReadBytes(Path("OLD.ktk")),
              Ktk({"3", Path("LINE1.SEQ"), "1", "4", "C:\\PLC\\GONE.SEQ", "3"}));

    // More than 256 tasks do not fit the grid: refused whole.
    std::vector<std::string> many;
    for (int k = 0; k < 257; ++k)
        many.insert(many.end(), {std::to_string(k % 256), "x.ksq", "0"});
    WriteBytes(Path("many.ktk"), Ktk(many));
    prompt->Clear();
    EXPECT_EQ(app_->OpenFile(Path("many.ktk")), nullptr);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kTaskTooManyTasks});
}

// A .TSK names its programs in the code page: a program found beside it
// takes the file system's name, one not found is told and kept in UTF-8,
// and both go into the .ktk in the code page again (omega 83 B6, sigma 83 B0).
TEST_F(TaskWindow, TskNamesInTheCodePageAreFoundToldAndSavedAsTheyCame)
{
    WriteBytes(Path("ΩΣ.SEQ"), ProgramA());
    WriteBytes(Path("OLD.TSK"), TwoTaskTsk("\x83\xB6\x83\xB0    ", "\x83\xB0\x83\xB6    "));
    platform::ScopedScriptedPrompt prompt;
    CDocTaskTableEditor* doc = Open(Path("OLD.TSK"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Strings(), (std::vector<std::string>{"3", Path("ΩΣ.SEQ"), "1", "4", "C:\\PLC\\ΣΩ.SEQ", "3"}));
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Cannot find specified file (C:\\PLC\\ΣΩ.SEQ).");
    doc->chooseSaveFile = [&](const std::string&) { return std::optional<std::string>(Path("OLD.ktk")); };
    ASSERT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(ReadBytes(Path("OLD.ktk")),
              Ktk({"3", dir_ + "/\x83\xB6\x83\xB0.SEQ", "1", "4", "C:\\PLC\\\x83\xB0\x83\xB6.SEQ", "3"}));
}

// A .TSK of 1 MiB holds 49,932 records: far more tasks than the grid has
// rows, refused before its folder is looked at. Read once a record, a folder
// of 2,000 files kept the window dead for more than a minute; the bound is
// far above the normal time and catches only that.
TEST_F(TaskWindow, ALongTskBesideManyFilesIsRefusedAtOnce)
{
    for (int k = 0; k < 2000; ++k)
        WriteBytes(Path("f" + std::to_string(k) + ".seq"), {});
    Bytes tsk = {0, 0, 0, 0};
    const Bytes record = TskRecord(1, "LINE1   ", "0   ");
    while (tsk.size() + record.size() <= (1u << 20))
        tsk.insert(tsk.end(), record.begin(), record.end());
    ASSERT_EQ((tsk.size() - 4) / 21, 49932u);
    tsk.resize(1u << 20, ' ');
    WriteBytes(Path("LONG.TSK"), tsk);
    platform::ScopedScriptedPrompt prompt;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(app_->OpenFile(Path("LONG.TSK")), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, testsupport::kHangGuard);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kTaskTooManyTasks});
    EXPECT_TRUE(app_->MainFrame()->MdiArea()->subWindowList().isEmpty());
}

// Ctrl+P, as the File menu shows it, sorts and prints the table through the
// print dialog: a row for every task in the order of the new task numbers,
// and each heading inside its column, whose edges are worked out by hand.
TEST_F(TaskWindow, CtrlPPrintsEveryTaskWithEachHeadingInsideItsColumn)
{
    const std::string a = Path("a.ksq"), b = Path("b.ksq");
    WriteBytes(Path("plant.ktk"), Ktk({"7", b, "5", "2", a, "3", "12", a, "0"}));
    CDocTaskTableEditor* doc = Open(Path("plant.ktk"));
    ASSERT_NE(doc, nullptr);
    plcdef::GetPrintSettings() = plcdef::PrintSettings{};
    const QString pdf = QString::fromUtf8(KORVELD_TEST_OUT) + QStringLiteral("/task-table-ctrl-p.pdf");
    QFile::remove(pdf);
    bool asked = false;
    WhenShown<QPrintDialog>([&](QPrintDialog& d) { asked = testsupport::AnswerPrintDialog(&d, pdf); });
    Key(doc->View()->Grid(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(asked);

    const testsupport::PdfPageLines pages = testsupport::PdfText(pdf);
    ASSERT_EQ(pages.size(), 1u) << "pdftotext (poppler-utils) gave no text";
    const std::vector<std::string>& lines = pages[0];
    const std::vector<std::string> rows = {"2 " + a + " 3", "7 " + b + " 5", "12 " + a + " 0"};
    auto at = std::find(lines.begin(), lines.end(), rows[0]);
    ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::vector<std::string>(at, lines.end()), rows);

    // By hand, in points: A4 is 595 wide; the margins (25 left, 10 right)
    // less 5 mm; the narrow columns 10 average characters + 40 units wide at
    // 600 units an inch.
    QPdfWriter probe(pdf + QStringLiteral(".probe.pdf"));
    probe.setResolution(600);
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(64);
    const double unit = 72.0 / 600, mm = 72 / 25.4;
    const double w = (10 * QFontMetrics(font, &probe).averageCharWidth() + 40) * unit;
    const double left = 20 * mm, right = QPageSize(QPageSize::A4).size(QPageSize::Point).width() - 5 * mm;
    const std::vector<testsupport::PdfWord> words = testsupport::PdfWords(pdf);
    struct Heading {
        std::vector<std::string> words;
        double from, to;
    };
    for (const Heading& h : {Heading{{"New", "task", "number"}, left, left + w},
                             Heading{{"File", "name"}, left + w, right - 2 * w},
                             Heading{{"Previous", "task", "number"}, right - 2 * w, right - w},
                             Heading{{"Size"}, right - w, right}}) {
        SCOPED_TRACE(h.words[0]);
        auto it = std::search(words.begin(), words.end(), h.words.begin(), h.words.end(),
                              [](const testsupport::PdfWord& word, const std::string& t) { return word.text == t; });
        ASSERT_NE(it, words.end()) << "no heading";
        for (std::size_t k = 0; k < h.words.size(); ++k, ++it) {
            EXPECT_GT(it->xMin, h.from) << it->text;
            EXPECT_LT(it->xMax, h.to) << it->text;
        }
    }
}

TEST_F(TaskWindow, PdfPagesCountedByHandAndATooSmallPageRefused)
{
    std::vector<std::string> strings;
    for (int k = 0; k < 100; ++k)
        strings.insert(strings.end(), {std::to_string(k), Path("a.ksq"), "1"});
    WriteBytes(Path("print.ktk"), Ktk(strings));
    CDocTaskTableEditor* doc = Open(Path("print.ktk"));
    ASSERT_NE(doc, nullptr);
    plcdef::GetPrintSettings() = plcdef::PrintSettings{true, true, 20, 20, 20, 20};

    const std::string path = std::string(KORVELD_TEST_OUT) + "/task-table.pdf";
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    ASSERT_TRUE(doc->View()->PrintTo(pdf));
    // By hand: A4 is 297 mm; margins of 20 mm less 5 leave 267 mm, about
    // 6307 units at 600 per inch, less three character heights for the
    // header; a row is h + 40, one heading row a page.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(64);
    const int h = QFontMetrics(font, &pdf).height();
    const int printable = pdf.height() - 2 * static_cast<int>(15 * 600 / 25.4) - 3 * h;
    const int rows = printable / (h + 40);
    EXPECT_EQ((100 + rows - 2) / (rows - 1), 2) << rows << " rows a page";
    std::system(("pdftotext -layout '" + path + "' '" + path + ".txt' 2>/dev/null").c_str());
    const Bytes text = ReadBytes(path + ".txt");
    const std::string s(text.begin(), text.end());
    if (s.empty())
        FAIL() << "pdftotext (poppler-utils) gave no text; scripts/install-deps.sh installs it";
    EXPECT_NE(s.find("Page: 2 / 2"), std::string::npos);
    EXPECT_EQ(s.find("Page: 3 / "), std::string::npos);
    EXPECT_NE(s.find("Previous task"), std::string::npos) << "the heading, on two lines of its row";

    // Margins that leave less than two rows: the message, nothing printed.
    plcdef::GetPrintSettings() = plcdef::PrintSettings{false, false, 148, 148, 20, 20};
    platform::ScopedScriptedPrompt prompt;
    QPdfWriter small(QString::fromStdString(path + ".small.pdf"));
    small.setPageSize(QPageSize(QPageSize::A4));
    small.setResolution(600);
    EXPECT_FALSE(doc->View()->PrintTo(small));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kTaskPageTooSmall});
}

} // namespace
} // namespace korveld::tables::qt
