// Every entry over a text or value that is stored (in a file, the settings
// or the controller), as its dialog is built or as its window's command opens
// it: a paste or a key that would take it past the longest its store holds is
// refused whole, the entry keeps what it held and says "Data size is too
// large." once; a paste as long as the bound is taken whole.
#include "support/PasteByKey.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "support/SimulatedController.h"
#include "support/state/ProcessState.h"

#include "app/link/qt/CDlgConfiguration.h"
#include "app/link/qt/CDlgModemLineConfig.h"
#include "app/link/qt/CDlgPasswordSet.h"
#include "app/link/qt/CDlgSetTimeOut.h"
#include "app/main/ProgramMain.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CDlgOptionPropPageGeneral.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "editor/CLadderMonitor.h"
#include "editor/qt/CDlgLadChangeData.h"
#include "editor/qt/CDlgLadInputCoil.h"
#include "editor/qt/CDlgLadInputComment.h"
#include "editor/qt/CDlgLadInputContact.h"
#include "editor/qt/CDlgLadReplace.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/ProgramTextLimits.h"
#include "monitors/qt/CDlgKeepRegister.h"
#include "monitors/qt/CDlgSetTrigger.h"
#include "monitors/qt/CDlgTraceConfig.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/PrintPageHeader.h"
#include "res/Resources.h"
#include "tables/CAddressMap.h"
#include "tables/CommentFiles.h"
#include "tables/CommentPrintLayout.h"
#include "tables/TaskTableFiles.h"
#include "tables/qt/CDlgAdrsmapInput.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDlgCommentInput.h"
#include "tables/qt/CDlgCommentReplace.h"
#include "tables/qt/CDlgLinkTableInput.h"
#include "tables/qt/CDlgRioInputData.h"
#include "tables/qt/CDlgSetPageComment.h"
#include "tables/qt/CDlgTaskInputData.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

// The id ExpectBound looks for after each refusal. It is compared as a one-element list with all
// the ids the prompt recorded, so a missing box, a second box or a different box each fails the
// check.
constexpr std::uint32_t kDataTooLarge = 65470;

// The edit of a dialog by its object name.
std::function<QLineEdit*(QWidget&)> Named(const char* name)
{
    // The lambda keeps the pointer, not a copy of the text, so the name has to outlive the
    // returned function; the tables below pass string literals. findChild also searches nested
    // children and gives null when no QLineEdit has that name, which the callers test before using
    // the edit.
    return [name](QWidget& d) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); };
}

// Turns an accessor written for one dialog class into the common signature the tables hold. D is
// spelled out at each use because a lambda converts to the function pointer only once D is known.
// The static_cast checks nothing at run time, so a row's make has to build the same D that its
// accessor names.
template <class D>
std::function<QLineEdit*(QWidget&)> Field(QLineEdit* (*of)(D&))
{
    return [of](QWidget& d) { return of(static_cast<D&>(d)); };
}

// A paste one character past the bound refused with the box, one as long
// taken, a key past it refused again.
void ExpectBound(QLineEdit& edit, std::size_t bound, char typed, platform::ScriptedPrompt& prompt)
{
    // Whatever the dialog's other choices would grey.
    edit.setEnabled(true);
    // What the entry held before the first paste, be it empty or the dialog's own starting value;
    // a refusal has to leave exactly this, not a shortened paste.
    const QString before = edit.text();
    // Built from the row's own character, which must be one the entry's other checks accept, or
    // the refusal would not come from the bound. With bound 3 and '1', the paste "1111" is
    // refused, "111" is taken, and a further '1' is refused because it would make four.
    const QString longest(static_cast<qsizetype>(bound), QLatin1Char(typed));

    // Each step starts with an empty record, so the ids compared afterwards belong to that step
    // alone.
    prompt.Clear();
    testsupport::PasteOver(edit, longest + QLatin1Char(typed));
    EXPECT_EQ(edit.text(), before) << "a paste one character past the bound";
    EXPECT_EQ(prompt.ShownIds(), std::vector<std::uint32_t>{kDataTooLarge});

    // Clears the box of the refused paste; otherwise the check that a paste of exactly the bound
    // shows nothing would fail on the old record.
    prompt.Clear();
    testsupport::PasteOver(edit, longest);
    EXPECT_EQ(edit.text(), longest) << "a paste as long as the bound";
    EXPECT_TRUE(prompt.Shown().empty());
    // Enabled a second time because the dialog may react to the text just taken by greying the
    // entry, and a disabled edit would not take the key press that follows.
    edit.setEnabled(true);
    QTest::keyClick(&edit, typed);
    // Lets whatever the key press posted run before the text and the boxes are looked at.
    testsupport::PumpPosted();
    EXPECT_EQ(edit.text(), longest) << "a key past the bound";
    EXPECT_EQ(prompt.ShownIds(), std::vector<std::uint32_t>{kDataTooLarge});
}

// Walks a table of dialogs that can be built directly, without a main window or a controller. Each
// row gets a fresh dialog and goes through ExpectBound; a last block covers input that an entry
// refuses for a reason other than its length.
TEST(EntryBounds, AnEntryPastItsStoresBoundIsRefusedWholeAndOneAsLongIsTaken)
{
    // Comes first because Qt needs its application object before any widget is made, and the rows
    // build widgets.
    testsupport::QtTestApp();
    using namespace editor::qt;
    using namespace tables::qt;
    const std::size_t kText = ladder::kMaxProgramTextChars;
    const std::size_t kChecked = platform::CTextLengthBound::kCheckedEntryChars;
    // Each row holds a factory rather than a dialog, so nothing is built until the loop reaches it
    // and every row starts from a new dialog. The bound is the longest text the entry must still
    // take, and typed is the character that fills it.
    const struct {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<QLineEdit*(QWidget&)> edit;
        std::size_t bound;
        char typed;
    } entries[] = {
        {"the comment input's address", [] { return std::make_unique<CDlgCommentInput>(nullptr); },
         Field<CDlgCommentInput>([](CDlgCommentInput& d) { return d.address; }), tables::kMaxCommentChars, 'X'},
        {"the comment input's comment", [] { return std::make_unique<CDlgCommentInput>(nullptr); },
         Field<CDlgCommentInput>([](CDlgCommentInput& d) { return d.comment; }), tables::kMaxCommentChars, 'c'},
        {"the ladder's comment", [] { return std::make_unique<CDlgLadInputComment>(); }, Named("comment"), kText, 'c'},
        {"a contact kept as typed", [] { return std::make_unique<CDlgLadInputContact>(1, std::string()); },
         Named("address"), kText, 'p'},
        {"the coil's instruction", [] { return std::make_unique<CDlgLadInputCoil>(); }, Named("address"), kText, 'p'},
        {"the coil's first operand", [] { return std::make_unique<CDlgLadInputCoil>(); }, Named("argument1"), kText,
         'p'},
        {"the ladder's replacement", [] { return std::make_unique<CDlgLadReplace>(); }, Named("edit1158"), kText, 'p'},
        {"the map's signal name", [] { return std::make_unique<CDlgAdrsmapInput>(nullptr); }, Named("edit1581"),
         tables::kMaxAddressMapFieldChars, 's'},
        {"the map's address", [] { return std::make_unique<CDlgAdrsmapInput>(nullptr); }, Named("edit1571"),
         tables::kMaxAddressMapFieldChars, 'X'},
        {"a task's number",
         [] { return std::make_unique<CDlgTaskInputData>("0", "a.ksq", "0", 0, std::vector<std::string>{}, nullptr); },
         Field<CDlgTaskInputData>([](CDlgTaskInputData& d) { return d.NewEdit(); }), 3, '1'},
        {"a task's program path",
         [] { return std::make_unique<CDlgTaskInputData>("0", "a.ksq", "0", 1, std::vector<std::string>{}, nullptr); },
         Field<CDlgTaskInputData>([](CDlgTaskInputData& d) { return d.PathEdit(); }), tables::kMaxTaskTextChars, 'p'},
        {"a task's previous number",
         [] { return std::make_unique<CDlgTaskInputData>("0", "a.ksq", "0", 2, std::vector<std::string>{}, nullptr); },
         Field<CDlgTaskInputData>([](CDlgTaskInputData& d) { return d.PreviousEdit(); }), 3, '1'},
        {"a remote I/O address", [] { return std::make_unique<CDlgRioInputData>(); }, Named("edit1186"), 2, '1'},
        {"a remote I/O word count", [] { return std::make_unique<CDlgRioInputData>(); }, Named("edit1189"), 2, '1'},
        {"a register's changed value", [] { return std::make_unique<CDlgChangeData>(18, 0, 0, nullptr); },
         Named("edit1163"), 6, '1'},
        {"the comment printout's register letters",
         [] {
             return std::make_unique<CDlgSetPageComment>(plcdef::PrintSettings{}, tables::CommentPrintFilter{}, nullptr);
         },
         Field<CDlgSetPageComment>([](CDlgSetPageComment& d) { return d.letters; }), tables::kMaxRegisterLetters, 'D'},
        {"the telephone number", [] { return std::make_unique<CDlgConfiguration>(); }, Named("Edit1008"),
         platform::kMaxSettingTextChars, '5'},
        {"the other COM port", [] { return std::make_unique<CDlgConfiguration>(); }, Named("Edit1019"),
         platform::kMaxSettingTextChars, 'c'},
        {"the controller's host", [] { return std::make_unique<CDlgConfiguration>(); }, Named("Edit1010"),
         platform::kMaxSettingTextChars, 'h'},
        {"the modem's device", [] { return std::make_unique<CDlgModemLineConfig>(comm::ModemLineSettings{}); },
         Named("device"), platform::kMaxSettingTextChars, 'd'},
        {"the modem's commands", [] { return std::make_unique<CDlgModemLineConfig>(comm::ModemLineSettings{}); },
         Named("init"), platform::kMaxSettingTextChars, 'A'},
        // Numbers and device addresses their checks read whole: leading zeros
        // or blanks cut off at the end became another value.
        {"the driven transfer's retries", [] { return std::make_unique<CDlgOptionPropPageGeneral>(0); },
         Named("Edit1750"), kChecked, '0'},
        {"the retry wait", [] { return std::make_unique<CDlgSetTimeOut>(); }, Named("Edit1643"), kChecked, '0'},
        {"the controller's port", [] { return std::make_unique<CDlgConfiguration>(); }, Named("Edit1012"), kChecked,
         '0'},
        {"a new password", [] { return std::make_unique<CDlgPasswordSet>(); }, Named("Edit1739"), kChecked, '0'},
        {"a new password's check", [] { return std::make_unique<CDlgPasswordSet>(); }, Named("Edit1738"), kChecked,
         '0'},
        {"the ladder's changed value", [] { return std::make_unique<CDlgLadChangeData>(editor::ChangeDataValues{}); },
         Named("Edit1157"), kChecked, '0'},
        {"the ladder's changed current value",
         [] { return std::make_unique<CDlgLadChangeData>(editor::ChangeDataValues{}); }, Named("Edit1159"), kChecked,
         '0'},
        {"a traced address", [] { return std::make_unique<monitors::qt::CDlgTraceConfig>(nullptr); },
         Named("Edit1354"), kChecked, ' '},
        {"a trace's set value", [] { return std::make_unique<monitors::qt::CDlgTraceConfig>(nullptr); },
         Named("Edit1389"), kChecked, '0'},
        {"a link entry's PLC number", [] { return std::make_unique<CDlgLinkTableInput>(nullptr); }, Named("Edit1266"),
         kChecked, '0'},
        {"a link entry's address", [] { return std::make_unique<CDlgLinkTableInput>(nullptr); }, Named("Edit1267"),
         kChecked, ' '},
        {"the hold monitor's trigger", [] { return std::make_unique<monitors::qt::CDlgSetTrigger>(); },
         Named("Edit1448"), kChecked, ' '},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.what);
        // Made before the dialog, so it is in place while the dialog is built and, being destroyed
        // in reverse order, outlasts it.
        platform::ScopedScriptedPrompt prompt;
        const std::unique_ptr<QWidget> dialog = e.make();
        // Shown without exec, so control comes straight back and the pastes and keys are sent from
        // here rather than from inside a modal loop.
        dialog->show();
        QLineEdit* edit = e.edit(*dialog);
        // A wrong object name ends the whole test here, so the rows after it are not run.
        ASSERT_NE(edit, nullptr);
        ExpectBound(*edit, e.bound, e.typed, *prompt);
        // Gone as its command's exec leaves it: hidden first.
        dialog->hide();
    }
    // What an entry's own check refuses it refuses as before, without the
    // bound's box: the port takes no letter.
    {
        platform::ScopedScriptedPrompt prompt;
        CDlgConfiguration dialog;
        dialog.show();
        QLineEdit* port = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1012"));
        ASSERT_NE(port, nullptr);
        port->setEnabled(true);
        // Gives the port a known text first, so that finding "8080" unchanged afterwards shows the
        // letter was dropped and did not replace or extend anything.
        testsupport::PasteOver(*port, QStringLiteral("8080"));
        QTest::keyClick(port, 'x');
        testsupport::PumpPosted();
        EXPECT_EQ(port->text(), QStringLiteral("8080"));
        EXPECT_TRUE(prompt->Shown().empty());
        dialog.hide();
    }
    // Leaves no pasted text on the application's clipboard for tests that run later in the same
    // process.
    QApplication::clipboard()->clear();
}

// The entries of the dialogs the program's windows open: the keep register
// and the calendar from the main frame's Tool menu on a connected controller,
// the Transfer window's address range from a register data window, the
// comment editor's and the link table's Replace.
class EntryBoundsInWindows : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    // The order matters: the environment points at the temporary directory before the settings
    // store asks for its default path, the dispatcher, store and window kinds are in place before
    // the application starts, and the simulated controller runs before the frame connects to it.
    void SetUp() override
    {
        testsupport::QtTestApp();
        // The bitmaps are global and may still be loaded from an earlier test in this process, so
        // they are loaded only when they are not there yet.
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = testsupport::MakeTempDir("bounds");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        // Keeps the store that was installed before, so TearDown can hand it back.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterWindowKinds();
        ASSERT_TRUE(controller_.Start());
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        Frame()->show();
        ASSERT_TRUE(controller_.Connect(*Frame()));
    }
    // Undoes SetUp from the outside in: the connection and the windows go first, then the
    // application, then the controller, and last the global state and the directory they used.
    void TearDown() override
    {
        // GoogleTest calls TearDown even when an assertion in SetUp stopped it early, so there may
        // be no application or frame yet.
        if (app_ && Frame()) {
            testsupport::SimulatedController::Disconnect(Frame());
            // Receives whatever closing the windows might ask, so that no real box waits for an
            // answer.
            platform::ScopedScriptedPrompt unasked;
            Frame()->MdiArea()->closeAllSubWindows();
            testsupport::PumpPostedAndDeletes();
        }
        app_.reset();
        controller_.Stop();
        CommandLine() = CommandOptions{};
        Settings() = AppSettings{};
        // The platform layer holds only a pointer to this fixture's dispatcher, which is destroyed
        // with the fixture, so the pointer is taken back first.
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        std::filesystem::remove_all(dir_);
    }
    // Reads through app_, so it may be called only while the application exists; TearDown tests
    // app_ before it.
    [[nodiscard]] CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    testsupport::SimulatedController controller_;
    std::unique_ptr<CKorveldApp> app_;
    std::string dir_;
};

TEST_F(EntryBoundsInWindows, AnEntryPastItsStoresBoundIsRefusedWholeAndOneAsLongIsTaken)
{
    using namespace tables::qt;
    // Gives back a function that writes a file of zero bytes of the given size into the test's
    // directory and opens it in the application. The ASSERT inside leaves only that function, so
    // the row carries on after recording the failure.
    const auto opensFile = [this](const char* name, std::size_t size) {
        return [this, name, size] {
            const std::string path = dir_ + "/" + name;
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before OpenFile reads the file.
            std::ofstream(path, std::ios::binary) << std::string(size, '\0');
            ASSERT_NE(app_->OpenFile(path), nullptr);
        };
    };
    // Gives back a function that runs the New command with the choice of document type answered in
    // advance. The hook looks for the template whose docName equals kind and returns its index, or
    // -1 when none matches; it is removed afterwards so that it does not answer a later choice.
    const auto opensNew = [this](const char* kind) {
        return [this, kind] {
            app_->chooseNewType = [kind](const std::vector<const CDocTemplate*>& types) {
                for (std::size_t i = 0; i < types.size(); ++i)
                    if (types[i]->strings.docName == kind)
                        return static_cast<int>(i);
                return -1;
            };
            ASSERT_TRUE(Frame()->RunCommand(res::cmd::kFileNew));
            app_->chooseNewType = {};
        };
    };
    // For dialogs that can be checked as soon as they are up; the keep register's row waits
    // instead until its first reply has been handled.
    const auto always = [](QDialog&) { return true; };
    const struct {
        const char* what;
        std::function<void()> open; // the window the command runs in
        std::uint32_t command;
        std::function<QLineEdit*(QDialog&)> edit;
        std::function<bool(QDialog&)> ready; // what the dialog reads first is in
        std::size_t bound;
        char typed;
    } entries[] = {
        {"the keep register's first R word", [] {}, res::cmd::kToolKeepRegister, Named("Edit1494"),
         [](QDialog& d) { return dynamic_cast<monitors::qt::CDlgKeepRegister&>(d).Core().RepliesDone() >= 1; }, 2,
         '1'},
        {"the calendar's year", [] {}, res::cmd::kToolPlcCalendar, Named("Edit1172"), always,
         platform::CTextLengthBound::kCheckedEntryChars, '0'},
        {"the Transfer window's first address", opensFile("plant.kdt", 0x7000), 32830,
         [](QDialog& d) { return dynamic_cast<comm::CDlgTransferWindow&>(d).RangeEdit(0); }, always, 4, 'D'},
        {"the Transfer window's last address", opensFile("plant.kdt", 0x7000), 32830,
         [](QDialog& d) { return dynamic_cast<comm::CDlgTransferWindow&>(d).RangeEdit(1); }, always, 4, 'D'},
        {"the comment editor's replacement", opensNew("Comment"), 32882,
         [](QDialog& d) { return dynamic_cast<CDlgCommentReplace&>(d).replaceEdit; }, always,
         tables::kMaxCommentChars, 'c'},
        {"the link table's replacement", opensNew("Link table"), 32907, Named("Edit1270"), always,
         platform::CTextLengthBound::kCheckedEntryChars, '0'},
    };
    // The dialogs here are opened by real commands, so each row prepares the window its command
    // needs, runs the command, and closes all windows again to give the next row a clean frame.
    for (const auto& e : entries) {
        SCOPED_TRACE(e.what);
        e.open();
        testsupport::PumpPostedAndDeletes();
        platform::ScopedScriptedPrompt prompt;
        int checked = 0;
        // The checks run inside the dialog's own loop once it is up and ready,
        // and end it.
        QTimer poll;
        // RunCommand does not return while the modal dialog is open, so the checks have to come
        // from a timer that its nested event loop still serves. Ticks before the dialog is up and
        // ready do nothing.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !e.ready(*dialog) || checked > 0)
                return;
            // Counted before the checks start, because they process events themselves and the
            // timer could fire again in the middle; the guard above then turns that tick away.
            ++checked;
            QLineEdit* edit = e.edit(*dialog);
            if (edit != nullptr) {
                ExpectBound(*edit, e.bound, e.typed, *prompt);
            } else {
                // Records the failure without returning, so the dialog is still closed below and
                // the command can come back.
                ADD_FAILURE() << "no entry in " << dialog->metaObject()->className();
            }
            // Ends the dialog's loop without accepting the text typed into it; without this
            // RunCommand would never return.
            dialog->reject();
        });
        // Started before the command, since the next line comes back only after the dialog has
        // closed.
        poll.start(5);
        EXPECT_TRUE(Frame()->RunCommand(e.command)) << "the command is enabled";
        poll.stop();
        testsupport::PumpPostedAndDeletes();
        // Stays 0 when no dialog appeared or it never became ready before closing, which would
        // otherwise let a row pass with nothing checked.
        EXPECT_EQ(checked, 1) << "the dialog came";
        {
            // A separate prompt for closing the windows, so that questions about the changed
            // documents do not mix with the boxes this row counted.
            platform::ScopedScriptedPrompt unasked;
            Frame()->MdiArea()->closeAllSubWindows();
            testsupport::PumpPostedAndDeletes();
        }
    }
    QApplication::clipboard()->clear();
}

} // namespace
} // namespace korveld::app
