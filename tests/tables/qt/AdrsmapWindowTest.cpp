// The address map windows in the running shell: a map written by hand with
// faults, its check results window and the way back to the faulty rows, the
// repairs through keys and the input dialog, the save, and the logical-address
// build of a ladder program through the saved map.

#include "support/QtTestApp.h"

#include "ladder/GoldenImage.h"

#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "editor/CDocLadder.h"
#include "ladder/CLadderProgram.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/AdrsmapStrings.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CDlgAdrsmapInput.h"
#include "tables/qt/CDlgAdrsmapSearch.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CDocAdrsmapError.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/CViewAdrsmapError.h"
#include "support/state/ProcessState.h"
#include "support/PeakMemory.h"
#include "support/QtPump.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace korveld::tables::qt {
namespace {

namespace fs = std::filesystem;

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

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> ListLines(const CDocAdrsmapError& results)
{
    std::vector<std::string> lines;
    QListWidget* list = results.View()->List();
    for (int i = 0; i < list->count(); ++i)
        lines.push_back(list->item(i)->text().toStdString());
    return lines;
}

class AdrsmapWindows : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("adrsmap");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterAdrsmapTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1200, 900);
        app_->MainFrame()->show();
        PumpPosted();
    }
    void TearDown() override
    {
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
        ::chmod(dir_.c_str(), 0700);
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Opens the map as the user does; its first check runs once it shows.
    CDocAdrsmapEditor* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<CDocAdrsmapEditor*>(app_->OpenFile(path));
        PumpPosted();
        return doc;
    }
    platform::CGridCtrl* GridOf(CDocAdrsmapEditor& doc) { return doc.View()->Grid(); }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
};

// X001 --( Y011 ): a contact word and an output word after the header, the
// XY marks of the output word, assembled from the image layout.
std::vector<std::uint8_t> GoldenX001ToY011()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8001, 0xC011, 0xFFFF});
    return img.Finish();
}

std::vector<std::uint8_t> BuildImage(const std::string& contact, const std::string& coil, const std::string* map)
{
    editor::CDocLadder doc;
    doc.SetFileKind(editor::kFileKsq);
    EXPECT_TRUE(doc.LoadBytes(GoldenX001ToY011()));
    doc.GetProgram()->GetCircuit(0)->GetRow(0)->GetCell(0)->SetOperandText(contact);
    doc.GetProgram()->GetCircuit(0)->GetRow(0)->Box()->SetMnemonic(coil);
    if (map != nullptr) {
        doc.host.chooseAddressMapFile = [map](const std::string&) { return std::optional<std::string>(*map); };
        doc.SetAddressMode(1);
        doc.OnSpecifyAddressMap();
    }
    EXPECT_EQ(doc.Build(), 1);
    const auto b = doc.GetImageBuffer();
    return {b.begin(), b.end()};
}

TEST_F(AdrsmapWindows, FaultsListedThenRepairedByKeysAndTheMapBuildsTheLadder)
{
    platform::ScopedScriptedPrompt prompt;
    const std::string path = Write("plant.kam", "START,X001\n"
                                                "LAMP,Y011\n"
                                                "ST,OP,X002\n" // a comma in the name
                                                "DUP,X001\n"
                                                "BAD,Q99\n");
    CDocAdrsmapEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(CDocAdrsmapError::LiveDocuments().size(), 1u);
    CDocAdrsmapError* results = CDocAdrsmapError::LiveDocuments().front();
    EXPECT_TRUE(doc->IsErrorViewOpen());
    EXPECT_EQ(ListLines(*results), (std::vector<std::string>{"000003  Address (OP,X002) is illegal.",
                                                              "000004  Address (X001) duplicates.",
                                                              "000005  Address (Q99) is illegal."}));
    EXPECT_EQ(results->Title(), "Result of address map error (plant.kam)");
    // It opens where any new window opens, cascaded from the corner, and is
    // shrunk from a new window's size to its form's, 480 x 240.
    const auto* resultsFrame = static_cast<const QMdiSubWindow*>(results->View()->parentWidget());
    const QSize area = app_->MainFrame()->MdiArea()->viewport()->size();
    const int offset = resultsFrame->x();
    EXPECT_GT(offset, 0) << "the editor's window opened first";
    EXPECT_EQ(resultsFrame->pos(), QPoint(offset, offset));
    EXPECT_EQ(results->View()->size(), QSize(480, 240));
    EXPECT_LT(resultsFrame->width(), area.width() - offset);
    EXPECT_FALSE(resultsFrame->isMaximized());

    // A double click on the duplicate's line: the editor comes forward on row 4.
    QListWidget* list = results->View()->List();
    const QRect line = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
    PumpPosted();
    platform::CGridCtrl* grid = GridOf(*doc);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(app_->MainFrame()->MdiArea()->activeSubWindow()->widget(), doc->View());

    // Ctrl+Delete drops the duplicate; the bad address below moves up.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(doc->PairCount(), 4);
    EXPECT_TRUE(doc->IsModified());
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(doc->PairCount(), 3);

    // Row 3 through the input dialog: a comma in the name is refused, the
    // dialog stays open; then the name alone and its right address.
    grid->SetRow(3);
    grid->SetCol(1);
    bool refusedStaysOpen = false;
    QWidget* owner = nullptr;
    WhenShown<CDlgAdrsmapInput>([&](CDlgAdrsmapInput& dlg) {
        owner = dlg.parentWidget();
        EXPECT_EQ(dlg.SignalEdit()->text(), "ST");
        EXPECT_EQ(dlg.AddressEdit()->text(), "OP,X002");
        dlg.SignalEdit()->selectAll();
        QTest::keyClicks(dlg.SignalEdit(), "ST,OP");
        dlg.AddressEdit()->selectAll();
        QTest::keyClicks(dlg.AddressEdit(), "x2");
        QTest::keyClick(dlg.AddressEdit(), Qt::Key_Return);
        refusedStaysOpen = dlg.isVisible();
        dlg.SignalEdit()->selectAll();
        QTest::keyClicks(dlg.SignalEdit(), "STOP");
        QTest::keyClick(dlg.SignalEdit(), Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(owner, app_->MainFrame()) << "the dialog comes above the main window it belongs to";
    EXPECT_TRUE(refusedStaysOpen);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kAdrsmapSignalComma});
    EXPECT_EQ(doc->Pairs(), (std::vector<std::string>{"START", "X001", "LAMP", "Y011", "STOP", "X002"}));
    EXPECT_EQ(grid->TextMatrix(3, 2), "X002");

    // Giving it the address of another row is refused as well.
    WhenShown<CDlgAdrsmapInput>([&](CDlgAdrsmapInput& dlg) {
        dlg.AddressEdit()->setText("X001");
        dlg.accept();
        EXPECT_TRUE(dlg.isVisible());
        dlg.reject();
    });
    prompt->Clear();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kAdrsmapSignalExists});
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "X001 signal name already exists.");

    // The check from the menu: no error, and the results window is gone.
    prompt->Clear();
    EXPECT_TRUE(app_->MainFrame()->RunCommand(32991u));
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kAdrsmapNoError});
    EXPECT_TRUE(CDocAdrsmapError::LiveDocuments().empty());
    EXPECT_FALSE(doc->IsErrorViewOpen());

    EXPECT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileSave));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadText(path), "START,X001\nLAMP,Y011\nSTOP,X002\n");

    // The saved map turns the signal names into the devices of the absolute program.
    const auto golden = GoldenX001ToY011();
    EXPECT_EQ(BuildImage("X001", "Y011", nullptr), golden);
    EXPECT_EQ(BuildImage("START", "LAMP", &path), golden);
}

TEST_F(AdrsmapWindows, OneResultsWindowPerMapAndNothingClosedTwice)
{
    platform::ScopedScriptedPrompt prompt;
    std::string text;
    for (int i = 1; i <= 59; ++i)
        text += "S" + std::to_string(i) + ",D" + (i < 10 ? "00" : "0") + std::to_string(i % 8 + 10 * (i / 8 % 8)) + "\n";
    text += "LAST,BAD\n";
    CDocAdrsmapEditor* doc = Open(Write("big.kam", text));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(CDocAdrsmapError::LiveDocuments().size(), 1u);
    const std::vector<std::string> first = ListLines(*CDocAdrsmapError::LiveDocuments().front());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), "000060  Address (BAD) is illegal.");

    // A second check: still one results window, with the second check's lines.
    doc->Pairs()[0] = "";
    app_->MainFrame()->MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(doc->View()->parentWidget()));
    EXPECT_TRUE(app_->MainFrame()->RunCommand(32991u));
    PumpPosted();
    ASSERT_EQ(CDocAdrsmapError::LiveDocuments().size(), 1u);
    CDocAdrsmapError* results = CDocAdrsmapError::LiveDocuments().front();
    EXPECT_EQ(ListLines(*results).front(), "000001  Signal name is not input.");
    int resultFrames = 0;
    for (QMdiSubWindow* sub : app_->MainFrame()->MdiArea()->subWindowList())
        resultFrames += dynamic_cast<CDocAdrsmapError*>(static_cast<app::CChildFrame*>(sub)->Document()) ? 1 : 0;
    EXPECT_EQ(resultFrames, 1);

    // The map shrinks below the row a line names: the row chosen stays in the grid.
    for (int i = 0; i < 30; ++i)
        doc->View()->OnEditLineDel();
    QListWidget* list = results->View()->List();
    list->setCurrentRow(list->count() - 1);
    results->View()->OnDoubleClick();
    platform::CGridCtrl* grid = GridOf(*doc);
    EXPECT_EQ(grid->Row(), grid->Rows() - 1);
    EXPECT_EQ(grid->Col(), 1);

    // The results window closed by hand, then the map: each goes once.
    auto* resultsFrame = static_cast<QMdiSubWindow*>(results->View()->parentWidget());
    resultsFrame->close();
    PumpPosted();
    EXPECT_TRUE(CDocAdrsmapError::LiveDocuments().empty());
    EXPECT_FALSE(doc->IsErrorViewOpen());
    prompt->Answer(platform::kIdNo); // the modified map is not saved
    static_cast<QMdiSubWindow*>(doc->View()->parentWidget())->close();
    PumpPosted();
    EXPECT_TRUE(app_->MainFrame()->MdiArea()->subWindowList().empty());

    // Closing a map closes its results window with it.
    prompt->Clear();
    CDocAdrsmapEditor* again = Open(Write("bad.kam", "A,Q\n"));
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(CDocAdrsmapError::LiveDocuments().size(), 1u);
    static_cast<QMdiSubWindow*>(again->View()->parentWidget())->close();
    PumpPosted();
    EXPECT_TRUE(CDocAdrsmapError::LiveDocuments().empty());
    EXPECT_TRUE(app_->MainFrame()->MdiArea()->subWindowList().empty());
}

TEST_F(AdrsmapWindows, AnEmptyMapIsCheckedSilentlyAndAValidOneSaysNoErrorOnce)
{
    platform::ScopedScriptedPrompt prompt;
    ASSERT_NE(Open(Write("empty.kam", "")), nullptr);
    EXPECT_TRUE(prompt->Shown().empty());
    ASSERT_NE(Open(Write("good.kam", "A,X000\n")), nullptr);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kAdrsmapNoError});
    EXPECT_TRUE(CDocAdrsmapError::LiveDocuments().empty());
}

TEST_F(AdrsmapWindows, SearchByNameAndByAddressThroughTheKeys)
{
    platform::ScopedScriptedPrompt prompt;
    CDocAdrsmapEditor* doc = Open(Write("find.kam", "A1,X001\nB2,X002\nA3,X003\n"));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl* grid = GridOf(*doc);
    ASSERT_EQ(grid->Row(), 1);
    prompt->Clear();

    // The empty text and an illegal address are refused in the dialog.
    WhenShown<CDlgAdrsmapSearch>([&](CDlgAdrsmapSearch& dlg) {
        EXPECT_EQ(dlg.TextLabel()->text(), "Charactor string (&S):");
        QTest::keyClick(dlg.TextEdit(), Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        dlg.AddressRadio()->click();
        EXPECT_EQ(dlg.TextLabel()->text(), "Address (&S):");
        QTest::keyClicks(dlg.TextEdit(), "Q");
        QTest::keyClick(dlg.TextEdit(), Qt::Key_Return);
        EXPECT_TRUE(dlg.isVisible());
        dlg.reject();
    });
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kAdrsmapSpecifyFind, str::kAdrsmapAddressIllegal}));

    // By name, downwards from row 1: row 3; F3 finds no more; Shift+F3 goes back up.
    WhenShown<CDlgAdrsmapSearch>([&](CDlgAdrsmapSearch& dlg) {
        QTest::keyClicks(dlg.TextEdit(), "A");
        QTest::keyClick(dlg.TextEdit(), Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 3);
    prompt->Clear();
    QTest::keyClick(grid, Qt::Key_F3);
    EXPECT_EQ(grid->Row(), 3);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Cannot find character string A.");
    QTest::keyClick(grid, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), 1);

    // By address from the address column: the same device written otherwise.
    grid->SetCol(2);
    WhenShown<CDlgAdrsmapSearch>([&](CDlgAdrsmapSearch& dlg) {
        EXPECT_EQ(dlg.TextLabel()->text(), "Address (&S):");
        dlg.TextEdit()->setText("x2");
        QTest::keyClick(dlg.TextEdit(), Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 2);
    prompt->Clear();
    QTest::keyClick(grid, Qt::Key_F3);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Signal name of X002 address does not exist.");
}

TEST_F(AdrsmapWindows, RowsBelowTheMapInsertAndEmptyPairs)
{
    platform::ScopedScriptedPrompt prompt;
    CDocAdrsmapEditor* doc = Open(Write("rows.kam", "A1,X001\nB2,X002\n"));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl* grid = GridOf(*doc);

    // LineIns before row 2: an empty pair, the rows below renumbered, not modified.
    grid->SetRow(2);
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(doc->Pairs(), (std::vector<std::string>{"A1", "X001", "", "", "B2", "X002"}));
    EXPECT_EQ(grid->TextMatrix(3, 0), "3");
    EXPECT_EQ(grid->TextMatrix(3, 1), "B2");
    EXPECT_FALSE(doc->IsModified());

    // LineDel below the last pair changes nothing.
    grid->SetRow(10);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(doc->PairCount(), 3);
    EXPECT_FALSE(doc->IsModified());

    // A pair entered in row 6 (by double click) leaves empty pairs above it.
    grid->SetRow(6);
    grid->SetCol(2);
    WhenShown<CDlgAdrsmapInput>([&](CDlgAdrsmapInput& dlg) {
        EXPECT_EQ(dlg.focusWidget(), dlg.AddressEdit()) << "opened on the address column";
        QTest::keyClicks(dlg.AddressEdit(), "y10");
        dlg.SignalEdit()->setText("OUT");
        QTest::keyClick(dlg.AddressEdit(), Qt::Key_Return);
    });
    const QRect cell = grid->visualRect(grid->model()->index(6, 2));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(doc->PairCount(), 6);
    EXPECT_EQ(doc->Pairs()[10], "OUT");
    EXPECT_EQ(doc->Pairs()[11], "Y010");
    EXPECT_TRUE(doc->IsModified());

    // Both texts emptied: the pair is emptied and stays.
    grid->SetRow(1);
    WhenShown<CDlgAdrsmapInput>([&](CDlgAdrsmapInput& dlg) {
        dlg.SignalEdit()->clear();
        dlg.AddressEdit()->clear();
        dlg.accept();
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(doc->PairCount(), 6);
    EXPECT_EQ(doc->Pairs()[0], "");
    EXPECT_EQ(doc->Pairs()[1], "");

    prompt->Clear();
    doc->View()->OnToolCheckAddressMap();
    PumpPosted();
    ASSERT_EQ(CDocAdrsmapError::LiveDocuments().size(), 1u);
    EXPECT_EQ(ListLines(*CDocAdrsmapError::LiveDocuments().front()),
              (std::vector<std::string>{"000001  Data is not input.", "000002  Data is not input.",
                                        "000004  Data is not input.", "000005  Data is not input."}));

    // Down in the last row adds one.
    const int rows = grid->Rows();
    grid->SetRow(rows - 1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Rows(), rows + 1);
    EXPECT_EQ(doc->RowCount(), rows + 1);
}

// The grid holds 32,766 pairs: a map of one more opens no window and says it
// cannot be read, as any map that cannot be.
TEST_F(AdrsmapWindows, AMapOfMorePairsThanItsGridHoldsIsRefusedWithItsReadFailure)
{
    platform::ScopedScriptedPrompt prompt;
    std::string text;
    for (std::size_t i = 0; i <= kMaxAddressMapPairs; ++i)
        text += "S,X000\n";
    EXPECT_EQ(app_->OpenFile(Write("over.kam", text)), nullptr);
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotOpenFile});
    EXPECT_TRUE(app_->MainFrame()->MdiArea()->subWindowList().isEmpty());
}

// A name or an address longer than the map holds opens no window: not one
// character more, nor a name of 4 MiB, whose reading takes no more memory
// than a few times the file's. What the map holds shows whole in its grid
// and its input dialog; its results line names what a line of its window
// shows of it.
TEST_F(AdrsmapWindows, NoTextLongerThanTheMapHoldsReachesItsWindows)
{
    platform::ScopedScriptedPrompt prompt;
    constexpr std::size_t kMax = kMaxAddressMapFieldChars;
    constexpr std::size_t kHuge = std::size_t{4} << 20;
    for (const std::size_t length : {kMax + 1, kHuge}) {
        SCOPED_TRACE(length);
        prompt->Clear();
        const std::string path = Write("long.kam", "S,X000\n" + std::string(length, 'N') + ",X001\n");
        app::CDocument* opened = nullptr;
        const std::size_t growth = testsupport::PeakMemoryGrowth([&] {
            opened = app_->OpenFile(path);
            PumpPosted();
        });
        EXPECT_EQ(opened, nullptr);
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kCannotOpenFile});
        EXPECT_TRUE(app_->MainFrame()->MdiArea()->subWindowList().isEmpty());
        if (length == kHuge) {
            // Reading and splitting the file: a few times its size.
            EXPECT_LT(growth, 8 * kHuge);
        }
    }

    prompt->Clear();
    const std::string name(kMax, 'N'), address(kMax, 'A');
    CDocAdrsmapEditor* doc = Open(Write("longest.kam", name + ",X001\nS," + address + "\n"));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl* grid = GridOf(*doc);
    EXPECT_EQ(grid->TextMatrix(1, 1), name);
    EXPECT_EQ(grid->TextMatrix(2, 2), address);
    ASSERT_EQ(CDocAdrsmapError::LiveDocuments().size(), 1u);
    EXPECT_EQ(ListLines(*CDocAdrsmapError::LiveDocuments().front()),
              std::vector<std::string>{"000002  Address (" + address.substr(0, kMaxResultAddressChars) +
                                       "...) is illegal."});
    grid->SetRow(1);
    grid->SetCol(1);
    std::size_t shown = 0;
    WhenShown<CDlgAdrsmapInput>([&](CDlgAdrsmapInput& dlg) {
        shown = static_cast<std::size_t>(dlg.SignalEdit()->text().size());
        dlg.reject();
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(shown, kMax);
}

// LineIns in a full map keeps its last pair: the grid has no row for one
// more, and a map of one more could not be read again.
TEST_F(AdrsmapWindows, LineInsInAFullMapKeepsItsLastPair)
{
    platform::ScopedScriptedPrompt prompt;
    CDocAdrsmapEditor* doc = Open(Write("full.kam", "S0,D0\n"));
    ASSERT_NE(doc, nullptr);
    for (std::size_t i = 1; i < kMaxAddressMapPairs; ++i) {
        doc->Pairs().push_back("S" + std::to_string(i));
        doc->Pairs().push_back("D" + std::to_string(i % 100));
    }
    doc->UpdateAllViews();
    PumpPosted();
    platform::CGridCtrl* grid = GridOf(*doc);
    grid->SetRow(1);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(doc->PairCount(), static_cast<int>(kMaxAddressMapPairs));
    EXPECT_EQ(doc->Pairs()[0], "S0");
    EXPECT_EQ(doc->Pairs().back(), "D65");
}

TEST_F(AdrsmapWindows, OfferedByNewAndOpenAndFittedToItsColumns)
{
    bool offered = false;
    for (const app::CDocTemplate* t : app_->FileNewTemplates()) {
        offered = offered || t->strings.fileNewName == "Address map";
        EXPECT_NE(t->resourceId, 130u) << "the results window has no file";
    }
    EXPECT_TRUE(offered);
    EXPECT_NE(app_->OpenFilters().find("Address map (*.kam)"), std::string::npos);

    platform::ScopedScriptedPrompt prompt;
    CDocAdrsmapEditor* doc = Open(Write("fit.kam", "A,X000\n"));
    ASSERT_NE(doc, nullptr);
    auto* frame = static_cast<QMdiSubWindow*>(doc->View()->parentWidget());
    EXPECT_EQ(frame->pos(), QPoint(0, 0));
    // Its own tool bar shows with it; View > Tool bar toggles it.
    EXPECT_TRUE(app_->MainFrame()->IsToolBarVisible(155));
    EXPECT_TRUE(app_->MainFrame()->RunCommand(32975u));
    EXPECT_FALSE(app_->MainFrame()->IsToolBarVisible(155));
    EXPECT_TRUE(app_->MainFrame()->RunCommand(32975u));
    EXPECT_TRUE(app_->MainFrame()->IsToolBarVisible(155));
    platform::CGridCtrl* grid = GridOf(*doc);
    EXPECT_EQ(grid->RightCol(), 3) << "every column shown, no room for a fourth";
    EXPECT_EQ(grid->width(), grid->FitWidth(0, 100000) + 2);

    // In a narrow main frame the window is as wide as the client area, no wider.
    app_->MainFrame()->resize(300, 500);
    PumpPosted();
    CDocAdrsmapEditor* narrow = Open(Write("narrow.kam", "A,X000\n"));
    ASSERT_NE(narrow, nullptr);
    auto* narrowFrame = static_cast<QMdiSubWindow*>(narrow->View()->parentWidget());
    EXPECT_EQ(narrowFrame->width(), app_->MainFrame()->MdiArea()->viewport()->width());
}

TEST_F(AdrsmapWindows, AFailedSaveKeepsTheFileThePathAndTheModifiedFlag)
{
    platform::ScopedScriptedPrompt prompt;
    const std::string path = Write("keep.kam", "A,X000\n");
    CDocAdrsmapEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->Pairs()[0] = "B";
    doc->SetModifiedFlag(true);

    // Save as into a folder that does not exist: false, and nothing moves.
    doc->chooseSaveFile = [&](const std::string& proposed) {
        EXPECT_EQ(proposed, "keep.kam");
        return std::optional<std::string>(dir_ + "/missing/other.kam");
    };
    prompt->Clear();
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kSaveFailed});
    EXPECT_EQ(doc->Path(), path);
    EXPECT_EQ(doc->Title(), "keep.kam");
    EXPECT_TRUE(doc->IsModified());

    // Save onto a file that may not be written: the old file stays whole.
    ::chmod(path.c_str(), 0400);
    EXPECT_FALSE(doc->OnFileSave());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadText(path), "A,X000\n");
    ::chmod(path.c_str(), 0600);

    // Cancelled: false as well.
    doc->chooseSaveFile = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_TRUE(doc->IsModified());

    // Closing with Yes to the save question and a failed save: the window stays.
    ::chmod(path.c_str(), 0400);
    prompt->Clear();
    prompt->Answer(platform::kIdYes);
    auto* frame = static_cast<QMdiSubWindow*>(doc->View()->parentWidget());
    frame->close();
    PumpPosted();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kSaveChange, str::kSaveFailed}));
    ::chmod(path.c_str(), 0600);

    // A real Save as: the new path, and the file holds the map.
    doc->chooseSaveFile = [&](const std::string&) { return std::optional<std::string>(dir_ + "/new.kam"); };
    EXPECT_TRUE(doc->OnFileSaveAs());
    EXPECT_EQ(doc->Path(), dir_ + "/new.kam");
    EXPECT_EQ(doc->Title(), "new.kam");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ReadText(dir_ + "/new.kam"), "B,X000\n");
}

// A signal name the code page cannot hold: OK says which character and why,
// and the dialog stays open with what was typed.
TEST_F(AdrsmapWindows, ASignalNameTheCodePageCannotHoldIsRefusedSayingWhy)
{
    platform::ScopedScriptedPrompt prompt;
    CDocAdrsmapEditor* doc = Open(Write("cp.kam", "A1,X001\n"));
    ASSERT_NE(doc, nullptr);
    prompt->Clear(); // the first check's report
    platform::CGridCtrl* grid = GridOf(*doc);
    grid->SetRow(2);
    grid->SetCol(1);
    bool stayedOpen = false;
    QString kept;
    WhenShown<CDlgAdrsmapInput>([&](CDlgAdrsmapInput& dlg) {
        dlg.SignalEdit()->setText(QString::fromUtf8("F\xc3\xb6rderband"));
        dlg.AddressEdit()->setText(QStringLiteral("X002"));
        QTest::keyClick(dlg.SignalEdit(), Qt::Key_Return);
        stayedOpen = dlg.isVisible();
        kept = dlg.SignalEdit()->text();
        dlg.SignalEdit()->setText(QStringLiteral("Band"));
        QTest::keyClick(dlg.SignalEdit(), Qt::Key_Return);
    });
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, QString::fromUtf8("F\xc3\xb6rderband"));
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text,
              "The character \"\xc3\xb6\" cannot be stored: texts are kept in code page CP932.");
    EXPECT_EQ(doc->Pairs(), (std::vector<std::string>{"A1", "X001", "Band", "X002"}));
}

} // namespace
} // namespace korveld::tables::qt
