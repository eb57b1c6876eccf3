// Search, replace and the cross-reference dialog in the running shell,
// offscreen: the commands reached through the main frame's command ids on
// the active ladder window, their dialogs driven by key and mouse events,
// the program checked through the model. Screenshots go to the test artefacts.
#include "support/QtTestApp.h"
#include "../EditorFixture.h"

#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/EditorStrings.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/LadderSearchCommands.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgCrossReference.h"
#include "editor/qt/CDlgLadReplace.h"
#include "editor/qt/CDlgLadSearch.h"
#include "editor/qt/CDlgLadSearchCompact.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace korveld::editor::qt {
namespace {

namespace fs = std::filesystem;

// Runs the whole application offscreen for each test: the fixture starts it on scratch settings,
// opens a small ladder image built in memory and tears it all down again. A test queues a step for
// the coming modal dialog, then runs a frame command; the dialog's own event loop runs the step,
// which types, clicks and closes it, and only then does the command return. Results are read from
// the cursor, the cell texts, the shared search state and a scripted prompt that records messages
// instead of showing them. The order matters: a step queued after its command would come too late,
// as the command blocks while its dialog is open.
QApplication& App() { return korveld::testsupport::QtTestApp(); }

using testsupport::PumpPosted;

// Press and release go straight to the widget, so it needs no focus, and their handlers have
// finished when this returns. A Return that accepts a dialog is still followed by its release: the
// dialog object lives until the code that opened it resumes.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types the text into the widget key by key.
void Type(QWidget* w, const std::string& text)
{
    for (char c : text) {
        const QChar q = QChar::fromLatin1(c);
        // Letters and digits are counted from Key_A and Key_0: 'X' gives Key_A + 23, and 'x' the
        // same key with a lower-case text. Other characters use their own code, which for
        // printable ASCII such as '-' and '?' is also the Qt key code. The line edits take the
        // character from the event's text, not from the key.
        const int key = q.isLetter() ? Qt::Key_A + (q.toUpper().unicode() - 'A')
                        : q.isDigit() ? Qt::Key_0 + (c - '0')
                                      : static_cast<int>(q.unicode());
        SendKey(w, key, Qt::NoModifier, QString(q));
    }
}

// The position is in the widget's own coordinates. The last button argument is the state after the
// event, hence the left button on the press and none on the release.
void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Runs the step on the modal dialog the next key opens.
void WhenDialog(std::function<void(QWidget*)> step)
{
    // A zero timer fires when an event loop next runs, which is the dialog's own loop once the
    // command opens it; so this must be called before the command. With no modal dialog the
    // assertion leaves only this lambda and the step is skipped, which is why tests keep a flag or
    // counter to prove that it ran.
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

// The text without the blank that stands for a positive sign.
std::string TextAt(const CDocLadder& doc, int column, int line, std::size_t index = 0)
{
    ladder::CAddressTokenList texts;
    doc.GetAddressTexts(column, line, texts, 0);
    // An index past the end or an empty slot gives an empty string, so a missing text shows up as
    // a failed comparison, not a crash. In these tests index 0 is the address and index 1 the
    // preset of a timer coil.
    std::string t = index < texts.size() && texts[index] ? texts[index]->Text() : std::string();
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    return t;
}

// Owns the running application and what it depends on. Members are destroyed in reverse order, so
// keep_, declared first, puts the process state back after the others have gone, and dispatcher_
// outlives app_.
class LadderFindWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        App();
        // The bitmaps are global to the process, so a later test finds them loaded and must not
        // need a second load.
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = test::ScratchDir().string();
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        // Dispatcher and settings store are in place before the application object is made, so its
        // start-up already uses them. The XDG variables are set earlier still, before DefaultPath
        // is asked for the settings path.
        platform::SetDispatcher(&dispatcher_);
        // The store that was installed is kept, so that TearDown can hand it back.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterLadderTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1400, 900);
        PumpPosted();
    }
    // googletest calls this even when an assertion in SetUp failed, hence the checks for a missing
    // application or frame.
    void TearDown() override
    {
        // The windows go before the frame, as the program's own close does.
        if (app_ && app_->MainFrame()) {
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        // Events still queued after the application has gone are delivered now, while the
        // dispatcher is still installed.
        QCoreApplication::sendPostedEvents();
        // The global pointer refers to a member of this fixture and would dangle once the fixture
        // is destroyed.
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        app::CommandLine() = app::CommandOptions{};
        // These globals outlive the application object. Without the reset, a test that sets
        // runMode to 2 or leaves search terms behind would change the dialogs and results of the
        // next one.
        EditorGlobals().insertMode = 1;
        EditorGlobals().runMode = 0;
        SearchState() = LadderSearchState{};
    }

    // Goes through the application's own file opening, so the document gets its window and view.
    // Returns null if nothing was opened or the document is of another type; callers must check
    // before using it.
    CLadderDocument* Open(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        auto* doc = dynamic_cast<CLadderDocument*>(app_->OpenFile(test::WriteFile(name, bytes)));
        if (doc != nullptr) {
            // subWindowList lists windows in creation order by default, so the last one belongs to
            // the document just opened, even with earlier ones still open.
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            sub->resize(1300, 800);
            sub->showMaximized();
            // The frame's commands act on the active ladder window, so the new one is made active
            // and its view focused before a test runs any.
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->setFocus();
            PumpPosted();
        }
        return doc;
    }

    // KORVELD_TEST_OUT comes from the build and names the directory for the screenshots.
    static std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
};

// X001 in circuits 0, 1 and 3, X002 in circuit 2, each driving its own coil:
// X001 --( Y010 ), X001 --( Y011 ), X002 --( Y012 ), X001 --( Y013 ), END.
std::vector<std::uint8_t> FindImage()
{
    ladder::test::GoldenImage img;
    // Contact and coil words alternate, with the hexadecimal device number in the low digits:
    // 0x8001 is the contact X001, 0xC010 the coil Y010. Sixteen devices share an XY word, so X001
    // falls in word 0 and Y010 in word 1, and the two marks make them X and Y.
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00); // XY word 0 as X
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04); // XY word 1 as Y
    img.Code({0x8001, 0xC010, 0x8001, 0xC011, 0x8002, 0xC012, 0x8001, 0xC013, 0xFFFF});
    return img.Finish();
}

TEST_F(LadderFindWindow, FindsHitsInOrderAndSaysWhenThereIsNoMore)
{
    CLadderDocument* doc = Open("find.ksq", FindImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    // One line for each of the four circuits and one for END, so below a line number is also a
    // circuit number.
    ASSERT_EQ(doc->Ladder().GetLineCount(), 5);
    platform::ScopedScriptedPrompt prompt;
    app::CMfrmKorveld* frame = app_->MainFrame();
    // No search yet: next and previous do nothing.
    (void)frame->RunCommand(cmd::kEditSearchNext);
    (void)frame->RunCommand(cmd::kEditSearchPrevious);
    EXPECT_EQ(core.CursorLine(), 0);
    EXPECT_TRUE(prompt->Shown().empty());

    bool shown = false;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadSearch*>(w);
        ASSERT_NE(dlg, nullptr);
        shown = true;
        EXPECT_EQ(dlg->Edit()->text(), QStringLiteral("X001")); // the text at the cursor
        EXPECT_TRUE(dlg->ContactsBox()->isChecked());
        EXPECT_TRUE(dlg->CoilsBox()->isChecked());
        EXPECT_TRUE(dlg->ArgumentsBox()->isChecked());
        EXPECT_TRUE(dlg->DownButton()->isChecked());
        // Selecting first makes the typed text replace what the dialog filled in, instead of being
        // added to it.
        dlg->Edit()->selectAll();
        Type(dlg->Edit(), "X001");
        EXPECT_TRUE(dlg->grab().save(QString::fromStdString(Artefact("find_dialog.png"))));
        // Return accepts the dialog, which ends its event loop and lets RunCommand go on to the
        // search.
        SendKey(dlg->Edit(), Qt::Key_Return);
    });
    EXPECT_TRUE(frame->RunCommand(cmd::kEditSearch));
    ASSERT_TRUE(shown);
    // From the cursor on X001 of circuit 0, the next hits downwards.
    EXPECT_EQ(SearchState().terms, std::vector<std::string>{"X001"});
    EXPECT_EQ(core.CursorLine(), 1);
    EXPECT_EQ(core.CursorColumn(), 0);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditSearchNext));
    EXPECT_EQ(core.CursorLine(), 3);
    EXPECT_TRUE(prompt->Shown().empty());
    // RunCommand gives true here although nothing is found: the result says that the command was
    // carried out, not that it had a hit.
    EXPECT_TRUE(frame->RunCommand(cmd::kEditSearchNext));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotFind});
    EXPECT_EQ(prompt->Shown()[0].text, "Cannot find specified contact, coil or argument.");
    EXPECT_EQ(frame->GetStatusText(0), "Cannot find specified contact, coil or argument.");
    // A failed search leaves the cursor on the last hit, which is where Search previous then
    // starts from.
    EXPECT_EQ(core.CursorLine(), 3);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditSearchPrevious));
    EXPECT_EQ(core.CursorLine(), 1);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditSearchPrevious));
    EXPECT_EQ(core.CursorLine(), 0);
}

// The replace dialog answered with the two texts and the button.
void AnswerReplace(const std::string& from, const std::string& to, bool all)
{
    // Captured by value, because the step runs after this function has returned and the strings
    // made from the caller's literals are gone.
    WhenDialog([=](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadReplace*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->ReplaceEdit()->selectAll();
        Type(dlg->ReplaceEdit(), from);
        dlg->ReplacementEdit()->selectAll();
        Type(dlg->ReplacementEdit(), to);
        (all ? dlg->ReplaceAllButton() : dlg->ReplaceButton())->click();
    });
}

// The phases share one document and build on each other: each undo must bring back the texts of
// FindImage and empty the undo list, or the next phase starts from the wrong state.
TEST_F(LadderFindWindow, ReplaceOneAndReplaceAllAreOneUndoStepEach)
{
    CLadderDocument* doc = Open("replace.ksq", FindImage());
    ASSERT_NE(doc, nullptr);
    CDocLadder& ladder = doc->Ladder();
    app::CMfrmKorveld* frame = app_->MainFrame();
    platform::ScopedScriptedPrompt prompt;
    // Reads the contacts of the four circuits afresh on each call; the END line is left out.
    const auto contacts = [&] {
        std::vector<std::string> t;
        for (int line = 0; line < 4; ++line)
            t.push_back(TextAt(ladder, 0, line));
        return t;
    };
    using V = std::vector<std::string>;
    // Edit > Enable UNDO (Alt+F12): undo is off in a fresh setting.
    if (!ladder.IsUndoEnabledChecked())
        SendKey(doc->View(), Qt::Key_F12, Qt::AltModifier);
    ASSERT_TRUE(ladder.IsUndoEnabledChecked());

    // One replacement: the hit at the cursor itself.
    doc->View()->Core().SetCursor(0, 1);
    AnswerReplace("X001", "X005", false);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditReplace));
    EXPECT_EQ(contacts(), (V{"X001", "X005", "X002", "X001"}));
    EXPECT_TRUE(prompt->Shown().empty());
    ASSERT_TRUE(ladder.CanEditUndo());
    EXPECT_TRUE(frame->RunCommand(cmd::kEditUndo));
    EXPECT_EQ(contacts(), (V{"X001", "X001", "X002", "X001"}));
    // After a single undo nothing is left to undo, so the replacement was exactly one step.
    EXPECT_FALSE(ladder.CanEditUndo());

    // Replace all: every hit, one message with the count, one undo step.
    AnswerReplace("X001", "X006", true);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditReplace));
    EXPECT_EQ(contacts(), (V{"X006", "X006", "X002", "X006"}));
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Replaced 3 address.");
    EXPECT_EQ(doc->View()->Core().CursorLine(), 3); // the last hit
    EXPECT_TRUE(frame->RunCommand(cmd::kEditUndo));
    EXPECT_EQ(contacts(), (V{"X001", "X001", "X002", "X001"}));
    EXPECT_FALSE(ladder.CanEditUndo());
    // The undone step can be redone, so the empty undo list means that it was taken back, not
    // dropped.
    EXPECT_TRUE(ladder.CanEditRedo());

    // Nothing to replace: the count 0 and no undo step.
    prompt->Clear();
    AnswerReplace("X077", "X001", true);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditReplace));
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Replaced 0 address.");
    // The undo list was empty before this command, so even an empty step recorded for zero
    // replacements would show here.
    EXPECT_FALSE(ladder.CanEditUndo());

    // A single replacement with no hit: not found, no step.
    prompt->Clear();
    AnswerReplace("X077", "X001", false);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditReplace));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotFind});
    EXPECT_FALSE(ladder.CanEditUndo());

    // A wild card keeps the dialog open with its message.
    prompt->Clear();
    bool stayedOpen = false;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadReplace*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->ReplaceEdit()->selectAll();
        Type(dlg->ReplaceEdit(), "X00?");
        dlg->ReplacementEdit()->selectAll();
        Type(dlg->ReplacementEdit(), "X001");
        dlg->ReplaceAllButton()->click();
        // Read inside the step, while the dialog still exists; once RunCommand has returned it is
        // too late to ask.
        stayedOpen = dlg->isVisible();
        EXPECT_EQ(dlg->focusWidget(), dlg->ReplaceEdit());
        // The refused click left the dialog open, so the step has to close it, or RunCommand would
        // wait in its loop for good.
        dlg->reject();
    });
    EXPECT_TRUE(frame->RunCommand(cmd::kEditReplace));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReplaceWildCard});
    EXPECT_EQ(contacts(), (V{"X001", "X001", "X002", "X001"}));

    // Replace is disabled in monitor mode.
    ladder.SetMonitorMode(1);
    ASSERT_TRUE(ladder.IsMonitoring());
    bool opened = false;
    // WhenDialog would fail for want of a dialog, and that is the expected case here. This step
    // accepts none, and rejects one that does open, so that a failure is reported instead of
    // hanging the test.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = true;
            qobject_cast<QDialog*>(w)->reject();
        }
    });
    (void)frame->RunCommand(cmd::kEditReplace);
    // With no dialog there was no event loop to fire the timer. It must run here, while the flag
    // it refers to is still in scope.
    PumpPosted();
    EXPECT_FALSE(opened);
    ladder.SetMonitorMode(0);
}

TEST_F(LadderFindWindow, CheckBeforeReplaceAllAsksForEachHitNoSkipsCancelStops)
{
    CLadderDocument* doc = Open("check.ksq", FindImage());
    ASSERT_NE(doc, nullptr);
    CDocLadder& ladder = doc->Ladder();
    platform::ScopedScriptedPrompt prompt;
    // Answers are queued before the command, since the questions come up while it is still
    // running.
    prompt->Answer(platform::kIdYes);
    prompt->Answer(platform::kIdNo);
    prompt->Answer(platform::kIdCancel);
    WhenDialog([](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadReplace*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->ReplaceEdit()->selectAll();
        Type(dlg->ReplaceEdit(), "X001");
        dlg->ReplacementEdit()->selectAll();
        Type(dlg->ReplacementEdit(), "X007");
        // The check box starts cleared with a fresh search state, so one click turns it on.
        dlg->CheckBox()->click();
        dlg->ReplaceAllButton()->click();
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kEditReplace));
    ASSERT_EQ(prompt->Shown().size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prompt->Shown()[i].text, "Replace address?\n\n[X001]  -> [X007]") << i;
        EXPECT_EQ(prompt->Shown()[i].buttons, platform::PromptButtons::YesNoCancel);
        EXPECT_EQ(prompt->Shown()[i].icon, platform::PromptIcon::Question);
    }
    EXPECT_EQ(prompt->Shown()[3].text, "Replaced 1 address.");
    EXPECT_EQ(TextAt(ladder, 0, 0), "X007");
    EXPECT_EQ(TextAt(ladder, 0, 1), "X001");
    EXPECT_EQ(TextAt(ladder, 0, 3), "X001");
    // The choice is kept in the shared search state, beyond the life of the dialog.
    EXPECT_EQ(SearchState().checkBeforeReplace, 1);
}

// A timer preset takes from Replace and Replace all what its entry takes, as
// the entry stores it; a number beyond a word is refused with the replace's
// message, never cut to 16 bits.
TEST_F(LadderFindWindow, APresetIsReplacedOnlyByANumberItsEntryTakes)
{
    // X000 --( T005 100 ), X001 --( T006 100 ), END.
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    // Presets are words of two bytes indexed by timer number, so that of T005 is at offset 10 and
    // that of T006 at 12.
    img.HeaderWord(ladder::test::kSetValues + 2 * 5, 100);
    img.HeaderWord(ladder::test::kSetValues + 2 * 6, 100);
    img.Code({0x8000, 0xF005, 0x8001, 0xF006, 0xFFFF}); // T: 0x3000 | number, output and last flags
    const std::vector<std::uint8_t> presets = img.Finish();
    struct Case {
        const char* to;
        bool all;
        const char* stored; // in the replaced presets; none when refused
    };
    // -5 is stored as 65536 - 5 = 65531, and 250 reads back padded to five digits. 65536 is the
    // first number that doesn't fit a word; cut to 16 bits it would be 0, and 70000 would be 4464.
    const Case cases[] = {
        {"-5", false, "65531"}, // as the entry stores -5
        {"65536", false, nullptr},
        {"70000", false, nullptr},
        {"250", false, "00250"},
        {"-5", true, "65531"},
        {"65536", true, nullptr},
        {"70000", true, nullptr},
        {"250", true, "00250"},
    };
    platform::ScopedScriptedPrompt prompt;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to << (c.all ? " all" : " one"));
        // Each case opens a new file from the same image, so a replacement made in one case can't
        // be the starting point of the next.
        CLadderDocument* doc = Open("presets" + std::to_string(n++) + ".ksq", presets);
        ASSERT_NE(doc, nullptr);
        const CDocLadder& ladder = doc->Ladder();
        // The column after the last cell holds the coil, and its second text is the preset.
        // Checking the starting value first proves that the later comparisons look at the right
        // place.
        ASSERT_EQ(TextAt(ladder, ladder.GetCellCount(0), 0, 1), "00100");
        prompt->Clear();
        AnswerReplace("100", c.to, c.all);
        EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kEditReplace));
        const std::string first = c.stored != nullptr ? c.stored : "00100";
        // A single replacement reaches only the first preset. For 250 the texts become 00250 and
        // 00100 with Replace, but 00250 twice with Replace all.
        const std::string second = c.stored != nullptr && c.all ? c.stored : "00100";
        EXPECT_EQ(TextAt(ladder, ladder.GetCellCount(0), 0, 1), first);
        EXPECT_EQ(TextAt(ladder, ladder.GetCellCount(1), 1, 1), second);
        using Ids = std::vector<std::uint32_t>;
        // A single replacement is silent when it succeeds and gives one message when refused.
        // Replace all ends with the count in both cases; when refused, the error comes once for
        // each of the two presets before it.
        if (!c.all)
            EXPECT_EQ(prompt->ShownIds(), c.stored != nullptr ? Ids{} : Ids{str::kConstantTooLarge});
        else if (c.stored != nullptr)
            EXPECT_EQ(prompt->ShownIds(), Ids{str::kReplacedCount});
        else
            EXPECT_EQ(prompt->ShownIds(), (Ids{str::kConstantTooLarge, str::kConstantTooLarge, str::kReplacedCount}));
        // The check for an empty list keeps a missing message a plain failure, as indexing an
        // empty vector is undefined.
        if (c.stored == nullptr && !prompt->Shown().empty())
            EXPECT_EQ(prompt->Shown()[0].text, "Constant is too large.");
        if (c.all && !prompt->Shown().empty())
            EXPECT_EQ(prompt->Shown().back().text, c.stored != nullptr ? "Replaced 2 address." : "Replaced 0 address.");
    }
}

// A constant searched for is read as its entry reads it: a number beyond a
// word is refused as the entry refuses it, not taken for its low 16 bits, and
// a minus finds the two's complement the entry stores. A replace's target is
// read the same.
TEST_F(LadderFindWindow, AConstantIsFoundAsItsEntryReadsIt)
{
    // X000 --( T005 4464 ), X001 --( T006 65531 ), END.
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    // 4464 is 70000 - 65536, so a search that kept only the low 16 bits of 70000 would wrongly
    // stop at this preset.
    img.HeaderWord(ladder::test::kSetValues + 2 * 5, 4464);
    // 65531 is the word for -5, FFFB in hexadecimal, so the cases -5 and FFFB must both end here.
    img.HeaderWord(ladder::test::kSetValues + 2 * 6, 65531);
    img.Code({0x8000, 0xF005, 0x8001, 0xF006, 0xFFFF});
    CLadderDocument* doc = Open("constants.ksq", img.Finish());
    ASSERT_NE(doc, nullptr);
    CLadderViewCore& core = doc->View()->Core();
    const CDocLadder& ladder = doc->Ladder();
    app::CMfrmKorveld* frame = app_->MainFrame();
    struct Case {
        const char* text;
        bool hex;
        int line;              // of the preset found; -1 none
        std::uint32_t message; // 0 none
    };
    // 32773 is 8005H, the sign bit plus 5. It fits a word, so it isn't refused, but no preset
    // holds it and the search reports no hit. 11170H is 70000 again, this time typed in
    // hexadecimal.
    const Case cases[] = {
        {"4464", false, 0, 0},
        {"70000", false, -1, str::kConstantTooLarge}, // its low 16 bits are 4464
        {"-5", false, 1, 0},
        {"32773", false, -1, str::kCannotFind}, // -5 as sign and magnitude
        {"FFFB", true, 1, 0},
        {"11170", true, -1, str::kConstantTooLarge}, // its low 16 bits are 1170H, 4464
    };
    platform::ScopedScriptedPrompt prompt;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The view's number base decides how the typed digits are read, so it is set before the
        // search dialog opens.
        ASSERT_TRUE(frame->RunCommand(c.hex ? cmd::kViewHexa : cmd::kViewDecimal));
        // The case before may have left the cursor on a preset, and the expected positions count
        // from the start.
        core.SetCursor(0, 0);
        prompt->Clear();
        WhenDialog([&](QWidget* w) {
            auto* dlg = qobject_cast<CDlgLadSearch*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->Edit()->selectAll();
            Type(dlg->Edit(), c.text);
            SendKey(dlg->Edit(), Qt::Key_Return);
        });
        EXPECT_TRUE(frame->RunCommand(cmd::kEditSearch));
        EXPECT_EQ(core.CursorLine(), std::max(c.line, 0));
        // A preset found puts the cursor one column beyond its coil, at the cell count plus one.
        // Without a hit the column is still 0.
        EXPECT_EQ(core.CursorColumn(), c.line >= 0 ? ladder.GetCellCount(c.line) + 1 : 0);
        EXPECT_EQ(prompt->ShownIds(), c.message != 0 ? std::vector<std::uint32_t>{c.message}
                                                     : std::vector<std::uint32_t>{});
        // Search next reads the remembered text the same way.
        if (c.message == str::kConstantTooLarge) {
            // Cleared so that the message seen next must come from Search next and not from the
            // search before it.
            prompt->Clear();
            EXPECT_TRUE(frame->RunCommand(cmd::kEditSearchNext));
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kConstantTooLarge});
            EXPECT_EQ(frame->GetStatusText(0), "Constant is too large.");
        }
    }

    // Replacing 70000 changes no preset, the one of 4464 neither.
    ASSERT_TRUE(frame->RunCommand(cmd::kViewDecimal));
    prompt->Clear();
    AnswerReplace("70000", "7", true);
    EXPECT_TRUE(frame->RunCommand(cmd::kEditReplace));
    // One message and no count: the text to be replaced is refused before any hit is looked for. A
    // replacement that is too large is refused hit by hit instead, and its count still follows.
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kConstantTooLarge});
    EXPECT_EQ(TextAt(ladder, ladder.GetCellCount(0), 0, 1), "04464");
    EXPECT_EQ(TextAt(ladder, ladder.GetCellCount(1), 1, 1), "65531");
    // The refused command must not even mark the document as changed.
    EXPECT_FALSE(ladder.IsModified());
}

TEST_F(LadderFindWindow, RunMode2UsesTheCompactDialogDownwardsAndNeverInArguments)
{
    CLadderDocument* doc = Open("compact.ksq", FindImage());
    ASSERT_NE(doc, nullptr);
    CLadderViewCore& core = doc->View()->Core();
    EditorGlobals().runMode = 2;
    // Set to upwards on purpose, so that the value 1 checked after the command shows that this
    // mode forces the direction.
    SearchState().searchDown = 0;
    platform::ScopedScriptedPrompt prompt;
    bool shown = false;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadSearchCompact*>(w);
        ASSERT_NE(dlg, nullptr);
        shown = true;
        EXPECT_TRUE(dlg->Switch(0));
        // A click on the contact picture turns contacts off and shows the other picture.
        QLabel* on = dlg->VisiblePicture(0);
        // Each switch has two pictures, of which one is visible. The click hides this one and
        // shows the other; the label itself stays alive, so it can still be asked about its
        // visibility below.
        EXPECT_EQ(on->objectName(), QStringLiteral("static1744"));
        Click(on, QPoint(5, 5));
        EXPECT_FALSE(dlg->Switch(0));
        EXPECT_EQ(dlg->VisiblePicture(0)->objectName(), QStringLiteral("static1743"));
        EXPECT_TRUE(dlg->VisiblePicture(0)->isVisible());
        EXPECT_FALSE(on->isVisible());
        EXPECT_EQ(dlg->Edit()->maxLength(), 5);
        dlg->Edit()->selectAll();
        Type(dlg->Edit(), "Y011");
        EXPECT_TRUE(dlg->grab().save(QString::fromStdString(Artefact("find_dialog_compact.png"))));
        SendKey(dlg->Edit(), Qt::Key_Return);
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(cmd::kEditSearch));
    ASSERT_TRUE(shown);
    EXPECT_EQ(SearchState().searchArguments, 0);
    EXPECT_EQ(SearchState().searchDown, 1);
    EXPECT_EQ(SearchState().searchContacts, 0);
    EXPECT_EQ(core.CursorLine(), 1);
    EXPECT_EQ(core.CursorColumn(), core.CoilColumn(1));
    EXPECT_TRUE(prompt->Shown().empty());
}

// Runs the cross-reference command, the step driving its dialog.
int RunCrossReference(app::CMfrmKorveld& frame, std::function<void(CDlgCrossReference&)> step)
{
    // Counts the runs of the step: 0 means that no cross-reference dialog came up. Capturing the
    // counter by reference works because the command returns only after its dialog has closed.
    int shown = 0;
    WhenDialog([&shown, step = std::move(step)](QWidget* w) {
        auto* dlg = qobject_cast<CDlgCrossReference*>(w);
        ASSERT_NE(dlg, nullptr);
        ++shown;
        step(*dlg);
    });
    EXPECT_TRUE(frame.RunCommand(cmd::kToolCrossReference));
    return shown;
}

// Replaces the address and starts Find. The key events are handled before this returns, so the
// caller can read the grid, or a message raised by Find, right away.
void FindAddress(CDlgCrossReference& dlg, const std::string& address)
{
    dlg.AddressEdit()->selectAll();
    Type(dlg.AddressEdit(), address);
    SendKey(dlg.AddressEdit(), Qt::Key_Return); // Find is the default button
}

// Runs the command once for each of the three hits of X001 and jumps to a different one each time.
// The list, headings and buttons are checked in every round, the scrolling only in the first.
TEST_F(LadderFindWindow, CrossReferenceListsTheCircuitsOfAContactAndJumpsToEach)
{
    CLadderDocument* doc = Open("xref.ksq", FindImage());
    ASSERT_NE(doc, nullptr);
    CDocLadder& ladder = doc->Ladder();
    const ladder::CLadderProgram& program = *ladder.GetProgram();
    CLadderViewCore& core = doc->View()->Core();
    app::CMfrmKorveld& frame = *app_->MainFrame();
    platform::ScopedScriptedPrompt prompt;
    const int circuits[] = {0, 1, 3};
    const char* coils[] = {"Y010", "Y011", "Y013"};
    for (int k = 0; k < 3; ++k) {
        core.SetCursor(0, 2);
        EXPECT_EQ(1, RunCrossReference(frame, [&](CDlgCrossReference& dlg) {
            // There is nothing to jump to until Find has filled the grid.
            EXPECT_FALSE(dlg.JumpButton()->isEnabled());
            FindAddress(dlg, "X001");
            platform::CGridCtrl* grid = dlg.Grid();
            EXPECT_EQ(grid->TextMatrix(0, 0), "Circuit number");
            EXPECT_EQ(grid->TextMatrix(0, 1), "Coil");
            // The heading row is drawn by a table view of its own inside the grid, so its merging
            // and visibility are asked of that view.
            auto* headings = grid->findChild<QTableView*>(QStringLiteral("fixedRows"));
            ASSERT_NE(headings, nullptr);
            // Columns 1 to 6 carry the same heading and are drawn as one cell; with column 0 that
            // makes seven columns.
            EXPECT_EQ(headings->columnSpan(0, 1), 6); // the equal header cells merged
            for (int r = 0; r < 3; ++r) {
                EXPECT_EQ(grid->TextMatrix(r + 1, 0), program.GetCircuitLabel(circuits[r])) << r;
                EXPECT_EQ(grid->TextMatrix(r + 1, 1), coils[r]) << r;
                EXPECT_EQ(grid->TextMatrix(r + 1, 2), "") << r;
            }
            EXPECT_EQ(grid->TextMatrix(4, 0), "");
            // One heading row and eleven more, although three hits need only three: a short list
            // leaves the remaining rows empty.
            EXPECT_EQ(grid->Rows(), 12);
            EXPECT_GE(grid->RightCol(), 6); // every column shown
            // After a successful Find the focus moves to the list, so the arrow keys can choose a
            // row at once.
            EXPECT_EQ(dlg.focusWidget(), grid);
            EXPECT_TRUE(dlg.JumpButton()->isEnabled());
            EXPECT_TRUE(dlg.PrintButton()->isEnabled());
            if (k == 0) {
                EXPECT_TRUE(dlg.grab().save(QString::fromStdString(Artefact("cross_reference_dialog.png"))));
                // Ctrl+End keeps the headings on screen, above the last row.
                QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
                QApplication::sendEvent(grid, &end);
                PumpPosted();
                EXPECT_EQ(grid->Row(), 11);
                EXPECT_TRUE(headings->isVisible());
                EXPECT_EQ(headings->rowAt(0), 0);
                // QRect::bottom is the last row of pixels inside the rectangle, so one more is the
                // first below it: headings and rows meet without gap or overlap.
                EXPECT_EQ(headings->geometry().bottom() + 1, grid->viewport()->geometry().top());
                EXPECT_EQ(grid->BottomRow(), 11);
                QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
                QApplication::sendEvent(grid, &home);
                PumpPosted();
                EXPECT_EQ(grid->Row(), 1) << "the first row that is no heading";
            }
            // The selection starts at row 1, below the heading, so k steps down lead to row k + 1.
            // For k = 2 that is row 3, the hit in circuit 3.
            for (int i = 0; i < k; ++i)
                SendKey(grid, Qt::Key_Down);
            SendKey(grid, Qt::Key_Right); // the column stays 0
            PumpPosted();
            EXPECT_EQ(grid->Row(), k + 1);
            EXPECT_EQ(grid->Col(), 0);
            // The click closes the dialog, and the cursor is moved once the command carries on, so
            // the position is checked after the call.
            dlg.JumpButton()->click();
        }));
        EXPECT_EQ(core.CursorLine(), ladder.GetFirstLineOfCircuit(circuits[k])) << k;
        EXPECT_EQ(core.CursorColumn(), 0);
    }
    EXPECT_TRUE(prompt->Shown().empty());

    // An unused device: "Not used", nothing listed, Jump stays off; Close changes nothing.
    core.SetCursor(0, 2);
    RunCrossReference(frame, [&](CDlgCrossReference& dlg) {
        FindAddress(dlg, "X077");
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kNotUsed});
        EXPECT_EQ(prompt->Shown()[0].text, "Not used");
        EXPECT_EQ(dlg.Grid()->TextMatrix(1, 0), "");
        EXPECT_FALSE(dlg.JumpButton()->isEnabled());
        EXPECT_FALSE(dlg.PreviewButton()->isEnabled());
        EXPECT_EQ(dlg.focusWidget(), dlg.AddressEdit());
        // Find without a hit leaves the dialog open with the focus back in the address, so the
        // step must close it itself.
        dlg.reject();
    });
    EXPECT_EQ(core.CursorLine(), 2);
}

// Runs the dialog without the frame command, so that the value returned by exec can be checked.
// Jump, print and preview each end a dialog of their own with a different code, and the object
// stays alive afterwards to be asked for its result.
TEST_F(LadderFindWindow, CrossReferenceOfACoilAndThePrintTexts)
{
    CLadderDocument* doc = Open("xref2.ksq", FindImage());
    ASSERT_NE(doc, nullptr);
    const ladder::CLadderProgram& program = *doc->Ladder().GetProgram();
    platform::ScopedScriptedPrompt prompt;
    // The dialog on its own, as the command runs it, for the result codes.
    CDlgCrossReference dlg(doc->View());
    dlg.SetProgram(&program);
    WhenDialog([&](QWidget*) {
        // Switches from looking up a contact to looking up a coil, which changes the address label
        // and the headings. The cells then hold circuit numbers only, so the single hit for Y011
        // leaves the cell beside it empty.
        dlg.ConditionButton(1)->click();
        EXPECT_EQ(dlg.findChild<QLabel*>(QStringLiteral("label1180"))->text(), QStringLiteral("Coil address(%D):"));
        EXPECT_EQ(dlg.Grid()->TextMatrix(0, 1), "Circuit number");
        FindAddress(dlg, "Y011");
        EXPECT_EQ(dlg.Grid()->TextMatrix(1, 0), program.GetCircuitLabel(1));
        EXPECT_EQ(dlg.Grid()->TextMatrix(1, 1), "");
        dlg.JumpButton()->click();
    });
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    // Y011 is the coil of circuit 1, counted from 0.
    EXPECT_EQ(dlg.JumpCircuit(), 1);

    CDlgCrossReference print(doc->View());
    print.SetProgram(&program);
    WhenDialog([&](QWidget*) {
        FindAddress(print, "X001");
        print.PrintButton()->click();
    });
    EXPECT_EQ(print.exec(), CDlgCrossReference::kPrint);
    // The print texts are one flat list, with each circuit label followed by its coil, in program
    // order.
    EXPECT_EQ(print.PrintTexts(), (std::vector<std::string>{program.GetCircuitLabel(0), "Y010",
                                                            program.GetCircuitLabel(1), "Y011",
                                                            program.GetCircuitLabel(3), "Y013"}));
    CDlgCrossReference preview(doc->View());
    preview.SetProgram(&program);
    WhenDialog([&](QWidget*) {
        FindAddress(preview, "X002");
        preview.PreviewButton()->click();
    });
    EXPECT_EQ(preview.exec(), CDlgCrossReference::kPrintPreview);
    EXPECT_EQ(preview.PrintTexts(), (std::vector<std::string>{program.GetCircuitLabel(2), "Y012"}));
}

TEST_F(LadderFindWindow, CrossReferenceOfACoilInAHundredCircuitsFillsSevenHitsARow)
{
    // X000 ---( Y010 ) a hundred times.
    ladder::test::GoldenImage img;
    // X000 lies in XY word 0 and Y010 in word 1, so the two words are marked as X and Y.
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    std::vector<std::uint16_t> words;
    // The same contact and coil a hundred times, so the coil Y010 has one hit in every circuit but
    // END.
    for (int c = 0; c < 100; ++c)
        words.insert(words.end(), {0x8000, 0xC010});
    words.push_back(0xFFFF);
    img.Code(words);
    CLadderDocument* doc = Open("xref100.ksq", img.Finish());
    ASSERT_NE(doc, nullptr);
    const ladder::CLadderProgram& program = *doc->Ladder().GetProgram();
    ASSERT_EQ(program.GetCircuitCount(), 101); // and the END circuit
    platform::ScopedScriptedPrompt prompt;
    RunCrossReference(*app_->MainFrame(), [&](CDlgCrossReference& dlg) {
        dlg.ConditionButton(1)->click();
        FindAddress(dlg, "Y010");
        platform::CGridCtrl* grid = dlg.Grid();
        // 100 hits, seven a row: 15 rows under the heading, the last with two.
        EXPECT_EQ(grid->Rows(), 16);
        // Hits fill a row from left to right before the next one starts: hit 7 is in row 2, column
        // 0, and hit 99 in row 1 + 14 = 15, column 99 - 98 = 1.
        for (int hit = 0; hit < 100; ++hit)
            EXPECT_EQ(grid->TextMatrix(1 + hit / 7, hit % 7), program.GetCircuitLabel(hit)) << hit;
        // The last row holds hits 98 and 99, so its third cell is the first one left empty.
        EXPECT_EQ(grid->TextMatrix(15, 2), "");
        dlg.reject();
    });
    EXPECT_TRUE(prompt->Shown().empty());
}
} // namespace
} // namespace korveld::editor::qt
