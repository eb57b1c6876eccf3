// The cross-reference list and device list windows in the running shell:
// opened from the ladder window's Tool menu, driven by mouse and keys,
// refused without touching a closed ladder document, and printed to PDF.

#include "support/PdfText.h"
#include "support/PrintDialogPages.h"
#include "support/QtTestApp.h"

#include "../EditorFixture.h"
#include "ladder/LadderSketch.h"

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/DeviceListFill.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/XrefListStrings.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgCrossRefRegister.h"
#include "editor/qt/CDocCrossReference.h"
#include "editor/qt/CDocDeviceList.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewCrossReference.h"
#include "editor/qt/CViewDeviceList.h"
#include "editor/qt/CViewLadder.h"
#include "editor/qt/ListWindows.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/PrintPageHeader.h"
#include "res/StringTable.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QStyle>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace korveld::editor::qt {
namespace {

namespace fs = std::filesystem;
using ladder::sketch::Circuit;

using testsupport::PumpPosted;

// KORVELD_TEST_OUT is joined in as a string the build must define. The name goes after a slash, so
// callers pass a bare file name.
std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

// Counts page objects in the raw PDF, giving -1 when the file can't be opened, so a file that was
// never written is told apart from one with 0 pages. It depends on the page dictionaries standing
// uncompressed in the file.
int PdfPages(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so the binary streams in the file can't upset
    // the decoding.
    const QString text = QString::fromLatin1(f.readAll());
    // The class [^s] keeps the page tree node, "/Type /Pages", out of the count. A two-page file
    // has two "/Type /Page" objects and gives 2.
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Gives the text of the whole PDF as one string. The print test uses testsupport::PdfText instead,
// because it needs the lines page by page.
std::string PdfText(const std::string& pdf)
{
    return testsupport::PdfRawText(QString::fromStdString(pdf)).toStdString();
}

// The circuits replace the opened program's, built through the model's own
// editing calls, END last.
void Draw(ladder::CLadderProgram& program, const std::vector<Circuit>& circuits)
{
    // The program object stays the same and only its contents are replaced, so documents and views
    // that refer to it see the new circuits. Nothing here tells the open windows, so a list shows
    // the change only once it is refreshed.
    auto built = ladder::sketch::Build(circuits);
    program.CopyFrom(*built);
    program.Renumber();
}

// D010 written in two circuits and read in three, X000 a contact in four,
// Y010 a coil twice.
const std::vector<Circuit> kFixture = {{"X000 | Y010"},           {"X000 | FL000 D010 D020"},
                                       {"X001 | FL000 D010 D021"}, {"X000 | FL000 D030 D010"},
                                       {"X002 | FL000 D031 D010"}, {"X000 | FL000 D032 D010"},
                                       {"X003 | Y010"}};

// Runs the real application with its main frame for each test and drives it through menus, keys
// and modal dialogs. The helpers lean on the order of the MDI windows: the ladder document is
// opened first and the lists after it. keep_ is the first member and so is destroyed last, after
// the application and the dispatcher.
class ListWindows : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    // The dispatcher, the templates, the environment and the settings store are in place before
    // the application is built, since InitInstance runs the real startup on top of them. A failed
    // ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        platform::SetDispatcher(&dispatcher_);
        RegisterLadderTemplates();
        RegisterListWindowTemplates();
        // The directory is emptied first, so settings written by an earlier test don't carry over
        // into this one.
        dir_ = (test::ScratchDir() / "lists").string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        // The store's path is asked for after the XDG variables point at the scratch directory.
        // With the order reversed, the path could come from the user's own configuration. The
        // store replaced here is kept for TearDown.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        // A fixed size keeps the screenshots and the checks on visible rows and columns
        // independent of any saved or default window size.
        Frame()->resize(1100, 760);
        Frame()->show();
        // Qt gives keyboard focus to widgets of the active window. The tests call this again
        // before sending keys, because dialogs may have taken the activation.
        QApplication::setActiveWindow(Frame());
        PumpPosted();
        // Reset after startup, so nothing InitInstance left in the print settings reaches the page
        // counts worked out below.
        plcdef::GetPrintSettings() = plcdef::PrintSettings{};
    }
    // Undoes SetUp roughly in reverse: windows first, then the application, then the settings
    // store and the globals that code in the closing windows might still read.
    void TearDown() override
    {
        // After a failed SetUp there may be no application or no main frame, and then there are no
        // windows to close.
        if (app_ && Frame()) {
            // The flag is cleared before closing, so an edited ladder document has no unsaved
            // change to ask about. A question box here would wait for an answer that nobody gives.
            for (QMdiSubWindow* sub : Frame()->MdiArea()->subWindowList())
                if (auto* v = qobject_cast<CViewLadder*>(sub->widget()))
                    v->Doc().SetModifiedFlag(false);
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        // The application goes while its settings store and dispatcher are still installed. Events
        // it posted while shutting down are then delivered before those are taken away.
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetSettingsStore(std::move(previousStore_));
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
        EditorGlobals() = LadderEditorGlobals{};
        // The dispatcher is a member of this fixture and was installed by address, so the pointer
        // has to be cleared before the object dies.
        platform::SetDispatcher(nullptr);
        plcdef::GetPrintSettings() = plcdef::PrintSettings{};
    }
    app::CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    // Opens a real two-circuit file through the application and then swaps in the wanted circuits,
    // so the document has the file name the list titles show, "(lists.ksq)". Gives null when the
    // opened document is not a ladder document.
    CLadderDocument* OpenLadder(const std::vector<Circuit>& circuits)
    {
        auto* doc = dynamic_cast<CLadderDocument*>(app_->OpenFile(test::WriteFile("lists.ksq", test::TwoCircuitImage())));
        if (doc == nullptr)
            return nullptr;
        Draw(*doc->Ladder().GetProgram(), circuits);
        // subWindowList() gives windows in creation order by default, so back() is the one just
        // opened. The tests use the same rule: front() is the ladder window while it is open, and
        // back() the newest list.
        QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
        Frame()->MdiArea()->setActiveSubWindow(sub);
        // The Tool menu belongs to the active window, so the ladder view gets activation and focus
        // before a caller looks up a menu item.
        doc->View()->setFocus();
        PumpPosted();
        return doc;
    }

    // Tool > Cross-reference list with the dialog answered by mouse clicks.
    CDocCrossReference* OpenCrossReferenceList(int kind, int registerClass)
    {
        // The answer is queued before the menu item is triggered, because trigger() doesn't return
        // until the modal dialog has closed. The timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [kind, registerClass] {
            auto* dlg = qobject_cast<CDlgCrossRefRegister*>(QApplication::activeModalWidget());
            if (dlg == nullptr)
                return;
            // The kind is chosen first because the register classes on offer depend on it: D is
            // available for arguments but disabled for contacts.
            QTest::mouseClick(dlg->KindButton(kind), Qt::LeftButton);
            QTest::mouseClick(dlg->ClassButton(registerClass), Qt::LeftButton);
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        // If no window was added, the result is null. Without the count, Last() could hand back a
        // list opened earlier and the caller would check the wrong window.
        const auto before = Frame()->MdiArea()->subWindowList().size();
        MenuItem(32967)->trigger();
        PumpPosted();
        if (Frame()->MdiArea()->subWindowList().size() == before)
            return nullptr;
        return Last<CDocCrossReference>();
    }
    // The item of the menu bar now shown, by its command.
    QAction* MenuItem(std::uint32_t command) const
    {
        // Items are found by object name, "cmd" and the command number, so 32967 is looked up as
        // "cmd32967". The search goes one level deep: an item inside a submenu is not found. The
        // menu bar changes with the active window, so activate the right one first.
        const QString name = QStringLiteral("cmd%1").arg(command);
        for (QAction* top : Frame()->menuBar()->actions())
            if (top->menu() != nullptr)
                for (QAction* a : top->menu()->actions())
                    if (a->objectName() == name)
                        return a;
        ADD_FAILURE() << "no menu item " << command;
        // A harmless stand-alone action lets callers use the result without a null check. The
        // failure is already recorded, and triggering this action does nothing.
        static QAction none;
        return &none;
    }
    // The document of the newest window, or null when that window is not a child frame or holds
    // another type of document. At least one window must be open, since back() on an empty list is
    // undefined.
    template <class Doc>
    Doc* Last() const
    {
        auto* child = qobject_cast<app::CChildFrame*>(Frame()->MdiArea()->subWindowList().back());
        return child == nullptr ? nullptr : dynamic_cast<Doc*>(child->Document());
    }
    // Collects the first cols columns of the data rows. Row 0 holds the headings, so reading
    // starts at row 1 and a grid with headings alone gives an empty result.
    static std::vector<std::vector<std::string>> Texts(const platform::CGridCtrl& g, int cols)
    {
        std::vector<std::vector<std::string>> out;
        for (int r = 1; r < g.Rows(); ++r) {
            out.emplace_back();
            for (int c = 0; c < cols; ++c)
                out.back().push_back(g.TextMatrix(r, c));
        }
        return out;
    }
    // Pending events are handled first, so the picture shows the state the test has just reached.
    // The pictures are for looking at; no check here compares them.
    void Shot(QWidget* w, const char* name)
    {
        PumpPosted();
        w->grab().save(QString::fromStdString(Artefact(name)));
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<app::CKorveldApp> app_;
    // Holds the store that was installed before SetUp, until TearDown moves it back.
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string dir_;
};


// Walks one ladder program through the three kinds of cross-reference and then the device list.
// Cell texts are compared with the positions in kFixture, where the first circuit counts as 0.
TEST_F(ListWindows, TheFixtureThroughTheLadderWindowsToolMenu)
{
    CLadderDocument* ladder = OpenLadder(kFixture);
    ASSERT_NE(ladder, nullptr);
    using Rows = std::vector<std::vector<std::string>>;

    // In these calls class 1 is the D register and class 8 is X/Y.
    CDocCrossReference* xref = OpenCrossReferenceList(CrossReferenceList::kArgument, 1);
    ASSERT_NE(xref, nullptr);
    CViewCrossReference* xv = xref->View();
    ASSERT_NE(xv, nullptr);
    EXPECT_EQ(xref->Title(), "Cross-reference list (lists.ksq)");
    EXPECT_TRUE(Frame()->IsToolBarVisible(157)) << "the active list shows its own tool bar";
    EXPECT_EQ(xv->Grid()->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(xv->Grid()->font().pointSize(), 9);
    // One row for each device and circuit, sorted by device and then circuit. D010 appears in
    // circuits 1 to 5 and gives five rows; D020, D021, D030, D031 and D032 give one each, ten in
    // all. The X contacts and Y coils don't count as arguments.
    EXPECT_EQ(Texts(*xv->Grid(), 3), (Rows{{"D010", "00001", "FL000"}, {"D010", "00002", "FL000"},
                                           {"D010", "00003", "FL000"}, {"D010", "00004", "FL000"},
                                           {"D010", "00005", "FL000"}, {"D020", "00001", "FL000"},
                                           {"D021", "00002", "FL000"}, {"D030", "00003", "FL000"},
                                           {"D031", "00004", "FL000"}, {"D032", "00005", "FL000"}}));
    Shot(Frame(), "xref-list-D.png");
    {
        // F7 tells the list's condition.
        platform::ScopedScriptedPrompt prompt;
        QApplication::setActiveWindow(Frame());
        xv->Grid()->setFocus();
        QTest::keyClick(xv->Grid(), Qt::Key_F7);
        PumpPosted();
        // Exactly one message must have been shown; the ASSERT also guards the index 0 below.
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].text, "Argument cross-reference of [D register]");
    }

    // Double-click on the D030 row: the ladder window's cursor goes to circuit 3.
    xv->Grid()->SetRow(8);
    // Rows 1 to 5 are D010, 6 is D020 and 7 is D021, which puts D030 in row 8, with circuit 00003.
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the grid itself.
    const QRect cell = xv->Grid()->visualRect(xv->Grid()->model()->index(8, 1));
    QTest::mouseDClick(xv->Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    PumpPosted();
    EXPECT_EQ(ladder->View()->Core().CursorLine(), ladder->Ladder().GetFirstLineOfCircuit(3));

    // View > Contact cross-reference again in the list window, for X/Y.
    Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList().back());
    // The jump concerned the ladder window, so the list is made active again before its own View
    // command is run.
    PumpPosted();
    // Queued ahead of RunCommand for the same reason as in OpenCrossReferenceList. Only the class
    // is clicked here, as the command itself names the kind.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<CDlgCrossRefRegister*>(QApplication::activeModalWidget());
        if (dlg == nullptr)
            return;
        EXPECT_FALSE(dlg->ClassButton(1)->isEnabled()); // no D contacts
        QTest::mouseClick(dlg->ClassButton(8), Qt::LeftButton);
        QTest::keyClick(dlg, Qt::Key_Return);
    });
    ASSERT_TRUE(Frame()->RunCommand(32968));
    PumpPosted();
    // The same view is read again: the command refills the list in place and opens no second
    // window. X000 is a contact in circuits 0, 1, 3 and 5, and X001, X002 and X003 have one
    // circuit each, so there are seven rows.
    EXPECT_EQ(Texts(*xv->Grid(), 3), (Rows{{"X000", "00000", "Y010"}, {"X000", "00001", "FL000"},
                                           {"X000", "00003", "FL000"}, {"X000", "00005", "FL000"},
                                           {"X001", "00002", "FL000"}, {"X002", "00004", "FL000"},
                                           {"X003", "00006", "Y010"}}));
    Shot(Frame(), "xref-list-X.png");

    // Back to the ladder window, because the Tool menu item is looked up in the menu bar of the
    // active window.
    Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList().front());
    PumpPosted();
    CDocCrossReference* coils = OpenCrossReferenceList(CrossReferenceList::kCoil, 8);
    ASSERT_NE(coils, nullptr);
    // The coil list joins the circuits of a device in one row, where the contact list gives each a
    // row of its own. Y010 is driven in the first and the seventh circuit, hence 00000 and 00006.
    EXPECT_EQ(Texts(*coils->View()->Grid(), 2), (Rows{{"Y010", "00000,00006"}}));
    Shot(Frame(), "xref-list-Y.png");

    // Tool > Device list: relay layout of X/Y first.
    Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList().front());
    PumpPosted();
    MenuItem(32878)->trigger();
    PumpPosted();
    CDocDeviceList* dev = Last<CDocDeviceList>();
    ASSERT_NE(dev, nullptr);
    CViewDeviceList* dv = dev->View();
    ASSERT_NE(dv, nullptr);
    EXPECT_EQ(dev->Title(), "Device list (lists.ksq)");
    EXPECT_TRUE(Frame()->IsToolBarVisible(154));
    EXPECT_FALSE(Frame()->IsToolBarVisible(157)) << "the cross-reference bar goes with its window";
    platform::CGridCtrl* g = dv->Grid();
    EXPECT_EQ(g->font().family(), QStringLiteral("MS Gothic")) << "a face of the Japanese character set";
    EXPECT_EQ(g->font().pointSize(), 9);
    EXPECT_EQ(dv->Layout(), DeviceListFill::kRelayLayout);
    // The right-hand column, 16, of row 2 stands for Y010; Y011 is one column to its left, as the
    // next test shows. The fixture uses Y only as coils, marked O, and X only as contacts, marked
    // I.
    EXPECT_EQ(g->TextMatrix(2, 0), "Z01");
    EXPECT_EQ(g->TextMatrix(2, 16), "O");
    EXPECT_EQ(g->Cells().CellBackColorAt(2, 16), DeviceListFill::kYellow);
    EXPECT_EQ(g->TextMatrix(1, 16), "I");
    // The frame fits the 16 columns: nothing is left beyond the last one.
    EXPECT_LE(g->RightCol(), 17);
    Shot(Frame(), "device-list-relay.png");

    // Keys, as a user presses them: Ctrl+B the byte layout, Shift+D the D register.
    QApplication::setActiveWindow(Frame());
    // The grid takes the focus so that the keys reach the device list and not the ladder or
    // cross-reference window.
    g->setFocus();
    PumpPosted();
    QTest::keyClick(g, Qt::Key_B, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(dv->Layout(), DeviceListFill::kByteLayout);
    EXPECT_EQ(g->TextMatrix(0, 1), "7H");
    Shot(Frame(), "device-list-byte.png");
    QTest::keyClick(g, Qt::Key_D, Qt::ShiftModifier);
    PumpPosted();
    // Kind 0 is the D register. Shift+D changes the kind and also leaves the byte layout, which D
    // does not offer.
    EXPECT_EQ(dv->Kind(), 0);
    EXPECT_EQ(dv->Layout(), DeviceListFill::kWordLayout);
    // D010 is both written and read in the fixture, so its cell carries both marks.
    EXPECT_EQ(g->TextMatrix(2, 16), "S/D");
    EXPECT_EQ(g->Cells().CellBackColorAt(2, 16), DeviceListFill::kYellow);
    // Byte register and Relay address are off for D.
    EXPECT_FALSE(Frame()->Handler(32961).second().enabled);
    Shot(Frame(), "device-list-word.png");
}

// The ladder window closes first: the lists keep their rows, refuse to
// refresh or jump with the message, and never read the freed document.
TEST_F(ListWindows, AClosedLadderDocumentIsNeverRead)
{
    CLadderDocument* ladder = OpenLadder(kFixture);
    ASSERT_NE(ladder, nullptr);
    // Kept while the ladder window is known to be the first; the lists opened later need it for
    // reactivation, and the test closes the window through it.
    QMdiSubWindow* ladderSub = Frame()->MdiArea()->subWindowList().front();
    CDocCrossReference* xref = OpenCrossReferenceList(CrossReferenceList::kArgument, 1);
    ASSERT_NE(xref, nullptr);
    Frame()->MdiArea()->setActiveSubWindow(ladderSub);
    PumpPosted();
    ASSERT_TRUE(Frame()->RunCommand(32878));
    PumpPosted();
    CDocDeviceList* dev = Last<CDocDeviceList>();
    ASSERT_NE(dev, nullptr);
    // F5 in each window follows an edit of the ladder program.
    std::vector<Circuit> edited = kFixture;
    // The added circuits become numbers 7 and 8. Circuit 7 gives the argument list two more rows,
    // D010 and D040; circuit 8 gives the device list a new coil, Y011.
    edited.push_back({"X004 | FL000 D040 D010"});
    edited.push_back({"X004 | Y011"});
    Draw(*ladder->Ladder().GetProgram(), edited);
    QApplication::setActiveWindow(Frame());
    // The windows stand in creation order: 0 is the ladder, 1 the cross-reference list and 2 the
    // device list.
    Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList()[1]);
    PumpPosted();
    xref->View()->Grid()->setFocus();
    QTest::keyClick(xref->View()->Grid(), Qt::Key_F5);
    PumpPosted();
    // Ten rows before the edit plus two make 12, and the heading row is added. D010 now has six
    // rows, the last of them for circuit 7, so row 6 reads 00007.
    EXPECT_EQ(xref->View()->Grid()->Rows(), 1 + 12);
    EXPECT_EQ(xref->View()->Grid()->TextMatrix(6, 1), "00007");
    Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList()[2]);
    PumpPosted();
    // Still empty although the program already holds Y011: activating the window does not refresh
    // it, F5 does.
    EXPECT_EQ(dev->View()->Grid()->TextMatrix(2, 15), "");
    dev->View()->Grid()->setFocus();
    QTest::keyClick(dev->View()->Grid(), Qt::Key_F5);
    PumpPosted();
    EXPECT_EQ(dev->View()->Grid()->TextMatrix(2, 15), "O"); // Y011
    // The row counts are taken after the refresh, so the checks below can tell whether a refused
    // refresh left the grids untouched.
    const int xrefRows = xref->View()->Grid()->Rows();
    const int devRows = dev->View()->Grid()->Rows();

    // Without this, closing the window could stop at a question about saving.
    ladder->Ladder().SetModifiedFlag(false);
    ladderSub->close();
    PumpPosted();
    // Qt leaves deferred deletions to the event loop, and ordinary pumping need not carry them
    // out. Sending them here makes sure that windows waiting to be deleted are gone before the
    // lists are used again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PumpPosted();
    ASSERT_EQ(Frame()->MdiArea()->subWindowList().size(), 2);

    // With the ladder window gone, front() is now the cross-reference list and back() the device
    // list.
    Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList().front());
    PumpPosted();
    // The second part of a handler gives the command's state. The command is disabled and the
    // status bar says why.
    EXPECT_FALSE(Frame()->Handler(32971).second().enabled);
    EXPECT_EQ(Frame()->GetStatusText(0), std::string(res::LoadString(str::kXrefListNoBase)));
    QTest::keyClick(xref->View()->Grid(), Qt::Key_F5);
    PumpPosted();
    // The refresh is tried by key and then by a direct call, since the direct call reports its
    // refusal as false.
    EXPECT_FALSE(xref->View()->UpdateList());
    EXPECT_EQ(Frame()->GetStatusText(0), std::string(res::LoadString(str::kXrefListNoBase)));
    EXPECT_EQ(xref->View()->Grid()->Rows(), xrefRows);
    EXPECT_EQ(xref->View()->Grid()->TextMatrix(1, 0), "D010");
    // Row 1 holds D010, so there is a valid row to jump from and the refusal comes from the closed
    // document.
    xref->View()->Grid()->SetRow(1);
    EXPECT_FALSE(xref->View()->JumpToLadder());

    Frame()->MdiArea()->setActiveSubWindow(Frame()->MdiArea()->subWindowList().back());
    PumpPosted();
    EXPECT_FALSE(Frame()->Handler(32964).second().enabled);
    EXPECT_EQ(Frame()->GetStatusText(0), std::string(res::LoadString(str::kDeviceListNoBase)));
    // This refresh returns nothing to check, so the unchanged row count and the Y011 mark show
    // that it left the list alone.
    dev->View()->OnUpdateCircuitInfo();
    EXPECT_EQ(dev->View()->Grid()->Rows(), devRows);
    EXPECT_EQ(dev->View()->Grid()->TextMatrix(2, 15), "O");
    // The title still names the ladder file although its document has been closed.
    EXPECT_EQ(dev->Title(), "Device list (lists.ksq)");
}

// With zero margins height() measures the whole sheet, which LinesPerPage relies on. The
// resolution sets the unit in which it counts.
void A4(QPdfWriter& pdf)
{
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
}

// By hand: A4 at 600 units an inch is 7015 units high; the default margins
// (top and bottom 10 mm, less 5) leave 7015 - 2 x 118 units, the header line
// takes 3 text heights, and a row is text height + 40.
int LinesPerPage(QPdfWriter& pdf, int textHeight)
{
    // 5 x 600 / 25.4 is 118.1, cut to 118. With a text height of 75 the page has 7015 - 236 - 225
    // = 6554 units for rows of 115, which gives 56 lines; the rest is too small for another row.
    const int mm5 = static_cast<int>(5 * 600 / 25.4);
    return (pdf.height() - 2 * mm5 - 3 * textHeight) / (textHeight + 40);
}

// Works out the page counts from the sheet and font sizes alone and compares them with what
// PrintTo returns and with the pages found in the file. The contact list is made one row longer
// than a page, so an error of one row in the layout shows up.
TEST_F(ListWindows, PdfPagesOfBothListsAreTheOnesWorkedOutByHand)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(64);
    // A contact used in n circuits gives n rows; first the count that just fills a page.
    int perPage = 0;
    {
        // This writer serves only as a paint device: font metrics depend on the resolution of the
        // device they are measured for.
        QPdfWriter probe(QString::fromStdString(Artefact("probe.pdf")));
        A4(probe);
        const int h = QFontMetrics(font, &probe).height();
        // A height outside 64 to 80 would mean another font was substituted, and the counts below
        // would have no basis.
        ASSERT_GE(h, 64);
        ASSERT_LE(h, 80);
        // One line of each page goes to the column headings. At a text height of 75 that leaves 56
        // - 1 = 55 data rows.
        perPage = LinesPerPage(probe, h) - 1;
    }
    ASSERT_GT(perPage, 40);
    // Identical circuits will do, since each circuit gives a contact row of its own. For 55 rows a
    // page this makes 56 data rows, which with the heading is the perPage + 2 checked below.
    std::vector<Circuit> circuits(static_cast<std::size_t>(perPage + 1), Circuit{"X000 | Y000"});
    CLadderDocument* ladder = OpenLadder(circuits);
    ASSERT_NE(ladder, nullptr);
    QMdiSubWindow* ladderSub = Frame()->MdiArea()->subWindowList().front();
    CDocCrossReference* xref = OpenCrossReferenceList(CrossReferenceList::kContact, 8);
    ASSERT_NE(xref, nullptr);
    ASSERT_EQ(xref->View()->Grid()->Rows(), perPage + 2);
    {
        const std::string path = Artefact("xref-list.pdf");
        QPdfWriter pdf(QString::fromStdString(path));
        A4(pdf);
        EXPECT_EQ(xref->View()->PrintTo(pdf), 2); // one row more than a page
    }
    EXPECT_EQ(PdfPages(Artefact("xref-list.pdf")), 2);
    const std::string text = PdfText(Artefact("xref-list.pdf"));
    ASSERT_FALSE(text.empty()) << "pdftotext (poppler-utils) gave no text; scripts/install-deps.sh installs it";
    {
        EXPECT_NE(text.find("Page: 2 / 2"), std::string::npos);
        EXPECT_NE(text.find("X000"), std::string::npos);
        EXPECT_NE(text.find("[X/Y register]-[Contact cross-reference]"), std::string::npos);
    }

    // The device list of D: 128 rows of 16 words.
    Frame()->MdiArea()->setActiveSubWindow(ladderSub);
    // The device list command is run from the ladder window, so the ladder window must be active
    // first.
    PumpPosted();
    ASSERT_TRUE(Frame()->RunCommand(32878));
    PumpPosted();
    CDocDeviceList* dev = Last<CDocDeviceList>();
    ASSERT_NE(dev, nullptr);
    dev->View()->SetKind(0);
    // The heading row and the 128 data rows.
    ASSERT_EQ(dev->View()->Grid()->Rows(), 129);
    {
        const std::string path = Artefact("device-list.pdf");
        QPdfWriter pdf(QString::fromStdString(path));
        A4(pdf);
        // The 16 data cells have room for four characters at 64, so the font stays.
        const int h = QFontMetrics(font, &pdf).height();
        const int rows = LinesPerPage(pdf, h) - 1;
        // Division rounded up: at 55 rows a page, (128 + 54) / 55 gives 3, for pages of 55, 55 and
        // 18 rows.
        EXPECT_EQ(dev->View()->PrintTo(pdf), (128 + rows - 1) / rows);
        EXPECT_EQ(PdfPages(path), (128 + rows - 1) / rows);
    }
}

// File > Print of either list prints the pages chosen in the print dialog;
// the preview after it shows the whole list, and the next print dialog
// offers all pages again.
TEST_F(ListWindows, PrintPrintsTheChosenPagesAndThePreviewAndNextPrintTheWhole)
{
    // Enough rows to run past two pages, because the test later picks pages 2 and 3. At about 55
    // rows a page, 150 rows take three.
    std::vector<Circuit> circuits(150, Circuit{"X000 | Y000"});
    CLadderDocument* ladder = OpenLadder(circuits);
    ASSERT_NE(ladder, nullptr);
    QMdiSubWindow* ladderSub = Frame()->MdiArea()->subWindowList().front();
    ASSERT_NE(OpenCrossReferenceList(CrossReferenceList::kContact, 8), nullptr);
    const QString pdf = QString::fromStdString(Artefact("list-pages.pdf"));

    // Answers each modal dialog that opens with the next step.
    std::function<void(QWidget*)> answer;
    // The dialogs are modal and block the code that opens them, so a repeating timer, which still
    // fires in their event loops, looks for the dialog and answers it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* w = QApplication::activeModalWidget(); w != nullptr && answer) {
            // The step is taken out and cleared before it runs. A step may pump events itself, the
            // timer can then fire again inside it, and the same answer would be given twice.
            auto step = std::move(answer);
            answer = nullptr;
            step(w);
        }
    });
    watch.start(10);
    // Prints through the menu and returns the text lines page by page. A range of 0 to 0 stands
    // for all pages. The step must be set before the trigger, which returns only after the dialog
    // is closed.
    auto print = [&](int from, int to, bool* offeredAll) {
        // The old file is removed so that a print which writes nothing can't pass with the output
        // of the one before.
        QFile::remove(pdf);
        answer = [&, from, to, offeredAll](QWidget* w) {
            if (auto* dlg = qobject_cast<QPrintDialog*>(w))
                *offeredAll = testsupport::OffersAllPages(*dlg);
            EXPECT_TRUE(testsupport::AnswerPrintDialog(w, pdf, from, to));
        };
        MenuItem(57607)->trigger();
        PumpPosted();
        return testsupport::PdfText(pdf);
    };
    // Gives the page count shown by the preview, or -1 if no preview dialog came up.
    auto previewPages = [&] {
        int pages = -1;
        answer = [&](QWidget* w) {
            if (auto* dlg = qobject_cast<QPrintPreviewDialog*>(w)) {
                auto* widget = dlg->findChild<QPrintPreviewWidget*>();
                // Asks for the preview to be laid out now, so the page count is read after the
                // list has been painted.
                widget->updatePreview();
                PumpPosted();
                pages = widget->pageCount();
            }
            // The dialog has to be closed, or the trigger that opened it would never return.
            w->close();
        };
        MenuItem(57609)->trigger();
        PumpPosted();
        return pages;
    };
    auto hasLine = [](const std::vector<std::string>& lines, const std::string& text) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };

    // The first pass uses the cross-reference list just opened, which is the active window. The
    // second opens the device list and repeats the same prints on it.
    for (const bool deviceList : {false, true}) {
        SCOPED_TRACE(deviceList ? "device list" : "cross-reference list");
        if (deviceList) {
            Frame()->MdiArea()->setActiveSubWindow(ladderSub);
            PumpPosted();
            ASSERT_TRUE(Frame()->RunCommand(32878));
            PumpPosted();
            CDocDeviceList* dev = Last<CDocDeviceList>();
            ASSERT_NE(dev, nullptr);
            dev->View()->SetKind(0); // 128 rows of D words
        }
        bool offeredAll = false;
        const testsupport::PdfPageLines whole = print(0, 0, &offeredAll);
        EXPECT_TRUE(offeredAll);
        const int pages = static_cast<int>(whole.size());
        // Pages 2 and 3 are indexed below, so with fewer than three the test has to stop here.
        ASSERT_GE(pages, 3) << "pdftotext (poppler-utils) gave no text, or the list is shorter than planned";
        const std::string of = " / " + std::to_string(pages);
        EXPECT_TRUE(hasLine(whole[0], "Page: 1" + of));

        // A chosen page keeps its number and the total of the whole list: page 2 of 3 reads "Page:
        // 2 / 3" even as the first sheet printed.
        const testsupport::PdfPageLines chosen = print(2, 3, &offeredAll);
        EXPECT_TRUE(offeredAll) << "the first print chose all pages";
        ASSERT_EQ(chosen.size(), 2u);
        EXPECT_TRUE(hasLine(chosen[0], "Page: 2" + of));
        EXPECT_TRUE(hasLine(chosen[1], "Page: 3" + of));
        // The chosen pages must match the full print line for line, so choosing a range may not
        // move the page breaks.
        EXPECT_EQ(chosen[0], whole[1]);
        EXPECT_EQ(chosen[1], whole[2]);

        EXPECT_EQ(previewPages(), pages) << "the preview shows the whole list";
        // The preview came in between, so this shows that neither the range of 2 to 3 nor the
        // preview has a lasting effect on the next print.
        const testsupport::PdfPageLines again = print(0, 0, &offeredAll);
        EXPECT_TRUE(offeredAll) << "each print starts from all pages";
        EXPECT_EQ(static_cast<int>(again.size()), pages);
    }
    // The timer's callback refers to locals of this test, so it is stopped at the end. The printer
    // is shared by the application and is reset so that later tests don't start from its state.
    watch.stop();
    platform::ResetApplicationPrinter();
}

// Both lists are printed on a sheet that is too low and on one that is too narrow. In each case
// PrintTo must return 0 pages and show exactly one message.
TEST_F(ListWindows, APageWithoutRoomIsRefusedWithItsMessage)
{
    CLadderDocument* ladder = OpenLadder(kFixture);
    ASSERT_NE(ladder, nullptr);
    QMdiSubWindow* ladderSub = Frame()->MdiArea()->subWindowList().front();
    CDocCrossReference* xref = OpenCrossReferenceList(CrossReferenceList::kArgument, 1);
    ASSERT_NE(xref, nullptr);
    Frame()->MdiArea()->setActiveSubWindow(ladderSub);
    PumpPosted();
    ASSERT_TRUE(Frame()->RunCommand(32878));
    PumpPosted();
    CDocDeviceList* dev = Last<CDocDeviceList>();
    ASSERT_NE(dev, nullptr);
    platform::ScopedScriptedPrompt prompt;
    struct Case {
        double width, height;
        std::uint32_t message;
    };
    // 30 mm high with 20 mm margins leaves no row; 40 mm wide with 25 and
    // 10 mm margins leaves 15 mm, too little for the columns.
    const Case cases[] = {{210, 30, 65426}, {40, 297, str::kListPrintNoRoom}};
    // Printing takes 5 mm off each margin. At 20 mm that leaves 30 - 15 - 15 = 0 mm of height;
    // across, 40 - 20 - 5 = 15 mm. Top and bottom are set in each round, so the values of the
    // first case don't remain for the second; left and right keep their defaults.
    for (const Case& c : cases) {
        plcdef::GetPrintSettings().marginTop = c.height < 100 ? 20 : 10;
        plcdef::GetPrintSettings().marginBottom = c.height < 100 ? 20 : 10;
        for (int list = 0; list < 2; ++list) {
            // Cleared before each print, so the ids compared below belong to this list and this
            // sheet alone.
            prompt->Clear();
            const std::string path = Artefact("refused.pdf");
            {
                QPdfWriter pdf(QString::fromStdString(path));
                pdf.setPageSize(QPageSize(QSizeF(c.width, c.height), QPageSize::Millimeter));
                pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
                pdf.setResolution(600);
                EXPECT_EQ(list == 0 ? xref->View()->PrintTo(pdf) : dev->View()->PrintTo(pdf), 0);
            }
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{c.message}) << c.width << "x" << c.height;
        }
    }
}

// Only a toggle or a choice shows a check mark; a plain command shows none,
// whichever window's menu it is in. The list's headings show whole.
TEST_F(ListWindows, PlainCommandsShowNoCheckBoxAndHeadingsFitTheirColumns)
{
    CLadderDocument* ladder = OpenLadder(kFixture);
    ASSERT_NE(ladder, nullptr);
    QMdiSubWindow* ladderSub = Frame()->MdiArea()->subWindowList().front();
    // Works on the menus of the window that is active at the time of the call. The command states
    // are brought up to date first, because enabling is checked too.
    const auto plain = [this](std::initializer_list<std::uint32_t> commands, const char* window) {
        Frame()->UpdateCommandUi();
        for (std::uint32_t c : commands) {
            QAction* a = MenuItem(c);
            EXPECT_TRUE(a->isEnabled()) << window << " " << c;
            EXPECT_FALSE(a->isCheckable()) << window << " " << c << " " << a->text().toStdString();
        }
    };
    // Tool > Cross-reference list... and Device list... of the ladder window.
    plain({32967, 32878}, "ladder");

    CDocCrossReference* xref = OpenCrossReferenceList(CrossReferenceList::kArgument, 1);
    ASSERT_NE(xref, nullptr);
    // File > Set page, Print, Print preview, Printer setup; View > the three
    // lists and Check condition.
    plain({32973, 57607, 57609, 57606, 32968, 32969, 32970, 32972}, "cross-reference list");
    Frame()->UpdateCommandUi();
    // Asked of the frame directly: the item sits in a submenu, where MenuItem does not look.
    EXPECT_TRUE(Frame()->Action(32966)->isCheckable()) << "View > Tool bar > Cross-reference list stays a toggle";
    EXPECT_TRUE(Frame()->Action(32966)->isChecked());
    platform::CGridCtrl* grid = xref->View()->Grid();
    // The cell's text room: its width less the grid line and the item's
    // text margins, as the style lays the text out.
    const QFontMetricsF fm(grid->font());
    // The focus margin plus one pixel on both sides, and one more for the grid line. With a margin
    // of 2 that is 2 x 3 + 1 = 7, so a column 80 pixels wide has 73 for its heading.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
    for (int c = 0; c < grid->Cols(); ++c) {
        const QString heading = QString::fromStdString(grid->TextMatrix(0, c));
        const int width = grid->Cells().ColWidthPixels(c);
        // Columns of zero width are hidden, and an empty heading needs no room.
        if (width > 0 && !heading.isEmpty())
            EXPECT_GE(width - margins, fm.horizontalAdvance(heading)) << heading.toStdString();
    }
    Shot(Frame(), "xref-list-headings.png");

    Frame()->MdiArea()->setActiveSubWindow(ladderSub);
    PumpPosted();
    MenuItem(32878)->trigger();
    PumpPosted();
    CDocDeviceList* dev = Last<CDocDeviceList>();
    ASSERT_NE(dev, nullptr);
    plain({32965, 57607, 57609, 57606}, "device list");
    Frame()->UpdateCommandUi();
    // The layout commands follow the layout numbers from 32960 on: words are 0 and 32960, bytes
    // are 1 and 32961.
    EXPECT_TRUE(MenuItem(32960 + static_cast<std::uint32_t>(dev->View()->Layout()))->isChecked())
        << "the layout shown keeps its check mark";
}

// Page Down and Ctrl+End scroll the rows under the headings, which stay.
TEST_F(ListWindows, TheHeadingRowStaysOnScreenToTheEndOfTheList)
{
    // Every circuit has the contact X000, which gives 60 rows, more than the window can show. The
    // coils are numbered in octal and all differ, from Y000 to Y073 for i = 59.
    std::vector<Circuit> circuits;
    for (int i = 0; i < 60; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "X000 | Y%03o", i);
        circuits.push_back({text});
    }
    ASSERT_NE(OpenLadder(circuits), nullptr);
    CDocCrossReference* xref = OpenCrossReferenceList(CrossReferenceList::kContact, 8);
    ASSERT_NE(xref, nullptr);
    platform::CGridCtrl* grid = xref->View()->Grid();
    ASSERT_EQ(grid->Rows(), 61);
    // The headings are drawn by separate table views inside the grid, found by object name. They
    // are what stays in place while the grid's own viewport scrolls.
    auto* headings = grid->findChild<QTableView*>(QStringLiteral("fixedRows"));
    auto* corner = grid->findChild<QTableView*>(QStringLiteral("fixedCorner"));
    ASSERT_TRUE(headings != nullptr && corner != nullptr);
    const auto headingsShown = [&](const char* after) {
        PumpPosted();
        const QRect port = grid->viewport()->geometry();
        EXPECT_TRUE(headings->isVisible() && corner->isVisible()) << after;
        // QRect's bottom() is the last pixel inside the rectangle, so one more is the first pixel
        // below. The headings must end exactly where the scrolling rows begin, with neither gap
        // nor overlap.
        EXPECT_EQ(headings->geometry().bottom() + 1, port.top()) << after;
        EXPECT_EQ(corner->geometry().topLeft(), grid->contentsRect().topLeft()) << after;
        EXPECT_EQ(headings->rowAt(0), 0) << after;
        EXPECT_EQ(corner->rowAt(0), 0) << after;
        EXPECT_EQ(grid->TextMatrix(0, 0), "Address");
        // rowAt() and columnAt() take pixel positions. The column at the left edge of the heading
        // strip is "Circuit number"; "Address", column 0, belongs to the corner.
        EXPECT_EQ(grid->TextMatrix(headings->rowAt(0), headings->columnAt(1)), "Circuit number") << after;
        // Row 1 is the first data row. Without this check a key that scrolled nothing would pass
        // everything above.
        EXPECT_GT(grid->TopRow(), 1) << after << ": the list has scrolled";
    };
    QApplication::setActiveWindow(Frame());
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_PageDown);
    headingsShown("Page Down");
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    headingsShown("Ctrl+End");
    // With the heading as row 0, the last of the 60 data rows is 60.
    EXPECT_EQ(grid->Row(), 60);
    EXPECT_EQ(grid->BottomRow(), 60) << "the last row shows under the headings";
    Shot(Frame(), "xref-list-end.png");
}

// Ctrl+W is the device list's Word register; no window's Close takes it.
TEST_F(ListWindows, CtrlWInTheDeviceListShowsWordsAndKeepsTheWindow)
{
    CLadderDocument* ladder = OpenLadder(kFixture);
    ASSERT_NE(ladder, nullptr);
    MenuItem(32878)->trigger();
    PumpPosted();
    CDocDeviceList* dev = Last<CDocDeviceList>();
    ASSERT_NE(dev, nullptr);
    CViewDeviceList* view = dev->View();
    // Counted before the keys are sent, to be compared once Ctrl+W has been pressed.
    const auto windows = Frame()->MdiArea()->subWindowList().size();
    QApplication::setActiveWindow(Frame());
    view->Grid()->setFocus();
    // Bytes first, so that Ctrl+W has a layout to change and the result can't simply be the state
    // left from before.
    QTest::keyClick(view->Grid(), Qt::Key_B, Qt::ControlModifier);
    PumpPosted();
    ASSERT_EQ(view->Layout(), 1) << "Ctrl+B: bytes";
    QTest::keyClick(view->Grid(), Qt::Key_W, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(view->Layout(), 0) << "Ctrl+W: words";
    EXPECT_EQ(Frame()->MdiArea()->subWindowList().size(), windows) << "the window stays open";
    // The same document must still be the newest one, so the window was neither closed nor
    // replaced by another.
    EXPECT_EQ(Last<CDocDeviceList>(), dev);
}

} // namespace
} // namespace korveld::editor::qt
