// The file register window as the user meets it: a .kfr file assembled by
// hand opened through the application, driven by keys, mouse and wheel,
// edited with Set / Reset / Change data and saved byte for byte, a failed
// Save As that keeps the old path, and a short file.

#include "support/QtTestApp.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/FileRegisterPrint.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDlgFileRegisterJump.h"
#include "tables/qt/CDlgSetPageFileRegister.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QToolBar>
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

// Drives the application's main window in process with synthetic key, mouse and wheel events, then
// checks the document's image, the view's cursor and the bytes on disk. The fixture gives each
// test its own temporary folder and a fresh application; Write puts a file there and Open loads it
// through the application. Dialogs do not wait for a user: a test installs a static Runner that
// fills in and accepts the dialog, and message boxes are answered by a scripted prompt. Those
// hooks are process-wide, so TearDown clears them.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    // sendEvent delivers at once rather than queuing, so callers can check the effect on the next
    // line.
    QCoreApplication::sendEvent(w, &press);
}

// Takes a position in the widget's own coordinates. Qt builds no double click out of these events,
// so callers send a press and then a MouseButtonDblClick themselves.
void Mouse(QWidget* w, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The delta goes in as the angle delta, where 120 is one notch of an ordinary wheel; the pixel
// delta stays null.
void Wheel(QWidget* w, int delta)
{
    QWheelEvent e(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// Returns an empty vector if the file cannot be opened, so a comparison with expected bytes then
// fails.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

// Word 0x1234 at #000 00 (stored 34 12), 0xFFFF at #000 09, the last word
// #255 7F = 0x00A5 (stored A5 00).
Bytes HandFile()
{
    // 65,536 bytes make 32,768 words, or 256 banks of 128 words.
    Bytes f(0x10000, 0);
    f[0] = 0x34;
    f[1] = 0x12;
    // Word 9 starts at byte 2 * 9 = 18.
    f[18] = 0xFF;
    f[19] = 0xFF;
    // Bank 255, address 7F is word 255 * 128 + 127 = 32767, which starts at byte 65534 = FFFEH.
    f[0xFFFE] = 0xA5;
    f[0xFFFF] = 0x00;
    return f;
}

// Runs the real application object against a private settings folder. SetUp installs the
// dispatcher and the settings store before the application starts, and TearDown removes them only
// after it is destroyed.
class FileRegisterWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("frgwin");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        // Registered before InitInstance and before a test opens its first .kfr file.
        RegisterFileRegisterEditorTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1000, 800);
        app_->MainFrame()->show();
        PumpPosted();
    }
    // Googletest runs this even when an ASSERT in SetUp failed, so the application or its main
    // frame may be missing here.
    void TearDown() override
    {
        // The runners are static and their lambdas capture locals of the test by reference. Left
        // in place, they would refer to dead variables in the next test.
        CDocFileRegisterEditor::SaveAsDialog() = {};
        CDlgChangeData::Runner() = {};
        CDlgFileRegisterJump::Runner() = {};
        CDlgSetPageFileRegister::Runner() = {};
        GetFileRegisterPrintRange() = {};
        if (app_ && app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            // Answers No for documents left modified, so closing cannot wait for a user. Two
            // answers are queued because a test here opens at most two files.
            prompt->Answer(platform::kIdNo);
            prompt->Answer(platform::kIdNo);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        // Delivers what the application's destruction posted while the dispatcher is still
        // installed.
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        std::filesystem::remove_all(dir_);
    }

    // The stream closes when the function returns, so the bytes are on disk before a caller opens
    // the path.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Returns null if the application opened nothing or a document of another type. On success the
    // window is maximized and active, so commands sent to the main frame reach this document.
    CDocFileRegisterEditor* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<CDocFileRegisterEditor*>(app_->OpenFile(path));
        if (doc != nullptr) {
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            sub->showMaximized();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->setFocus();
            PumpPosted();
        }
        return doc;
    }

    // Declared before app_, so it would outlive the application even without the explicit reset in
    // TearDown.
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
};

TEST_F(FileRegisterWindow, OpensEditsWithKeysAndMouseAndSavesByteForByte)
{
    const Bytes file = HandFile();
    const std::string path = Write("plant.kfr", file);
    CDocFileRegisterEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr) << "the .kfr type opened the file";
    CViewFileRegisterEditor* view = doc->View();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(doc->IsOnline());
    EXPECT_FALSE(doc->IsNew());
    // The image holds a word high byte first, the reverse of the file: 34 12 on disk becomes 12 34
    // here.
    EXPECT_EQ(doc->Image()[0], 0x12);
    EXPECT_EQ(doc->Image()[1], 0x34);
    // Mouse and wheel events go to the viewport, key events to the view itself.
    QWidget* vp = view->viewport();
    const int cw = view->CharWidth();
    const int lh = view->LineHeight();

    // Word 0 = 1234H: bit 12 (column 3) lit, bit 15 (column 0) not.
    QImage shot = vp->grab().toImage();
    shot.save(QString::fromStdString(Artefact("file_register_offline.png")));
    // Finds the middle of a bit's lamp: eight characters of label, two characters per bit column
    // and one header line above row 0. With cw = 10 and lh = 20, column 3 of row 0 gives x = 80 +
    // 60 + 10 + 5 - 1 = 154 and y = 20 + 10 = 30.
    auto lampAt = [&](const QImage& img, int column, int row) {
        return img.pixelColor(8 * cw + 2 * cw * column + cw + cw / 2 - 1, lh * (row + 1) + lh / 2);
    };
    EXPECT_EQ(lampAt(shot, 3, 0), QColor(Qt::black));
    EXPECT_EQ(lampAt(shot, 0, 0), QColor(Qt::white));
    EXPECT_EQ(lampAt(shot, 15, 9), QColor(Qt::black)) << "#000 09 = FFFF";

    // Keys: Ctrl+End to the last word, Ctrl+Home back.
    SendKey(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->CursorRow(), 32767);
    EXPECT_EQ(view->CursorColumn(), 19);
    // The cursor's row must also be scrolled into view, not just selected.
    EXPECT_GE(view->FirstRow() + view->RowsPerPage(), 32768);
    SendKey(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->CursorRow(), 0);
    EXPECT_EQ(view->FirstRow(), 0);
    SendKey(view, Qt::Key_Down, Qt::ControlModifier);
    SendKey(view, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(view->CursorRow(), 4);
    EXPECT_EQ(view->CursorColumn(), 2);

    // A click on the header line, the label or between the values moves nothing.
    Mouse(vp, QEvent::MouseButtonPress, QPoint(8 * cw + 2, lh / 2));
    Mouse(vp, QEvent::MouseButtonPress, QPoint(2 * cw, lh * 3 + 2));
    // The 16 bit columns end at character 8 + 2 * 16 = 40, and character 45 falls in a gap between
    // the value columns.
    Mouse(vp, QEvent::MouseButtonPress, QPoint(45 * cw + 1, lh * 3 + 2));
    EXPECT_EQ(view->CursorRow(), 4);
    EXPECT_EQ(view->CursorColumn(), 2);

    // A double click on bit 15 of word 2 sets it; Space resets it again.
    const QPoint bit15(8 * cw + 2, lh * 3 + 2);
    Mouse(vp, QEvent::MouseButtonPress, bit15);
    Mouse(vp, QEvent::MouseButtonDblClick, bit15);
    EXPECT_EQ(view->CursorRow(), 2);
    EXPECT_EQ(view->CursorColumn(), 0);
    // Word 2 starts at byte 4, and bit 15 is the top bit of its high byte: 80H.
    EXPECT_EQ(doc->Image()[4], 0x80);
    EXPECT_TRUE(doc->IsModified());
    SendKey(view, Qt::Key_Space);
    EXPECT_EQ(doc->Image()[4], 0x00);
    // Set on a bit that is already 1 changes nothing and leaves the flag alone.
    doc->SetModifiedFlag(false);
    // Arguments are column, then row. Column 3 is bit 12, which is already 1 in 1234H.
    view->SetCursor(3, 0);
    SendKey(view, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(doc->Image()[0], 0x12);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(view->CanChangeData()) << "change data is for the value columns";

    // Double click on dcW of word 5: the dialog opens on its value; -1 writes FF FF.
    std::string opened, range;
    // Stands in for running the dialog modally: it records what the dialog opened with, types a
    // value and returns the dialog's result.
    CDlgChangeData::Runner() = [&](CDlgChangeData& dlg) {
        opened = dlg.Edit()->text().toStdString();
        range = dlg.RangeLabel()->text().toStdString();
        dlg.Edit()->setText(QStringLiteral("-1"));
        dlg.accept();
        return dlg.result();
    };
    const QPoint dcW(52 * cw, lh * 6 + 2);
    Mouse(vp, QEvent::MouseButtonPress, dcW);
    Mouse(vp, QEvent::MouseButtonDblClick, dcW);
    EXPECT_EQ(view->CursorColumn(), 18);
    EXPECT_EQ(opened, "00000");
    EXPECT_EQ(range, "[-32768 ~ 32767]\n[0 ~ 65535]");
    EXPECT_EQ(doc->Image()[10], 0xFF);
    EXPECT_EQ(doc->Image()[11], 0xFF);
    // dcL with 0 by Enter: only byte 11.
    view->SetCursor(17, 5);
    CDlgChangeData::Runner() = [&](CDlgChangeData& dlg) {
        dlg.Edit()->setText(QStringLiteral("0"));
        dlg.accept();
        return dlg.result();
    };
    SendKey(view, Qt::Key_Return);
    EXPECT_EQ(doc->Image()[10], 0xFF);
    EXPECT_EQ(doc->Image()[11], 0x00);
    // A refused text keeps the dialog open with its message; Cancel changes nothing.
    {
        platform::ScopedScriptedPrompt prompt;
        bool stayed = false;
        CDlgChangeData::Runner() = [&](CDlgChangeData& dlg) {
            dlg.Edit()->setText(QStringLiteral("256"));
            // 256 is one more than a byte holds, so accept must leave the result other than
            // Accepted. The runner then returns Rejected, as Cancel would.
            dlg.accept();
            stayed = dlg.result() != QDialog::Accepted;
            return static_cast<int>(QDialog::Rejected);
        };
        view->SetCursor(16, 5);
        SendKey(view, Qt::Key_Enter);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65251});
        EXPECT_EQ(app_->MainFrame()->GetStatusText(0), "Data is illegal.");
        EXPECT_EQ(doc->Image()[10], 0xFF);
    }

    // Small wheel deltas add up; a notch scrolls two rows.
    SendKey(view, Qt::Key_PageDown);
    const int top = view->FirstRow();
    // Leaves room above, so the two-row scroll below cannot be cut short at row 0.
    ASSERT_GT(top, 4);
    Wheel(vp, 40);
    Wheel(vp, 40);
    EXPECT_EQ(view->FirstRow(), top);
    // 40 + 40 = 80 stays below a notch and moves nothing; the third 40 reaches 120 and scrolls up
    // two rows.
    Wheel(vp, 40);
    EXPECT_EQ(view->FirstRow(), top - 2);

    // Save writes the edited bytes, low byte first, over the file.
    ASSERT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileSave));
    EXPECT_FALSE(doc->IsModified());
    // Only word 5 differs from the original: bit 15 of word 2 was set and then reset, and Set on
    // word 0 changed nothing.
    Bytes expected = file;
    expected[10] = 0x00; // word 5 = FF00H, stored 00 FF
    expected[11] = 0xFF;
    EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(FileRegisterWindow, AFailedSaveAsKeepsTheOldPathAndTheModifiedFlag)
{
    const std::string path = Write("keep.kfr", HandFile());
    CDocFileRegisterEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->Image()[0] = 0x77;
    doc->SetModifiedFlag(true);
    const std::string blocked = dir_ + "/blocked";
    std::filesystem::create_directory(blocked);
    // Without write permission on the folder, no file can be created in it.
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CDocFileRegisterEditor::SaveAsDialog() = [&](const std::string&) { return blocked + "/x.kfr"; };
    platform::ScopedScriptedPrompt prompt;
    // Root is not held back by permission bits, so for root this half would not fail as expected.
    if (::geteuid() != 0) {
        EXPECT_FALSE(doc->OnFileSaveAs());
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65422});
        EXPECT_EQ(doc->Path(), path);
        EXPECT_TRUE(doc->IsModified());
    }
    // A target that is a folder fails for every user.
    std::filesystem::permissions(blocked, std::filesystem::perms::owner_all);
    std::filesystem::create_directory(blocked + "/x.kfr");
    prompt->Clear();
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65422});
    EXPECT_EQ(doc->Path(), path);
    EXPECT_TRUE(doc->IsModified());
    // The image in memory has 77H in byte 0, so this also shows that neither failed attempt wrote
    // to the old path.
    EXPECT_EQ(ReadAll(path), HandFile()) << "the old file is whole";

    // A new document saved at once: 65,536 zero bytes.
    CDocFileRegisterEditor fresh;
    const std::string empty = dir_ + "/empty.kfr";
    ASSERT_TRUE(fresh.SaveTo(empty));
    EXPECT_EQ(ReadAll(empty), Bytes(0x10000, 0));
}

// 100 bytes fill words 0 to 49. Index 99 is the last one loaded and 100 the first that must stay
// zero; equal bytes make the swap within a word invisible.
TEST_F(FileRegisterWindow, ShortFileFillsOnlyItsLength)
{
    CDocFileRegisterEditor* doc = Open(Write("short.kfr", Bytes(100, 0x11)));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->Image()[99], 0x11);
    EXPECT_EQ(doc->Image()[100], 0x00);
    EXPECT_EQ(doc->Image()[0xFFFF], 0x00);
}


TEST_F(FileRegisterWindow, JumpAndSetPageThroughTheirDialogs)
{
    CDocFileRegisterEditor* doc = Open(Write("jump.kfr", HandFile()));
    ASSERT_NE(doc, nullptr);
    CViewFileRegisterEditor* view = doc->View();
    // Row 3 * 128 + 42 = 426, which the dialog has to show as bank 003, address 2A.
    view->SetCursor(5, 3 * 128 + 0x2A);
    std::string bank, address;
    platform::ScopedScriptedPrompt prompt;
    CDlgFileRegisterJump::Runner() = [&](CDlgFileRegisterJump& dlg) {
        bank = dlg.bankEdit->text().toStdString();
        address = dlg.addressEdit->text().toStdString();
        dlg.bankEdit->setText(QStringLiteral("256"));
        dlg.accept(); // refused, the dialog stays
        dlg.bankEdit->setText(QStringLiteral("255"));
        dlg.addressEdit->setText(QStringLiteral("7F"));
        dlg.accept();
        return dlg.result();
    };
    SendKey(view, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(bank, "003");
    EXPECT_EQ(address, "2A");
    // One message for two accept calls: bank 256 was refused, 255 with 7F was taken.
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{63332});
    EXPECT_EQ(view->CursorRow(), 32767);
    // The jump moves to the first bit column; the cursor was in column 5 before.
    EXPECT_EQ(view->CursorColumn(), 0);

    // Set page: banks 3 to 5; a From above To is refused first.
    prompt->Clear();
    EXPECT_EQ(view->PrintFromBank(), 0);
    EXPECT_EQ(view->PrintToBank(), 255);
    CDlgSetPageFileRegister::Runner() = [&](CDlgSetPageFileRegister& dlg) {
        EXPECT_FALSE(dlg.fromEdit->isEnabled()) << "disabled with All banks";
        // The bank fields are disabled until this choice is clicked.
        dlg.specify->click();
        dlg.fromEdit->setText(QStringLiteral("200"));
        dlg.toEdit->setText(QStringLiteral("100"));
        // 200 to 100 is refused and leaves the dialog open, so the same run can correct the texts
        // and accept again.
        dlg.accept();
        dlg.fromEdit->setText(QStringLiteral("3"));
        dlg.toEdit->setText(QStringLiteral("5"));
        dlg.accept();
        return dlg.result();
    };
    ASSERT_TRUE(app_->MainFrame()->RunCommand(32922));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{63332});
    EXPECT_EQ(view->PrintFromBank(), 3);
    EXPECT_EQ(view->PrintToBank(), 5);
    EXPECT_EQ(GetFileRegisterPrintRange().choice, 1);
    // "All banks" again: a view made afterwards prints every bank whatever the texts hold.
    CDlgSetPageFileRegister::Runner() = [&](CDlgSetPageFileRegister& dlg) {
        dlg.all->click();
        dlg.accept();
        return dlg.result();
    };
    ASSERT_TRUE(app_->MainFrame()->RunCommand(32922));
    // Choosing all banks keeps the old texts, so the new view below must go by the choice and not
    // by them.
    EXPECT_EQ(GetFileRegisterPrintRange().from, "3");
    CDocFileRegisterEditor* other = Open(Write("other.kfr", HandFile()));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->View()->PrintFromBank(), 0);
    EXPECT_EQ(other->View()->PrintToBank(), 255);
}


TEST_F(FileRegisterWindow, ToolBarFollowsTheWindowAndExportOfANewDocumentAsksToSaveFirst)
{
    CDocFileRegisterEditor* doc = Open(Write("bar.kfr", HandFile()));
    ASSERT_NE(doc, nullptr);
    app::CMfrmKorveld* f = app_->MainFrame();
    // The command toggles the bar, so it is run only when the bar is off; otherwise it would hide
    // it.
    if (f->ToolBarWanted(146) == 0)
        ASSERT_TRUE(f->RunCommand(res::cmd::kViewToolBarFileRegister));
    EXPECT_TRUE(f->IsToolBarVisible(146));
    QToolBar* bar = f->GetToolBar(146);
    ASSERT_NE(bar, nullptr);
    QAction* set = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QLatin1String("Set"))
            set = a;
    ASSERT_NE(set, nullptr);
    doc->View()->SetCursor(0, 1); // bit 15 of word 1
    set->trigger();
    // Word 1 starts at byte 2, and bit 15 is 80H of that high byte.
    EXPECT_EQ(doc->Image()[2], 0x80);
    ASSERT_TRUE(f->RunCommand(res::cmd::kViewToolBarFileRegister));
    EXPECT_FALSE(f->IsToolBarVisible(146));
    // The toggle clears the wanted state as well as hiding the bar. Closing the last window,
    // further down, is checked for visibility only.
    EXPECT_EQ(f->ToolBarWanted(146), 0);
    ASSERT_TRUE(f->RunCommand(res::cmd::kViewToolBarFileRegister));
    EXPECT_TRUE(f->IsToolBarVisible(146));

    // A new, unchanged document: Export asks to save; declining exports
    // nothing and leaves the modified flag clear.
    platform::ScopedScriptedPrompt prompt;
    // The Set above left the document modified, so closing its window may ask about saving.
    prompt->Answer(platform::kIdNo);
    prompt->Answer(platform::kIdNo);
    f->MdiArea()->closeAllSubWindows();
    PumpPosted();
    EXPECT_FALSE(f->IsToolBarVisible(146)) << "the bar goes with the window";
    // Drops the boxes shown while closing, so the list checked below holds only the export's
    // question.
    prompt->Clear();
    // A document with no window or file behind it, so the export has no saved path to work from.
    CDocFileRegisterEditor fresh;
    prompt->Answer(platform::kIdCancel);
    EXPECT_FALSE(fresh.OnFileExportToMemoryCard());
    ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65421});
    EXPECT_EQ(prompt->Shown().front().defaultResult, platform::kIdCancel);
    EXPECT_FALSE(fresh.IsModified());
}

} // namespace
} // namespace korveld::tables::qt
