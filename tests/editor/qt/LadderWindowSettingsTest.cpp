// The ladder window in the running shell as the settings and the command line
// leave it: the undo settings from the settings store and /LM:, the driven run
// mode, the option pages applied while a window is open, /TNO: refusing
// File > New; the window's own cursor and scroll brought back by undo and
// moved by a build fault; Save As of a name without an extension. Every
// setting goes in through the start-up or the option sheet, never into the
// editor's globals.
#include "comm/CCommThread.h"
#include "support/DrivenStart.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "../EditorFixture.h"

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/BuildSaveStrings.h"
#include "editor/EditorStrings.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/UndoLimits.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgLadFileSaveAs.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/LadderSketch.h"
#include "platform/Globals.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "support/state/ProcessState.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace korveld::editor::qt {
namespace {

namespace fs = std::filesystem;

using testsupport::PumpPosted;

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

// Runs the step on the modal dialog that opens next.
void WhenDialog(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

using Stored = std::map<std::string, std::int32_t>;

class LadderWindowSettings : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        korveld::testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        platform::SetDispatcher(&dispatcher_);
        RegisterLadderTemplates();
    }
    void TearDown() override
    {
        Stop();
        platform::SetDispatcher(nullptr);
    }

    // A start of the program with these stored settings and arguments.
    void Start(const Stored& stored, const std::vector<std::string>& args)
    {
        Stop();
        dir_ = (test::ScratchDir() / ("settings_" + std::to_string(++starts_))).string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        for (const auto& [name, value] : stored)
            platform::SettingsStore().WriteNumber(name, value);
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance(args));
        app_->MainFrame()->resize(1000, 700);
        PumpPosted();
    }
    void Stop()
    {
        if (!app_)
            return;
        // A driven start's own connection ends before its frame goes.
        if (app::CommandLine().IsDriven() && app_->MainFrame()) {
            EXPECT_TRUE(testsupport::PumpUntilDrivenConnectionEnded(*app_->MainFrame()));
        }
        if (app_->MainFrame()) {
            for (QMdiSubWindow* sub : app_->MainFrame()->MdiArea()->subWindowList())
                if (auto* v = qobject_cast<CViewLadder*>(sub->widget()))
                    v->Doc().SetModifiedFlag(false);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        platform::SetSettingsStore(std::move(previousStore_));
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
        // What the start-up handed the editor goes with the run.
        EditorGlobals() = LadderEditorGlobals{};
        DocSettings() = LadderDocSettings{};
        platform::Globals().EnableUserFunction = 0;
    }

    CLadderDocument* Open(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        auto* doc = dynamic_cast<CLadderDocument*>(app_->OpenFile(test::WriteFile(name, bytes)));
        if (doc != nullptr) {
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            sub->showMaximized();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->setFocus();
            PumpPosted();
        }
        return doc;
    }

    // Return on the END line: one edit, one new line.
    static void AddLines(CViewLadder* view, int count)
    {
        for (int i = 0; i < count; ++i) {
            SendKey(view, Qt::Key_End, Qt::ControlModifier);
            SendKey(view, Qt::Key_Return);
        }
    }

    // Ctrl+Z pressed `presses` times: how many took a line away.
    static int UndosTaken(CViewLadder* view, int presses)
    {
        int taken = 0;
        for (int i = 0; i < presses; ++i) {
            const int before = view->Doc().GetLineCount();
            SendKey(view, Qt::Key_Z, Qt::ControlModifier);
            if (view->Doc().GetLineCount() < before)
                ++taken;
        }
        return taken;
    }

    // Tool > Option: `step` works on the sheet, then it is closed by `close`.
    void WithOptionSheet(const std::function<void(QWidget*)>& step, QDialogButtonBox::StandardButton close)
    {
        bool ran = false;
        WhenDialog([&](QWidget* sheet) {
            ASSERT_EQ(sheet->objectName(), QStringLiteral("OptionSheet"));
            step(sheet);
            auto* box = sheet->findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            box->button(close)->click();
            ran = true;
        });
        EXPECT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kToolOption));
        PumpPosted();
        EXPECT_TRUE(ran);
    }
    static QCheckBox* OptionBox(QWidget* sheet, int id)
    {
        return sheet->findChild<QCheckBox*>(QStringLiteral("Check%1").arg(id));
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
    int starts_ = 0;
};

TEST_F(LadderWindowSettings, UndoFollowsTheStoredSettingsTheCommandLineAndTheRunMode)
{
    struct Case {
        const char* what;
        Stored stored;
        std::vector<std::string> args;
        int undos; // after 5 edits
    };
    const Case cases[] = {
        {"nothing stored: undo off", {}, {}, 0},
        {"stored on, 3 steps", {{"EnableLadderUndo", 1}, {"LadderUndo", 3}}, {}, 3},
        {"/LM:2 over the stored 9", {{"EnableLadderUndo", 1}, {"LadderUndo", 9}}, {"/LM:2"}, 2},
        {"stored off", {{"EnableLadderUndo", 0}, {"LadderUndo", 9}}, {}, 0},
        {"run mode 1 keeps it off", {{"EnableLadderUndo", 1}, {"LadderUndo", 9}}, {"/MD:1"}, 0},
    };
    for (const Case& c : cases) {
        Start(c.stored, c.args);
        CLadderDocument* doc = Open("undo.ksq", test::TwoCircuitImage());
        ASSERT_NE(doc, nullptr) << c.what;
        AddLines(doc->View(), 5);
        ASSERT_EQ(doc->Ladder().GetLineCount(), 8) << c.what;
        EXPECT_EQ(UndosTaken(doc->View(), 7), c.undos) << c.what;
    }

    // The limits that were neither given nor stored keep their defaults; the
    // given ones are the stored ones from then on.
    Start({{"EnableLadderUndo", 1}, {"LadderUndoTotal", 33}}, {"/LR:4"});
    EXPECT_EQ(DocSettings().undo.total, 33);
    EXPECT_EQ(DocSettings().undo.rest, 4);
    EXPECT_EQ(DocSettings().undo.keep, 10);
    ASSERT_TRUE(app_->MainFrame()->saveSettings());
    EXPECT_EQ(platform::SettingsStore().ReadNumber("LadderUndoRest"), 4);
}

TEST_F(LadderWindowSettings, OptionPagesTakeEffectWhenApplied)
{
    platform::ScopedScriptedPrompt prompt;
    Start({}, {});
    CLadderDocument* doc = Open("opt.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    AddLines(view, 1);
    EXPECT_EQ(UndosTaken(view, 2), 0); // off as stored

    // Apply, then Cancel: what was applied holds at once.
    int userFunctionAtApply = -1;
    WithOptionSheet(
        [&](QWidget* sheet) {
            QPushButton* apply = sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
            EXPECT_FALSE(apply->isEnabled()) << "nothing to apply yet";
            for (int id : {1025, 1019, 1523, 1526}) {
                ASSERT_NE(OptionBox(sheet, id), nullptr) << id;
                ASSERT_FALSE(OptionBox(sheet, id)->isChecked()) << id;
                OptionBox(sheet, id)->click();
                EXPECT_TRUE(apply->isEnabled()) << id;
            }
            apply->click();
            userFunctionAtApply = platform::Globals().EnableUserFunction;
            EXPECT_FALSE(apply->isEnabled()) << "applied";
        },
        QDialogButtonBox::Cancel);
    EXPECT_EQ(userFunctionAtApply, 1);
    EXPECT_EQ(EditorGlobals().offlineMonitor, 1);

    // Undo now works in the open window.
    AddLines(view, 2);
    EXPECT_EQ(UndosTaken(view, 3), 2);

    // "Check program size": a save shows the size in a box.
    prompt->Clear();
    EXPECT_TRUE(app_->MainFrame()->RunCommand(57603)); // File > Save
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kProgramSizeFormat});

    // Alt+F12 switches undo off; the sheet shows it and the exit stores it.
    SendKey(view, Qt::Key_F12, Qt::AltModifier);
    bool shownOn = true;
    WithOptionSheet([&](QWidget* sheet) { shownOn = OptionBox(sheet, 1025)->isChecked(); },
                    QDialogButtonBox::Cancel);
    EXPECT_FALSE(shownOn);
    ASSERT_TRUE(app_->MainFrame()->saveSettings());
    EXPECT_EQ(platform::SettingsStore().ReadNumber("EnableLadderUndo"), 0);

    // OK takes effect too: undo on again.
    WithOptionSheet([&](QWidget* sheet) { OptionBox(sheet, 1025)->setChecked(true); }, QDialogButtonBox::Ok);
    AddLines(view, 1);
    EXPECT_EQ(UndosTaken(view, 2), 1);
}

TEST_F(LadderWindowSettings, BuildChecksFollowTheLadderCheckPageWhenApplied)
{
    platform::ScopedScriptedPrompt prompt;
    Start({}, {});
    CLadderDocument* doc = Open("dual.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    doc->Ladder().GetProgram()->CopyFrom(*ladder::sketch::Build({{"X000 | Y000"}, {"X001 | Y000"}}));
    doc->Ladder().SetModifiedFlag(true);
    const auto save = [&] {
        prompt->Clear();
        prompt->Answer(platform::kIdOk); // a build fault, if any
        prompt->Answer(platform::kIdNo); // no editor program
        EXPECT_TRUE(app_->MainFrame()->RunCommand(57603)); // File > Save
        PumpPosted();
        return prompt->Shown().empty() ? std::string() : prompt->Shown()[0].text;
    };
    EXPECT_NE(save().find("Build failed."), std::string::npos); // dual coil checked by default

    // "Dual coil" off on "Ladder editor 2", Apply, Cancel: the next build takes it.
    WithOptionSheet(
        [&](QWidget* sheet) {
            QPushButton* apply = sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Apply);
            // The boxes that are no setting leave nothing to apply.
            for (int id : {1255, 1253, 1257, 1263}) {
                OptionBox(sheet, id)->click();
                EXPECT_FALSE(apply->isEnabled()) << id;
            }
            ASSERT_NE(OptionBox(sheet, 1249), nullptr);
            ASSERT_TRUE(OptionBox(sheet, 1249)->isChecked());
            OptionBox(sheet, 1249)->click();
            EXPECT_TRUE(apply->isEnabled());
            apply->click();
        },
        QDialogButtonBox::Cancel);
    doc->Ladder().SetModifiedFlag(true);
    EXPECT_EQ(save().find("Build failed."), std::string::npos);
    ASSERT_TRUE(app_->MainFrame()->saveSettings());
    EXPECT_EQ(platform::SettingsStore().ReadNumber("AllCheckCoil"), 0);
}

// Tool > Option with a retry count out of range: Apply and OK both give the
// range message and apply nothing; the sheet stays open on the page of the
// count, whichever page was shown, with the count's field in the focus.
TEST_F(LadderWindowSettings, ARetryCountOutOfRangeKeepsTheOptionSheetOpenOnItsField)
{
    platform::ScopedScriptedPrompt prompt;
    Start({{"SendOnly", 1}, {"SendAndVerify", 1}, {"SendOnryRetry", 3}}, {});
    bool ran = false;
    WhenDialog([&](QWidget* sheet) {
        // Whatever fails below, the sheet goes and the command returns.
        struct Closing {
            QWidget* sheet;
            ~Closing()
            {
                if (auto* d = qobject_cast<QDialog*>(sheet); d != nullptr && d->isVisible())
                    d->reject();
            }
        } closing{sheet};
        ASSERT_EQ(sheet->objectName(), QStringLiteral("OptionSheet"));
        auto* box = sheet->findChild<QDialogButtonBox*>();
        auto* tabs = sheet->findChild<QTabWidget*>();
        auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("Edit1750"));
        ASSERT_TRUE(box != nullptr && tabs != nullptr && field != nullptr);
        // The focus is the sheet's once it is the active window.
        QElapsedTimer waited;
        waited.start();
        while (QApplication::activeWindow() != sheet && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(QApplication::activeWindow(), sheet);
        ASSERT_TRUE(field->isEnabled());
        EXPECT_EQ(field->text(), QStringLiteral("3"));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("11"));
        ASSERT_EQ(field->text(), QStringLiteral("11")) << "typed as typed, not clamped";

        box->button(QDialogButtonBox::Apply)->click();
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64354});
        EXPECT_EQ(app::Settings().SendOnryRetry, 3);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(field->hasFocus());

        // OK from another page brings the count's page back.
        tabs->setCurrentIndex(2);
        prompt->Clear();
        box->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64354});
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(tabs->currentIndex(), 0);
        EXPECT_TRUE(field->isVisible());
        EXPECT_TRUE(field->hasFocus());
        EXPECT_EQ(field->selectedText(), QStringLiteral("11"));
        EXPECT_EQ(app::Settings().SendOnryRetry, 3);

        // Mended, the count is taken.
        prompt->Clear();
        QTest::keyClicks(field, QStringLiteral("10"));
        box->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(prompt->Shown().empty());
        EXPECT_FALSE(sheet->isVisible());
        ran = true;
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kToolOption));
    PumpPosted();
    EXPECT_TRUE(ran);
    EXPECT_EQ(app::Settings().SendOnryRetry, 10);
}

TEST_F(LadderWindowSettings, FileNewIsRefusedWhileATaskIsSelected)
{
    for (const bool task : {false, true}) {
        platform::ScopedScriptedPrompt prompt;
        Start({}, task ? std::vector<std::string>{"/TNO:3"} : std::vector<std::string>{});
        app_->chooseNewType = [](const std::vector<const app::CDocTemplate*>& types) {
            for (std::size_t i = 0; i < types.size(); ++i)
                if (types[i]->resourceId == 135)
                    return static_cast<int>(i);
            return -1;
        };
        const auto windows = app_->MainFrame()->MdiArea()->subWindowList().size();
        EXPECT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileNew));
        PumpPosted();
        if (task) {
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotCreateNew});
            EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), windows);
        } else {
            EXPECT_TRUE(prompt->Shown().empty());
            EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), windows + 1);
        }
        EXPECT_FALSE(EditorGlobals().fileNewRunning);
    }
}

TEST_F(LadderWindowSettings, UndoBringsBackTheWindowsCursorAndScroll)
{
    Start({{"EnableLadderUndo", 1}, {"LadderUndo", 80}, {"LadderUndoTotal", 200}}, {});
    CLadderDocument* doc = Open("scroll.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    AddLines(view, 60);
    ASSERT_EQ(doc->Ladder().GetLineCount(), 63);

    // Down to line 40, then one edit there (Insert > Line at the cursor).
    SendKey(view, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 40; ++i)
        SendKey(view, Qt::Key_Down);
    ASSERT_EQ(core.CursorLine(), 40);
    const int first = core.FirstVisibleLine();
    ASSERT_GT(first, 0); // the window scrolled to show it
    EXPECT_EQ(view->verticalScrollBar()->value(), first);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kInsertLine));
    ASSERT_EQ(doc->Ladder().GetLineCount(), 64);

    // Elsewhere, then Ctrl+Z: the cursor and the scroll as before the edit.
    SendKey(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(core.CursorLine(), 0);
    ASSERT_EQ(core.FirstVisibleLine(), 0);
    SendKey(view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 63);
    EXPECT_EQ(core.CursorLine(), 40);
    EXPECT_EQ(core.FirstVisibleLine(), first);
    EXPECT_EQ(view->verticalScrollBar()->value(), first);

    // Ctrl+Y redoes the edit; the frame's Edit > UNDO command undoes it again.
    SendKey(view, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc->Ladder().GetLineCount(), 64);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kEditUndo));
    EXPECT_EQ(doc->Ladder().GetLineCount(), 63);
}

TEST_F(LadderWindowSettings, ABuildFaultMovesTheWindowsCursorIntoView)
{
    platform::ScopedScriptedPrompt prompt;
    Start({}, {});
    CLadderDocument* doc = Open("fault.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    // Fifty good circuits, then one whose contact has no address.
    std::vector<ladder::sketch::Circuit> circuits;
    for (int i = 0; i < 50; ++i) {
        char text[24];
        std::snprintf(text, sizeof text, "X%03d | Y%03d", i % 10, 100 + i);
        circuits.push_back({text});
    }
    circuits.push_back({"? | Y001"});
    doc->Ladder().GetProgram()->CopyFrom(*ladder::sketch::Build(circuits));
    doc->Ladder().SetModifiedFlag(true);
    SendKey(view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(core.CursorLine(), 0);

    prompt->Answer(platform::kIdOk); // the build fault
    prompt->Answer(platform::kIdNo); // no editor program
    EXPECT_TRUE(app_->MainFrame()->RunCommand(57603)); // File > Save
    PumpPosted();
    ASSERT_FALSE(prompt->Shown().empty());
    EXPECT_EQ(prompt->Shown()[0].text, "Build failed.\nAddress is not registered.");
    EXPECT_EQ(core.CursorLine(), 50);
    EXPECT_EQ(core.CursorColumn(), 0);
    EXPECT_LE(core.FirstVisibleLine(), 50);
    EXPECT_GT(core.FirstVisibleLine() + core.LinesThatFit(), 50);
    EXPECT_EQ(view->verticalScrollBar()->value(), core.FirstVisibleLine());
}

TEST_F(LadderWindowSettings, SaveAsGivesABareNameTheChosenTypesExtension)
{
    EXPECT_EQ(CDlgLadFileSaveAs::SuffixOf(QStringLiteral("Ladder program (*.ksq)")), QStringLiteral("ksq"));
    EXPECT_EQ(CDlgLadFileSaveAs::SuffixOf(QStringLiteral("All files (*.*)")), QString());

    Start({}, {});
    struct Case {
        int type; // index in the dialog's type list
        const char* ext;
        int kind;
    };
    for (const Case& c : {Case{0, ".ksq", kFileKsq}, Case{1, ".kld", kFileKld}}) {
        CLadderDocument* doc = Open("bare.ksq", test::TwoCircuitImage());
        ASSERT_NE(doc, nullptr);
        const std::string bare = dir_ + "/prog" + std::to_string(c.type);
        WhenDialog([&](QWidget* w) {
            auto* dlg = qobject_cast<CDlgLadFileSaveAs*>(w);
            ASSERT_NE(dlg, nullptr);
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(types, nullptr);
            ASSERT_NE(name, nullptr);
            if (c.type != 0) {
                types->setCurrentIndex(c.type);
                emit types->activated(c.type);
                emit types->textActivated(types->itemText(c.type));
                QCoreApplication::processEvents();
            }
            name->setText(QString::fromStdString(bare));
            QMetaObject::invokeMethod(dlg, "accept");
        });
        EXPECT_TRUE(app_->MainFrame()->RunCommand(57604)); // File > Save as
        PumpPosted();
        const std::string saved = bare + c.ext;
        EXPECT_TRUE(fs::exists(saved)) << saved;
        EXPECT_FALSE(fs::exists(bare)) << bare;
        EXPECT_EQ(doc->Ladder().GetFileKind(), c.kind);
        // The file opens again as the type it was saved as.
        CDocLadder reopened;
        {
            platform::ScopedScriptedPrompt prompt;
            EXPECT_TRUE(reopened.OnOpenDocument(saved)) << saved;
            EXPECT_TRUE(prompt->Shown().empty());
        }
        EXPECT_EQ(reopened.GetFileKind(), c.kind);
        EXPECT_EQ(reopened.GetLineCount(), 3);
        doc->Ladder().SetModifiedFlag(false);
        app_->MainFrame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

} // namespace
} // namespace korveld::editor::qt
