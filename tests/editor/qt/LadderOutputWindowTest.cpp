// The ladder window's file outputs run from their command ids on the active
// window, through the product's own dialogs: File > Output in text (with and
// without cross reference, decimal and hexadecimal) against a listing written
// by hand, File > Convert to Intelhexa with the ROM size dialog, and comment
// export and import.
#include "support/QtTestApp.h"
#include "../EditorFixture.h"

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/BuildSaveStrings.h"
#include "editor/CLadderOutputCommands.h"
#include "editor/IntelHexImage.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/OutputStrings.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgLadFileSaveAs.h"
#include "editor/qt/CDlgLadOutputText.h"
#include "editor/qt/CDlgLadRomSelect.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/LadderSketch.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace korveld::editor::qt {
namespace {

namespace fs = std::filesystem;

using testsupport::PumpPosted;

// While it lives, the file permissions hold for this thread even when the
// tests run as root (which reads any file otherwise).
class ScopedFilePermissionsHold {
public:
    // Takes the two capabilities that let a process pass over file permissions out of the
    // effective set. The permitted set stays as it was, which is what lets the destructor raise
    // them again.
    ScopedFilePermissionsHold()
    {
        // If the capabilities cannot be read, held_ stays false and the destructor restores
        // nothing.
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct dropped[2];
        std::memcpy(dropped, saved_, sizeof dropped);
        // Both capabilities have numbers below 32 (1 and 2), so their bits are in the first of the
        // two words; dropped[1] goes back unchanged.
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        held_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
    // Capabilities belong to a thread, so the object must end on the thread that made it.
    ~ScopedFilePermissionsHold()
    {
        if (held_)
            (void)::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would put the saved capabilities back a second time, perhaps while the first object
    // still has to hold them down.
    ScopedFilePermissionsHold(const ScopedFilePermissionsHold&) = delete;
    ScopedFilePermissionsHold& operator=(const ScopedFilePermissionsHold&) = delete;

private:
    // Process id 0 stands for the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the header passes the capabilities as two 32-bit halves, so the kernel fills
    // two elements; a single one would be overrun.
    __user_cap_data_struct saved_[2]{};
    bool held_ = false;
};

// Read as binary, so that the CR LF ends and control bytes the tests compare come through
// unchanged. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the steps on the modal dialogs that open next, one each.
void WhenDialogs(std::vector<std::function<void(QWidget*)>> steps)
{
    // Ends the chain: each step queues the ones after it, and the last one queues an empty list.
    if (steps.empty())
        return;
    // The zero timer fires in the next event loop to run, which is the dialog's own once the
    // command has opened it. The steps must therefore be queued before the command runs, with no
    // events pumped in between.
    QTimer::singleShot(0, [steps = std::move(steps)]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        // Copied out before the list is shortened and moved on, since the step is still needed
        // afterwards. The rest is queued before the step runs, because the step closes this dialog
        // and the next one may follow at once.
        auto step = steps.front();
        steps.erase(steps.begin());
        WhenDialogs(std::move(steps));
        step(modal);
    });
}

// The save or open dialog takes the path.
std::function<void(QWidget*)> ChooseFile(const std::string& path, std::string* offered = nullptr)
{
    // The path is held by value, but offered is a plain pointer: the string it points to must live
    // until the dialog has been answered.
    return [path, offered](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        // This is the object name Qt's own file dialog gives its name field. A native dialog has
        // no such child, and the check below would then fail.
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // The proposed name has to be read before the next line overwrites it.
        if (offered != nullptr)
            *offered = name->text().toStdString();
        name->setText(QString::fromStdString(path));
        // QFileDialog::accept() is protected, but as a slot it can be called by name.
        QMetaObject::invokeMethod(dlg, "accept");
    };
}

// Blanks for the listing. With cells nine columns wide, 99 stands for eleven empty cells, 90 for
// the ten after one that is written out, and 81 for the nine after two.
std::string B(std::size_t n) { return std::string(n, ' '); }
std::string Rep(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// 00000: X000 /X001 -> R0100 (R0100 joined up under X000);
// 00001: R0100 /R0100 -> T005 10; 00002: END. Its listing, written by hand
// from the column rules: label 5, rail, eleven cells of 8 + 1, box 9, rail.
std::string ExpectedListing(bool references, bool hexadecimal)
{
    // Each of these pieces is one cell, nine columns wide, so a row is made by joining eleven of
    // them and a box.
    const std::string open = "--| |----", closed = "--|/|----", line9 = "---------";
    const std::string coilEnd = "(      )-| -------------------";
    // The bar in the ninth column after the rail is the link from the first contact of circuit 0
    // down to the R0100 joined below it; it runs through the lines between the two rows.
    const std::string linkUnderFirst = "     |" + B(8) + "|" + B(90) + B(9) + "|";
    const std::string bare = "     |" + B(99) + B(9) + "|";
    std::string t;
    // The file is compared byte by byte, so the CR LF ends are part of what is expected.
    const auto line = [&t](const std::string& s) { t += s + "\r\n"; };
    // A row of the ladder takes five lines: the names, the symbols with the circuit number, and
    // three below. Circuit 0 has two rows, circuit 1 and END one each, which makes twenty lines.
    line("     |  X000     X001   " + B(81) + "  R100   |");
    line("00000|" + open + closed + Rep(line9, 9) + coilEnd);
    // Where the coil R0100 is used as a contact: open in circuits 0 and 1, then after the slash
    // closed in circuit 1. It takes the first line under the symbols, to the right of the rail.
    line(linkUnderFirst + (references ? " 00000 00001/00001" : ""));
    line(linkUnderFirst);
    line(linkUnderFirst);
    line("     |  R100  |" + B(90) + B(9) + "|");
    line("     |" + open + B(90) + B(9) + "|");
    line(bare);
    line(bare);
    line(bare);
    // The timer's preset of 10 is the one value the number format changes here: 000AH or 00010.
    line("     |  R100     R100   " + B(81) + "  T005   | " + (hexadecimal ? "000AH" : "00010"));
    line("00001|" + open + closed + Rep(line9, 9) + coilEnd);
    line(bare);
    line(bare);
    line(bare);
    line("     |" + B(99) + "   END   |");
    line("00002|" + Rep(line9, 11) + coilEnd);
    line(bare);
    line(bare);
    line(bare);
    return t;
}

// Starts the whole application for each test with its settings in a scratch directory. keep_ is
// the first member, so it is made before the others and destroyed after them.
class LadderOutputWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        korveld::testsupport::QtTestApp();
        // The bitmaps are global to the process, so they are loaded by the first test that needs
        // them and found loaded by the next.
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        platform::SetDispatcher(&dispatcher_);
        RegisterLadderTemplates();
        dir_ = (test::ScratchDir() / "output_window").string();
        // Files of an earlier run must go: tests check that an output exists or does not.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        // The order matters: the environment is set first, then the store asks for its default
        // path, and the store is in place before InitInstance() starts the application.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1000, 700);
        PumpPosted();
    }
    void TearDown() override
    {
        // TearDown() also runs when an assertion ended SetUp() early, and then there may be no
        // application yet.
        if (app_ && app_->MainFrame()) {
            // Closing a window with changes asks whether to save them. Clearing the flags first
            // lets closeAllSubWindows() go through with no question to answer.
            for (QMdiSubWindow* sub : app_->MainFrame()->MdiArea()->subWindowList())
                if (auto* v = qobject_cast<CViewLadder*>(sub->widget()))
                    v->Doc().SetModifiedFlag(false);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        // The application goes first, while the settings store and the dispatcher it was started
        // with are still in place; events posted as it went down are delivered before those are
        // exchanged.
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetSettingsStore(std::move(previousStore_));
        // These globals outlive the application, so they are set to their defaults for the next
        // test.
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
        EditorGlobals() = LadderEditorGlobals{};
        DocSettings() = LadderDocSettings{};
        platform::SetDispatcher(nullptr);
    }
    // Opens a file with the two-circuit image through the application and makes its window the
    // active one, where the commands go. Gives null if the file did not open as a ladder document,
    // so callers check it first.
    CLadderDocument* Open(const std::string& name)
    {
        auto* doc = dynamic_cast<CLadderDocument*>(
            app_->OpenFile(test::WriteFile(name, test::TwoCircuitImage())));
        if (doc != nullptr) {
            // The list is in order of creation, so the window just opened is the last one.
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            sub->showMaximized();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->setFocus();
            PumpPosted();
        }
        return doc;
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
};

TEST_F(LadderOutputWindow, OutputInTextWritesTheListingWrittenByHand)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("listing.ksq");
    ASSERT_NE(doc, nullptr);
    // The program is exchanged in memory without setting the modified flag. The check after the
    // loop can therefore tell that the outputs did not set it either.
    doc->Ladder().GetProgram()->CopyFrom(*ladder::sketch::Build({{"X000 /X001 | R0100", "^R0100"}, {"R0100 /R0100 | T005 10"}}));
    struct Case {
        // crossReference 0 is with the references and 1 without; format 0 is decimal and 1
        // hexadecimal.
        int crossReference, format;
    };
    int run = 0;
    for (const Case c : {Case{1, 0}, Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        SCOPED_TRACE(c.crossReference * 10 + c.format);
        const std::string out = Path("listing" + std::to_string(run++) + ".txt");
        OutputTextChoice shownWith;
        std::string offered;
        WhenDialogs({[&](QWidget* w) {
                         auto* dlg = qobject_cast<CDlgLadOutputText*>(w);
                         // An assertion inside a step returns from the step alone; the test body
                         // goes on after it.
                         ASSERT_NE(dlg, nullptr);
                         // The dialog opens with the last choice (absent, decimal at first).
                         shownWith.crossReference = dlg->findChild<QRadioButton*>("button1245")->isChecked() ? 0 : 1;
                         shownWith.format = dlg->findChild<QRadioButton*>("button1244")->isChecked() ? 1 : 0;
                         dlg->findChild<QRadioButton*>(c.crossReference == 0 ? "button1245" : "button1246")->setChecked(true);
                         dlg->findChild<QRadioButton*>(c.format == 1 ? "button1244" : "button1243")->setChecked(true);
                         QMetaObject::invokeMethod(dlg, "accept");
                     },
                     ChooseFile(out, &offered)});
        // Taken before the command runs, since the dialog changes it. From the second run on it is
        // the choice of the run before, so the comparison shows that the choice is kept.
        const OutputTextChoice before = doc->View()->OutputCommands().TextChoice();
        prompt->Clear();
        EXPECT_TRUE(app_->MainFrame()->RunCommand(kCmdFileOutputInText));
        PumpPosted();
        EXPECT_EQ(shownWith, before);
        // The name offered is that of the document, listing.ksq, with the extension exchanged.
        EXPECT_EQ(offered, "listing.txt");
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kTextFinished});
        EXPECT_EQ(ReadText(out), ExpectedListing(c.crossReference == 0, c.format == 1));
    }
    EXPECT_FALSE(doc->Ladder().IsModified());
}

TEST_F(LadderOutputWindow, ATaskSelectedHidesTheCrossReferenceGroup)
{
    EditorGlobals().taskNumber = 3;
    CDlgLadOutputText dlg;
    dlg.HideCrossReference(EditorGlobals().TaskSelected());
    // Set although the group is hidden: the expected result {0, 1} shows that a hidden group
    // leaves its part of the choice alone, while the format still follows the button.
    dlg.Choice().crossReference = 0;
    // The check must run inside exec(): before the dialog is shown, isVisible() is false for the
    // group whether it was hidden or not.
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(dlg.CrossReferenceGroup()->isVisible());
        dlg.findChild<QRadioButton*>("button1244")->setChecked(true);
        dlg.accept();
    });
    ASSERT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_EQ(dlg.Choice(), (OutputTextChoice{0, 1}));
}

TEST_F(LadderOutputWindow, ConvertToIntelhexaAsksTheRomSizeAndWritesTheImage)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("hexout.ksq");
    ASSERT_NE(doc, nullptr);
    const std::string rom = Path("hexout.rom");
    std::string offered;
    WhenDialogs({[](QWidget* w) {
                     auto* dlg = qobject_cast<CDlgLadRomSelect*>(w);
                     ASSERT_NE(dlg, nullptr);
                     EXPECT_TRUE(dlg->Button(0)->isChecked());
                     // The second size is taken instead of the preselected first, so that the 1
                     // passed to MakeIntelHexText() below can come from this choice alone.
                     dlg->Button(1)->setChecked(true);
                     QMetaObject::invokeMethod(dlg, "accept");
                 },
                 ChooseFile(rom, &offered)});
    EXPECT_TRUE(app_->MainFrame()->RunCommand(kCmdFileConvertToIntelhexa));
    PumpPosted();
    EXPECT_EQ(offered, "hexout.rom");
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kIntelHexFinished});
    const std::string text = ReadText(rom);
    // An extended segment address record: two data bytes, address 0000, type 02, segment 6000. The
    // bytes add up to 02 + 02 + 60 = 64 hexadecimal, and the checksum is what brings that to 100:
    // 9C.
    EXPECT_EQ(text.substr(0, 17), ":020000026000" "9C\r\n");
    const std::string image = ReadText(doc->Ladder().GetPathName());
    EXPECT_EQ(text, *MakeIntelHexText({reinterpret_cast<const std::uint8_t*>(image.data()), image.size()}, 1));

    // A program file that cannot be read: the command ends at once, asking
    // neither the ROM size nor the file name, and says nothing.
    prompt->Clear();
    const fs::path ksq = doc->Ladder().GetPathName();
    fs::permissions(ksq, fs::perms::none);
    {
        ScopedFilePermissionsHold hold;
        // Where the file can be read in spite of its permissions, the case cannot be set up. The
        // permissions go back first, because GTEST_SKIP() returns from the test at once.
        if (std::ifstream(ksq).is_open()) {
            fs::permissions(ksq, fs::perms::owner_read | fs::perms::owner_write);
            GTEST_SKIP() << "the file stays readable here";
        }
        int asked = 0;
        QTimer watch;
        // Counts a dialog that should not open and also rejects it; left open, it would keep
        // RunCommand() from returning and the test would hang instead of failing.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++asked;
                modal->reject();
            }
        });
        watch.start(10);
        EXPECT_TRUE(app_->MainFrame()->RunCommand(kCmdFileConvertToIntelhexa));
        PumpPosted();
        watch.stop();
        EXPECT_EQ(asked, 0);
        EXPECT_TRUE(prompt->Shown().empty());
    }
    fs::permissions(ksq, fs::perms::owner_read | fs::perms::owner_write);
}

// The image is made from the program saved as a .ksq: when the save's build
// fails and the program is kept as an editor program through the offer, the
// command ends there, with no ROM size asked and no image made of the .kld.
TEST_F(LadderOutputWindow, ConvertToIntelhexaEndsWhenTheSaveKeptAnEditorProgram)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("hexkld.ksq");
    ASSERT_NE(doc, nullptr);
    // Two circuits drive one coil: the build fails.
    doc->Ladder().GetProgram()->CopyFrom(*ladder::sketch::Build({{"X000 | Y000"}, {"X001 | Y000"}}));
    // With the flag set, the command first asks to save, which is what starts the build.
    doc->Ladder().SetModifiedFlag(true);
    const std::string kld = Path("hexkld.kld");
    // The answers are used up in the order the boxes appear, and the count of three further down
    // shows that no other box came between.
    prompt->Answer(platform::kIdYes); // save the changes
    prompt->Answer(platform::kIdOk);  // "Build failed."
    prompt->Answer(platform::kIdYes); // as an editor program
    WhenDialogs({ChooseFile(kld)});
    int romAsked = 0;
    QTimer watch;
    // Looks for the ROM size dialog alone, so that the save dialog is left to ChooseFile().
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* rom = qobject_cast<CDlgLadRomSelect*>(QApplication::activeModalWidget())) {
            ++romAsked;
            rom->reject();
        }
    });
    watch.start(10);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(kCmdFileConvertToIntelhexa));
    PumpPosted();
    watch.stop();
    EXPECT_TRUE(fs::exists(kld));
    // The document itself has become the editor program, so there is no .ksq holding these changes
    // to make an image from.
    EXPECT_EQ(doc->Ladder().GetFileKind(), kFileKld);
    EXPECT_EQ(prompt->Shown().size(), 3u);
    EXPECT_EQ(romAsked, 0);
    EXPECT_FALSE(fs::exists(Path("hexkld.rom")));
}

TEST_F(LadderOutputWindow, CommentExportAndImportRunFromTheirCommands)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("comments.ksq");
    ASSERT_NE(doc, nullptr);
    const std::string in = Path("in.csv");
    {
        std::ofstream f(in, std::ios::binary);
        // Two comments, one line each, address and text parted by a comma.
        f << "X001,Start\r\nY010,Lamp\r\n";
    }
    WhenDialogs({ChooseFile(in)});
    EXPECT_TRUE(app_->MainFrame()->RunCommand(kCmdCommentImport));
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCommentImportFinished});
    ASSERT_EQ(doc->Ladder().GetCommentCount(), 2);
    EXPECT_TRUE(doc->Ladder().IsModified()) << "the imported comments are the program's edit";
    prompt->Clear();
    const std::string out = Path("out.kcm");
    WhenDialogs({ChooseFile(out)});
    EXPECT_TRUE(app_->MainFrame()->RunCommand(kCmdCommentExport));
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCommentExportFinished});
    // Each address and each text is written as a length byte and its characters: 4 X001, 5 Start,
    // 4 Y010, 4 Lamp, which is 5 + 6 + 5 + 5 = 21 bytes.
    EXPECT_EQ(ReadText(out), std::string("\x04X001\x05Start\x04Y010\x04Lamp", 21));

    // Closing the window asks before the imported comments go; Cancel keeps it.
    prompt->Clear();
    prompt->Answer(platform::kIdCancel);
    QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    sub->close();
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kSaveChangeQuestion});
    // After Cancel both the window and its comments must still be there; TearDown() then clears
    // the modified flag and closes it without a question.
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(doc->Ladder().GetCommentCount(), 2);
}

} // namespace
} // namespace korveld::editor::qt
