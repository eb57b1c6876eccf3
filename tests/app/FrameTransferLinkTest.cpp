// File > Verify of every file kind against the simulated controller over TCP,
// the transfer result texts and the driven automatic transfer with its
// latches. Files and controller contents are written out here from the file
// layouts by hand; the program images are assembled word by word.

#include "app/startup/AppSettings.h"
#include "support/TestDispatcher.h"
#include "app/online/COnlineOperation.h"
#include "app/transfer/FrameTransfer.h"
#include "app/transfer/FrameTransferStrings.h"
#include "comm/CCommThread.h"
#include "comm/CDlgTransfer.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "ladder/GoldenImage.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace korveld::app {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using fakeplc::Area;
using fakeplc::FakePlc;
namespace fs = std::filesystem;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

// The Transfer dialog's frame and window for its reading modes and the driven run.
struct DialogFrame final : comm::ITransferFrame {
    std::shared_ptr<comm::CPlcPort> port;
    int kind = 0;
    std::shared_ptr<comm::CPlcPort> GetPlcPort() override { return port; }
    int GetPlcKind() const override { return kind; }
    int GetPlcModel() const override { return 0; }
    int GetPlcRunState() const override { return 0; }
    void SetStatusText(std::uint32_t) override {}
    bool IsRioTableForPlc(std::span<const std::uint8_t>) override { return true; }
    void ShowCommError() override {}
    void SetLinkTableFileName(const std::string&) override {}
    void SetExtendedIOFileName(const std::string&) override {}
    platform::TargetId MainWindow() const override { return 0; }
    bool IsTransAEnabled() const override { return false; }
    comm::ProgramCheck LoadAndCheckProgram(std::span<const std::uint8_t>, std::uint32_t) override { return {1, 0}; }
};

// Replaces the window without drawing or timers. The model drives it, and the finish code it
// leaves in ended is what RunTransfer waits for.
struct DialogWindow final : comm::ITransferWindow {
    comm::CDlgTransfer* dlg = nullptr;
    // Empty until EndDialog, so a finish code of 0 can be told from a dialog that is still
    // running.
    std::optional<int> ended;
    void StartProgressWindow(const std::string&, const std::string&, const std::string&) override {}
    void StartProgress(int) override {}
    void SetProgress(int, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    // Posted and not called directly: the model gets the message from the queue, after the call
    // that closed the window has returned.
    void CloseProgress() override { (void)platform::PostMessage(dlg->Id(), comm::kMsgProgressClosed, 0, 0); }
    void EndDialog(int code) override { ended = code; }
    // The continuation runs at once, so the model's pauses cost no test time, but it also runs
    // inside the caller's own call.
    void AfterPause(int, std::function<void()> then) override { then(); }
    void FocusEdit(comm::RangeEdit) override {}
    void EnableControls(bool) override {}
};

// The frame: its transfer host and its online host in one, on a real
// online operation and Transfer dialog model.
class Frame final : public ITransferHost, public IOnlineHost {
public:
    std::shared_ptr<comm::CPlcPort> port;
    platform::TargetId target = 0;
    COnlineOperation* op = nullptr;
    FrameTransfer* transfer = nullptr;
    int plcKind = 0, connectWay = 8, runMode = 0;
    std::vector<std::uint32_t> status;
    int commErrors = 0, exits = 0, connects = 0, foreground = 0, jobDone = 0;
    // Decides what PostDrivenJobDone answers: false stands for no receiver, true for a job end
    // that was taken over.
    bool controllingSet = false;
    bool connected = false;
    std::vector<std::string> verifyAnswers; // one per Verify dialog, then Cancel
    std::vector<std::string> verifyDefaults;
    std::vector<std::vector<std::string>> registerResults;
    std::vector<std::pair<TransferMode, std::string>> transfers;
    // The driven transfer's dialog: its finish code (and what it did to the controller).
    std::function<int()> drivenDialog;
    // Work given to After is kept here until RunDeferred, so a test can look at the state before
    // the event loop would have run it.
    std::vector<std::function<void()>> deferred;
    // Pauses are written down and not slept; a test can check their lengths and order.
    std::vector<int> pauses;

    // ITransferHost and IOnlineHost
    void SetStatusText(int, std::uint32_t id) override { status.push_back(id); }
    void ShowCommError() override { ++commErrors; }
    int PlcKind() const override { return plcKind; }
    int ConnectWay() const override { return connectWay; }
    int RunMode() const override { return runMode; }
    void BringToForeground() override { ++foreground; }
    void Connect() override { ++connects; }
    bool IsConnected() const override { return connected; }
    void PostExit() override { ++exits; }
    // With controllingSet false the && stops before the increment, so jobDone counts just the
    // posts that were accepted. Otherwise the increment makes the right side true.
    bool PostDrivenJobDone() override { return controllingSet && ++jobDone > 0; }
    TransferRun RunTransfer(TransferMode mode, const std::string& path) override
    {
        // Recorded before the mode is looked at, so the list holds one entry for each run, retries
        // included.
        transfers.emplace_back(mode, path);
        TransferRun run;
        if (mode == TransferMode::Driven || mode == TransferMode::Plain) {
            // The driven and plain modes use no real dialog. The test's function gives the finish
            // code, and without one the run counts as transferred, code 0.
            run.code = drivenDialog ? drivenDialog() : 0;
            return run;
        }
        DialogFrame frame;
        frame.port = port;
        frame.kind = plcKind;
        DialogWindow window;
        comm::CDlgTransfer dlg(frame, window);
        // CloseProgress needs the model's id, so the pointer must be set before OnTransfer can
        // open or close anything.
        window.dlg = &dlg;
        if (mode == TransferMode::RegisterVerify)
            dlg.SetRegisterVerifyMode();
        else
            dlg.SetFileRegisterCompareMode();
        dlg.OnTransfer();
        // To FrameTransfer this call must look like a modal dialog, while the model works through
        // posted messages. The queue is therefore pumped here, inside the call, until EndDialog
        // has come. The frame, window and model are locals, so returning earlier would leave the
        // exchange without them.
        EXPECT_TRUE(testsupport::PumpQueueUntil(Queue(), [&] { return window.ended.has_value(); }));
        // If the dialog never ended, the expectation above has failed already; -1 is none of the
        // finish codes the result table below lists.
        run.code = window.ended.value_or(-1);
        const auto image = mode == TransferMode::RegisterVerify ? dlg.GetRegisterImage() : dlg.GetFileRegisterImage();
        // The image is copied because the dialog model that holds it is destroyed on return.
        run.image.assign(image.begin(), image.end());
        return run;
    }
    std::optional<std::string> RunVerifyDialog(const std::string& defaultPath) override
    {
        // Noted before the answer is chosen, so a dialog that ends in Cancel counts too. A refused
        // file gives two entries: the dialog with the file and the one after it.
        verifyDefaults.push_back(defaultPath);
        if (verifyAnswers.empty())
            return std::nullopt;
        // The answer is copied out before erase, which destroys the front element and moves the
        // others down.
        std::string p = verifyAnswers.front();
        verifyAnswers.erase(verifyAnswers.begin());
        return p;
    }
    void ShowRegisterVerifyResults(const std::vector<std::string>& r) override { registerResults.push_back(r); }
    void ReadForComparison(int kind) override
    {
        // Arming comes before the start of the read. The tests check afterwards that
        // State().fileSidePending is false again, so a verify leaves nothing armed for a later
        // read.
        op->ArmFileSideRead();
        op->OnReadFromPlc(kind);
    }
    // No table editor document is offered, so the .eio comparison has to work from the file alone.
    std::unique_ptr<IExtendedIoDocument> MakeExtendedIoDocument() override { return nullptr; }
    // The delay is ignored; the function waits for RunDeferred, however short the time asked for.
    void After(int, std::function<void()> fn) override { deferred.push_back(std::move(fn)); }
    void Pause(int ms) override { pauses.push_back(ms); }

    // IOnlineHost
    std::shared_ptr<comm::CPlcPort> GetPlcPort() override { return port; }
    void StartProgress(const std::string&, const std::string&, const std::string&) override
    {
        // Lets a test act at the moment the read's window comes up, for instance to set the stop
        // flag as a Cancel would. It is empty in most tests, and calling an empty std::function
        // would throw.
        if (onProgressStart)
            onProgressStart();
    }
    std::function<void()> onProgressStart; // the online operation's window is up
    void SetProgressRange(int) override {}
    void ProgressStep(int, int, int) override {}
    // Goes through the queue to the fixture's message target, which then calls OnProgressEnd. The
    // operation's end therefore needs a pumped queue.
    void CloseProgress() override { (void)platform::PostMessage(target, kMsgProgressEnd, 0, 0); }
    void EnableFrame() override {}
    void ActivateFrame() override {}
    // This opener and those after it return null, so no online window takes the data. What a read
    // led to shows in the prompts, the status ids and the counters.
    ILadderOnlineDocument* OpenLadderOnline() override { return nullptr; }
    IHoldMonitorDocument* OpenHoldMonitor() override { return nullptr; }
    IRioTableDocument* OpenRioOnline() override { return nullptr; }
    ILinkTableDocument* OpenLinkOnline() override { return nullptr; }
    IExtendedIoDocument* OpenExtendedIoOnline() override { return nullptr; }
    IRioTableDocument* ActiveRioDocument() override { return nullptr; }
    ILinkTableDocument* ActiveLinkDocument() override { return nullptr; }
    std::unique_ptr<ILinkTableModel> MakeLinkTable(int) override { return nullptr; }
    void ClearActiveModified() override {}
    void CloseActiveOnlineDocument() override {}
    void DestroyActiveChild() override {}
    void SetActiveLadderMonitorMode() override {}
    void CloseHoldMonitor() override {}
    void CompareWithVerifyFile(int kind, std::span<const std::uint8_t> d) override
    {
        // Closes the circle of a verify: FrameTransfer asks for the read through
        // ReadForComparison, the online operation runs it, and the data comes back here to be
        // compared.
        transfer->CompareWithVerifyFile(kind, d);
    }
    void ReportTransferResult(int code) override { transfer->ReportTransferResult(code); }
    void PassAutomaticTransferLatches() override
    {
        // The exit latch is passed before the retry question. After a read-back that differs, the
        // tests expect one exit and nothing deferred when no retries are left, or no exit and one
        // deferred question when some are.
        transfer->ExitAfterAutoTransfer();
        transfer->AskAutoTransferRetry();
    }
    void PassExitLatch() override { transfer->ExitAfterAutoTransfer(); }
    void PassDrivenJobLatch() override { transfer->EndDrivenJob(); }

    static platform::QueueDispatcher& Queue();
    // Static and not owned. The fixture points it at its own queue in SetUp, so it is valid just
    // while a fixture is alive.
    static platform::QueueDispatcher* queue;
};

platform::QueueDispatcher* Frame::queue = nullptr;
// Dereferenced without a check: RunTransfer may be called only after SetUp has set the pointer.
platform::QueueDispatcher& Frame::Queue() { return *queue; }

// ---------------------------------------------------------------------------
// Thirteen circuits "X001 -> Y010" and END, as a .ksq file holds them.
constexpr int kCircuits = 13;

// Circuit c takes words 2c and 2c + 1, so 13 circuits and END make 27 words. The default -1 equals
// no circuit number and gives the unchanged program; ProgramWords(12) changes word 24 from 0x8001
// to 0x8002.
std::vector<std::uint16_t> ProgramWords(int changedCircuit = -1)
{
    std::vector<std::uint16_t> w;
    for (int c = 0; c < kCircuits; ++c) {
        w.push_back(c == changedCircuit ? 0x8002 : 0x8001); // X001 (X002), top of its column
        w.push_back(0xC010);                                 // Y010, output, last of the circuit
    }
    w.push_back(0xFFFF); // END
    return w;
}

// The two mark bytes, 0x00 and 0x04, are the same ones LoadProgram puts into the controller's
// information block. Change them in both places, or file and controller no longer describe the
// same program.
Bytes ProgramFile(const std::vector<std::uint16_t>& words)
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00); // XY word 0 used as X
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04); // XY word 1 used as Y
    img.Code(words);
    return img.Finish();
}

// The controller's copy: program words high byte first, the size word in
// system RAM, the XY marks in information block 1 (image offset 0x1150).
void LoadProgram(FakePlc& plc, const std::vector<std::uint16_t>& words)
{
    plc.WithModel([&](fakeplc::PlcModel& m) {
        auto& p = m.Program(0);
        // Cleared to 0xFF first, so no words of a longer program loaded earlier remain behind END.
        std::fill(p.begin(), p.end(), 0xFF);
        for (std::size_t i = 0; i < words.size(); ++i) {
            // The word 0x8001 is stored as 0x80, 0x01.
            p[2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
            p[2 * i + 1] = static_cast<std::uint8_t>(words[i]);
        }
        // The byte offset of the END word: 27 words give 2 * 27 - 2 = 52, stored as 0x00, 0x34.
        const auto sizeWord = static_cast<std::uint16_t>(2 * words.size() - 2);
        const std::uint8_t sw[2] = {static_cast<std::uint8_t>(sizeWord >> 8), static_cast<std::uint8_t>(sizeWord)};
        (void)m.Write(Area::System, 0x93E, sw);
        auto& info = m.InfoBlock(1);
        std::fill(info.begin(), info.end(), 0xFF);
        info[0] = 0x00, info[1] = 0x04;
    });
}

// Joins a simulated controller, a TCP port, the online operation and the FrameTransfer under test
// through one Frame. Replies and window ends arrive as messages in queue_, so a started read gets
// on only while a test pumps the queue, as Idle does.
class FrameTransferLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the objects below, because the messages posted by them and by their
        // requests go through the current dispatcher.
        platform::SetDispatcher(&queue_);
        Frame::queue = &queue_;
        // The communication state and the settings belong to the process and not to the fixture.
        // Without a reset, the stop flags or retry counts of one test would reach the next.
        comm::State().Reset();
        Settings() = AppSettings{};
        const std::uint16_t tcp = plc.StartTcp();
        ASSERT_NE(tcp, 0);
        frame.port = std::make_shared<comm::CPlcPort>("TCPIP");
        // Only a hung exchange reaches the deadline.
        frame.port->SetTimeoutConstant(testsupport::kHangGuardMs);
        ASSERT_EQ(frame.port->ConnectTcp(0, "127.0.0.1", tcp), 1);
        // The target is made before op_ because the operation's constructor takes its id. The
        // handler reads op_ when a message arrives, and nothing pumps the queue until op_ has been
        // set.
        target_ = std::make_unique<platform::MessageTarget>([this](const platform::Message& m) {
            if (m.msg == comm::kMsgRequestDone)
                (void)op_->OnRequestDone(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
            else if (m.msg == kMsgProgressEnd)
                op_->OnProgressEnd();
        });
        frame.target = target_->Id();
        op_ = std::make_unique<COnlineOperation>(frame, target_->Id(), std::make_shared<std::atomic<int>>(0));
        transfer_ = std::make_unique<FrameTransfer>(frame);
        // Frame and its two users point at each other. The fixture owns them; the frame's raw
        // pointers are stale once TearDown has reset the owners.
        frame.op = op_.get();
        frame.transfer = transfer_.get();
        // Process id and test name make the directory unique, so TearDown can remove all of it
        // without touching another test's files.
        dir_ = fs::path(KORVELD_TEST_OUT) /
               ("frame-transfer-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        // A read still under way is finished first, because its messages are handled through op_,
        // which is reset below.
        EXPECT_TRUE(testsupport::PumpQueueUntil(queue_, [&] { return !op_->IsBusy(); }));
        transfer_.reset();
        op_.reset();
        target_.reset();
        (void)frame.port->Disconnect();
        // A request the stopped read let go may still be posting its end.
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        plc.Stop();
        comm::State().Reset();
        // queue_ is a member and dies with the fixture, so the process must not keep a pointer to
        // it.
        platform::SetDispatcher(nullptr);
        fs::remove_all(dir_);
    }
    // The online read that Verify or the driven transfer started (at once,
    // or not at all), to its finish.
    ::testing::AssertionResult Idle()
    {
        // Not busy means that no read was started or that it is over already; waiting for a
        // further finish would then end in the deadline.
        if (!op_->IsBusy())
            return ::testing::AssertionSuccess();
        // The count is taken before pumping, so an earlier finish does not satisfy the wait. From
        // 4 it must reach 5, and the operation must be idle as well, in case the finish has led to
        // another read.
        const std::uint64_t before = op_->Finishes();
        return testsupport::PumpQueueUntil(queue_, [&] { return op_->Finishes() > before && !op_->IsBusy(); },
                                           "the online read's finish");
    }
    void RunDeferred()
    {
        // The list is taken out before it is run, because a deferred function may call After
        // again. A second retry question stays in frame.deferred for the next RunDeferred and does
        // not change the vector being walked.
        auto work = std::move(frame.deferred);
        frame.deferred.clear();
        for (auto& w : work)
            w();
    }
    std::string File(const std::string& name, const Bytes& content)
    {
        const std::string p = (dir_ / name).string();
        // The stream is a temporary: it is flushed and closed at the end of the statement, before
        // anyone gets the path.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
        return p;
    }
    // Verify of one file: the texts shown.
    std::vector<std::string> Verify(const std::string& path)
    {
        // A new prompt for each call, so the texts returned belong to this verify alone.
        platform::ScopedScriptedPrompt prompt;
        // A single answer: if the file is refused, the dialog that comes back gets Cancel and
        // Verify ends instead of looping.
        frame.verifyAnswers = {path};
        transfer_->OnFileVerify();
        EXPECT_TRUE(Idle());
        std::vector<std::string> shown;
        for (const auto& r : prompt->Shown())
            shown.push_back(r.text);
        return shown;
    }

    FakePlc plc;
    Frame frame;
    platform::QueueDispatcher queue_;
    std::unique_ptr<platform::MessageTarget> target_;
    std::unique_ptr<COnlineOperation> op_;
    std::unique_ptr<FrameTransfer> transfer_;
    fs::path dir_;
};

// ---------------------------------------------------------------------------
// Every file kind: the same data verify, one byte changed shows the kind's text.

Bytes Pattern(std::size_t n, unsigned seed)
{
    Bytes b(n);
    // 13 * 256 is a multiple of 256, so without the i >> 8 part every 256-byte page would be the
    // same and data from a wrong page would go unnoticed. With seed 5, byte 0 is 5 and byte 256 is
    // 5 ^ 1 = 4.
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 13 + seed) ^ (i >> 8));
    return b;
}

// Words high byte first in the controller, low byte first in the file.
Bytes Swapped(const Bytes& b)
{
    Bytes s(b.size());
    // i ^ 1 exchanges 0 with 1, 2 with 3 and so on. The length must be even, or the last index
    // would read past the end. Swapping twice gives the input back.
    for (std::size_t i = 0; i < b.size(); ++i)
        s[i] = b[i ^ 1];
    return s;
}

struct ByteKindCase {
    const char* name;
    const char* file;
    std::uint32_t differs;
    std::size_t size;
    std::function<void(FakePlc&, const Bytes&)> load; // the controller's bytes
    // Counted in the file's byte order; the loop turns it into the controller's order with ^ 1.
    std::size_t changedAt;
};

TEST_F(FrameTransferLink, ByteKindsVerifyAndShowTheirDifference)
{
    frame.plcKind = 7;
    // The changed bytes sit at the edges. File offset 0xFE is controller byte 0xFF, the last of
    // 256; 33791 is 33790, in the last word; 0 is 1, in the first word; 0x8001 is 0x8000, where
    // the upper half of the 0x10000 bytes begins.
    const ByteKindCase cases[] = {
        {"remote io", "t.rio", kIdsRioDiffers, 256,
         [](FakePlc& p, const Bytes& b) {
             p.WithModel([&](fakeplc::PlcModel& m) { std::copy(b.begin(), b.end(), m.RemoteIoTable().begin()); });
         },
         0xFE},
        {"link table", "t.klk", kIdsLinkDiffers, 33792,
         [](FakePlc& p, const Bytes& b) { ASSERT_TRUE(p.WriteArea(Area::LinkTable, 0, b)); }, 33791},
        {"DOS link table", "t.LNK", kIdsLinkDiffers, 33792,
         [](FakePlc& p, const Bytes& b) { ASSERT_TRUE(p.WriteArea(Area::LinkTable, 0, b)); }, 0},
        {"file register", "t.kfr", kIdsFileRegisterDiffers, 0x10000,
         [](FakePlc& p, const Bytes& b) { ASSERT_TRUE(p.WriteArea(Area::FileRegister, 0, b)); }, 0x8001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes plcBytes = Pattern(c.size, static_cast<unsigned>(c.size));
        // The size serves as the seed as well, so tables of different sizes start with different
        // data wherever the low bytes of their sizes differ.
        c.load(plc, plcBytes);
        const std::string path = File(c.file, Swapped(plcBytes));
        EXPECT_EQ(Verify(path), std::vector<std::string>{Text(kIdsVerified)});
        EXPECT_EQ(frame.status.back(), kIdsVerified);

        Bytes changed = plcBytes;
        // One bit is flipped in the controller while the file stays as it was, so the second
        // verify must read the controller again to see it.
        changed[c.changedAt ^ 1] ^= 0x10;
        c.load(plc, changed);
        EXPECT_EQ(Verify(path), std::vector<std::string>{Text(c.differs)});
        // The box tells the difference; the pane only that the verify has run.
        EXPECT_EQ(frame.status.back(), kIdsVerified);
        EXPECT_FALSE(op_->State().fileSidePending);
    }
    // The file register comparison came through the Transfer dialog's compare mode.
    EXPECT_EQ(frame.transfers.back().first, TransferMode::FileRegisterCompare);
}

TEST_F(FrameTransferLink, RegisterVerifyMarksTheChangedBlockForKindsZeroAndSeven)
{
    for (int kind : {0, 7}) {
        SCOPED_TRACE(kind);
        frame.plcKind = kind;
        // Results pile up in the frame; cleared here so that the indexes 0 and 1 below hold for
        // both kinds.
        frame.registerResults.clear();
        Bytes reg = Pattern(0x7000, 5);
        ASSERT_TRUE(plc.WriteArea(Area::Register, 0, reg));
        // The .kdt kept only up to E77W (13,568 bytes): the rest compares as zeros.
        Bytes file = Swapped(reg);
        file.resize(13568);
        const std::string path = File("r.kdt", file);
        // A register verify shows no box; its outcome goes to ShowRegisterVerifyResults as one
        // text for each block.
        EXPECT_TRUE(Verify(path).empty());
        ASSERT_EQ(frame.registerResults.size(), 1u);
        const auto& r = frame.registerResults[0];
        ASSERT_EQ(r.size(), 108u);
        for (int b = 0; b < 57; ++b)
            EXPECT_EQ(r[static_cast<std::size_t>(b)], "OK") << b;
        // M (0x4000 on) holds data the short file lacks: NG on kind 7, not shown on kind 0.
        EXPECT_EQ(r[57], kind == 7 ? "NG" : "");

        // 0x3105 / 0x100 is 49, so the change falls into block 49. The blocks on both sides are
        // checked as well, to catch a result put one place off.
        reg[0x3105] ^= 0x01; // R: block 49
        ASSERT_TRUE(plc.WriteArea(Area::Register, 0, reg));
        (void)Verify(path);
        ASSERT_EQ(frame.registerResults.size(), 2u);
        EXPECT_EQ(frame.registerResults[1][49], "NG");
        EXPECT_EQ(frame.registerResults[1][48], "OK");
        EXPECT_EQ(frame.registerResults[1][50], "OK");
    }
}

TEST_F(FrameTransferLink, ExtendedIoTableSetVerifies)
{
    // Slot 15 is set, so clearing it below changes the last line's meaning and shows that the
    // comparison goes through to the end.
    const std::uint8_t slots[16] = {1, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    plc.WithModel([&](fakeplc::PlcModel& m) { std::copy(slots, slots + 16, m.ExtendedIo().begin()); });
    std::string lines;
    for (std::uint8_t s : slots)
        lines += s ? "IO\r\n" : "XY\r\n";
    const std::string path = File("t.eio", Bytes(lines.begin(), lines.end()));
    EXPECT_EQ(Verify(path), std::vector<std::string>{Text(kIdsVerified)});
    plc.WithModel([&](fakeplc::PlcModel& m) { m.ExtendedIo()[15] = 0; });
    EXPECT_EQ(Verify(path), std::vector<std::string>{Text(kIdsExtendedIoDiffers)});
    EXPECT_EQ(frame.status.back(), kIdsVerified);
}

TEST_F(FrameTransferLink, LadderProgramVerifiesAndNamesTheDifferingCircuit)
{
    // The file stays the same through the whole test; what changes is the program loaded into the
    // controller.
    const std::string path = File("p.ksq", ProgramFile(ProgramWords()));
    LoadProgram(plc, ProgramWords());
    EXPECT_EQ(Verify(path), std::vector<std::string>{Text(kIdsVerified)});
    EXPECT_TRUE(transfer_->Verified());
    EXPECT_EQ(transfer_->VerifyFilePath(), path);

    LoadProgram(plc, ProgramWords(12)); // one byte of circuit 12's contact
    // Circuits are numbered from 0 and shown with five digits. Circuit 12 is the last of the
    // thirteen, so the comparison must run right up to END.
    EXPECT_EQ(Verify(path), std::vector<std::string>{"00012" + Text(kIdsCircuitsDiffer)});
    // A verify that finds a difference takes back the result of the earlier good one.
    EXPECT_FALSE(transfer_->Verified());
    EXPECT_EQ(frame.status.back(), kIdsVerified);
    // The next Verify offers the last file.
    EXPECT_EQ(frame.verifyDefaults.back(), path);

    // Circuit 5's coil word with a stray bit 13: the controller's copy reads
    // as no program, which is a data error, not a difference.
    std::vector<std::uint16_t> stray = ProgramWords();
    // Word 2 * 5 + 1 = 11 is the second word of circuit 5; 0xC010 with bit 13 (0x2000) added is
    // 0xE010.
    stray[2 * 5 + 1] = 0xE010;
    LoadProgram(plc, stray);
    EXPECT_EQ(Verify(path), std::vector<std::string>{Text(kIdsDataError)});
    EXPECT_FALSE(transfer_->Verified());
    // Box and status pane use different string ids for the data error, so both are checked.
    EXPECT_EQ(frame.status.back(), kIdsDataErrorPane);
}

TEST_F(FrameTransferLink, BadFilesComeBackToTheDialogWithoutARequest)
{
    Bytes program = ProgramFile(ProgramWords());
    // Size word one less than the file length - 5,378.
    Bytes shortWord = program;
    shortWord[0x113E] = static_cast<std::uint8_t>(shortWord[0x113E] - 1);
    // The ids are the boxes expected for one path, in order. The .SEQ row keeps 5,377 bytes, one
    // below the 5,378 that the size word is reckoned from.
    struct Case {
        std::string path;
        std::vector<std::uint32_t> ids;
    } cases[] = {
        {File("w.ksq", shortWord), {kIdsReadingFailedIllegal}},
        {File("s.SEQ", Bytes(program.begin(), program.begin() + 5377)), {kIdsReadingFailedIllegal}},
        {(dir_ / "missing.ksq").string(), {kIdsCannotOpenFile}},
        {(dir_ / "missing.rio").string(), {kIdsCannotOpenFile}},
        {File("x.txt", Bytes(10)), {kIdsCannotOpenFile}},
        // A folder opens for reading on this system, but is no file to compare.
        {[&] {
             fs::create_directories(dir_ / "folder.kfr");
             return (dir_ / "folder.kfr").string();
         }(),
         {kIdsCannotOpenFile}},
        {[&] {
             fs::create_directories(dir_ / "folder.ksq");
             return (dir_ / "folder.ksq").string();
         }(),
         {kIdsCannotOpenFile}},
    };
    // Cleared once before the loop, so the empty trace at the end shows that none of the cases
    // sent the controller a request.
    plc.ClearTrace();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        platform::ScopedScriptedPrompt prompt;
        frame.verifyAnswers = {c.path};
        transfer_->OnFileVerify();
        EXPECT_EQ(prompt->ShownIds(), c.ids);
        // Back to the dialog, whose Cancel ends Verify.
        EXPECT_EQ(frame.verifyDefaults.size() % 2, 0u);
        EXPECT_FALSE(op_->IsBusy());
        EXPECT_FALSE(op_->State().fileSidePending);
    }
    EXPECT_TRUE(plc.Trace().empty());
}

// ---------------------------------------------------------------------------
// Transfer result texts.

TEST_F(FrameTransferLink, TransferResultTextsByFinishCode)
{
    // Panes and boxes are listed apart because they do not always agree: code 5 fills the pane
    // without a box, code 14 uses two different ids, and codes 2, 3 and 15 show nothing.
    struct Case {
        int code;
        std::vector<std::uint32_t> panes;
        std::vector<std::uint32_t> boxes;
    } cases[] = {
        {0, {kIdsTransferredFile}, {kIdsTransferredFile}},
        {2, {}, {}},
        {3, {}, {}},
        {4, {kIdsFileTransferStopped}, {kIdsFileTransferStopped}},
        {5, {kIdsFileTransferStopped}, {}},
        {6, {kIdsRunStopFailed}, {kIdsRunStopFailed}},
        {7, {kIdsWritingFailed}, {kIdsWritingFailed}},
        {8, {kIdsAreaChangeFailed}, {kIdsAreaChangeFailed}},
        {11, {kIdsCannotOpenFile}, {kIdsCannotOpenFile}},
        {12, {kIdsTransferPaused}, {kIdsTransferPaused}},
        {13, {kIdsCannotUseNow}, {kIdsCannotUseNow}},
        {14, {kIdsDataErrorPane}, {kIdsDataError}},
        {15, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        platform::ScopedScriptedPrompt prompt;
        // The frame collects status ids without end, so they are emptied for each code to compare
        // the whole list.
        frame.status.clear();
        transfer_->ReportTransferResult(c.code);
        EXPECT_EQ(frame.status, c.panes);
        EXPECT_EQ(prompt->ShownIds(), c.boxes);
    }
    platform::ScopedScriptedPrompt prompt;
    transfer_->ReportTransferResult(0);
    EXPECT_EQ(prompt->Shown().back().icon, platform::PromptIcon::Information);
    transfer_->ReportTransferResult(1);
    // Code 1 goes to the frame's communication error display and not to a text of its own, so it
    // is tested outside the table.
    EXPECT_EQ(frame.commErrors, 1);
    // Run mode has been 0 up to here, and none of the reports has brought the frame forward.
    EXPECT_EQ(frame.foreground, 0);
    // The driven run modes bring the frame to the front first.
    frame.runMode = 1;
    transfer_->ReportTransferResult(5);
    EXPECT_EQ(frame.foreground, 1);
}

TEST_F(FrameTransferLink, FileTransferReportsAllButTheDialogsCancel)
{
    platform::ScopedScriptedPrompt prompt;
    // The frame uses this function for the plain mode too. Code 2 is the dialog's own Cancel,
    // after which neither a box nor a pane text may appear.
    frame.drivenDialog = [] { return 2; };
    transfer_->OnFileTransfer();
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_TRUE(frame.status.empty());
    frame.drivenDialog = [] { return 14; };
    transfer_->OnFileTransfer();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsDataError});
    ASSERT_EQ(frame.transfers.size(), 2u);
    // File > Transfer hands over no path; the driven transfer below passes its file.
    EXPECT_EQ(frame.transfers[0], (std::pair<TransferMode, std::string>{TransferMode::Plain, ""}));
}

// ---------------------------------------------------------------------------
// The driven automatic transfer.

class DrivenTransfer : public FrameTransferLink {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    // The base SetUp must run first: it resets the communication state, which would wipe the 2 set
    // here, and it makes the directory File writes into.
    void SetUp() override
    {
        FrameTransferLink::SetUp();
        comm::State().automaticTransferState = 2;
        path = File("drive.ksq", ProgramFile(ProgramWords()));
    }
    // The driven dialog "writes" the program: the controller then holds these words.
    void WritesProgram(std::vector<std::vector<std::uint16_t>> runs)
    {
        // The counter lives in the lambda and goes up with each transfer. Given two programs, the
        // first run loads runs[0] and the second and later ones runs[1]; a single program is
        // loaded again on each retry. The list must not be empty, since size() - 1 would wrap
        // around.
        frame.drivenDialog = [this, runs, n = std::size_t{0}]() mutable {
            LoadProgram(plc, runs[std::min(n++, runs.size() - 1)]);
            return 0;
        };
    }
    void Start()
    {
        // Connect merely counts in this frame, so no connection comes up by itself. The test calls
        // OnIdentified in its place, which starts the transfer and, if set, the read-back that
        // Idle waits for.
        transfer_->AutoTransfer(path);
        EXPECT_EQ(frame.connects, 1);
        transfer_->OnIdentified();
        ASSERT_TRUE(Idle());
    }
    std::vector<std::string> Texts(platform::ScriptedPrompt& p)
    {
        std::vector<std::string> t;
        for (const auto& r : p.Shown())
            t.push_back(r.text);
        return t;
    }
    std::string path;
};

TEST_F(DrivenTransfer, SendAndVerifyEqualReportsVerifiedAndExitsOnce)
{
    Settings().SendAndVerify = 1;
    WritesProgram({ProgramWords()});
    platform::ScopedScriptedPrompt prompt;
    Start();
    // The outcome and the request to restart the controller share one box, parted by a line break.
    EXPECT_EQ(Texts(*prompt),
              std::vector<std::string>{path + " " + Text(kIdsTransferredAndVerified) + "\n" + Text(kIdsPleaseRestartPlc)});
    EXPECT_EQ(frame.pauses, (std::vector<int>{500, 100})); // the read's last step, then the report's
    EXPECT_EQ(frame.exits, 1);
    EXPECT_TRUE(transfer_->Verified());
    ASSERT_EQ(frame.transfers.size(), 1u);
    EXPECT_EQ(frame.transfers[0], (std::pair<TransferMode, std::string>{TransferMode::Driven, path}));
    EXPECT_FALSE(op_->State().fileSidePending);
}

TEST_F(DrivenTransfer, NoRetriesLeftShowsTheDifferenceThenTransferred)
{
    Settings().SendAndVerify = 1;
    // With 0 retries the first difference is final, so no question is deferred.
    Settings().SendOnryRetry = 0;
    WritesProgram({ProgramWords(3)});
    platform::ScopedScriptedPrompt prompt;
    Start();
    // Two boxes in this order: the read-back's difference, then the transfer's own result, which
    // is still a success because the write went through.
    EXPECT_EQ(Texts(*prompt), (std::vector<std::string>{
                                  path + Text(kIdsVerifiedComma) + "00003" + Text(kIdsCircuitsDiffer),
                                  path + " " + Text(kIdsTransferredFile) + "\n" + Text(kIdsPleaseRestartPlc)}));
    EXPECT_EQ(frame.exits, 1);
    EXPECT_TRUE(frame.deferred.empty());
}

TEST_F(DrivenTransfer, RetryYesTransfersAgainAndVerifies)
{
    Settings().SendAndVerify = 1;
    Settings().SendOnryRetry = 2;
    // The first write differs, the retry writes it right.
    WritesProgram({ProgramWords(1), ProgramWords()});
    platform::ScopedScriptedPrompt prompt;
    Start();
    // No box while retries are left; the question waits for the event loop.
    EXPECT_TRUE(prompt->Shown().empty());
    // The question is not asked from inside the read's finish but handed to After, so the exit
    // must not have happened yet.
    ASSERT_EQ(frame.deferred.size(), 1u);
    EXPECT_EQ(frame.exits, 0);
    // The answer is laid down before RunDeferred, because the question is asked and answered
    // within that call.
    prompt->Answer(platform::kIdYes);
    RunDeferred();
    // Yes has run the transfer again and started a second read-back, which needs pumping like the
    // first.
    ASSERT_TRUE(Idle());
    ASSERT_EQ(prompt->Shown().size(), 2u);
    EXPECT_EQ(prompt->ShownIds()[0], kIdsTransferRetry);
    EXPECT_EQ(prompt->Shown()[0].buttons, platform::PromptButtons::YesNo);
    EXPECT_EQ(prompt->Shown()[1].text, path + " " + Text(kIdsTransferredAndVerified) + "\n" + Text(kIdsPleaseRestartPlc));
    EXPECT_EQ(transfer_->RetryCount(), 1);
    EXPECT_EQ(frame.transfers.size(), 2u);
    EXPECT_EQ(frame.exits, 1);
}

TEST_F(DrivenTransfer, AtMostTheSetRetriesThenTheDifferenceAndTransferred)
{
    Settings().SendAndVerify = 1;
    Settings().SendOnryRetry = 2;
    // One program in the list means the same wrong circuit after each retry, so the limit is what
    // ends the run.
    WritesProgram({ProgramWords(1)});
    platform::ScopedScriptedPrompt prompt;
    Start();
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(frame.deferred.size(), 1u) << i;
        prompt->Answer(platform::kIdYes);
        RunDeferred();
        ASSERT_TRUE(Idle());
    }
    EXPECT_TRUE(frame.deferred.empty());
    // The two questions come from string ids; the last two boxes have texts put together at run
    // time and report id 0, so their texts are checked below.
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{kIdsTransferRetry, kIdsTransferRetry, 0, 0}));
    EXPECT_EQ(prompt->Shown()[2].text, path + Text(kIdsVerifiedComma) + "00001" + Text(kIdsCircuitsDiffer));
    EXPECT_EQ(prompt->Shown()[3].text, path + " " + Text(kIdsTransferredFile) + "\n" + Text(kIdsPleaseRestartPlc));
    // The first transfer and the two retries allowed.
    EXPECT_EQ(frame.transfers.size(), 3u);
    EXPECT_EQ(frame.exits, 1);
}

TEST_F(DrivenTransfer, RetryNoEndsWithTransferred)
{
    Settings().SendAndVerify = 1;
    Settings().SendOnryRetry = 1;
    WritesProgram({ProgramWords(1)});
    platform::ScopedScriptedPrompt prompt;
    Start();
    // No puts an end to it: there is no further transfer to wait for, and the exit held back by
    // the question follows.
    prompt->Answer(platform::kIdNo);
    RunDeferred();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{kIdsTransferRetry, 0}));
    EXPECT_EQ(prompt->Shown()[1].text, path + " " + Text(kIdsTransferredFile) + "\n" + Text(kIdsPleaseRestartPlc));
    EXPECT_EQ(frame.transfers.size(), 1u);
    EXPECT_EQ(frame.exits, 1);
}

TEST_F(DrivenTransfer, WithoutVerifyReportsAndExitsAndAStopEndsSilently)
{
    // The row without a stop comes first because the test does not itself clear secondStopFlag
    // between rows.
    struct Case {
        int code;
        int sendAndVerify;
        bool stopped;
        std::vector<std::uint32_t> boxes;
    } cases[] = {
        {7, 0, false, {kIdsWritingFailed}},
        {4, 0, true, {}},
        {4, 1, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        Settings().SendAndVerify = c.sendAndVerify;
        frame.exits = 0;
        // Captures c by reference, so the function may run only within this pass of the loop; the
        // next pass replaces it.
        frame.drivenDialog = [&] {
            if (c.stopped)
                comm::State().secondStopFlag = 1;
            return c.code;
        };
        plc.ClearTrace();
        platform::ScopedScriptedPrompt prompt;
        // Called without AutoTransfer, since state 2 from SetUp is enough for an identification to
        // start the transfer.
        transfer_->OnIdentified();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(prompt->ShownIds(), c.boxes);
        EXPECT_EQ(frame.exits, 1);
        // No read-back after a stop.
        EXPECT_TRUE(plc.Trace().empty());
    }
}

TEST_F(DrivenTransfer, StartRulesModemAndUnidentifiedController)
{
    platform::ScopedScriptedPrompt prompt;
    // Connection way 3 is the modem: the start is refused with a box and goes straight to the
    // exit, without trying to connect.
    frame.connectWay = 3;
    transfer_->AutoTransfer(path);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsModemCannotSend});
    EXPECT_EQ(frame.exits, 1);
    EXPECT_EQ(frame.connects, 0);

    frame.connectWay = 8;
    // Kind 12 counts as not identified, so even OnIdentified must not start the transfer.
    frame.plcKind = 12;
    transfer_->AutoTransfer(path);
    transfer_->OnIdentified();
    EXPECT_TRUE(frame.transfers.empty());
    // Connected already (the driven start connects at once): an identified
    // controller starts the transfer from the event loop, without a new connect.
    frame.connected = true;
    transfer_->AutoTransfer(path);
    EXPECT_TRUE(frame.deferred.empty()) << "still being identified: its read starts it";
    frame.plcKind = 0;
    // Code 5 reports in the status pane without a box and leads to no read-back.
    frame.drivenDialog = [] { return 5; };
    transfer_->AutoTransfer(path);
    // Still the one connect from the call made before connected was set; the two later starts use
    // the existing connection.
    EXPECT_EQ(frame.connects, 1);
    RunDeferred();
    ASSERT_EQ(frame.transfers.size(), 1u);
    frame.transfers.clear();
    // Outside state 2 an identification starts nothing either.
    frame.plcKind = 0;
    comm::State().automaticTransferState = 1;
    transfer_->OnIdentified();
    EXPECT_TRUE(frame.transfers.empty());
}

TEST_F(DrivenTransfer, StopDuringTheReadBackReportsAndExitsAfterTheWindow)
{
    Settings().SendAndVerify = 1;
    platform::ScopedScriptedPrompt prompt;
    // The transfer itself succeeds with the right program, so what follows is due to the stop
    // alone.
    frame.drivenDialog = [this] {
        LoadProgram(plc, ProgramWords());
        return 0;
    };
    // Cancel in the read-back's progress window: its next reply sees the stop flag.
    frame.onProgressStart = [] { comm::State().stopFlag = 1; };
    Start();
    EXPECT_EQ(prompt->Shown().size(), 1u);
    // A stopped read-back has proved nothing, so the text says transferred and not verified,
    // although the programs are equal.
    EXPECT_EQ(prompt->Shown()[0].text, path + " " + Text(kIdsTransferredFile) + "\n" + Text(kIdsPleaseRestartPlc));
    EXPECT_EQ(frame.exits, 1);
    // A stop is not a difference and must not lead to a retry question.
    EXPECT_TRUE(frame.deferred.empty());
}

TEST_F(DrivenTransfer, ACancelLeftByTheTransferDoesNotStopTheReadBack)
{
    Settings().SendAndVerify = 1;
    platform::ScopedScriptedPrompt prompt;
    // Cancel pressed after the transfer's last reply: the flag is the transfer's.
    frame.drivenDialog = [this] {
        LoadProgram(plc, ProgramWords());
        // Set during the transfer and not in the read's window, unlike the test before. The flag
        // must be gone when the read-back starts, or the verified text below would not come.
        comm::State().stopFlag = 1;
        return 0;
    };
    Start();
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text,
              path + " " + Text(kIdsTransferredAndVerified) + "\n" + Text(kIdsPleaseRestartPlc));
    EXPECT_EQ(frame.exits, 1);
}

TEST_F(FrameTransferLink, DrivenJobLatchEndsTheSecondOperationInRunModeTwo)
{
    // In run mode 0 the latch does nothing, however often it is passed.
    frame.runMode = 0;
    for (int i = 0; i < 3; ++i)
        transfer_->EndDrivenJob();
    EXPECT_EQ(frame.exits, 0);
    frame.runMode = 2;
    transfer_->EndDrivenJob(); // the read when the connection comes up arms it
    EXPECT_EQ(frame.exits, 0);
    // The second pass finds the latch armed and ends the job. With no receiver for the job end,
    // that means leaving the program.
    transfer_->EndDrivenJob();
    EXPECT_EQ(frame.exits, 1);
    // Now PostDrivenJobDone succeeds, so the job end is reported there and the exit count stays at
    // 1.
    frame.controllingSet = true;
    transfer_->EndDrivenJob();
    EXPECT_EQ(frame.jobDone, 1);
    EXPECT_EQ(frame.exits, 1);
}

} // namespace
} // namespace korveld::app
