// The remote I/O table window in the running shell, offline: files put
// together byte by byte open in the grid and save back byte for byte, a
// failed save keeps the window's file and flag, the duplicate check blocks
// saving and closing, the grid is driven by keys and the mouse, the frame
// fits its grid, and the printout's pages are worked out by hand.
// Per channel: IN code, IN count, OUT code, OUT count, low byte first; X/Y
// word w is code 0x3000 + 2w, I/O word w code 0x3600 + 2w.

#include "support/QtTestApp.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/SafeFileWrite.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/PrintPageHeader.h"
#include "res/Resources.h"
#include "tables/RioTableStrings.h"
#include "tables/qt/CDlgDualAddressInfo.h"
#include "tables/qt/CDlgRioInputData.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CViewRioTableEditor.h"
#include "tables/qt/RioTableWindows.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPageSize>
#include <QPdfWriter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace korveld::tables::qt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ch 00 IN X10W x4; ch 01 OUT Y12W x1 (word 10 again); ch 10 IN X27W x3;
// ch 1F OUT O00W x2.
Bytes Fixture()
{
    Bytes t(256, 0);
    t[0] = 0x10, t[1] = 0x30, t[2] = 0x04;
    t[12] = 0x14, t[13] = 0x30, t[14] = 0x01;
    t[128] = 0x2E, t[129] = 0x30, t[130] = 0x03;
    t[252] = 0x00, t[253] = 0x36, t[254] = 0x02;
    return t;
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QApplication::sendEvent(w, &release);
}

void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void ClickCell(platform::CGridCtrl& grid, int row, int col, bool twice = false)
{
    const QRect r = grid.visualRect(grid.model()->index(row, col));
    const QPointF at = QPointF(r.center());
    QWidget* vp = grid.viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    if (twice) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(vp, &dbl);
    }
}

// Runs `act` on the next modal dialog of type D once it is up and active:
// focus moves, which the dialogs' checks follow, happen only in the active
// window, and on a loaded machine the offscreen platform activates late.
template <class D>
void WhenModal(std::function<void(D&)> act)
{
    // Only the pending timer holds the poll, so it goes once it has run.
    auto poll = std::make_shared<std::function<void()>>();
    std::weak_ptr<std::function<void()>> weak = poll;
    auto tries = std::make_shared<int>(0);
    *poll = [act, weak, tries] {
        auto self = weak.lock();
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            if (!d->isActiveWindow() && ++*tries < 400) {
                d->activateWindow();
                QTimer::singleShot(5, [self] { (*self)(); });
                return;
            }
            act(*d);
            return;
        }
        QTimer::singleShot(5, [self] { (*self)(); });
    };
    QTimer::singleShot(5, [poll] { (*poll)(); });
}

int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class RioWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("riowin");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterRioTableTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1200, 900);
        app_->MainFrame()->show();
        savedPage_ = plcdef::GetPrintSettings();
        PumpPosted();
    }
    void TearDown() override
    {
        platform::SimulateDiskFullAfter(-1);
        plcdef::GetPrintSettings() = savedPage_;
        if (app_ && app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            for (int i = 0; i < 8; ++i)
                prompt->Answer(platform::kIdYes);
            for (QMdiSubWindow* sub : app_->MainFrame()->MdiArea()->subWindowList())
                if (auto* child = qobject_cast<app::CChildFrame*>(sub))
                    child->CloseAnswered();
            PumpPosted();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    CDocRioTableEditor* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<CDocRioTableEditor*>(app_->OpenFile(path));
        if (doc != nullptr) {
            sub_ = app_->MainFrame()->MdiArea()->subWindowList().back();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub_);
            PumpPosted();
        }
        return doc;
    }
    static std::string Cell(CDocRioTableEditor* doc, int row, int col)
    {
        return doc->View()->Grid().TextMatrix(row, col);
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
    plcdef::PrintSettings savedPage_;
    QMdiSubWindow* sub_ = nullptr;
};

TEST_F(RioWindow, HandMadeFilesOpenInTheGridAndSaveByteForByte)
{
    CDocRioTableEditor* doc = Open(Write("plant.rio", Fixture()));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(sub_->windowTitle().toStdString(), "plant.rio");
    EXPECT_EQ(Cell(doc, 1, 1), "X10W~X13W");
    EXPECT_EQ(Cell(doc, 2, 3), "Y12W");
    EXPECT_EQ(Cell(doc, 1, 7), "X27W~X31W");
    EXPECT_EQ(Cell(doc, 16, 9), "O00W~O01W");
    EXPECT_EQ(Cell(doc, 16, 10), "2");
    EXPECT_TRUE(sub_->grab().save(QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/rio-table.png")));

    // Save as with the word 10 duplicate gone: exactly the 256 bytes.
    doc->View()->Grid().SetTextMatrix(2, 3, "Y20W");
    doc->SetModifiedFlag(true);
    const std::string saved = dir_ + "/copy.rio";
    doc->chooseSaveFile = [&](const std::string& proposed) -> std::optional<std::string> {
        EXPECT_EQ(proposed, "plant.rio");
        return saved;
    };
    ASSERT_TRUE(app_->MainFrame()->RunCommand(57604u));
    Bytes want = Fixture();
    want[12] = 0x20; // Y20W: word 16
    EXPECT_EQ(ReadAll(saved), want);
    EXPECT_EQ(doc->Path(), saved);
    EXPECT_FALSE(doc->IsModified());

    // The old form: a short file fills what it holds, Save is refused, and
    // Save as proposes the same name as a .rio.
    Bytes sts = Fixture();
    sts.resize(200);
    CDocRioTableEditor* old = Open(Write("old.sts", sts));
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsDosFile());
    EXPECT_EQ(Cell(old, 1, 1), "X10W~X13W");
    EXPECT_EQ(Cell(old, 16, 9), "") << "channel 1F lies beyond the file's 200 bytes";
    EXPECT_FALSE(app_->MainFrame()->Handler(res::cmd::kFileSave).second().enabled);
    old->View()->Grid().SetTextMatrix(2, 3, "");
    old->View()->Grid().SetTextMatrix(2, 4, "");
    std::string proposed;
    old->chooseSaveFile = [&](const std::string& p) -> std::optional<std::string> {
        proposed = p;
        return dir_ + "/old.rio";
    };
    ASSERT_TRUE(old->OnFileSaveAs());
    EXPECT_EQ(proposed, "old.rio");
    Bytes oldWant = Fixture();
    oldWant[12] = oldWant[13] = oldWant[14] = 0;
    oldWant[252] = oldWant[253] = oldWant[254] = 0;
    EXPECT_EQ(ReadAll(dir_ + "/old.rio"), oldWant);
    EXPECT_EQ(ReadAll(dir_ + "/old.sts"), sts) << "the old file is never written";
}

TEST_F(RioWindow, RangesOutsideTheRegisterWordsSurviveAnEditElsewhere)
{
    // Per channel IN code, IN count, OUT code, OUT count, low byte first:
    // ch 00 IN X10W x4; ch 02 IN code FFFF (no name) x2; ch 03 OUT code
    // 3100 (R00W, no register word) x1; ch 04 IN code 3011 (odd) x1.
    Bytes file(256, 0);
    const std::uint8_t records[][8] = {{0x10, 0x30, 0x04, 0x00, 0, 0, 0, 0},
                                {},
                                {0xFF, 0xFF, 0x02, 0x00, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0x00, 0x31, 0x01, 0x00},
                                {0x11, 0x30, 0x01, 0x00, 0, 0, 0, 0}};
    for (std::size_t ch = 0; ch < 5; ++ch)
        std::copy(std::begin(records[ch]), std::end(records[ch]), file.begin() + static_cast<std::ptrdiff_t>(8 * ch));
    const std::string path = Write("other.rio", file);
    CDocRioTableEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Cell(doc, 3, 1), "FFFFH");
    EXPECT_EQ(Cell(doc, 3, 2), "2");
    EXPECT_EQ(Cell(doc, 4, 3), "3100H");
    EXPECT_EQ(Cell(doc, 5, 1), "3011H");

    // Channel 05 gets IN 20 with 1 word through Enter and the input dialog; Save.
    platform::CGridCtrl& grid = doc->View()->Grid();
    grid.setFocus();
    ClickCell(grid, 6, 0);
    PumpPosted();
    ASSERT_EQ(grid.Row(), 6);
    WhenModal<CDlgRioInputData>([](CDlgRioInputData& d) {
        Type(d.findChild<QLineEdit*>(QStringLiteral("edit1186")), QStringLiteral("20"));
        Type(d.findChild<QLineEdit*>(QStringLiteral("edit1187")), QStringLiteral("1"));
        Key(&d, Qt::Key_Return);
    });
    Key(&grid, Qt::Key_Return);
    ASSERT_TRUE(doc->IsModified());
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileSave));
    EXPECT_TRUE(prompt->Shown().empty());
    Bytes want = file;
    want[40] = 0x20, want[41] = 0x30, want[42] = 0x01; // ch 05 IN X20W x1
    EXPECT_EQ(ReadAll(path), want) << "the other ranges keep their bytes";

    // Deleting channel 02 is an edit of that range: it goes.
    ClickCell(grid, 3, 0);
    PumpPosted();
    Key(&grid, Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileSave));
    std::fill(want.begin() + 16, want.begin() + 24, 0);
    EXPECT_EQ(ReadAll(path), want);
}

// Enter and OK without a key typed on a channel whose IN range only its raw
// code names: the dialog offers that side empty, and OK keeps it and the
// document unmodified; the OUT range, offered as it is, stays too.
TEST_F(RioWindow, OkWithoutTypingKeepsARangeShownByItsRawCode)
{
    Bytes file(256, 0);
    const std::uint8_t record[8] = {0x11, 0x30, 0x01, 0x00, 0x14, 0x30, 0x02, 0x00}; // IN 3011 x1, OUT Y12W x2
    std::copy(std::begin(record), std::end(record), file.begin() + 8 * 4);
    const std::string path = Write("raw.rio", file);
    CDocRioTableEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(Cell(doc, 5, 1), "3011H");
    ASSERT_EQ(Cell(doc, 5, 3), "Y12W~Y13W");
    platform::CGridCtrl& grid = doc->View()->Grid();
    grid.setFocus();
    ClickCell(grid, 5, 0);
    PumpPosted();
    ASSERT_EQ(grid.Row(), 5);
    QString offered;
    bool shown = false;
    WhenModal<CDlgRioInputData>([&](CDlgRioInputData& d) {
        shown = true;
        for (const char* name : {"edit1186", "edit1187", "edit1188", "edit1189"})
            offered += d.findChild<QLineEdit*>(QString::fromLatin1(name))->text() + QLatin1Char('|');
        Key(&d, Qt::Key_Return);
    });
    Key(&grid, Qt::Key_Return);
    ASSERT_TRUE(shown);
    EXPECT_EQ(offered, QStringLiteral("||12|2|"));
    EXPECT_EQ(Cell(doc, 5, 1), "3011H");
    EXPECT_EQ(Cell(doc, 5, 2), "1");
    EXPECT_EQ(Cell(doc, 5, 3), "Y12W~Y13W");
    EXPECT_EQ(Cell(doc, 5, 4), "2");
    EXPECT_FALSE(doc->IsModified());
    platform::ScopedScriptedPrompt prompt;
    ASSERT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileSave));
    EXPECT_EQ(ReadAll(path), file);
}

TEST_F(RioWindow, AFailedSaveKeepsTheFileThePathAndTheModifiedFlag)
{
    Bytes clean = Fixture();
    clean[12] = clean[13] = clean[14] = 0; // no duplicate
    const std::string path = Write("plant.rio", clean);
    CDocRioTableEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    doc->View()->Grid().SetTextMatrix(3, 1, "X40W");
    doc->View()->Grid().SetTextMatrix(3, 2, "1");
    doc->SetModifiedFlag(true);

    platform::ScopedScriptedPrompt prompt;
    platform::SimulateDiskFullAfter(16);
    EXPECT_FALSE(doc->OnFileSave());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioSaveFailed});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(ReadAll(path), clean);

    prompt->Clear();
    doc->chooseSaveFile = [&](const std::string&) -> std::optional<std::string> { return dir_ + "/other.rio"; };
    EXPECT_FALSE(doc->OnFileSaveAs()) << "Save as answers what really happened";
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioSaveFailed});
    EXPECT_EQ(doc->Path(), path);
    EXPECT_EQ(sub_->windowTitle().toStdString(), "plant.rio");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(fs::exists(dir_ + "/other.rio"));

    platform::SimulateDiskFullAfter(-1);
    EXPECT_TRUE(doc->OnFileSave());
    EXPECT_EQ(ReadAll(path)[16], 0x40) << "channel 02's IN range, word 32";
}

TEST_F(RioWindow, DuplicatedWordsBlockSavingAndClosingUntilResolved)
{
    const std::string path = Write("plant.rio", Fixture());
    CDocRioTableEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    QString listed;
    QWidget* owner = nullptr;
    WhenModal<CDlgDualAddressInfo>([&](CDlgDualAddressInfo& d) {
        listed = d.ListText();
        owner = d.parentWidget();
        d.accept();
    });
    ASSERT_TRUE(app_->MainFrame()->RunCommand(32854u)); // Tool > Dual address info
    EXPECT_EQ(listed, QStringLiteral("Z12W"));
    EXPECT_EQ(owner, app_->MainFrame()) << "the list comes above the main window it belongs to";

    doc->SetModifiedFlag(true);
    platform::ScopedScriptedPrompt prompt;
    int shown = 0;
    WhenModal<CDlgDualAddressInfo>([&](CDlgDualAddressInfo& d) {
        ++shown;
        d.accept();
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileSave));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_TRUE(doc->IsModified());

    // Closing: the list again, then "Close without saving the change.\nOK?" (No the default).
    WhenModal<CDlgDualAddressInfo>([&](CDlgDualAddressInfo& d) { d.accept(); });
    prompt->Answer(platform::kIdNo);
    QPointer<QMdiSubWindow> guard(sub_);
    sub_->close();
    PumpPosted();
    ASSERT_FALSE(guard.isNull()) << "No keeps the window";
    ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioCloseWithoutSaving});
    EXPECT_EQ(prompt->Shown()[0].defaultResult, platform::kIdNo);

    // Delete on channel 01 resolves it; the check then passes.
    doc->View()->Grid().SetRow(2);
    doc->View()->Grid().SetCol(0);
    doc->View()->OnEditDelete();
    prompt->Clear();
    doc->View()->OnToolDualAddressInfo();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioNotDuplicate});
    EXPECT_EQ(ReadAll(path), Fixture());
}

TEST_F(RioWindow, KeysAndTheMouseDriveTheGridAndTheInputDialog)
{
    CDocRioTableEditor* doc = Open(Write("empty.rio", Bytes(256, 0)));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl& grid = doc->View()->Grid();
    grid.setFocus();
    PumpPosted();

    // A click on an OUT cell lands on its channel cell.
    ClickCell(grid, 3, 3);
    PumpPosted();
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 0);
    Key(&grid, Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 6);
    Key(&grid, Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 0);
    // Up from channel 10 to 0F, Down from 0F to 10.
    ClickCell(grid, 1, 8);
    PumpPosted();
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 6);
    Key(&grid, Qt::Key_Up);
    PumpPosted();
    EXPECT_EQ(grid.Row(), 16);
    EXPECT_EQ(grid.Col(), 0);
    Key(&grid, Qt::Key_Down);
    PumpPosted();
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 6);
    Key(&grid, Qt::Key_Down);
    PumpPosted();
    EXPECT_EQ(grid.Row(), 2) << "channel 11";
    Key(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified()) << "nothing to delete on an empty channel";

    // Enter: the input dialog. F7 with 2 words is refused (the end word
    // passes F7); then 10 with 4 words in and 20 with 2 words out.
    int refusals = 0;
    QString rangeLabel;
    QWidget* owner = nullptr;
    platform::ScopedScriptedPrompt prompt;
    WhenModal<CDlgRioInputData>([&](CDlgRioInputData& d) {
        owner = d.parentWidget();
        auto* in = d.findChild<QLineEdit*>(QStringLiteral("edit1186"));
        auto* inWords = d.findChild<QLineEdit*>(QStringLiteral("edit1187"));
        auto* out = d.findChild<QLineEdit*>(QStringLiteral("edit1188"));
        auto* outWords = d.findChild<QLineEdit*>(QStringLiteral("edit1189"));
        EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("static1190"))->text(),
                  QStringLiteral(">>>>>>  channel 11 <<<<<<"));
        Type(in, QStringLiteral("f7"));
        Type(inWords, QStringLiteral("2"));
        Key(&d, Qt::Key_Return);
        refusals = static_cast<int>(prompt->Shown().size());
        EXPECT_TRUE(inWords->hasFocus() || QApplication::focusWidget() == inWords);
        in->clear();
        inWords->clear();
        Type(in, QStringLiteral("10"));
        Type(inWords, QStringLiteral("04"));
        in->setFocus();
        out->setFocus(); // the IN label follows when the focus leaves
        rangeLabel = d.findChild<QLabel*>(QStringLiteral("static1192"))->text();
        Type(out, QStringLiteral("20"));
        Type(outWords, QStringLiteral("2"));
        Key(&d, Qt::Key_Return);
    });
    Key(&grid, Qt::Key_Return);
    EXPECT_EQ(owner, app_->MainFrame()) << "the dialog comes above the main window it belongs to";
    EXPECT_EQ(refusals, 1);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioExceedsLimit});
    EXPECT_EQ(rangeLabel, QStringLiteral("W~X13W"));
    EXPECT_EQ(Cell(doc, 2, 7), "X10W~X13W");
    EXPECT_EQ(Cell(doc, 2, 8), "4");
    EXPECT_EQ(Cell(doc, 2, 9), "Y20W~Y21W");
    EXPECT_EQ(Cell(doc, 2, 10), "2");
    EXPECT_TRUE(doc->IsModified());

    // A double click opens it too; choosing the other register kind empties the fields.
    bool emptied = false;
    WhenModal<CDlgRioInputData>([&](CDlgRioInputData& d) {
        d.findChild<QRadioButton*>(QStringLiteral("radio1630"))->click();
        emptied = d.findChild<QLineEdit*>(QStringLiteral("edit1186"))->text().isEmpty() &&
                  d.findChild<QLineEdit*>(QStringLiteral("edit1189"))->text().isEmpty();
        d.reject();
    });
    ClickCell(grid, 2, 6, true);
    PumpPosted();
    EXPECT_TRUE(emptied);
    EXPECT_EQ(Cell(doc, 2, 7), "X10W~X13W") << "Cancel changes nothing";

    // Ctrl+Delete empties the channel.
    Key(&grid, Qt::Key_Delete, Qt::ControlModifier);
    for (int c = 7; c <= 10; ++c)
        EXPECT_EQ(Cell(doc, 2, c), "");
}

TEST_F(RioWindow, TheFrameFitsItsGridAndStaysInsideTheClientArea)
{
    CDocRioTableEditor* doc = Open(Write("plant.rio", Fixture()));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl& grid = doc->View()->Grid();
    QWidget* area = sub_->parentWidget();
    sub_->resize(area->width(), area->height());
    PumpPosted();
    const QSize deco = sub_->size() - grid.size();
    doc->View()->FitFrameToGrid(true, true);
    PumpPosted();
    EXPECT_EQ(sub_->pos(), QPoint(0, 0));
    EXPECT_EQ(sub_->width(), deco.width() + grid.FitWidth(1, area->width()) + 2);
    EXPECT_EQ(grid.RightCol(), 11) << "every column shows";
    EXPECT_EQ(grid.BottomRow(), 17) << "every row shows";

    // In a client area narrower than the grid the frame never grows past it.
    app_->MainFrame()->resize(300, 900);
    PumpPosted();
    sub_->resize(area->width(), 300);
    doc->View()->FitFrameToGrid(true, false);
    EXPECT_LE(sub_->width(), area->width());
}

TEST_F(RioWindow, ThePrintoutHasThePagesWorkedOutByHandAndASmallPageIsRefused)
{
    CDocRioTableEditor* doc = Open(Write("plant.rio", Fixture()));
    ASSERT_NE(doc, nullptr);
    plcdef::PrintSettings& page = plcdef::GetPrintSettings();
    page.printFileName = page.printPageNumber = false;
    page.marginTop = page.marginBottom = 10;
    page.marginLeft = page.marginRight = 10;
    // By hand: a page 107 mm high less 5 mm at the top and the bottom leaves
    // 97 mm, 97 / 25.4 x 600 = 2291 units. A row is h + 40, h the font's line
    // height at 64 units (64 to 80): 19 to 22 rows, 18 to 21 lines under the
    // title row, 32 lines in all: 2 pages.
    const QString path = QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/rio-table.pdf");
    {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QSizeF(210, 107), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(600);
        ASSERT_TRUE(doc->View()->PrintTo(pdf));
    }
    EXPECT_EQ(PdfPages(path), 2);

    // Under two rows a page: a message, and nothing printed.
    platform::ScopedScriptedPrompt prompt;
    const QString small = QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/rio-table-small.pdf");
    QPdfWriter pdf(small);
    pdf.setPageSize(QPageSize(QSizeF(210, 14), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    EXPECT_FALSE(doc->View()->PrintTo(pdf));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kRioPageTooSmall});
}

} // namespace
} // namespace korveld::tables::qt
