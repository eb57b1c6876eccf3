// The Transfer, progress and verify windows offscreen: a register file sent
// to the simulated controller over TCP through the Transfer window, the
// progress window's lines, blink, Cancel and its notices, and the register
// verify results by kind. A picture of the progress window is saved.
#include "support/HangGuard.h"
#include "support/LabelMnemonics.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "comm/CDlgTransfer.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramImage.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/RegisterVerify.h"
#include "comm/TransferStrings.h"
#include "comm/qt/CDlgModemConnect.h"
#include "comm/qt/CDlgRegisterVerifyResults.h"
#include "comm/qt/CDlgTransferProgress.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "comm/qt/CDlgVerify.h"
#include "comm/qt/FileFilter.h"
#include "ladder/GoldenImage.h"
#include "platform/Globals.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "tools/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace korveld;
using namespace korveld::comm;

namespace {

QApplication& App() { return korveld::testsupport::QtTestApp(); }

using testsupport::PumpFor;
using testsupport::PumpUntil;

// Each test gets its own dispatcher, settings in memory and a reset communication state, because
// all three are shared by the whole process. TearDown undoes this so that nothing reaches the next
// test.
class QtFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        platform::SetDispatcher(&dispatcher_);
        // The call hands back the former store, which previous_ keeps until TearDown installs it
        // again.
        previous_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        State().Reset();
    }
    void TearDown() override
    {
        // Runs what the test left queued while the dispatcher is still set. The global pointer is
        // cleared after that and before the fixture dies, since dispatcher_ is one of its members.
        PumpFor(50);
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previous_));
        State().Reset();
    }
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previous_;
};

// Collects the messages sent to one target. The callback holds this, so a Recorder must not be
// copied or moved, and it must stay alive while a window can still post to its id. got is declared
// first and so outlives target.
struct Recorder {
    std::vector<platform::Message> got;
    platform::MessageTarget target{[this](const platform::Message& m) { got.push_back(m); }};
};

TEST_F(QtFixture, ProgressWindowLinesBlinkCancelAndNotices)
{
    Recorder owner;
    std::vector<int> notices;
    // The test does not delete this window, and after CloseProgress it does not use the pointer
    // again. The constructor already sends notice 1; closing sends 0.
    auto* p = new CDlgTransferProgress(nullptr, owner.target.Id(), [&](int v) { notices.push_back(v); });
    EXPECT_EQ(notices, (std::vector<int>{1}));
    EXPECT_EQ(p->windowTitle(), "KORVELD-W(E)");
    p->SetTexts("PLC -> WIN", "Normal area", "R.KDT");
    // 38 steps are 16 blocks for 2048 bytes, 19 for 2352 and 3 for a 258-byte program. The first
    // program block below therefore lands on 16 + 19 + 1 = 36.
    p->StartProgress(38);
    EXPECT_EQ(p->DirectionLine(), "Direction : PLC -> WIN");
    EXPECT_EQ(p->AreaLine(), "Transfer area : Normal area");
    EXPECT_EQ(p->FileLine(), "File name  : R.KDT");
    EXPECT_EQ(p->BarMaximum(), 38);
    for (int i = 1; i <= 17; ++i)
        p->SetProgress(0, static_cast<std::uint32_t>(i), 0, 0);
    EXPECT_EQ(p->StepLine(), "Timer/counter set value : 2048/2048Byte");
    EXPECT_EQ(p->BarValue(), 17);
    p->SetProgress(2, 1, 258, 0);
    EXPECT_EQ(p->BarValue(), 36);
    QString a = p->BlinkLine();
    p->Blink();
    QString b = p->BlinkLine();
    EXPECT_NE(a, b);
    // Which phase the line starts in is left open; one of the two must be the text.
    EXPECT_TRUE(a == "Translating..." || b == "Translating...");

    p->CancelButton()->click();
    // Cancel raises both stop flags and disables its own button, so it acts once; closing is left
    // to CloseProgress.
    EXPECT_EQ(State().stopFlag.load(), 1);
    EXPECT_EQ(State().secondStopFlag.load(), 1);
    EXPECT_FALSE(p->CancelButton()->isEnabled());
    EXPECT_TRUE(owner.got.empty()); // Cancel alone does not close it

    p->CloseProgress();
    // The closing message arrives through the event loop, so the test has to pump for it. The
    // further 50 ms below would bring a second message to light.
    ASSERT_TRUE(PumpUntil([&] { return !owner.got.empty(); }));
    EXPECT_EQ(owner.got[0].msg, 0x1406u);
    EXPECT_EQ(notices, (std::vector<int>{1, 0}));
    PumpFor(50);
    EXPECT_EQ(owner.got.size(), 1u);
}

// A step shown paints the bar and the step line once each, with the
// window's next paint after the handler: none of it inside the step's own
// call, where each paint would hold up the request behind it.
TEST_F(QtFixture, ProgressWindowPaintsAStepWithItsNextPaintOnly)
{
    Recorder owner;
    auto* p = new CDlgTransferProgress(nullptr, owner.target.Id(), nullptr);
    p->SetTexts("PLC -> WIN", "Link table", "");
    p->StartProgress(264);
    p->show();
    p->SetProgress(15, 1, 33792, 0);
    // The paints of the first step have to be over before counting starts, so the posted events
    // are drained right after this wait.
    ASSERT_TRUE(PumpUntil([&] { return p->BarValue() == 1; }));
    testsupport::PumpPosted();
    QLabel* stepLine = nullptr;
    for (QLabel* l : p->findChildren<QLabel*>())
        if (l->text() == p->StepLine())
            stepLine = l;
    ASSERT_NE(stepLine, nullptr) << "the first step shown";
    // Counts the paint events of two widgets. Installed on the application, it sees the events of
    // the other widgets too, and it returns false so that each event still reaches its receiver.
    struct Paints final : QObject {
        QObject* bar = nullptr;
        QObject* step = nullptr;
        int bars = 0, steps = 0;
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                bars += watched == bar ? 1 : 0;
                steps += watched == step ? 1 : 0;
            }
            return false;
        }
    } paints;
    paints.bar = p->findChild<QProgressBar*>();
    paints.step = stepLine;
    ASSERT_NE(paints.bar, nullptr);
    QApplication::instance()->installEventFilter(&paints);

    // A frame of the screen (50 ms at the slowest) after the first step, the
    // next one is shown from the loop, once the handler that moved it is done.
    QElapsedTimer since;
    since.start();
    // Sleeps without running the event loop, so nothing is delivered in the meantime and more than
    // the 50 ms of a frame has passed.
    while (since.elapsed() <= 60)
        usleep(5000);
    p->SetProgress(15, 2, 33792, 0);
    // Delivers just the queued calls addressed to the window and leaves paint requests waiting.
    // That separates the step's handler from the paint it causes: the bar already holds 2 while
    // both counters are still 0.
    QCoreApplication::sendPostedEvents(p, QEvent::MetaCall);
    EXPECT_EQ(p->findChild<QProgressBar*>()->value(), 2) << "the step was shown";
    EXPECT_EQ(paints.bars + paints.steps, 0) << "nothing painted inside the step's own call";
    testsupport::PumpPosted();
    EXPECT_EQ(paints.bars, 1);
    EXPECT_EQ(paints.steps, 1);
    QApplication::instance()->removeEventFilter(&paints);
    p->CloseProgress();
    ASSERT_TRUE(PumpUntil([&] { return !owner.got.empty(); }));
}

TEST_F(QtFixture, RegisterVerifyResultsByKind)
{
    // Offset 0x0100 lies in block 1 and 0x4000 in block 57. Kind 0 does not show block 57, so the
    // difference there gives an empty result; kind 7 reports it as NG.
    std::vector<std::uint8_t> image(0x7000, 0), file(0x7000, 0);
    file[0x4000] = 1;
    file[0x0100] = 1;
    {
        CDlgRegisterVerifyResults dlg(nullptr, 0);
        dlg.SetResults(CompareRegisterBlocks(file, image, 0));
        EXPECT_EQ(dlg.Result(0), "OK");
        EXPECT_EQ(dlg.Result(1), "NG");
        EXPECT_EQ(dlg.Result(57), "");
        EXPECT_TRUE(dlg.IsBlockVisible(56));
        EXPECT_FALSE(dlg.IsBlockVisible(57));
        EXPECT_FALSE(dlg.IsBlockVisible(105));
    }
    CDlgRegisterVerifyResults dlg(nullptr, 7);
    dlg.SetResults(CompareRegisterBlocks(file, image, 7));
    EXPECT_EQ(dlg.Result(57), "NG");
    EXPECT_EQ(dlg.Result(107), "OK");
    EXPECT_TRUE(dlg.IsBlockVisible(105));
    dlg.adjustSize();
    dlg.grab().save(QString::fromUtf8(KORVELD_TEST_OUT) + "/register-verify-results.png");
}

TEST_F(QtFixture, VerifyDialogFilterByKind)
{
    CDlgVerify dlg(nullptr, 3);
    QString seen;
    // The chooser stands in for the file dialog and hands back a path. The filter it receives is
    // in Qt form, with two semicolons between entries in place of bars.
    dlg.SetChooser([&](const QString& filter, const QString&) {
        seen = filter;
        return QStringLiteral("/tmp/x.kdt");
    });
    dlg.OnReference();
    EXPECT_EQ(dlg.FileName(), "/tmp/x.kdt");
    EXPECT_EQ(seen, "Ladder program (*.ksq);;Register data (*.kdt);;Remote io table (*.rio);;DOS ver. ladder program "
                    "(*.seq);;DOS ver. register data (*.dat);;DOS ver. distr. io table (*.sts)");
    EXPECT_EQ(dlg.windowTitle(), "Verify");
}

// Answers the Transfer window's questions mostly with fixed values; a test can set the port, the
// kind and transA. LoadAndCheckProgram is the exception and runs the real ladder code.
class Frame final : public ITransferFrame {
public:
    std::shared_ptr<CPlcPort> port;
    int kind = 0;
    std::shared_ptr<CPlcPort> GetPlcPort() override { return port; }
    int GetPlcKind() const override { return kind; }
    int GetPlcModel() const override { return 0; }
    int GetPlcRunState() const override { return 0; }
    void SetStatusText(std::uint32_t) override {}
    bool IsRioTableForPlc(std::span<const std::uint8_t>) override { return true; }
    void ShowCommError() override {}
    void SetLinkTableFileName(const std::string&) override {}
    void SetExtendedIOFileName(const std::string&) override {}
    platform::TargetId MainWindow() const override { return 0; }
    bool IsTransAEnabled() const override { return transA; }
    bool transA = false;
    ProgramCheck LoadAndCheckProgram(std::span<const std::uint8_t> image, std::uint32_t limitWords) override
    {
        ++programChecks;
        ladder::CLadderProgram program;
        ladder::CProgramImage img;
        img.Attach(&program);
        ProgramCheck r{img.LoadFromMemory(image), 0};
        // The program is checked after a load that returned 1; otherwise check keeps its initial
        // 0.
        if (r.load == 1)
            r.check = img.CheckProgram(limitWords);
        return r;
    }
    int programChecks = 0;
};

// No label of the communication dialogs shows an access key's "&" as itself.
TEST_F(QtFixture, NoDialogLabelShowsAnAmpersand)
{
    Recorder owner;
    Frame frame;
    CDlgTransferWindow transfer(nullptr, frame);
    transfer.InitDialog();
    CDlgVerify verify(nullptr, 0);
    CDlgRegisterVerifyResults results(nullptr, 0);
    CDlgModemConnect modem;
    auto* progress = new CDlgTransferProgress(nullptr, owner.target.Id(), [](int) {});
    for (const QWidget* w : {static_cast<QWidget*>(&transfer), static_cast<QWidget*>(&verify),
                             static_cast<QWidget*>(&results), static_cast<QWidget*>(&modem),
                             static_cast<QWidget*>(progress)})
        EXPECT_EQ(testsupport::LabelsShowingAmpersand(*w), "") << w->windowTitle().toStdString();
    // owner is a local, so the window's closing message must have come in before the test ends.
    progress->CloseProgress();
    ASSERT_TRUE(PumpUntil([&] { return !owner.got.empty(); }));
}

TEST_F(QtFixture, TransferWindowSendsARegisterFileToTheControllerOverTcp)
{
    platform::ScopedScriptedPrompt prompt;
    fakeplc::FakePlc plc;
    // StartTcp returns the port it listens on, or 0 on failure. SetRemote needs that port before
    // Connect is called.
    std::uint16_t tcp = plc.StartTcp();
    ASSERT_NE(tcp, 0) << plc.LastError();
    State().SetRemote("127.0.0.1", tcp);
    Recorder connectWindow;
    Frame frame;
    frame.port = std::make_shared<CPlcPort>("TCPIP");
    frame.port->SetTimeoutConstant(testsupport::kHangGuardMs);
    // Connect returning 1 is not yet the outcome: that comes as a message to connectWindow, and
    // the transfer must wait for it.
    ASSERT_EQ(frame.port->Connect(connectWindow.target.Id()), 1);
    ASSERT_TRUE(PumpUntil([&] { return !connectWindow.got.empty(); }));

    // The process id keeps test runs side by side from sharing one file.
    std::string path = std::string(KORVELD_TEST_OUT) + "/transfer-window-" + std::to_string(::getpid()) + ".kdt";
    std::vector<std::uint8_t> file(0x7000);
    // Neighbouring bytes differ, so swapped or shifted bytes show up in the controller's memory.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i * 3 + 1);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 0x7000);

    std::vector<int> notices;
    CDlgTransferWindow dlg(nullptr, frame, [&](int v) { notices.push_back(v); });
    // The file goes into the model before InitDialog, which fills the fields from it: the
    // direction WIN -> PLC and a range for a 28672-byte file. For kind 0 that range still ends at
    // E77W.
    dlg.Model().SetTransferFile(kWinToPlc, kAreaNormal, path);
    dlg.InitDialog();
    EXPECT_EQ(dlg.AreaCombo()->count(), 3);
    EXPECT_EQ(dlg.DirectionCombo()->currentText(), "WIN -> PLC");
    EXPECT_EQ(dlg.RangeEdit(0)->text(), "D000");
    EXPECT_EQ(dlg.RangeEdit(1)->text(), "E77W");
    EXPECT_TRUE(dlg.SizeCaptionLabel()->text().isEmpty());

    QStringList lines;
    bool saved = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* p = dlg.Progress()) {
            // Overwritten on each tick, so lines keeps the last reading after the progress window
            // is gone.
            lines = p->StepsGone();
            if (!saved && p->StepLine().startsWith("Extend relay area")) {
                p->adjustSize();
                saved = p->grab().save(QString::fromUtf8(KORVELD_TEST_OUT) + "/transfer-progress.png");
            }
        }
    });
    poll.start();
    // RunModal blocks, so the click is queued first and runs inside its loop.
    QTimer::singleShot(0, &dlg, [&] { dlg.OkButton()->click(); });
    int code = dlg.RunModal();
    poll.stop();
    EXPECT_EQ(code, kFinishDone);
    EXPECT_TRUE(saved);
    // The last line stays through the pause.
    EXPECT_TRUE(lines.contains("D register : 4096/4096Byte"));
    EXPECT_TRUE(lines.contains("Extend relay area : 768/768Byte"));
    EXPECT_EQ(notices, (std::vector<int>{1, 0}));
    auto mem = plc.ReadArea(fakeplc::Area::Register, 0, 0x3500);
    // The two bytes of a word change places on the way, so memory byte 0 comes from file byte 1,
    // and 0x34FF from 0x34FE.
    EXPECT_EQ(mem[0], file[1]);
    EXPECT_EQ(mem[0x34FF], file[0x34FE]);
    // frame.transA is false, so 0x31E0-0x31FF is skipped. Had it been sent, this byte would be
    // file[0x31E1], which is 164.
    EXPECT_EQ(mem[0x31E0], 0); // the A registers are not written
    plc.Stop();
    std::filesystem::remove(path);
}

TEST_F(QtFixture, TransferWindowSendsAProgramToTheControllerOverTcp)
{
    platform::ScopedScriptedPrompt prompt;
    fakeplc::FakePlc plc;
    std::uint16_t tcp = plc.StartTcp();
    ASSERT_NE(tcp, 0) << plc.LastError();
    // Every reply comes in two pieces 5 ms apart, so the poll sees each step line.
    plc.SetSplit(2, std::chrono::milliseconds(5));
    plc.InjectFault(fakeplc::Fault::SplitSegments, -1);
    State().SetRemote("127.0.0.1", tcp);
    Recorder connectWindow;
    Frame frame;
    frame.port = std::make_shared<CPlcPort>("TCPIP");
    frame.port->SetTimeoutConstant(testsupport::kHangGuardMs);
    ASSERT_EQ(frame.port->Connect(connectWindow.target.Id()), 1);
    ASSERT_TRUE(PumpUntil([&] { return !connectWindow.got.empty(); }));

    // 61 circuits X001 --( Y010+i ) and END: 123 words, 246 bytes.
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    for (std::size_t w = 1; w <= 4; ++w)
        img.HeaderByte(ladder::test::kXyMarks + w, 0x04);
    std::vector<std::uint16_t> words;
    // Each circuit takes two words. The last output word is 0xC010 + 60 = 0xC04C, that is Y04C.
    for (std::uint16_t i = 0; i < 61; ++i)
        words.insert(words.end(), {0x8001, static_cast<std::uint16_t>(0xC010 + i)});
    words.push_back(0xFFFF);
    img.Code(words);
    const std::vector<std::uint8_t> file = img.Finish();
    std::string path = std::string(KORVELD_TEST_OUT) + "/transfer-window-" + std::to_string(::getpid()) + ".ksq";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));

    std::vector<int> notices;
    CDlgTransferWindow dlg(nullptr, frame, [&](int v) { notices.push_back(v); });
    dlg.Model().SetTransferFile(kWinToPlc, kAreaNormal, path);
    dlg.InitDialog();
    EXPECT_EQ(dlg.SizeCaptionLabel()->text(), "Program size: 123 word");

    QStringList lines;
    bool saved = false;
    QString fileLine;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* p = dlg.Progress()) {
            fileLine = p->FileLine();
            lines = p->StepsGone();
            if (!saved && p->StepLine().startsWith("Seq. program area")) {
                p->adjustSize();
                saved = p->grab().save(QString::fromUtf8(KORVELD_TEST_OUT) + "/transfer-program-progress.png");
            }
        }
    });
    poll.start();
    QTimer::singleShot(0, &dlg, [&] { dlg.OkButton()->click(); });
    int code = dlg.RunModal();
    poll.stop();
    EXPECT_EQ(code, kFinishDone);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(prompt->Shown().empty()); // a stopped controller is not asked about
    // The path itself starts with a folder, so this shows that the line carries the file name
    // without it.
    EXPECT_TRUE(fileLine.startsWith("File name  : transfer-"));
    EXPECT_TRUE(lines.contains("Timer/counter set value : 2048/2048Byte"));
    EXPECT_TRUE(lines.contains("System RAM area : 2352/2352Byte"));
    ASSERT_FALSE(lines.isEmpty());
    // The program goes out behind the timer values and the system RAM area. Its 246 bytes take two
    // blocks, 128 and 118, and this line must be the last one.
    EXPECT_EQ(lines.back(), "Seq. program area : 246/246Byte");
    EXPECT_EQ(notices, (std::vector<int>{1, 0}));
    plc.WithModel([&](fakeplc::PlcModel& m) {
        EXPECT_EQ(m.Program()[0], 0x80); // X001, high byte first
        EXPECT_EQ(m.Program()[1], 0x01);
        EXPECT_EQ(m.Program()[244], 0xFF); // END
        // One commit for the whole transfer, not one for each block.
        EXPECT_EQ(m.CommitCount(), 1);
    });
    plc.Stop();
    std::filesystem::remove(path);
}

// The folder the file dialog that runs `reference` shows; it is cancelled.
QString FolderOfDialog(const std::function<void()>& reference)
{
    QString folder;
    // The dialog runs its own loop inside reference(), so a timer has to find it and cancel it
    // from there. If no file dialog becomes the active modal widget, the result stays empty.
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            folder = dlg->directory().absolutePath();
            // Queued, so the dialog closes after this callback has returned and not in the middle
            // of it.
            QMetaObject::invokeMethod(dlg, "reject", Qt::QueuedConnection);
        }
    });
    watch.start();
    reference();
    return folder;
}

// Reference opens beside the file the window names, or, while it names
// none, in the folder the program gives it (where the user last opened or
// saved a file), never in the working folder.
TEST_F(QtFixture, ReferenceOpensBesideTheNamedFileOrInTheGivenFolder)
{
    platform::ScopedScriptedPrompt prompt;
    const std::string dir = korveld::testsupport::MakeTempDir("reference");
    ASSERT_FALSE(dir.empty());
    const QString last = QString::fromStdString(dir + "/last"), plant = QString::fromStdString(dir + "/plant");
    std::filesystem::create_directories(last.toStdString());
    std::filesystem::create_directories(plant.toStdString());
    const std::string named = plant.toStdString() + "/line.ksq";
    std::ofstream(named) << "x";
    // If the working folder were the same as last, the test could not tell the two apart.
    ASSERT_NE(QDir::currentPath(), last);
    Frame frame;
    {
        CDlgTransferWindow dlg(nullptr, frame);
        dlg.SetStartFolder(last);
        dlg.InitDialog();
        EXPECT_EQ(FolderOfDialog([&] { dlg.OnReference(); }), last);
    }
    {
        CDlgTransferWindow dlg(nullptr, frame);
        dlg.SetStartFolder(last);
        dlg.Model().SetTransferFile(kWinToPlc, kAreaNormal, named);
        dlg.InitDialog();
        // The folder of the named file wins over the start folder set above.
        EXPECT_EQ(FolderOfDialog([&] { dlg.OnReference(); }), plant);
    }
    CDlgVerify verify(nullptr, 0);
    verify.SetStartFolder(last);
    EXPECT_EQ(FolderOfDialog([&] { verify.OnReference(); }), last);
    verify.SetFileName(QString::fromStdString(named));
    EXPECT_EQ(FolderOfDialog([&] { verify.OnReference(); }), plant);
}

TEST_F(QtFixture, TransferWindowPickedFilesAndFilters)
{
    platform::ScopedScriptedPrompt prompt;
    // This switch is shared by the whole process and the fixture does not reset it, so the test
    // clears it again at the end.
    platform::Globals().EnableUserFunction = 1;
    Frame frame;
    frame.kind = 2;
    CDlgTransferWindow dlg(nullptr, frame);
    dlg.InitDialog();
    EXPECT_EQ(dlg.AreaCombo()->count(), 4);
    QString seen;
    bool wasSave = false;
    dlg.SetChooser([&](bool save, const QString& filter) {
        seen = filter;
        wasSave = save;
        return QStringLiteral("/tmp/a.kfr");
    });
    dlg.OnAreaChange(3); // Extend area
    dlg.OnReference();
    // TransferFilter writes this label without the space before the bracket; the Qt form has it.
    EXPECT_EQ(seen, "Ladder program (*.ksq)");
    EXPECT_TRUE(wasSave);
    // A .kfr file is not taken in the extend area, so the pick is dropped with a message and the
    // edit stays empty.
    EXPECT_TRUE(dlg.FileEdit()->text().isEmpty());
    EXPECT_EQ(prompt->ShownIds().back(), kIdsCannotTransferFile);
    dlg.OnAreaChange(0);
    dlg.OnDirectionChange(1);
    dlg.SetChooser([&](bool, const QString& filter) {
        seen = filter;
        return QStringLiteral("/tmp/b.kfr");
    });
    dlg.OnReference();
    // The entry needs both the switch and a kind that allows it; TransferFilter leaves it out for
    // kind 3 even when asked.
    EXPECT_TRUE(seen.contains("User function (*.kuf)"));
    EXPECT_TRUE(dlg.FileEdit()->text().isEmpty()); // .kfr is not for the normal area of kind 2
    dlg.OnAreaChange(2); // memory card: the card directions and types
    EXPECT_EQ(dlg.DirectionCombo()->itemText(0), "Memory card -> PLC");
    EXPECT_EQ(dlg.TypeCombo()->count(), 3);
    // isHidden tells a field hidden on purpose from one whose window was never opened; isVisible
    // would be false here either way.
    EXPECT_TRUE(dlg.FileEdit()->isHidden());
    platform::Globals().EnableUserFunction = 0;
}

} // namespace
