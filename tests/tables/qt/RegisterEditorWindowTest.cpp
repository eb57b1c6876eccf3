// The register editor window as the user meets it: a .kdt file opened
// through the application, drawn in the four display kinds, driven by keys,
// mouse and wheel, saved, and the old .dat form's question on closing.

#include "support/QtPump.h"
#include "support/QtTestApp.h"

#include "app/qt/CChildFrame.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDlgRegisterJump.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "support/state/ProcessState.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QImage>
#include <QKeyEvent>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

// The event goes straight to the widget, so its handler has finished when this returns and no
// release follows. Qt looks up menu shortcuts before such delivery, so keys sent this way reach
// the widget's own key handling and not an action's shortcut; tests of shortcuts use
// QTest::keyClick.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
}

// A press of the left button alone, without a release. The point is in the coordinates of the
// widget, so callers that count cells and lines must pass the viewport and not the view.
void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

// The delta is Qt's angle delta, where 120 is one notch and a positive value scrolls up. The pixel
// delta stays null. The fixed point may lie outside a narrow scroll bar; sendEvent delivers the
// event to the given widget regardless.
void Wheel(QWidget* w, int delta)
{
    QWheelEvent e(QPointF(50, 50), w->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
}

// A file that cannot be opened reads as an empty vector, so comparing the result with expected
// bytes fails instead of throwing.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Pictures go to the build's output folder and not to the test's temporary one, which TearDown
// removes.
std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

// Each test gets its own application, settings store, dispatcher and temporary folder. Helpers
// write a file there and open it through the application, so the document, its view and the
// frame's tool bars are connected as in a normal session.
class RegisterWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    // The steps depend on their order: the Qt application comes first, then the folders, then the
    // dispatcher and settings store, and only then the application object with its main window.
    // The XDG variables already point into the test's folder when the settings path is asked for.
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("regwin");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterRegisterEditorTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        // Taken before the resize below, because the tool bar test needs the size the frame chose
        // for itself.
        defaultSize_ = app_->MainFrame()->size();
        // A roomy window lets the drawing test see 61 character cells across and the mouse test
        // click on rows further down.
        app_->MainFrame()->resize(1200, 900);
        app_->MainFrame()->show();
        PumpPosted();
    }
    // GoogleTest calls this even after a failed assertion in SetUp, hence the checks on the
    // pointers. Windows close first, then the application goes while the dispatcher is still set,
    // and the folder is removed last.
    void TearDown() override
    {
        // The hook is static and a test's lambda captures its locals by reference, so it is
        // emptied before closing windows could call it.
        CDocRegisterEditor::SaveAsDialog() = {};
        if (app_ && app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            // A test may leave a modified document; the answer No lets its window close without
            // saving.
            prompt->Answer(platform::kIdNo);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        // Deletions and other events posted while the application was shut down are delivered
        // before the dispatcher is taken away.
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        std::filesystem::remove_all(dir_);
    }

    // The stream is closed when the function returns, so the whole file is on disk before the
    // caller opens it.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Returns null when the file does not open or opens as another document type; callers assert
    // on that before they touch the view.
    CDocRegisterEditor* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<CDocRegisterEditor*>(app_->OpenFile(path));
        if (doc != nullptr) {
            // The area lists its windows in order of creation by default, so the last one is the
            // window just opened.
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            sub->showMaximized();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            // Key clicks go through the focus and shortcut system, so the view has to hold the
            // focus in the active window.
            doc->View()->setFocus();
            PumpPosted();
        }
        return doc;
    }

    // Finds any button of bar 139 by its exact text, not just the four kinds: the editing tests
    // use it for Set and Reset. Null when no text matches.
    QAction* KindButton(const char* name)
    {
        QToolBar* bar = app_->MainFrame()->GetToolBar(139);
        for (QAction* a : bar->actions())
            if (a->text() == QLatin1String(name))
                return a;
        return nullptr;
    }

    // Handed out by address in SetUp, so TearDown has to clear the dispatcher before this member
    // is destroyed.
    platform::QtDispatcher dispatcher_;
    // The store that was in place before the test, kept here so that TearDown can hand it back.
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    QSize defaultSize_;
    std::string dir_;
};

// A file assembled by hand: D000 = 0x1234 (stored 34 12), D009 = 0xFFFF and
// the last word UF7F = 0x00A5 (stored A5 00).
Bytes HandFile()
{
    // 0x7000 bytes are 28,672 bytes or 14,336 words of two bytes, the full length of a register
    // file.
    Bytes f(0x7000, 0);
    f[0] = 0x34;
    f[1] = 0x12;
    // Word n starts at byte 2n, so word 9 takes bytes 18 and 19. As FFFF it reads -1 signed and
    // 65535 unsigned, which is what makes those two views differ.
    f[18] = 0xFF;
    f[19] = 0xFF;
    // 0x6FFE / 2 = 14335, the index of the last word.
    f[0x6FFE] = 0xA5;
    f[0x6FFF] = 0x00;
    return f;
}

// Follows one file from loading through drawing to saving, and leaves pictures of each kind for a
// person to look at.
TEST_F(RegisterWindow, OpensAKdtFileDrawsTheFourKindsAndSavesTheSameBytes)
{
    const Bytes file = HandFile();
    const std::string path = Write("plant.kdt", file);
    CDocRegisterEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr) << "the .kdt type opened the file";
    CViewRegisterEditor* view = doc->View();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(doc->IsOnline());
    EXPECT_FALSE(doc->IsNew());
    // The file stores the low byte first and the image the high byte first: 34 12 becomes 12 34.
    // Word n therefore has its high byte at 2n and its low byte at 2n + 1, which later tests count
    // on.
    EXPECT_EQ(doc->Image()[0], 0x12);
    EXPECT_EQ(doc->Image()[1], 0x34);

    // Bit view: D000's bit 12 (column 3) is lit, bit 15 (column 0) is not.
    const int cw = view->CharWidth();
    // The bit view has a header line, a label area five characters wide, and then columns two
    // characters wide. Column c shows bit 15 - c.
    const int lh = view->LineHeight();
    QImage bits = view->viewport()->grab().toImage();
    bits.save(QString::fromStdString(Artefact("register_bit.png")));
    auto lampAt = [&](const QImage& img, int column, int row) {
        // Picks a point near the middle of the lamp. With cw = 10 and lh = 20, column 3 of row 0
        // gives x = 50 + 60 + 10 + 5 - 1 = 124 and y = 20 + 10 = 30.
        return img.pixelColor(5 * cw + 2 * cw * column + cw + cw / 2 - 1, lh * (row + 1) + lh / 2);
    };
    EXPECT_EQ(lampAt(bits, 3, 0), QColor(Qt::black));
    EXPECT_EQ(lampAt(bits, 0, 0), QColor(Qt::white));
    EXPECT_EQ(lampAt(bits, 15, 9), QColor(Qt::black)) << "D009 = FFFF";

    // The tool bar's kind buttons redraw the window in each kind.
    const std::pair<const char*, const char*> kinds[] = {{"Hexa", "register_hex.png"},
                                                         {"Signed decimal", "register_signed.png"},
                                                         {"Unsigned decimal", "register_unsigned.png"},
                                                         {"Bit", "register_bit_again.png"}};
    // Each picture is compared with the one before it. The first picture shows bits, so Bit has to
    // stand last in the list for every step to be a change.
    QImage previous = bits;
    for (const auto& [name, shot] : kinds) {
        QAction* a = KindButton(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        PumpPosted();
        QImage img = view->viewport()->grab().toImage();
        img.save(QString::fromStdString(Artefact(shot)));
        EXPECT_NE(img, previous) << name << " draws differently";
        previous = img;
    }
    EXPECT_EQ(view->Kind(), kKindBit);

    // Save writes the same bytes atomically over the file.
    doc->SetModifiedFlag(true);
    ASSERT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileSave));
    EXPECT_FALSE(doc->IsModified());
    // Saving has to swap the bytes of each word back to low byte first, otherwise this comparison
    // would fail at D000.
    EXPECT_EQ(ReadAll(path), file);

    // A new document saved at once: 28,672 zero bytes.
    CDocRegisterEditor fresh;
    const std::string empty = dir_ + "/empty.kdt";
    ASSERT_TRUE(fresh.SaveTo(empty));
    EXPECT_EQ(ReadAll(empty), Bytes(0x7000, 0));
}

// Ink: any pixel darker than mid grey.
bool Dark(const QImage& img, int x, int y) { return img.pixelColor(x, y).lightness() < 128; }

// Checks the picture by counting dark and light pixels, so it depends on the cell grid and not on
// the exact shapes of the font.
TEST_F(RegisterWindow, BitViewLabelsAndValuesSitOnTheirCells)
{
    CDocRegisterEditor* doc = Open(Write("cells.kdt", HandFile()));
    ASSERT_NE(doc, nullptr);
    CViewRegisterEditor* view = doc->View();
    const int cw = view->CharWidth();
    const int lh = view->LineHeight();
    view->SetCursor(19, 0); // HEX of D000 = 1234H, inverted
    view->viewport()->update();
    PumpPosted();
    const QImage img = view->viewport()->grab().toImage();
    img.save(QString::fromStdString(Artefact("register_bit_cells.png")));
    // The last cell examined is number 60, which ends at 61 * cw; the picture must reach that far
    // for its pixels to be readable.
    ASSERT_GE(img.width(), 61 * cw);

    // Each header digit F..0 over its lamp: the ink's middle inside the lamp
    // box of its column (two cells apart, so a neighbour never counts).
    for (int c = 0; c < 16; ++c) {
        // Left edge of the lamp. The scan runs half a character to either side, so neighbouring
        // scans do not overlap: with cw = 10, column 0 covers x = 55 to 74 and column 1 covers 75
        // to 94.
        const int lamp = 5 * cw + 2 * cw * c + cw;
        long sum = 0, n = 0;
        // Averaging the x of each dark pixel gives the digit's centre of mass, which tolerates
        // glyphs of uneven shape.
        for (int x = lamp - cw / 2; x < lamp + cw + cw / 2; ++x)
            for (int y = 0; y < lh; ++y)
                if (Dark(img, x, y)) {
                    sum += x;
                    ++n;
                }
        // Without ink the average below would divide by zero, so the test stops here.
        ASSERT_GT(n, 0) << "header digit of column " << c;
        const double middle = static_cast<double>(sum) / static_cast<double>(n);
        // With cw = 10 the centre for column 0 must lie between 60 and 68.
        EXPECT_GE(middle, lamp) << "column " << c;
        EXPECT_LE(middle, lamp + cw - 2) << "column " << c;
    }
    // The HEX cell's highlight holds its four digits: ink (white on black)
    // in each of its four cells, none in the blanks either side.
    const int row = lh + 1;
    // Cells 56 to 59 hold the digits. The scan leaves out one pixel line at the top and bottom of
    // the row, so a border there does not count.
    for (int k = 0; k < 4; ++k) {
        bool ink = false;
        for (int x = (56 + k) * cw; x < (57 + k) * cw && !ink; ++x)
            for (int y = row; y < row + lh - 2 && !ink; ++y)
                ink = !Dark(img, x, y);
        EXPECT_TRUE(ink) << "digit " << k << " inside the highlight";
    }
    // Cells 55 and 60 border the digits. A highlight that is too wide would show up here as dark
    // pixels, just as misplaced text would.
    for (const int cell : {55, 60}) {
        bool ink = false;
        for (int x = cell * cw; x < (cell + 1) * cw; ++x)
            for (int y = row; y < row + lh - 2; ++y)
                ink = ink || Dark(img, x, y);
        EXPECT_FALSE(ink) << "nothing drawn in the blank cell " << cell;
    }
}

TEST_F(RegisterWindow, ToolBarsFollowTheWindowAndTheirCommands)
{
    CDocRegisterEditor* doc = Open(Write("bars.kdt", HandFile()));
    ASSERT_NE(doc, nullptr);
    app::CMfrmKorveld* f = app_->MainFrame();
    EXPECT_TRUE(f->IsToolBarVisible(139));
    EXPECT_TRUE(f->IsToolBarVisible(141));
    // The command toggles bar 141. Running it twice restores the bar, so that closing the window
    // below has two visible bars to hide.
    ASSERT_TRUE(f->RunCommand(32999));
    EXPECT_FALSE(f->IsToolBarVisible(141));
    // The frame also remembers the wish, apart from whether the bar is visible at the moment.
    EXPECT_EQ(f->ToolBarWanted(141), 0);
    ASSERT_TRUE(f->RunCommand(32999));
    EXPECT_TRUE(f->IsToolBarVisible(141));
    app_->MainFrame()->MdiArea()->closeAllSubWindows();
    PumpPosted();
    EXPECT_FALSE(f->IsToolBarVisible(139)) << "the bars go with the window";
    EXPECT_FALSE(f->IsToolBarVisible(141));
}

// At the main window's default size every button of the window's two bars
// stands on its bar, none behind the bar's extension arrow.
TEST_F(RegisterWindow, AtTheDefaultSizeEveryButtonOfItsBarsIsOnItsBar)
{
    app::CMfrmKorveld* f = app_->MainFrame();
    f->resize(defaultSize_);
    CDocRegisterEditor* doc = Open(Write("bars.kdt", HandFile()));
    ASSERT_NE(doc, nullptr);
    struct Bar {
        QToolBar* bar;
        int buttons;
    };
    // The numbers count buttons without separators. Bar 0 is checked as well, since it shares the
    // space with the other two.
    const Bar bars[] = {{f->GetToolBar(139), 12}, {f->GetToolBar(141), 21}, {f->GetToolBar(0), 9}};
    // Collects the tool tips of buttons that have no widget or an invisible one, so a failure
    // names the missing buttons.
    const auto hidden = [&] {
        std::vector<std::string> out;
        for (const Bar& b : bars)
            for (QAction* a : b.bar->actions())
                if (!a->isSeparator() &&
                    (b.bar->widgetForAction(a) == nullptr || !b.bar->widgetForAction(a)->isVisible()))
                    out.push_back(a->toolTip().toStdString());
        return out;
    };
    (void)testsupport::PumpUntil([&] { return hidden().empty(); });
    // The frame must not have grown to make room for the bars, or the test would no longer be
    // about the default size.
    EXPECT_EQ(f->size(), defaultSize_);
    EXPECT_EQ(hidden(), std::vector<std::string>{}) << "behind an extension arrow";
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.bar->windowTitle().toStdString());
        EXPECT_TRUE(b.bar->isVisible());
        int buttons = 0;
        for (QAction* a : b.bar->actions())
            if (!a->isSeparator()) {
                ++buttons;
                QWidget* w = b.bar->widgetForAction(a);
                ASSERT_NE(w, nullptr);
                // A button's geometry is relative to its bar, so it can be compared with the bar's
                // own rectangle. This also catches a button that is visible but cut off at the
                // edge.
                EXPECT_TRUE(b.bar->rect().contains(w->geometry())) << a->toolTip().toStdString();
            }
        // The exact count keeps an empty or half-filled bar from passing the loops above.
        EXPECT_EQ(buttons, b.buttons);
    }
    EXPECT_TRUE(f->grab().save(QString::fromStdString(Artefact("register-bars-default-size.png"))));
}

TEST_F(RegisterWindow, ShortFileFillsOnlyItsLength)
{
    Bytes shortFile(100, 0x11);
    CDocRegisterEditor* doc = Open(Write("short.kdt", shortFile));
    ASSERT_NE(doc, nullptr);
    // Index 99 is the last byte read and index 100 the first beyond the file, which stays zero.
    // Both bytes of each word are equal, so the swap on loading does not affect the result.
    EXPECT_EQ(doc->Image()[99], 0x11);
    EXPECT_EQ(doc->Image()[100], 0x00);
}

TEST_F(RegisterWindow, KeysMouseAndWheelMoveCursorAndRows)
{
    CDocRegisterEditor* doc = Open(Write("keys.kdt", HandFile()));
    ASSERT_NE(doc, nullptr);
    CViewRegisterEditor* view = doc->View();
    QWidget* vp = view->viewport();
    const int cw = view->CharWidth();
    const int lh = view->LineHeight();
    ASSERT_GT(view->RowsPerPage(), 5);

    SendKey(view, Qt::Key_Down);
    // One Ctrl+Right takes the cursor from column 0 to column 2.
    SendKey(view, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(view->CursorRow(), 1);
    EXPECT_EQ(view->CursorColumn(), 2);
    SendKey(view, Qt::Key_End, Qt::ControlModifier);
    // The bit view shows one word per row, so 14,336 words end at row 14335.
    EXPECT_EQ(view->CursorRow(), 14335) << "the last word of an offline document";
    // Column 19 is the HEX column, the last one after the sixteen bits and dcH, dcL and dcW.
    EXPECT_EQ(view->CursorColumn(), 19);
    EXPECT_GE(view->FirstRow() + view->RowsPerPage(), 14336) << "scrolled to the cursor";
    SendKey(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->CursorRow(), 0);
    EXPECT_EQ(view->FirstRow(), 0);

    // A click on the header line or left of the bit columns moves nothing.
    Click(vp, QPoint(5 * cw + 2 * cw * 4 + 2, lh / 2));
    Click(vp, QPoint(2 * cw, lh * 3 + 2));
    EXPECT_EQ(view->CursorRow(), 0);
    EXPECT_EQ(view->CursorColumn(), 0);
    // The height 3 * lh + 2 falls in the fourth line; the first is the header, so this is row 2.
    // Across, 5 * cw + 8 * cw + 2 falls in column 4.
    Click(vp, QPoint(5 * cw + 2 * cw * 4 + 2, lh * 3 + 2));
    EXPECT_EQ(view->CursorRow(), 2);
    EXPECT_EQ(view->CursorColumn(), 4);

    // Small wheel deltas add up; a notch scrolls two rows.
    SendKey(view, Qt::Key_PageDown);
    // Paging down first leaves rows above to scroll back to; the steps below are all measured from
    // this row.
    const int top = view->FirstRow();
    ASSERT_GT(top, 4);
    // 40 + 40 = 80 is short of a notch, so the rows stay put. The third 40 makes 120 and moves
    // them up by two.
    Wheel(vp, 40);
    Wheel(vp, 40);
    EXPECT_EQ(view->FirstRow(), top);
    Wheel(vp, 40);
    EXPECT_EQ(view->FirstRow(), top - 2);
    // Two notches the other way move four rows down: top - 2 + 4 = top + 2.
    Wheel(vp, -240);
    EXPECT_EQ(view->FirstRow(), top + 2);
    // Over the scroll bars too: two rows a notch, the rows also over the
    // horizontal bar, which does not move.
    const int across = view->horizontalScrollBar()->value();
    Wheel(view->verticalScrollBar(), -120);
    EXPECT_EQ(view->FirstRow(), top + 4);
    Wheel(view->horizontalScrollBar(), 120);
    EXPECT_EQ(view->FirstRow(), top + 2);
    EXPECT_EQ(view->horizontalScrollBar()->value(), across);

    // Signed view, cursor on word 5 of row 10; back to the bit view: row 85, dcW.
    KindButton("Signed decimal")->trigger();
    view->SetCursor(5, 10);
    KindButton("Bit")->trigger();
    // The signed view has eight words in a row, so row 10, column 5 is word 10 * 8 + 5 = 85, which
    // is its row in the bit view.
    EXPECT_EQ(view->CursorRow(), 85);
    EXPECT_EQ(view->CursorColumn(), 18);
}

TEST_F(RegisterWindow, JumpKeysAndTheJumpDialog)
{
    CDocRegisterEditor* doc = Open(Write("jump.kdt", HandFile()));
    ASSERT_NE(doc, nullptr);
    CViewRegisterEditor* view = doc->View();
    SendKey(view, Qt::Key_R, Qt::ShiftModifier);
    // The R area starts at byte 0x3100, which is word 12544 / 2 = 6272.
    EXPECT_EQ(view->CursorRow(), 6272);
    EXPECT_EQ(view->FirstRow(), 6272) << "the area's row on top";
    SendKey(view, Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(view->CursorRow(), 6656);

    // Row R10 with the cursor on dcL: the dialog shows R10L; OK to column 8.
    view->SetCursor(17, (0x3100 + 16) / 2);
    platform::ScopedScriptedPrompt prompt;
    std::string shown;
    bool refused = false;
    // The dialog blocks the key event in its own loop, so the answers are queued beforehand and
    // run inside that loop. The last accept() ends the dialog and lets SendKey return.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgRegisterJump*>(QApplication::activeModalWidget());
        if (dlg == nullptr)
            return;
        shown = dlg->Edit()->text().toStdString();
        dlg->Edit()->setText(QStringLiteral("Q#1"));
        dlg->accept(); // illegal: refused, the dialog stays
        refused = dlg->isVisible() && dlg->Edit()->text() == QLatin1String("Q#1");
        dlg->Edit()->setText(shown.empty() ? QString() : QString::fromStdString(shown));
        dlg->accept();
    });
    SendKey(view, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(shown, "R10L");
    EXPECT_TRUE(refused);
    // One message in all: the illegal text raised it, and the valid address that followed did not.
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{63329});
    EXPECT_EQ(view->CursorRow(), (0x3100 + 16) / 2);
    // The suffix L leads to the low byte, whose bits 7 to 0 are columns 8 to 15. The cursor
    // therefore moves from dcL to the first of these bits.
    EXPECT_EQ(view->CursorColumn(), 8);

    // UF7F in the hexadecimal view: row 1791, column 7.
    KindButton("Hexa")->trigger();
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<CDlgRegisterJump*>(QApplication::activeModalWidget())) {
            dlg->Edit()->setText(QStringLiteral("UF7F"));
            dlg->accept();
        }
    });
    SendKey(view, Qt::Key_G, Qt::ControlModifier);
    // Word 14335 at eight words a row: 1791 * 8 + 7 = 14335.
    EXPECT_EQ(view->CursorRow(), 1791);
    EXPECT_EQ(view->CursorColumn(), 7);
}

// The item of the menu bar's menu `top` (and sub-menu `sub`) whose text,
// without its key, is `text`.
QAction* MenuItem(app::CMfrmKorveld& f, const QString& top, const QString& sub, const QString& text)
{
    // Ampersands marking mnemonics are removed before comparing. text() returns a copy, so the
    // menu's own text is not altered.
    for (QAction* t : f.menuBar()->actions()) {
        if (t->menu() == nullptr || t->text().remove(QLatin1Char('&')) != top)
            continue;
        QMenu* in = t->menu();
        if (!sub.isEmpty()) {
            in = nullptr;
            for (QAction* s : t->menu()->actions())
                if (s->menu() != nullptr && s->text().remove(QLatin1Char('&')) == sub)
                    in = s->menu();
        }
        if (in == nullptr)
            return nullptr;
        // The menu is never opened on screen here, so the signal is emitted by hand to let slots
        // that prepare the menu run before its items are read.
        emit in->aboutToShow();
        for (QAction* a : in->actions())
            if (a->text().remove(QLatin1Char('&')) == text)
                return a;
    }
    return nullptr;
}

TEST_F(RegisterWindow, JumpMenuKeysAndDisplayKindItemsRunOnTheWindow)
{
    CDocRegisterEditor* doc = Open(Write("menus.kdt", HandFile()));
    ASSERT_NE(doc, nullptr);
    CViewRegisterEditor* view = doc->View();
    app::CMfrmKorveld& f = *app_->MainFrame();

    // Every area of Edit > Jump, by its menu item and by the key the item shows.
    struct Area {
        const char* item;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int row;
    };
    const Area areas[] = {
        {"D register", Qt::Key_D, Qt::ShiftModifier, 0},
        {"P register", Qt::Key_P, Qt::ShiftModifier, 2048},
        {"X/Y register", Qt::Key_X, Qt::ShiftModifier, 6144},
        {"T/C register", Qt::Key_T, Qt::ShiftModifier, 6336},
        {"Extend T/C register", Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier, 6656},
        {"I/O register", Qt::Key_I, Qt::ShiftModifier, 6912},
        {"U register", Qt::Key_U, Qt::ShiftModifier, 12288},
    };
    for (const Area& a : areas) {
        QAction* item = MenuItem(f, QStringLiteral("Edit"), QStringLiteral("Jump"), QString::fromLatin1(a.item));
        ASSERT_NE(item, nullptr) << a.item;
        // The starting cell differs from every expected target in row and column, so a command
        // that does nothing cannot pass.
        view->SetCursor(3, 100);
        item->trigger();
        EXPECT_EQ(view->CursorRow(), a.row) << a.item;
        EXPECT_EQ(view->CursorColumn(), 0) << a.item;
        // The view cannot scroll past its maximum, so an area too close to the end would not reach
        // the top line.
        EXPECT_EQ(view->FirstRow(), std::min(a.row, view->verticalScrollBar()->maximum())) << a.item;
        view->SetCursor(3, 100);
        view->ScrollToRow(100);
        // QTest::keyClick takes part in shortcut handling, so this covers the keys attached to the
        // menu items, which SendKey would pass by.
        QTest::keyClick(view, a.key, a.mods);
        EXPECT_EQ(view->CursorRow(), a.row) << a.item << " by its key";
    }
    // Specify address by its item: the jump dialog.
    bool asked = false;
    QTimer::singleShot(0, [&] {
        if (auto* dlg = qobject_cast<CDlgRegisterJump*>(QApplication::activeModalWidget())) {
            asked = true;
            dlg->Edit()->setText(QStringLiteral("B010"));
            dlg->accept();
        }
    });
    MenuItem(f, QStringLiteral("Edit"), QStringLiteral("Jump"), QStringLiteral("Specify address..."))->trigger();
    EXPECT_TRUE(asked);
    // The digits of B010 are hexadecimal, 16 words from the start of the area at row 4096.
    EXPECT_EQ(view->CursorRow(), 4096 + 16);

    // View > Hexa, Signed and Unsigned decimal and Bit: the kind, its check mark.
    const std::pair<const char*, int> kinds[] = {
        {"Hexa", kKindHex}, {"Signed decimal", kKindSigned}, {"Unsigned decimal", kKindUnsigned}, {"Bit", kKindBit}};
    for (const auto& [name, kind] : kinds) {
        QAction* item = MenuItem(f, QStringLiteral("View"), {}, QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
        EXPECT_EQ(view->Kind(), kind) << name;
        // Goes through all four items after each change, so it also notices an old check mark that
        // was left standing. Fetching each item again lets the menu refresh first.
        for (const auto& [other, otherKind] : kinds) {
            QAction* o = MenuItem(f, QStringLiteral("View"), {}, QString::fromLatin1(other));
            EXPECT_EQ(o->isChecked(), otherKind == kind) << name << " shown, " << other << " checked";
        }
    }

    // Offline, F5 and Ctrl+T are disabled: their keys do nothing.
    int transfers = 0;
    // Stands in for the transfer dialog and counts its calls, so no window can block the test.
    f.TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow&) {
        ++transfers;
        return 2;
    };
    QAction* xy = MenuItem(f, QStringLiteral("View"), {}, QStringLiteral("Update X/Y status"));
    ASSERT_NE(xy, nullptr);
    EXPECT_EQ(xy->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_FALSE(xy->isEnabled());
    QTest::keyClick(view, Qt::Key_F5);
    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(transfers, 0);
    // The lambda refers to the local counter, so the hook is emptied while the counter still
    // exists.
    f.TransferHost().runTransferDialog = {};

    // Tool bar 139 carries the editing and transfer buttons too.
    for (const char* name : {"Save", "Transfer", "Print", "Print preview", "Bit", "Signed decimal", "Unsigned decimal",
                             "Hexa", "Set", "Reset", "Set/Reset", "Change data"})
        EXPECT_NE(KindButton(name), nullptr) << name;
    view->SetCursor(15, 2);
    // The buttons follow the new cursor at the frame's next idle update.
    f.UpdateCommandUi();
    KindButton("Set")->trigger();
    // Row 2 has its low byte at index 2 * 2 + 1 = 5, and column 15 is bit 0, hence the value 0x01.
    EXPECT_EQ(doc->Image()[5], 0x01) << "Set on bit 0 of D002";
    KindButton("Reset")->trigger();
    EXPECT_EQ(doc->Image()[5], 0x00);
}

// Closes the same window three times: with Save As cancelled, with a save that fails, and with one
// that succeeds. The first two must leave everything in place for the next attempt.
TEST_F(RegisterWindow, OldDatFileAsksTheOldFormatQuestionAndProposesKdt)
{
    const std::string path = Write("OLD.DAT", HandFile());
    CDocRegisterEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr) << "the .dat type opened it";
    EXPECT_TRUE(doc->IsDosFile());
    doc->SetModifiedFlag(true);

    std::string proposed;
    CDocRegisterEditor::SaveAsDialog() = [&](const std::string& name) -> std::optional<std::string> {
        proposed = name;
        return std::nullopt; // Cancel
    };
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes);
    QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->activeSubWindow();
    sub->close();
    PumpPosted();
    // Stops the test on a mismatch, because the next line reads the first message shown.
    ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65410});
    EXPECT_NE(prompt->Shown()[0].text.find(path), std::string::npos);
    // The proposal is the bare file name with the new extension, without the folder.
    EXPECT_EQ(proposed, "OLD.kdt");
    // Save As cancelled: the window stays, still modified.
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(doc->IsModified());

    // Yes and a save that fails: the window stays, the old path and flag kept.
    CDocRegisterEditor::SaveAsDialog() = [&](const std::string&) -> std::optional<std::string> {
        // The folder does not exist, so writing there fails although the dialog returned a name.
        return dir_ + "/missing-folder/NEW.kdt";
    };
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    // The second answer is for the message about the failed save, which follows the question.
    prompt->Answer(platform::kIdOk);
    sub->close();
    PumpPosted();
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->Path(), path);

    // Yes and a good save: saved under the new name, the window closes.
    const std::string saved = dir_ + "/OLD.kdt";
    CDocRegisterEditor::SaveAsDialog() = [&](const std::string&) -> std::optional<std::string> { return saved; };
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    sub->close();
    PumpPosted();
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 0);
    // The bytes are the same as in the old file; the new form changes the name and not the
    // contents.
    EXPECT_EQ(ReadAll(saved), HandFile());
}


TEST_F(RegisterWindow, OfflineEditingChangesTheImageAndLeavesProtectedWordsAlone)
{
    CDocRegisterEditor* doc = Open(Write("edit.kdt", HandFile()));
    ASSERT_NE(doc, nullptr);
    CViewRegisterEditor* view = doc->View();
    QWidget* vp = view->viewport();
    const int cw = view->CharWidth();
    const int lh = view->LineHeight();
    int dialogs = 0;
    // Replaces running the dialog modally: it types 18, accepts and returns the dialog's result.
    // The counter later proves that no further dialog was asked for.
    CDlgChangeData::Runner() = [&](CDlgChangeData& dlg) {
        ++dialogs;
        dlg.Edit()->setText(QStringLiteral("18"));
        dlg.accept();
        return dlg.result();
    };
    // dcH of D000 with 18: only byte 0.
    view->SetCursor(16, 0);
    SendKey(view, Qt::Key_Return);
    // The 18 is decimal and equals the 0x12 already stored, so the byte keeps its value; the
    // modified flag below shows that the accepted entry was still taken as an edit.
    EXPECT_EQ(doc->Image()[0], 18);
    EXPECT_EQ(doc->Image()[1], 0x34);
    EXPECT_TRUE(doc->IsModified());
    // A double click on bit 0 of D002 sets it; Set on a bit already 1 changes nothing.
    const QPoint bit0(5 * cw + 2 * cw * 15 + cw, lh * 3 + 2);
    // Qt reports the first press of a double click as an ordinary press, so one is sent ahead; the
    // double click then finds the cursor on the cell.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(bit0), vp->mapToGlobal(QPointF(bit0)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(bit0), vp->mapToGlobal(QPointF(bit0)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(vp, &dbl);
    EXPECT_EQ(view->CursorRow(), 2);
    EXPECT_EQ(doc->Image()[5], 0x01);
    // Cleared so that the next key can show whether setting a bit that is already 1 marks the
    // document.
    doc->SetModifiedFlag(false);
    SendKey(view, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_FALSE(doc->IsModified());

    // The reserved word of row A10 (0x31FE) in the signed view and in the bit view.
    const RegisterImage before = doc->Image();
    KindButton("Signed decimal")->trigger();
    // A row here holds 16 bytes, so column 7 starts at 0x31F0 + 14 = 0x31FE, the same word the bit
    // view shows at row 0x31FE / 2.
    view->SetCursor(7, 0x31F0 / 16);
    EXPECT_FALSE(view->CanChangeData());
    SendKey(view, Qt::Key_Return);
    KindButton("Bit")->trigger();
    view->SetCursor(4, 0x31FE / 2);
    EXPECT_FALSE(view->CanSetReset());
    SendKey(view, Qt::Key_Space);
    SendKey(view, Qt::Key_Insert, Qt::ShiftModifier);
    view->SetCursor(18, 0x3440 / 2);
    // Calls the handler directly, so the handler itself has to refuse and not just the command's
    // disabled state.
    view->OnEditChangeData();
    // The single call is the one made for D000 earlier.
    EXPECT_EQ(dialogs, 1) << "no dialog on a protected word";

    // The pop-up: on a bit column of an open word Set, Reset and Set/Reset;
    // on the reserved word nothing; Transfer greyed without a connection.
    auto popUp = [&](QPoint at) {
        std::vector<std::pair<std::string, bool>> items;
        // The menu blocks while it is open, so the timer fires inside its loop, reads the items
        // and closes it. The list is therefore filled when sendEvent returns.
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // Text after a tab is the displayed key and is dropped, while the ampersands stay
                // and appear in the expected lists.
                for (QAction* a : menu->actions())
                    if (!a->isSeparator())
                        items.emplace_back(a->text().section(QLatin1Char('\t'), 0, 0).toStdString(), a->isEnabled());
                menu->close();
            }
        });
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, vp->mapToGlobal(at));
        QCoreApplication::sendEvent(vp, &e);
        return items;
    };
    view->ScrollToRow(0);
    using Items = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(popUp(QPoint(5 * cw + 2 * cw * 2 + cw, lh * 2 + 2)),
              (Items{{"&Set", true}, {"&Reset", true}, {"Set/Reset", true}, {"&Change data...", false},
                     {"&Transfer...", false}}));
    // The right click moves the cursor to the clicked cell first, and the items are enabled for
    // that cell.
    EXPECT_EQ(view->CursorRow(), 1);
    EXPECT_EQ(view->CursorColumn(), 2);
    // Puts the protected word on the first row, so the click one line below the header hits it.
    view->ScrollToRow(0x31FE / 2);
    EXPECT_EQ(popUp(QPoint(5 * cw + 2 * cw * 2 + cw, lh * 1 + 2)),
              (Items{{"&Set", false}, {"&Reset", false}, {"Set/Reset", false}, {"&Change data...", false},
                     {"&Transfer...", false}}));
    EXPECT_EQ(view->CursorRow(), 0x31FE / 2);
    // Nothing since the copy was taken, neither keys nor commands nor menus, may have altered a
    // byte.
    EXPECT_EQ(doc->Image(), before);
    EXPECT_FALSE(doc->IsModified());
    // The replacement counts in a local variable, so it is removed before the function ends.
    CDlgChangeData::Runner() = {};
}

} // namespace
} // namespace korveld::tables::qt

// The system's font configuration keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
