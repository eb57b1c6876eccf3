// The Transfer dialog's data chains against the simulated controller over
// TCP: what reaches the controller's memory, what lands in the files, the
// frames on the wire, the progress lines and the finish codes. Expected
// bytes are written out from the file and frame layouts by hand.
#include "LinkTestSupport.h"

#include "comm/CDlgTransfer.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramImage.h"
#include "comm/ProgressStepLine.h"
#include "comm/RegisterVerify.h"
#include "comm/TransferStrings.h"
#include "platform/Prompt.h"
#include "tools/fakeplc/FakePlc.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;
using fakeplc::Area;
using fakeplc::Fault;
using fakeplc::FakePlc;

namespace {

// Plays the main frame that the dialog asks about the controller. Tests set the kind, model, run
// state and the preset answers as plain fields before OnTransfer, and calls that would show
// something are just recorded. The exception is LoadAndCheckProgram, which runs the real ladder
// loader on the bytes it is given.
class FakeFrame final : public ITransferFrame {
public:
    std::shared_ptr<CPlcPort> port;
    int kind = 0, model = 0, runState = 0;
    bool rioOk = true;
    // Status ids in the order the dialog set them. Some tests compare the whole list and not just
    // its last entry, so a loop over cases has to clear it between two cases.
    std::vector<std::uint32_t> status;
    int commErrors = 0;
    std::string linkName, eioName;

    std::shared_ptr<CPlcPort> GetPlcPort() override { return port; }
    int GetPlcKind() const override { return kind; }
    int GetPlcModel() const override { return model; }
    int GetPlcRunState() const override { return runState; }
    void SetStatusText(std::uint32_t id) override { status.push_back(id); }
    // The answer is preset and the table bytes are ignored, so a test gets a refusal by setting
    // rioOk to false, not by building a special table.
    bool IsRioTableForPlc(std::span<const std::uint8_t>) override { return rioOk; }
    void ShowCommError() override { ++commErrors; }
    void SetLinkTableFileName(const std::string& p) override { linkName = p; }
    void SetExtendedIOFileName(const std::string& p) override { eioName = p; }
    platform::TargetId MainWindow() const override { return 0; }
    bool IsTransAEnabled() const override { return transA; }
    // With false a register write leaves out the bytes 0x31E0 to 0x31FF and goes out in two
    // segments; with true the same range goes out as one.
    bool transA = false;
    // Loads the .ksq bytes into a program that lives for this call alone and hands back just the
    // load code and the check code.
    ProgramCheck LoadAndCheckProgram(std::span<const std::uint8_t> image, std::uint32_t limitWords) override
    {
        // Counted before the load, so an image that fails to load counts too. The program write
        // test relies on this to show that one transfer checks its file once.
        ++programChecks;
        ladder::CLadderProgram program;
        ladder::CProgramImage img;
        img.Attach(&program);
        ProgramCheck r{img.LoadFromMemory(image), 0};
        // An image is checked only after it loaded with code 1. With any other load code check
        // keeps its initial 0, so a check of 0 means nothing until load has been looked at.
        if (r.load == 1)
            r.check = img.CheckProgram(limitWords);
        return r;
    }
    int programChecks = 0;
};

// Plays the dialog's window and its progress window without showing either. Progress calls become
// text lines in log, the end code lands in ended, and the two hooks let a test act at an exact
// moment of the transfer, such as a Cancel at a given block.
class FakeWindow final : public ITransferWindow {
public:
    // Not owned. TransferLink::Dialog() points it at the newest dialog, and CloseProgress needs it
    // to know where to post its message.
    CDlgTransfer* dlg = nullptr;
    // Lives as long as the window, so it carries over from one dialog to the next just as log
    // does. A test that looks at the first line of a second transfer resets both.
    ProgressStepLine lines;
    std::vector<std::string> log;
    // Empty until StartProgress is called, which keeps a transfer that showed no progress apart
    // from one with a range of 0.
    std::optional<int> range;
    bool progressOpen = false;
    std::optional<int> ended;
    std::vector<int> pauses;
    std::vector<RangeEdit> focus;

    void StartProgressWindow(const std::string&, const std::string&, const std::string& file) override
    {
        progressOpen = true;
        fileText = file;
    }
    std::string fileText; // the file the progress window names
    void StartProgress(int r) override { range = r; }
    // The line is logged before the hook runs, so a hook that sets the stop flag finds the current
    // block already in log.
    void SetProgress(int kind, std::uint32_t pos, std::uint32_t total, std::uint32_t extra) override
    {
        log.push_back(lines.SetProgress(kind, pos, total, extra).Line());
        if (onProgress)
            onProgress(kind, pos);
    }
    std::function<void(int kind, std::uint32_t pos)> onProgress;
    // The closing is reported through the message queue, not by a direct call. The dialog
    // therefore gets kMsgProgressClosed only when the dispatcher is next pumped, after it has
    // returned from this call.
    void CloseProgress() override
    {
        progressOpen = false;
        platform::PostMessage(dlg->Id(), kMsgProgressClosed, 0, 0);
    }
    // Records the code and leaves the dialog object alive, so a test can still read its images
    // afterwards. Run() waits for this value.
    void EndDialog(int code) override { ended = code; }
    // Does not wait: it notes the length asked for, runs the hook and then calls the continuation
    // before it returns. The hook has to come first, because a Cancel in the pause must be in
    // place when the dialog goes on to finish.
    void AfterPause(int ms, std::function<void()> then) override
    {
        pauses.push_back(ms);
        if (onPause)
            onPause();
        then();
    }
    std::function<void()> onPause; // during the pause before the window closes
    void FocusEdit(RangeEdit e) override { focus.push_back(e); }
    // Counts only the calls that switch the controls on. A test compares the count with the value
    // it took before OnTransfer to see that the dialog is ready for the user again.
    void EnableControls(bool on) override { enables += on ? 1 : 0; }
    int enables = 0; // the controls given back to the user, so far
};

// Joins a dialog to a simulated controller over a local TCP connection and gives each test its own
// directory. The usual order is Connect, then memory and files, then Dialog with its settings,
// then Run, and last a look at the trace, the memory and the files.
class TransferLink : public CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        // The process id and the test name together make the path, so tests that run at the same
        // time in several processes do not share files.
        dir_ = std::filesystem::path(KORVELD_TEST_OUT) / ("transfer-" + std::to_string(::getpid()) + "-" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        // The dialog goes first, while the frame, the window and the controller it works with are
        // still there. The directory goes last, when nothing is left that could write into it.
        dlg_.reset();
        plc_.Stop();
        CommFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // Returns void because the ASSERT macros leave the function they stand in with a plain return.
    // Test bodies call it before Dialog(), since the port it makes is the one the frame hands to
    // the dialog.
    void Connect()
    {
        // The controller reports the TCP port it listens on, with 0 for a failed start. That port
        // must be in the shared state before the port object connects.
        std::uint16_t p = plc_.StartTcp();
        ASSERT_NE(p, 0) << plc_.LastError();
        State().SetRemote("127.0.0.1", p);
        frame_.port = std::make_shared<CPlcPort>("TCPIP");
        // A reply time-out only a hung exchange reaches.
        frame_.port->SetTimeoutConstant(testsupport::kHangGuardMs);
        ASSERT_EQ(frame_.port->Connect(window_.Id()), 1);
        // A return of 1 from Connect is not yet a connection. The outcome comes as a message to
        // window_, and the fixture goes on only when that message reports 1.
        ASSERT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    }

    // Builds the next dialog and destroys the one before it, so a reference from an earlier call
    // is dead after this one. The recorded results in win_ stay as they are: a test with several
    // transfers resets ended itself.
    CDlgTransfer& Dialog()
    {
        dlg_ = std::make_unique<CDlgTransfer>(frame_, win_);
        win_.dlg = dlg_.get();
        return *dlg_;
    }

    // OK, then the replies until the dialog ends; its end code.
    int Run()
    {
        // Starts the trace afresh, so that the frame lists and the first frame a test looks at
        // belong to this transfer alone and not to an earlier one.
        plc_.ClearTrace();
        dlg_->OnTransfer();
        // The wait is over as soon as ended has a value. A code left from an earlier transfer
        // would end it at once, before the new replies are handled, so win_.ended must be reset
        // between two runs.
        EXPECT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return win_.ended.has_value(); }));
        // The -1 stands for a dialog that had not ended when the pumping gave up, so that the
        // comparison in the test fails too.
        return win_.ended.value_or(-1);
    }

    std::string File(const std::string& name) { return (dir_ / name).string(); }
    static void Save(const std::string& path, const Bytes& b)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and complete before a dialog opens it. An existing file of that name is
        // replaced.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                    static_cast<std::streamsize>(b.size()));
    }
    // A file that is missing gives an empty result, not an error. Tests therefore check the size,
    // or compare the whole content, before they index into it.
    static Bytes Load(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // The request frames of one command: {address, data length} for writes and reads.
    std::vector<std::pair<std::uint16_t, std::size_t>> Frames(std::uint8_t command)
    {
        std::vector<std::pair<std::uint16_t, std::size_t>> out;
        for (const auto& t : plc_.Trace()) {
            // The test for an empty frame has to come first, because the command is read from byte
            // 0.
            if (t.frame.empty() || t.frame[0] != command)
                continue;
            // Data starts at byte 3, after the command and two more bytes, and the address comes
            // first in it, high byte first: 0x31 0x80 is 0x3180.
            std::uint16_t a = static_cast<std::uint16_t>((t.frame[3] << 8) | t.frame[4]);
            // A read (0x01) names its length in bytes 5 and 6. A write has no such field here, so
            // its length is what remains of the frame: 134 bytes less 3 in front and 3 for address
            // and area leave 128.
            std::size_t n = command == 0x01 ? static_cast<std::size_t>((t.frame[5] << 8) | t.frame[6])
                                            : t.frame.size() - 3 - 3; // address and area around the data
            out.emplace_back(a, n);
        }
        return out;
    }

    FakePlc plc_;
    FakeFrame frame_;
    FakeWindow win_;
    // Declared after frame_ and win_, so it is destroyed before the two objects it was built on
    // even if TearDown has not reset it.
    std::unique_ptr<CDlgTransfer> dlg_;
    std::filesystem::path dir_;
    platform::ScopedScriptedPrompt prompt_;
};

// Test data in which each byte is odd, so it can be told from the fills 0, 0xAA and 0xEE used for
// memory that must stay untouched. Neighbouring bytes differ, so a missing byte swap shows: seed 5
// gives 5, 19, 31.
Bytes Pattern(std::size_t n, int seed)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 13 + seed) | 1); // never 0
    return b;
}

// On kind 0 the register area ends at 0x3500, but the file keeps its full 0x7000 bytes. The
// controller is filled over the whole length, so the test sees both where the reading stops and
// what the rest of the file gets.
TEST_F(TransferLink, Kind0RegisterReadWritesWholeFileWithZerosFrom3500)
{
    Connect();
    Bytes reg = Pattern(0x7000, 5);
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0, reg));
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("r.kdt"));
    EXPECT_EQ(Run(), kFinishDone);
    Bytes file = Load(File("r.kdt"));
    ASSERT_EQ(file.size(), 28672u);
    // Words high byte first in the controller, low byte first in the file.
    for (std::size_t i = 0; i < 0x3500; ++i)
        ASSERT_EQ(file[i], reg[i ^ 1]) << i;
    // The controller has non-zero bytes at these addresses too, so zeros here show that the upper
    // part was never taken over.
    for (std::size_t i = 0x3500; i < file.size(); ++i)
        ASSERT_EQ(file[i], 0) << i;
    // 0x3500 bytes are 13568, which is 106 blocks of 128. The range is the index of the last
    // block, 105, while the number of frames is 106.
    EXPECT_EQ(win_.range, 105);
    EXPECT_EQ(Frames(0x01).size(), 106u);
    EXPECT_EQ(win_.log.front(), "D register : 128/4096Byte");
    EXPECT_EQ(win_.log[32], "P register : 128/2048Byte");
    EXPECT_EQ(win_.pauses, (std::vector<int>{500}));
    EXPECT_FALSE(win_.progressOpen);
}

// Kind 7 reads all 0x7000 bytes, 224 blocks of 128. Verify mode keeps them in the dialog's image
// for CompareRegisterBlocks, so the transfer is given no file name at all.
TEST_F(TransferLink, Kind7RegisterVerifyReadsAllAndShowsBlocks)
{
    Connect();
    frame_.kind = 7;
    Bytes reg = Pattern(0x7000, 9);
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0, reg));
    auto& d = Dialog();
    d.SetRegisterVerifyMode();
    ASSERT_EQ(Run(), kFinishDone);
    EXPECT_EQ(Frames(0x01).size(), 224u);
    auto image = d.GetRegisterImage();
    // The .kdt a user kept, with one word of M changed and one byte of D.
    Bytes file(0x7000);
    // The exclusive or with 1 swaps the two bytes of each word: file byte 0 comes from reg[1] and
    // file byte 1 from reg[0]. The image stays in the controller's order, so the comparison itself
    // has to allow for the swap.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = reg[i ^ 1];
    file[0x4001] ^= 0x40;
    file[0x0005] ^= 0x01;
    auto r = CompareRegisterBlocks(file, image, 7);
    // Byte 5 belongs to the first result and byte 0x4001 to result 57. The results beside them
    // must stay OK, which shows that a difference is charged to its own block and to no other.
    EXPECT_EQ(r[0], "NG");
    EXPECT_EQ(r[1], "OK");
    EXPECT_EQ(r[56], "OK");
    EXPECT_EQ(r[57], "NG");
    EXPECT_EQ(r[107], "OK");
    // No file is written in verify mode.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// The range D000 to E77W covers 0x0000 to 0x34FF with a hole of 32 bytes at 0x31E0. The controller
// starts out full of 0xAA, so a byte written into the hole or past the end is seen at once.
TEST_F(TransferLink, RegisterWriteLeavesOutTheARegisters)
{
    Connect();
    Bytes before(0x7000, 0xAA);
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0, before));
    Bytes file = Pattern(0x7000, 3);
    Save(File("w.kdt"), file);
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    d.SetRangeTexts("D000", "E77W");
    ASSERT_EQ(Run(), kFinishDone);
    Bytes mem = plc_.ReadArea(Area::Register, 0, 0x7000);
    for (std::size_t i = 0; i < 0x7000; ++i) {
        // The two segments that are sent. Outside them the old 0xAA must survive, and it cannot be
        // mistaken for file data, which is always odd.
        bool written = i < 0x31E0 || (i >= 0x3200 && i < 0x3500);
        ASSERT_EQ(mem[i], written ? file[i ^ 1] : 0xAA) << std::hex << i;
    }
    auto writes = Frames(0x05);
    ASSERT_EQ(writes.size(), 106u);
    // Block 98 is the last full one before the hole. Block 99 starts at 0x3180 and is cut to 96
    // bytes to stop at 0x31E0, and block 100 starts again at 0x3200, behind the hole.
    EXPECT_EQ(writes[98], (std::pair<std::uint16_t, std::size_t>{0x3100, 128}));
    EXPECT_EQ(writes[99], (std::pair<std::uint16_t, std::size_t>{0x3180, 96}));
    EXPECT_EQ(writes[100], (std::pair<std::uint16_t, std::size_t>{0x3200, 128}));
    EXPECT_EQ(writes[105], (std::pair<std::uint16_t, std::size_t>{0x3480, 128}));
    EXPECT_EQ(win_.range, 104);
    // Not running: the status read, then straight to the writes.
    EXPECT_EQ(plc_.Trace().front().frame[0], 0x09);
}

// The counterpart of the test before: with transA set, block 99 keeps its 128 bytes and runs over
// 0x31E0. The number of frames is 106 in both cases, so the addresses and lengths have to be
// compared one by one.
TEST_F(TransferLink, RegisterWriteWithARegistersIsOneSegment)
{
    Connect();
    frame_.transA = true;
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0, Bytes(0x7000, 0xAA)));
    Bytes file = Pattern(0x7000, 3);
    Save(File("w.kdt"), file);
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    d.SetRangeTexts("D000", "E77W");
    ASSERT_EQ(Run(), kFinishDone);
    auto writes = Frames(0x05);
    ASSERT_EQ(writes.size(), 106u);
    for (std::size_t i = 0; i < writes.size(); ++i)
        ASSERT_EQ(writes[i], (std::pair<std::uint16_t, std::size_t>{static_cast<std::uint16_t>(i * 128), 128}));
    Bytes mem = plc_.ReadArea(Area::Register, 0x31E0, 0x20);
    EXPECT_EQ(mem[0], file[0x31E1]);
    // The first byte after E77W keeps its old value, so the end of the range is met exactly.
    EXPECT_EQ(plc_.ReadArea(Area::Register, 0x3500, 1)[0], 0xAA);
}

TEST_F(TransferLink, Kind3ProgramWithAForbiddenInstructionIsNotSent)
{
    Connect();
    frame_.kind = 3;
    // 5376 is 0x1500, the place in a .ksq where the program begins. Four words follow, low byte
    // first, and the last of them is the END word 0xFFFF.
    Bytes image(5376, 0);
    image.insert(image.end(), {0x10, 0x20, 'r', 0xFF, 0x00, 0x00, 0xFF, 0xFF});
    Save(File("p.ksq"), image);
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("p.ksq"));
    // Called directly and not through Run, which would wait for an end code. After this refusal
    // the dialog stays open, and the same dialog is used for the second file.
    d.OnTransfer();
    EXPECT_EQ(frame_.status, (std::vector<std::uint32_t>{kIdsTransferDataError}));
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{kIdsForbiddenInstructions}));
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("none.ksq"));
    d.OnTransfer();
    EXPECT_EQ(frame_.status.back(), kIdsCannotOpenFile);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsCannotOpenFile);
    // Whatever is still queued gets handled before the count of requests is taken, so a request
    // sent late would be seen too.
    Dispatcher().PumpAll();
    EXPECT_EQ(plc_.RequestCount(), 0u);
    EXPECT_FALSE(win_.ended);
}

// The file is shorter than the range and ends inside a word. Its bytes 11 22 33 are the words
// 0x2211 and 0x0033, which the controller gets high byte first as 22 11 00 33. The rest of the
// range, up to 0xFF, is sent as zeros.
TEST_F(TransferLink, ShortRegisterFileIsZeroFilled)
{
    Connect();
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0, Bytes(0x7000, 0xAA)));
    Save(File("s.kdt"), Bytes{0x11, 0x22, 0x33});
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("s.kdt"));
    // Register numbers are hexadecimal and count words: D000 to D07F is 128 words or 256 bytes, so
    // the first byte left alone is 0x100.
    d.SetRangeTexts("D000", "D07F");
    ASSERT_EQ(Run(), kFinishDone);
    Bytes mem = plc_.ReadArea(Area::Register, 0, 0x102);
    EXPECT_EQ(mem[0], 0x22);
    EXPECT_EQ(mem[1], 0x11);
    EXPECT_EQ(mem[2], 0x00);
    EXPECT_EQ(mem[3], 0x33);
    EXPECT_EQ(mem[4], 0x00);
    EXPECT_EQ(mem[0xFF], 0x00);
    EXPECT_EQ(mem[0x100], 0xAA);
}

TEST_F(TransferLink, RunningControllerIsStoppedOnlyWhenTheUserAgrees)
{
    Connect();
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    Save(File("w.kdt"), Pattern(0x7000, 1));
    {
        auto& d = Dialog();
        d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
        d.SetRangeTexts("D000", "D07F");
        // No ends the transfer with its own code before a write goes out. It is also the default
        // of the question, so a box closed without a choice does not stop the controller.
        prompt_->Answer(platform::kIdNo);
        EXPECT_EQ(Run(), kFinishNoStop);
        EXPECT_EQ(prompt_->ShownIds().back(), kIdsStopAndTranslate);
        EXPECT_EQ(prompt_->Shown().back().defaultResult, platform::kIdNo);
        EXPECT_TRUE(Frames(0x05).empty());
    }
    win_.ended.reset();
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    d.SetRangeTexts("D000", "D07F");
    prompt_->Answer(platform::kIdYes);
    EXPECT_EQ(Run(), kFinishDone);
    // Starts as true, so the check below can pass only if the model really reports a stopped
    // controller.
    bool running = true;
    plc_.WithModel([&](fakeplc::PlcModel& m) { running = m.IsRunning(); });
    EXPECT_FALSE(running);
    EXPECT_EQ(Frames(0x05).size(), 2u);

    // A driven transfer stops the controller without asking.
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    // Stays set for the rest of the test. The refused STOP below therefore meets no question
    // either and needs no prepared answer.
    State().automaticTransferState = 2;
    prompt_->Clear();
    win_.ended.reset();
    auto& e = Dialog();
    e.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    e.SetRangeTexts("D000", "D07F");
    EXPECT_EQ(Run(), kFinishDone);
    EXPECT_TRUE(prompt_->ShownIds().empty());

    // A refused STOP gives 6 and no write.
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    win_.ended.reset();
    auto& f = Dialog();
    f.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    f.SetRangeTexts("D000", "D07F");
    plc_.InjectFault(Fault::Refuse, 1, 1);
    EXPECT_EQ(Run(), kFinishStopRefused);
    EXPECT_TRUE(Frames(0x05).empty());
}

TEST_F(TransferLink, RefusedWriteAndFailedLinkGiveTheirCodes)
{
    Connect();
    Save(File("w.kdt"), Pattern(0x7000, 1));
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    d.SetRangeTexts("D000", "D17F");
    plc_.ClearTrace();
    d.OnTransfer();
    // The refusal is injected only once the first request has reached the controller, so that the
    // transfer is under way when it strikes. Run cannot be used for that, because it pumps until
    // the end.
    ASSERT_TRUE(plc_.WaitForRequests(1, testsupport::kHangGuard));
    plc_.InjectFault(Fault::Refuse, -1, 3);
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return win_.ended.has_value(); }));
    EXPECT_EQ(*win_.ended, kFinishWriteRefused);
    // The refusal was injected to last, so it has to be taken away before the next dialog, which
    // is to fail in a different way.
    plc_.ClearFaults();

    win_.ended.reset();
    auto& e = Dialog();
    e.SetTransferFile(kPlcToWin, kAreaNormal, File("r.kdt"));
    plc_.InjectFault(Fault::WrongEcho, 1);
    EXPECT_EQ(Run(), kFinishCommFailed);
    // A read that breaks off must leave nothing under the target name, since a partly filled file
    // would look like a good one to the user.
    EXPECT_FALSE(std::filesystem::exists(File("r.kdt")));
}

TEST_F(TransferLink, CancelAtABlockEndsWith4AndWritesNoFile)
{
    Connect();
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("c.kdt"));
    d.OnTransfer();
    // Ten lines put the Cancel well inside the transfer, with blocks done and many still to come.
    // A full read on kind 0 would log 106 lines, which is the bound checked at the end.
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return win_.log.size() >= 10; }));
    State().stopFlag = 1; // the progress window's Cancel
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return win_.ended.has_value(); }));
    EXPECT_EQ(*win_.ended, kFinishStopped);
    // The dialog has to clear the flag itself. It is shared state, and left at 1 it would stop the
    // next transfer too.
    EXPECT_EQ(State().stopFlag.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(File("c.kdt")));
    EXPECT_LT(win_.log.size(), 106u);
}

TEST_F(TransferLink, ACancelInTheClosingPauseEndsWithItsTransfer)
{
    Connect();
    // The last block is in and the file written; Cancel comes in the pause.
    win_.onPause = [] { State().stopFlag = 1; };
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("t.kdt"));
    // The work was complete when the Cancel came, so the transfer still counts as done and keeps
    // its file.
    EXPECT_EQ(Run(), kFinishDone);
    EXPECT_TRUE(std::filesystem::exists(File("t.kdt")));
    EXPECT_EQ(State().stopFlag.load(), 0);

    // The next transfer is not stopped at its first reply (the status read).
    win_.onPause = nullptr;
    win_.ended.reset();
    auto& again = Dialog();
    again.SetTransferFile(kWinToPlc, kAreaNormal, File("t.kdt"));
    again.SetRangeTexts("D000", "D07F");
    EXPECT_EQ(Run(), kFinishDone);
    // More than one request means that the transfer got beyond the status read, the very place
    // where a flag left over from before would have ended it.
    EXPECT_GT(plc_.RequestCount(), 1u);
}

// Banks 0 to 1 of the file go to banks 2 to 3 of the controller. A bank is 256 bytes, so file
// bytes 0x000 to 0x1FF land at 0x200 to 0x3FF in four blocks, and the 0xEE on both sides must
// survive.
TEST_F(TransferLink, FileRegisterBanksAndRead)
{
    Connect();
    ASSERT_TRUE(plc_.WriteArea(Area::FileRegister, 0, Bytes(0x10000, 0xEE)));
    Bytes file = Pattern(0x10000, 7);
    Save(File("f.kfr"), file);
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaFileRegister, File("f.kfr"));
    d.SetRangeTexts("0", "1", "2", "3");
    ASSERT_EQ(Run(), kFinishDone);
    auto writes = Frames(0x05);
    ASSERT_EQ(writes.size(), 4u);
    EXPECT_EQ(writes[0].first, 0x0200);
    EXPECT_EQ(writes[1].first, 0x0280);
    EXPECT_EQ(writes[2].first, 0x0300);
    EXPECT_EQ(writes[3].first, 0x0380);
    EXPECT_EQ(writes[3].second, 128u);
    Bytes mem = plc_.ReadArea(Area::FileRegister, 0, 0x500);
    for (std::size_t i = 0; i < 0x500; ++i)
        ASSERT_EQ(mem[i], i >= 0x200 && i < 0x400 ? file[(i - 0x200) ^ 1] : 0xEE) << std::hex << i;
    EXPECT_EQ(win_.log.back(), "File register data : 512/512Byte");

    // Read back: 512 blocks into a 65,536-byte file, words low byte first.
    win_.ended.reset();
    win_.log.clear();
    // The line builder is renewed together with log, so that the first line of the read starts
    // from a clean count.
    win_.lines = {};
    auto& r = Dialog();
    r.SetTransferFile(kPlcToWin, kAreaFileRegister, File("back.kfr"));
    ASSERT_EQ(Run(), kFinishDone);
    Bytes back = Load(File("back.kfr"));
    ASSERT_EQ(back.size(), 65536u);
    // The bytes were swapped on the way out and again on the way back, so they stand as in the
    // first file, but 0x200 further on because of the change of bank.
    EXPECT_EQ(back[0x200], file[0]);
    EXPECT_EQ(back[0x201], file[1]);
    EXPECT_EQ(back[0], 0xEE);
    EXPECT_EQ(win_.log.front(), "File register data : 128/65536Byte");
    EXPECT_EQ(Frames(0x01).size(), 512u);
}

// Bank 0 alone is sent, 256 bytes, of which the file has ten. An even number of equal bytes keeps
// the word swap out of the picture: zeros start at exactly byte 10.
TEST_F(TransferLink, ShortFileRegisterFileSendsZeros)
{
    Connect();
    ASSERT_TRUE(plc_.WriteArea(Area::FileRegister, 0, Bytes(0x10000, 0xEE)));
    Save(File("f.kfr"), Bytes(10, 0x77));
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaFileRegister, File("f.kfr"));
    d.SetRangeTexts("0", "0", "0", "0");
    ASSERT_EQ(Run(), kFinishDone);
    Bytes mem = plc_.ReadArea(Area::FileRegister, 0, 0x101);
    EXPECT_EQ(mem[9], 0x77);
    EXPECT_EQ(mem[10], 0x00);
    EXPECT_EQ(mem[0xFF], 0x00);
    EXPECT_EQ(mem[0x100], 0xEE);
}

// The area runs from 0x100 to the end the controller reports, here 0xA0 or 160 bytes, sent as
// blocks of 128 and 32. Frame addresses count from the start of the area, file offsets from 0, so
// area byte 0 is file byte 0x100.
TEST_F(TransferLink, UserFunctionsFrom0x100To0x1A0)
{
    Connect();
    Bytes area = Pattern(0xA0, 11);
    plc_.WithModel([&](fakeplc::PlcModel& m) { m.SetUserFunctionEnd(0x1A0); });
    ASSERT_TRUE(plc_.WriteArea(Area::UserFunction, 0, area));
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("u.kuf"));
    ASSERT_EQ(Run(), kFinishDone);
    auto reads = Frames(0x01);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0], (std::pair<std::uint16_t, std::size_t>{0, 128}));
    EXPECT_EQ(reads[1], (std::pair<std::uint16_t, std::size_t>{128, 32}));
    Bytes file = Load(File("u.kuf"));
    // The file has 0xFF up to offset 0x100 and then the area as it is. Unlike registers, user
    // functions are not swapped in either direction.
    Bytes want(256, 0xFF);
    want.insert(want.end(), area.begin(), area.end());
    EXPECT_EQ(file, want);
    EXPECT_EQ(win_.log.back(), " : 160/160Byte");

    // Sent back, the area reaches the controller unchanged.
    ASSERT_TRUE(plc_.WriteArea(Area::UserFunction, 0, Bytes(0xA0, 0)));
    win_.ended.reset();
    auto& w = Dialog();
    w.SetTransferFile(kWinToPlc, kAreaNormal, File("u.kuf"));
    ASSERT_EQ(Run(), kFinishDone);
    auto writes = Frames(0x05);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[1], (std::pair<std::uint16_t, std::size_t>{128, 32}));
    EXPECT_EQ(plc_.ReadArea(Area::UserFunction, 0, 0xA0), area);
}

// The end code is the same for both directions and does not say what was wrong, so the test looks
// at the message id as well.
TEST_F(TransferLink, UserFunctionRefusalsEndWith2)
{
    Connect();
    // No function: the information request gets an empty reply.
    plc_.WithModel([&](fakeplc::PlcModel& m) { m.SetUserFunctionEnd(0); });
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("u.kuf"));
    EXPECT_EQ(Run(), kFinishCancelled);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsNoUserFunction);
    EXPECT_FALSE(std::filesystem::exists(File("u.kuf")));

    // A file no larger than the area's offset cannot be sent.
    Save(File("small.kuf"), Bytes(0x80, 0xFF));
    win_.ended.reset();
    auto& w = Dialog();
    w.SetTransferFile(kWinToPlc, kAreaNormal, File("small.kuf"));
    EXPECT_EQ(Run(), kFinishCancelled);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsCannotSendUserFunction);
    EXPECT_TRUE(Frames(0x05).empty());
}

TEST_F(TransferLink, UserFunctionAreasBeyond16BitAddressesAreRefused)
{
    Connect();
    // 0x10001 bytes: the chunk address would wrap to 0 for the last byte.
    plc_.WithModel([&](fakeplc::PlcModel& m) { m.SetUserFunctionEnd(0x100 + 0x10001); });
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("big.kuf"));
    EXPECT_EQ(Run(), kFinishCancelled);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsNoUserFunction);
    EXPECT_TRUE(Frames(0x01).empty());
    // Has to be checked before the next step, which creates a file of this very name for the
    // write.
    EXPECT_FALSE(std::filesystem::exists(File("big.kuf")));

    Save(File("big.kuf"), Bytes(0x100 + 0x10001, 0x12));
    win_.ended.reset();
    auto& w = Dialog();
    w.SetTransferFile(kWinToPlc, kAreaNormal, File("big.kuf"));
    EXPECT_EQ(Run(), kFinishCancelled);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsCannotSendUserFunction);
    EXPECT_TRUE(Frames(0x05).empty());

    // A file larger than any user-function area is refused before the controller is asked.
    Save(File("huge.kuf"), Bytes(kMaxUserFunctionFile + 1, 0x12));
    win_.ended.reset();
    auto& h = Dialog();
    h.SetTransferFile(kWinToPlc, kAreaNormal, File("huge.kuf"));
    EXPECT_EQ(Run(), kFinishCancelled);
    // Request 0x41 must not be in the trace: the size of the file alone is enough to refuse it,
    // without asking the controller about its user functions.
    for (const auto& t : plc_.Trace())
        EXPECT_NE(t.frame[0], 0x41);
}

TEST_F(TransferLink, UserFunctionFileThatCannotBeCreatedEndsWith11)
{
    Connect();
    // A valid area of 32 bytes, so the target path, whose directories do not exist, is the sole
    // reason for the failure.
    plc_.WithModel([&](fakeplc::PlcModel& m) { m.SetUserFunctionEnd(0x120); });
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("no/such/dir/u.kuf"));
    EXPECT_EQ(Run(), kFinishFileError);
}

// The table is 256 bytes and is swapped word by word in the file. The test reads it, makes the
// file longer and sends it back, and the controller must end up with the table it started from.
TEST_F(TransferLink, RemoteIoReadAndWrite)
{
    Connect();
    Bytes table = Pattern(256, 2);
    plc_.WithModel([&](fakeplc::PlcModel& m) { std::copy(table.begin(), table.end(), m.RemoteIoTable().begin()); });
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("t.rio"));
    ASSERT_EQ(Run(), kFinishDone);
    Bytes file = Load(File("t.rio"));
    ASSERT_EQ(file.size(), 256u);
    EXPECT_EQ(file[0], table[1]);
    EXPECT_EQ(file[1], table[0]);
    EXPECT_EQ(win_.log.back(), "Remote io table : 256/256Byte");

    // A longer file sends its first 256 bytes; they reach the controller as read.
    file.resize(300, 0x99);
    Save(File("long.rio"), file);
    // Cleared first, so that the table found afterwards can only have come from the write.
    plc_.WithModel([&](fakeplc::PlcModel& m) { m.RemoteIoTable().fill(0); });
    win_.ended.reset();
    auto& w = Dialog();
    w.SetTransferFile(kWinToPlc, kAreaNormal, File("long.rio"));
    ASSERT_EQ(Run(), kFinishDone);
    Bytes now;
    plc_.WithModel([&](fakeplc::PlcModel& m) { now.assign(m.RemoteIoTable().begin(), m.RemoteIoTable().end()); });
    EXPECT_EQ(now, table);
}

// The frame rejects the table, so the dialog ends with the refusal code and not with the one for a
// user's Cancel, and the table command 0x23 never goes out.
TEST_F(TransferLink, RemoteIoTableForAnotherControllerIsARefusalNotAStop)
{
    Connect();
    Save(File("t.rio"), Bytes(256, 1));
    frame_.rioOk = false;
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("t.rio"));
    EXPECT_EQ(Run(), kFinishCancelled);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsRioNotForPlc);
    bool sent = false;
    for (const auto& t : plc_.Trace())
        sent = sent || t.frame[0] == 0x23;
    EXPECT_FALSE(sent);
}

// Print reads fill just the requested part of the image and leave it in the controller's order,
// with zeros elsewhere. The ends of a range are inclusive: 0x0F80 to 0x10FF is 0x180 bytes, or
// three blocks, counted under one label though they cross from D to P.
TEST_F(TransferLink, RegisterAndFileRegisterPrintReads)
{
    Connect();
    Bytes reg = Pattern(0x7000, 4);
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0, reg));
    auto& d = Dialog();
    d.SetRegisterPrintRange(0x0F80, 0x10FF, "DF80", "P07F");
    ASSERT_EQ(Run(), kFinishDone);
    auto image = d.GetRegisterImage();
    for (std::size_t i = 0; i < 0x7000; ++i)
        ASSERT_EQ(image[i], i >= 0x0F80 && i < 0x1100 ? reg[i] : 0) << i;
    EXPECT_EQ(win_.log, (std::vector<std::string>{"Print data : 128/384Byte", "Print data : 256/384Byte",
                                                  "Print data : 384/384Byte"}));
    EXPECT_TRUE(win_.pauses.empty());

    // A range that runs to the end of the image reads nothing past it.
    win_.ended.reset();
    auto& e = Dialog();
    // The end given lies beyond the image of 0x7000 bytes, so the read is cut: 0x7000 less 0x6FC0
    // leaves 64 bytes in one frame.
    e.SetRegisterPrintRange(0x6FC0, 0x7FFF, "UFC0", "?");
    ASSERT_EQ(Run(), kFinishDone);
    auto reads = Frames(0x01);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], (std::pair<std::uint16_t, std::size_t>{0x6FC0, 64}));

    Bytes fr = Pattern(0x10000, 8);
    ASSERT_TRUE(plc_.WriteArea(Area::FileRegister, 0, fr));
    win_.ended.reset();
    auto& f = Dialog();
    // Banks 254 and 255 start at 0xFE00 and take 512 bytes, which is four blocks. The byte just
    // below must still be 0, a value the controller's pattern does not contain.
    f.SetFileRegisterPrintRange("254", "255");
    ASSERT_EQ(Run(), kFinishDone);
    EXPECT_EQ(Frames(0x01).size(), 4u);
    auto fimg = f.GetFileRegisterImage();
    EXPECT_EQ(fimg[0xFDFF], 0);
    EXPECT_EQ(fimg[0xFE00], fr[0xFE00]);
    EXPECT_EQ(fimg[0xFFFF], fr[0xFFFF]);
}

TEST_F(TransferLink, MemoryCardReplies)
{
    Connect();
    // One reply of the card and what the user is to see. The same reply byte can mean different
    // things by model and direction, so the three are listed together.
    struct Case {
        int model;
        bool load;
        int byte; // -1: the controller's own answer
        bool ends;
        std::uint32_t status;  // 0: none
        std::uint32_t message; // 0: none
    };
    const Case cases[] = {
        {0, false, 0, true, kIdsTransferFinished, kIdsCardCountUp},
        {0, true, 0, true, kIdsTransferFinished, kIdsTransferredFile},
        {0, false, 1, false, kIdsTransferError, kIdsCannotRecognizeCard},
        {0, true, 5, false, kIdsTransferError, kIdsCannotRecognizeCard},
        {12, false, 0, true, kIdsTransferFinished, kIdsCardWriteProgram},
        {12, true, 0, true, kIdsTransferFinished, kIdsCardReadProgram},
        {12, false, 1, false, kIdsTransferError, kIdsCardAccessDenied},
        {12, true, 1, false, kIdsTransferError, kIdsCardAccessDenied},
        {12, false, 2, false, 0, 0},
        {12, true, 2, false, kIdsTransferError, kIdsRetryAfterStop},
        {12, true, 3, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.model) + (c.load ? " load " : " save ") + std::to_string(c.byte));
        frame_.model = c.model;
        frame_.status.clear();
        prompt_->Clear();
        win_.ended.reset();
        auto& d = Dialog();
        d.SetArea(kAreaMemoryCard);
        d.SetCardDirection(c.load ? 0 : 1);
        d.SetCardType(1);
        // Only a positive byte replaces the reply. With 0 the simulated controller answers for
        // itself.
        if (c.byte > 0)
            plc_.InjectFault(Fault::Refuse, 1, static_cast<std::uint8_t>(c.byte));
        // Taken before the transfer starts, because the window lives across the cases and its
        // count keeps growing.
        const int enables = win_.enables;
        d.OnTransfer();
        // The card's answer ends the dialog or gives the controls back.
        ASSERT_TRUE(testsupport::PumpQueueUntil(
            Dispatcher(), [&] { return win_.ended.has_value() || win_.enables > enables; }, "the card's answer"));
        EXPECT_FALSE(d.IsRunning());
        plc_.ClearFaults();
        EXPECT_EQ(win_.ended.has_value(), c.ends);
        // A finished card transfer also ends the dialog with kFinishCancelled. Success therefore
        // shows only in the status and the message, which are compared below.
        if (c.ends) {
            EXPECT_EQ(*win_.ended, kFinishCancelled);
        }
        EXPECT_EQ(frame_.status, c.status ? std::vector<std::uint32_t>{c.status} : std::vector<std::uint32_t>{});
        EXPECT_EQ(prompt_->ShownIds(), c.message ? std::vector<std::uint32_t>{c.message} : std::vector<std::uint32_t>{});
    }
    // Read before the failed exchange that follows, so its save command is not among the counted
    // ones. The table has six loads and five saves.
    int loads = 0, saves = 0;
    plc_.WithModel([&](fakeplc::PlcModel& m) {
        loads = m.MemoryCardLoads();
        saves = m.MemoryCardSaves();
    });
    // A failed exchange ends the dialog and shows the communication error box.
    win_.ended.reset();
    auto& d = Dialog();
    d.SetArea(kAreaMemoryCard);
    d.SetCardDirection(1);
    plc_.InjectFault(Fault::WrongEcho, 1);
    d.OnTransfer();
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return win_.ended.has_value(); }));
    EXPECT_EQ(*win_.ended, kFinishCancelled);
    EXPECT_EQ(frame_.commErrors, 1);

    // One command per case, refused or not.
    EXPECT_EQ(loads, 6);
    EXPECT_EQ(saves, 5);
}

// The dialog goes by the run state the frame already knows. It asks the user to stop the
// controller without sending a request, and it stays open for another try.
TEST_F(TransferLink, MemoryCardLoadOnARunningModel12AsksForStop)
{
    Connect();
    frame_.model = 12;
    frame_.runState = 1;
    auto& d = Dialog();
    d.SetArea(kAreaMemoryCard);
    d.SetCardDirection(0);
    d.OnTransfer();
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{kIdsPleaseStopPlc}));
    EXPECT_EQ(plc_.RequestCount(), 0u);
    EXPECT_FALSE(win_.ended);
}

// Three input mistakes are made in one dialog, which must survive each of them. The messages come
// in the order of the attempts, while the list of focused fields is one shorter, as the missing
// file name moves no focus.
TEST_F(TransferLink, ChecksStopBeforeAnyRequest)
{
    Connect();
    Save(File("w.kdt"), Bytes(100, 1));
    Save(File("f.kfr"), Bytes(100, 1));
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    d.SetRangeTexts("D000", "UF7F"); // kind 0
    d.OnTransfer();
    d.SetTransferFile(kWinToPlc, kAreaFileRegister, File("f.kfr"));
    // Two source banks, 0 to 1, are set against three destination banks, 2 to 4.
    d.SetRangeTexts("0", "1", "2", "4");
    d.OnTransfer();
    d.SetTransferFile(kWinToPlc, kAreaNormal, "");
    d.OnTransfer();
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{kIdsIllegalAddress, kIdsIllegalBank, kIdsInputFileName}));
    EXPECT_EQ(win_.focus, (std::vector<RangeEdit>{kEditTo, kEditDestFrom}));
    EXPECT_EQ(plc_.RequestCount(), 0u);
    EXPECT_FALSE(win_.ended);

    // Without a connection: the message, and the dialog stays.
    frame_.port->Disconnect();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("r.kdt"));
    d.OnTransfer();
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsNotConnected);
    EXPECT_FALSE(win_.ended);

    // A missing .kdt while the range is checked ends the dialog with 11.
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("missing.kdt"));
    d.OnTransfer();
    // The port is still disconnected here, so this also shows that the missing file is found
    // before the connection is looked at.
    EXPECT_EQ(win_.ended, kFinishFileError);
}

// A picked file that the controller kind cannot take leaves the path empty. A .klk file is not
// transferred here at all: its name goes to the frame and the dialog closes, but only where the
// kind has the link function, which kind 3 lacks and kind 0 has.
TEST_F(TransferLink, HandOversAndPickedFiles)
{
    Connect();
    frame_.kind = 3;
    auto& d = Dialog();
    d.SetArea(kAreaExtend);
    EXPECT_FALSE(d.ChooseFile(File("x.kfr")));
    EXPECT_TRUE(d.Path().empty());
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsCannotTransferFile);
    d.SetArea(kAreaNormal);
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("x.klk"));
    d.OnTransfer();
    EXPECT_EQ(frame_.status.back(), kIdsTransferError);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsNoLinkFunction);
    EXPECT_FALSE(win_.ended);
    frame_.kind = 0;
    d.OnTransfer();
    EXPECT_EQ(frame_.linkName, File("x.klk"));
    EXPECT_EQ(win_.ended, kFinishCancelled);
}

} // namespace

// ---- The program leg ---------------------------------------------------------

// What the controller holds for the program tests, each in the controller's
// own order (words high byte first).
struct ControllerProgram {
    // LoadController puts these at register address 0x1800, at system address 0, into information
    // block 1 and at the start of the program memory.
    Bytes setValues, systemRam, info, program;
};

// TNO K5, 61 circuits X001 --( Y010+i ), TEN K5, END: 129 words, 258 bytes,
// so the size word is 0x0100. Y words 1-4 are marked as outputs in the XY
// marks, which the file takes from information block 1.
ControllerProgram SmallProgram()
{
    ControllerProgram c;
    c.setValues = Pattern(2048, 3);
    c.systemRam = Pattern(0x940, 7);
    // The size word lies at 0x93E, high byte first, and is the byte count less 2: 258 bytes give
    // 256 or 0x0100.
    c.systemRam[0x93E] = 0x01;
    c.systemRam[0x93F] = 0x00;
    c.info = Bytes(128, 0xFF);
    c.info[0] = 0x00;
    // The 61 outputs run from 0xC010 to 0xC04C. With 16 to a word they touch the words 1 to 4, and
    // each of these needs its mark.
    c.info[1] = c.info[2] = c.info[3] = c.info[4] = 0x04;
    std::vector<std::uint16_t> words = {0xFF4B, 0x1005, 0x0005};
    for (std::uint16_t i = 0; i < 61; ++i)
        words.insert(words.end(), {0x8001, static_cast<std::uint16_t>(0xC010 + i)});
    words.insert(words.end(), {0xFF50, 0x1005, 0x0005, 0xFFFF});
    for (std::uint16_t w : words) {
        c.program.push_back(static_cast<std::uint8_t>(w >> 8));
        c.program.push_back(static_cast<std::uint8_t>(w));
    }
    return c;
}

// The .ksq a read of `c` must give, laid out by hand from the file layout.
Bytes GoldenKsq(const ControllerProgram& c, const std::string& title16)
{
    // The program starts at 0x1500, and whatever the steps below do not set stays 0. Their order
    // matters, because the title is laid over bytes that the system RAM loop has filled before.
    Bytes f(0x1500 + c.program.size(), 0);
    for (std::size_t i = 0; i < 2048; ++i)
        f[i] = c.setValues[i ^ 1]; // words low byte first
    for (std::size_t a = 0; a < 0x900; ++a) {
        // Only these two stretches are words and get swapped; the rest is copied byte by byte.
        // Each starts at an even address and ends at an odd one, so the swap never reaches
        // outside: 32 takes byte 33, and 1567 takes byte 1566.
        const bool word = (a >= 32 && a <= 1567) || (a >= 1824 && a <= 2095);
        f[0x800 + a] = c.systemRam[word ? a ^ 1 : a];
    }
    for (std::size_t i = 0; i < 16; ++i)
        f[0x810 + i] = static_cast<std::uint8_t>(title16[i]);
    // These 48 bytes are in the file twice: the loop above has already put them at 0x10B0.
    for (std::size_t j = 0; j < 48; ++j)
        f[0x1100 + j] = c.systemRam[0x8B0 + j]; // the tail, as read
    // The size word turned to low byte first. For the small program the file has 00 01 here.
    f[0x113E] = c.systemRam[0x93F];
    f[0x113F] = c.systemRam[0x93E];
    f[0x1144] = 0xFF;
    f[0x1145] = 0xFF;
    f[0x1146] = 0xB7;
    f[0x1147] = 0xC7;
    // The information block goes in unswapped. Its 128 bytes end at 0x11D0, where the task table
    // begins.
    std::copy(c.info.begin(), c.info.end(), f.begin() + 0x1150);
    std::fill(f.begin() + 0x11D0, f.begin() + 0x13D0, 0xFF);
    // One task start (0xFF4B) whose number word, two places on, is 5.
    f[0x11D0] = 0x05;
    f[0x11D1] = 0x00;
    // Needs an even number of program bytes, since the swap of the last one would otherwise read
    // past the end.
    for (std::size_t i = 0; i < c.program.size(); ++i)
        f[0x1500 + i] = c.program[i ^ 1];
    return f;
}

void LoadController(FakePlc& plc, const ControllerProgram& c)
{
    ASSERT_TRUE(plc.WriteArea(Area::Register, 0x1800, c.setValues));
    ASSERT_TRUE(plc.WriteArea(Area::System, 0, c.systemRam));
    plc.WithModel([&](fakeplc::PlcModel& m) {
        std::copy(c.info.begin(), c.info.end(), m.InfoBlock(1).begin());
        std::copy(c.program.begin(), c.program.end(), m.Program().begin());
    });
}

// The program frames (0x00 reads, 0x04 writes): {address, byte count}.
std::vector<std::pair<std::uint16_t, std::size_t>> ProgramFrames(const FakePlc& plc, std::uint8_t command)
{
    // Program frames carry an address but no area byte, so a write has 5 bytes in front of its
    // data, one fewer than the area writes that Frames counts: 133 bytes make 128.
    std::vector<std::pair<std::uint16_t, std::size_t>> out;
    for (const auto& t : plc.Trace()) {
        if (t.frame.size() < 5 || t.frame[0] != command)
            continue;
        const auto a = static_cast<std::uint16_t>((t.frame[3] << 8) | t.frame[4]);
        out.emplace_back(a, command == 0x00 ? static_cast<std::size_t>((t.frame[5] << 8) | t.frame[6])
                                            : t.frame.size() - 5);
    }
    return out;
}

// Each page select (0x36) as the number of program frames (`command`) sent
// before it times 256 plus the page selected.
std::vector<int> PageSelects(const FakePlc& plc, std::uint8_t command)
{
    // A select sent before the first program frame gives just its page number, so 0 means page 0
    // at the very start.
    std::vector<int> out;
    int frames = 0;
    for (const auto& t : plc.Trace()) {
        if (t.frame[0] == 0x36)
            out.push_back(frames * 256 + t.frame[3]);
        if (t.frame[0] == command)
            ++frames;
    }
    return out;
}

// The commands in the order sent, runs of one command counted once.
std::vector<std::uint8_t> CommandRuns(const FakePlc& plc)
{
    // Only neighbours are merged, so a command that comes back after another one is listed again.
    // That makes the result fit for checking the order of the phases.
    std::vector<std::uint8_t> out;
    for (const auto& t : plc.Trace())
        if (!t.frame.empty() && (out.empty() || out.back() != t.frame[0]))
            out.push_back(t.frame[0]);
    return out;
}

bool Sent(const FakePlc& plc, std::uint8_t command)
{
    for (const auto& t : plc.Trace())
        if (!t.frame.empty() && t.frame[0] == command)
            return true;
    return false;
}

TEST_F(TransferLink, Kind0ProgramReadGivesTheFileByteForByte)
{
    Connect();
    const auto c = SmallProgram();
    LoadController(plc_, c);
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("prog.ksq"));
    ASSERT_EQ(Run(), kFinishDone);

    const Bytes golden = GoldenKsq(c, "prog            ");
    const Bytes file = Load(File("prog.ksq"));
    ASSERT_EQ(file.size(), golden.size());
    for (std::size_t i = 0; i < file.size(); ++i)
        ASSERT_EQ(file[i], golden[i]) << "file offset 0x" << std::hex << i;
    // 258 bytes: blocks of 128, 128 and 2, and a progress range of 36 + 2.
    EXPECT_EQ(win_.range, 38);
    EXPECT_EQ(ProgramFrames(plc_, 0x00),
              (std::vector<std::pair<std::uint16_t, std::size_t>>{{0, 128}, {128, 128}, {256, 2}}));
    EXPECT_EQ(CommandRuns(plc_), (std::vector<std::uint8_t>{0x01, 0x08, 0x00}));
    EXPECT_EQ(win_.log[15], "Timer/counter set value : 2048/2048Byte");
    EXPECT_EQ(win_.log[34], "System RAM area : 2352/2352Byte");
    EXPECT_EQ(win_.log.back(), "Seq. program area : 258/258Byte");
    EXPECT_EQ(win_.pauses, (std::vector<int>{500}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1); // no temporary left
}

// The title a program read into a file carries is code-page text, as the
// controller shows it: the file's name converted, then cut to whole
// characters ('?' for one the page cannot hold). The progress window names
// the file by whole characters of its own. Sent back, the file gives the
// controller that title.
TEST_F(TransferLink, AProgramReadIntoAFileOfAnyNameCarriesItsCodePageTitle)
{
    Connect();
    const auto c = SmallProgram();
    LoadController(plc_, c);
    struct Case {
        // The shown name is text for the progress window, while title has the 16 bytes expected in
        // the file, padded with spaces.
        std::string name, shown, title;
    };
    const Case cases[] = {
        {"prog.ksq", "prog.ksq", "prog            "},
        {"制御盤.ksq", "制御盤.ksq", "\x90\xA7\x8C\xE4\x94\xD5          "},
        // 23 bytes in the page: 14 of them and "~1" short, the last four off.
        {"a制御盤制御盤制御盤.ksq", "a制御盤制御盤~1", "a\x90\xA7\x8C\xE4\x94\xD5\x90\xA7\x8C\xE4     "},
        {"zähler.ksq", "zähler.ksq", "z?hler          "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        win_.ended.reset();
        Dialog().SetTransferFile(kPlcToWin, kAreaNormal, File(k.name));
        ASSERT_EQ(Run(), kFinishDone);
        EXPECT_EQ(win_.fileText, k.shown);
        EXPECT_EQ(Load(File(k.name)), GoldenKsq(c, k.title));
    }

    // Wiped first, so that the title checked below must come from the file the loop wrote for the
    // third case.
    ASSERT_TRUE(plc_.WriteArea(Area::System, 0x10, Bytes(16, 0)));
    win_.ended.reset();
    Dialog().SetTransferFile(kWinToPlc, kAreaNormal, File(cases[2].name));
    ASSERT_EQ(Run(), kFinishDone);
    EXPECT_EQ(plc_.ReadArea(Area::System, 0x10, 16), Bytes(cases[2].title.begin(), cases[2].title.end()));
}

TEST_F(TransferLink, Kind0ProgramWriteFillsTheAreasTheWriteSends)
{
    Connect();
    const auto c = SmallProgram();
    // The controller before: marked bytes wherever the write must not reach.
    ASSERT_TRUE(plc_.WriteArea(Area::System, 0, Bytes(0x1000, 0xEE)));
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x1800, Bytes(2048, 0xEE)));
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.InfoBlock(1).fill(0x5A);
        std::fill(m.Program().begin(), m.Program().end(), 0x00);
    });
    Save(File("prog.ksq"), GoldenKsq(c, "prog            "));
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("prog.ksq"));
    ASSERT_EQ(Run(), kFinishDone);
    EXPECT_EQ(frame_.programChecks, 1);
    // The order protects the controller: the status read comes first, 0x0C goes before the first
    // write, and the commit 0x0D follows only when the last program block is in.
    EXPECT_EQ(CommandRuns(plc_), (std::vector<std::uint8_t>{0x09, 0x0C, 0x05, 0x04, 0x0D}));
    EXPECT_EQ(win_.range, 38);
    EXPECT_EQ(win_.log.back(), "Seq. program area : 258/258Byte");

    // Frames: set values, then system RAM from file 0x810 to 0x10, the 32-byte
    // tail from file 0x1110 to 0x910 and the size word. Nothing carries the
    // end mark at 0x1144, information block 1 or the task table.
    std::vector<std::pair<std::uint16_t, std::size_t>> writes;
    for (int i = 0; i < 16; ++i)
        writes.emplace_back(static_cast<std::uint16_t>(0x1800 + 128 * i), 128);
    // System RAM starts at 0x10, not at 0, and 18 blocks reach to 0x90F. The 32 bytes at 0x910 and
    // the size word at 0x93E follow, which leaves 0x930 to 0x93D untouched.
    for (int i = 0; i < 18; ++i)
        writes.emplace_back(static_cast<std::uint16_t>(0x10 + 128 * i), 128);
    writes.emplace_back(0x910, 32);
    writes.emplace_back(0x93E, 2);
    EXPECT_EQ(Frames(0x05), writes);
    EXPECT_EQ(ProgramFrames(plc_, 0x04),
              (std::vector<std::pair<std::uint16_t, std::size_t>>{{0, 128}, {128, 128}, {256, 2}}));

    EXPECT_EQ(plc_.ReadArea(Area::Register, 0x1800, 2048), c.setValues);
    const Bytes sys = plc_.ReadArea(Area::System, 0, 0x1000);
    for (std::size_t a = 0; a < 0x10; ++a)
        ASSERT_EQ(sys[a], 0xEE) << a; // never sent
    // The title and the letter marks at 0x620 are pre-swapped in the file
    // buffer: they arrive in file order.
    EXPECT_EQ(std::string(sys.begin() + 0x10, sys.begin() + 0x20), "prog            ");
    for (std::size_t a = 0x20; a < 0x830; ++a)
        ASSERT_EQ(sys[a], c.systemRam[a]) << std::hex << a;
    // File 0x1030-0x112F is kept as read but sent as words: it arrives
    // word-swapped, and 0x900-0x92F get the tail read from 0x8B0.
    for (std::size_t a = 0x830; a < 0x900; ++a)
        ASSERT_EQ(sys[a], c.systemRam[a ^ 1]) << std::hex << a;
    for (std::size_t j = 0; j < 0x30; ++j)
        ASSERT_EQ(sys[0x900 + j], c.systemRam[0x8B0 + (j ^ 1)]) << j;
    for (std::size_t a = 0x930; a < 0x93E; ++a)
        ASSERT_EQ(sys[a], 0xEE) << std::hex << a;
    EXPECT_EQ(sys[0x93E], 0x01);
    EXPECT_EQ(sys[0x93F], 0x00);
    EXPECT_EQ(sys[0x940], 0xEE);
    plc_.WithModel([&](fakeplc::PlcModel& m) {
        EXPECT_EQ(m.InfoBlock(1)[0], 0x5A);
        EXPECT_EQ(Bytes(m.Program().begin(), m.Program().begin() + 258), c.program);
        // This memory was set to 0 before the write, so 0xFF shows that the part behind the
        // program was cleared and not merely left alone.
        EXPECT_EQ(m.Program()[258], 0xFF); // the rest cleared
        EXPECT_EQ(m.CommitCount(), 1);
    });
}

TEST_F(TransferLink, Kind7ProgramOfTwoPagesSelectsPage1AfterBlock511)
{
    Connect();
    frame_.kind = 7;
    // A size word that counts words: 0xBFFF words and two bytes, 0x18000 bytes.
    const Bytes page0 = Pattern(0x10000, 11), page1 = Pattern(0x8000, 17);
    plc_.WithModel([&](fakeplc::PlcModel& m) {
        std::copy(page0.begin(), page0.end(), m.Program().begin());
        std::copy(page1.begin(), page1.end(), m.Program().begin() + 0x10000);
    });
    ASSERT_TRUE(plc_.WriteArea(Area::System, 0x93E, Bytes{0xBF, 0xFF}));
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("big.ksq"));
    ASSERT_EQ(Run(), kFinishDone);
    // 0x18000 bytes are 768 blocks, and the last of them has the index 767. The 36 steps for the
    // other areas are the same as in the small program.
    EXPECT_EQ(win_.range, 767 + 36);

    // Page 0 first, page 1 after the probe and blocks 0-511.
    EXPECT_EQ(PageSelects(plc_, 0x00), (std::vector<int>{0, 513 * 256 + 1}));
    const auto frames = ProgramFrames(plc_, 0x00);
    ASSERT_EQ(frames.size(), 1u + 768u);
    // The probe takes the first place in the list, so program block n is frame n + 1. Block 511
    // ends page 0 at address 0xFF80, and block 512 starts again at 0 on page 1.
    EXPECT_EQ(frames[0], (std::pair<std::uint16_t, std::size_t>{0xBFFE, 8})); // the end probe
    EXPECT_EQ(frames[512], (std::pair<std::uint16_t, std::size_t>{0xFF80, 128}));
    EXPECT_EQ(frames[513], (std::pair<std::uint16_t, std::size_t>{0, 128}));
    EXPECT_EQ(frames.back(), (std::pair<std::uint16_t, std::size_t>{0x7F80, 128}));
    const Bytes file = Load(File("big.ksq"));
    ASSERT_EQ(file.size(), 0x1500u + 0x18000u);
    for (std::size_t i = 0; i < 0x10000; ++i)
        ASSERT_EQ(file[0x1500 + i], page0[i ^ 1]) << i;
    // The second page has a pattern of its own that differs from the first in each byte, so
    // reading page 0 twice would be noticed.
    for (std::size_t i = 0; i < 0x8000; ++i)
        ASSERT_EQ(file[0x11500 + i], page1[i ^ 1]) << i;
}

TEST_F(TransferLink, CancelAtProgramBlock10EndsWith4AndWritesNoFile)
{
    Connect();
    ASSERT_TRUE(plc_.WriteArea(Area::System, 0x93E, Bytes{0x08, 0x00})); // 2050 bytes, 17 blocks
    // Kind 2 is the program step. Blocks 0 to 10 have been asked for when the flag is set, which
    // makes 11 frames, and no twelfth may follow.
    win_.onProgress = [](int kind, std::uint32_t pos) {
        if (kind == 2 && pos == 10)
            State().stopFlag = 1; // Cancel while block 10 is read
    };
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("c.ksq"));
    EXPECT_EQ(Run(), kFinishStopped);
    EXPECT_EQ(ProgramFrames(plc_, 0x00).size(), 11u);
    // An empty directory rules out a temporary file as well as the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 0);
}

TEST_F(TransferLink, ProgramReadBeyondOnePageOnKind0IsRefused)
{
    Connect();
    // 0xFFFF + 2 bytes: block 512 would read address 0 again.
    ASSERT_TRUE(plc_.WriteArea(Area::System, 0x93E, Bytes{0xFF, 0xFF}));
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("big.ksq"));
    // The read shares this code with refused writes, so the message id has to tell the reason. The
    // size word alone decides, before a program block is read.
    EXPECT_EQ(Run(), kFinishWriteRefused);
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{kIdsProgramTooLarge}));
    EXPECT_TRUE(ProgramFrames(plc_, 0x00).empty());
    EXPECT_FALSE(std::filesystem::exists(File("big.ksq")));
}

TEST_F(TransferLink, ProgramWriteFinishCodes)
{
    Connect();
    const auto c = SmallProgram();
    const Bytes good = GoldenKsq(c, "prog            ");
    Bytes cut = good; // no END: the image ends inside the program
    cut.resize(cut.size() - 2);
    // One word more than the 0x10000 program bytes that fit on a page.
    Bytes large(0x1500 + 0x10002, 0xFF);
    // One write: the controller's state, the user's answer, the file and the code it must end
    // with. The two command lists name what must and what must not be in the trace, without regard
    // to order.
    struct Case {
        const char* name;
        bool running;
        int answer; // 0: no question expected
        std::function<void(fakeplc::PlcModel&)> setup;
        const Bytes* file;
        int code;
        std::vector<std::uint8_t> sent, notSent;
    };
    // A single byte after the header, which is less than one program word.
    const Bytes shortFile(0x1500 + 1, 0);
    auto none = [](fakeplc::PlcModel&) {};
    // Yes changes the program during RUN with 0x28 and 0x29 around the write, No stops the
    // controller with 0x0B, and Cancel gives up. Faulty files are tried on a running controller
    // with no answer prepared: they must fail before the status read 0x09, and so before the
    // question.
    const Case cases[] = {
        {"RUN question Cancel", true, platform::kIdCancel, none, &good, kFinishNoStop, {0x09}, {0x0B, 0x28, 0x0C, 0x05, 0x04}},
        {"STOP refused", true, platform::kIdNo, [](fakeplc::PlcModel& m) { m.SetCommandRefusal(0x0B, 1); }, &good,
         kFinishStopRefused, {0x0B}, {0x0C, 0x05, 0x04}},
        {"file that fails its load", true, 0, none, &cut, kFinishBadProgram, {}, {0x09, 0x0B, 0x28, 0x0C}},
        {"file shorter than a program", true, 0, none, &shortFile, kFinishBadProgram, {}, {0x09, 0x0B, 0x0C}},
        {"over one page on kind 0", false, 0, none, &large, kFinishWriteRefused, {}, {0x09, 0x0C}},
        {"change during RUN", true, platform::kIdYes, none, &good, kFinishDone, {0x28, 0x0C, 0x04, 0x0D, 0x29}, {0x0B}},
        {"begin of the change refused", true, platform::kIdYes,
         [](fakeplc::PlcModel& m) { m.SetRunChangeAvailable(false); }, &good, kFinishRunChangeRefused, {0x28},
         {0x0B, 0x0C, 0x04}},
        {"end of the change refused", true, platform::kIdYes,
         [](fakeplc::PlcModel& m) { m.SetRunChangeEndRefused(true); }, &good, kFinishRunChange, {0x0D, 0x29}, {}},
        {"commit refused during the change", true, platform::kIdYes,
         [](fakeplc::PlcModel& m) { m.SetCommandRefusal(0x0D, 1); }, &good, kFinishRunChange, {0x28, 0x0D}, {0x29}},
        {"commit refused on a stopped controller", false, 0,
         [](fakeplc::PlcModel& m) { m.SetCommandRefusal(0x0D, 1); }, &good, kFinishWriteRefused, {0x0D}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The model lives through the whole loop, so each switch a case can change is put back
        // first. Only then does the case's own setup run, or the reset would undo it.
        plc_.WithModel([&](fakeplc::PlcModel& m) {
            m.SetCommandRefusal(0x0B, 0);
            m.SetCommandRefusal(0x0D, 0);
            m.SetRunChangeAvailable(true);
            m.SetRunChangeEndRefused(false);
            m.SetRunning(k.running);
            k.setup(m);
        });
        Save(File("w.ksq"), *k.file);
        prompt_->Clear();
        if (k.answer != 0)
            prompt_->Answer(k.answer);
        win_.ended.reset();
        auto& d = Dialog();
        d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.ksq"));
        EXPECT_EQ(Run(), k.code);
        for (std::uint8_t cmd : k.sent)
            EXPECT_TRUE(Sent(plc_, cmd)) << std::hex << int(cmd);
        for (std::uint8_t cmd : k.notSent)
            EXPECT_FALSE(Sent(plc_, cmd)) << std::hex << int(cmd);
        if (k.answer != 0) {
            // Stops the test here when no question was shown, since the next lines index the first
            // entry.
            ASSERT_FALSE(prompt_->Shown().empty());
            EXPECT_EQ(prompt_->Shown()[0].stringId, kIdsRunChangeQuestion);
            EXPECT_EQ(prompt_->Shown()[0].buttons, platform::PromptButtons::YesNoCancel);
            EXPECT_EQ(prompt_->Shown()[0].defaultResult, platform::kIdCancel);
        } else if (k.file == &large) {
            EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{kIdsProgramTooLarge}));
        } else {
            EXPECT_TRUE(prompt_->Shown().empty());
        }
        // The change during RUN is the one case that ends with this code, and the checks below
        // rely on it: they want a running controller. A successful write to a stopped one would
        // need its own branch.
        if (k.code == kFinishDone) {
            plc_.WithModel([&](fakeplc::PlcModel& m) {
                EXPECT_TRUE(m.IsRunning()); // a change during RUN never stops the controller
                EXPECT_FALSE(m.InRunChange());
                EXPECT_EQ(Bytes(m.Program().begin(), m.Program().begin() + 258), c.program);
            });
        }
    }
    // A reply with a tag no step knows.
    win_.ended.reset();
    auto& d = Dialog();
    // Given straight to the dialog, with no transfer started, so the tag alone must bring it to
    // its end code.
    d.OnPlcReply(0, 999);
    EXPECT_EQ(win_.ended, kFinishUnknownTag);
}

TEST_F(TransferLink, Kind2SelectsTheProgramAreaFirstAndARefusalGives8)
{
    Connect();
    frame_.kind = 2;
    const auto c = SmallProgram();
    LoadController(plc_, c);
    // Moves the program to area 1 and blanks area 0. A read that took the wrong area would then
    // give zeros instead of the expected file.
    plc_.WithModel([&](fakeplc::PlcModel& m) {
        std::copy(m.Program(0).begin(), m.Program(0).end(), m.Program(1).begin());
        std::fill(m.Program(0).begin(), m.Program(0).end(), 0x00);
    });
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaExtend, File("prog.ksq"));
    ASSERT_EQ(Run(), kFinishDone);
    // The select is command 0x2B, a length of 1 in two bytes, and the area number. In a read it is
    // the first frame of all, whereas a write sends it after the status read.
    EXPECT_EQ(plc_.Trace().front().frame, (Bytes{0x2B, 0x00, 0x01, 0x01}));
    EXPECT_EQ(Load(File("prog.ksq")), GoldenKsq(c, "prog            "));

    win_.ended.reset();
    auto& w = Dialog();
    w.SetTransferFile(kWinToPlc, kAreaNormal, File("prog.ksq"));
    ASSERT_EQ(Run(), kFinishDone);
    EXPECT_EQ(CommandRuns(plc_), (std::vector<std::uint8_t>{0x09, 0x2B, 0x0C, 0x05, 0x04, 0x0D}));
    EXPECT_EQ(plc_.Trace()[1].frame, (Bytes{0x2B, 0x00, 0x01, 0x00}));
    plc_.WithModel([&](fakeplc::PlcModel& m) {
        EXPECT_EQ(Bytes(m.Program(0).begin(), m.Program(0).begin() + 258), c.program);
    });

    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetCommandRefusal(0x2B, 1); });
    // Both directions must stop at the refused select: neither the 0x0C that opens a write nor a
    // read of the set values may follow, as they would meet the wrong area.
    for (TransferDirection dir : {kPlcToWin, kWinToPlc}) {
        win_.ended.reset();
        auto& r = Dialog();
        r.SetTransferFile(dir, kAreaExtend, File("prog.ksq"));
        EXPECT_EQ(Run(), kFinishAreaRefused) << dir;
        EXPECT_FALSE(Sent(plc_, 0x0C));
        EXPECT_FALSE(Sent(plc_, 0x01));
    }
}

TEST_F(TransferLink, Kind7ProgramWriteOfTwoPagesSwitchesToPage1AfterBlock511)
{
    Connect();
    frame_.kind = 7;
    // ----( INT K5 ), 24574 x X001 --( Y010 ), END: 49152 words, 0x18000 bytes.
    Bytes file(0x1500, 0);
    file[0x1150] = 0x00;
    file[0x1151] = 0x04;
    std::fill(file.begin() + 0x1152, file.begin() + 0x11D0, 0xFF);
    std::vector<std::uint16_t> words = {0xFF52, 0x1005, 0x0005};
    // Starts at 3 words and grows by 2, so it stops at exactly 49151 and leaves one word for END.
    while (words.size() < 49151)
        words.insert(words.end(), {0x8001, 0xC010});
    words.push_back(0xFFFF);
    for (std::uint16_t w : words) {
        file.push_back(static_cast<std::uint8_t>(w));
        file.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    // Beyond one page the size word is the word count less 1: 49152 words give 0xBFFF, stored low
    // byte first. Within one page it is the byte count less 2.
    file[0x113E] = 0xFF; // the size word counts words beyond one page
    file[0x113F] = 0xBF;
    ASSERT_EQ(file.size(), 0x1500u + 0x18000u);
    Save(File("big.ksq"), file);
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("big.ksq"));
    ASSERT_EQ(Run(), kFinishDone);
    EXPECT_EQ(win_.range, 767 + 36);

    // A write has no end probe, so page 1 is selected after 512 program frames, one fewer than in
    // the read of the same size.
    EXPECT_EQ(PageSelects(plc_, 0x04), (std::vector<int>{0, 512 * 256 + 1}));
    const auto frames = ProgramFrames(plc_, 0x04);
    ASSERT_EQ(frames.size(), 768u);
    EXPECT_EQ(frames[511], (std::pair<std::uint16_t, std::size_t>{0xFF80, 128}));
    EXPECT_EQ(frames[512], (std::pair<std::uint16_t, std::size_t>{0, 128}));
    plc_.WithModel([&](fakeplc::PlcModel& m) {
        EXPECT_EQ(m.ProgramPage(), 1);
        for (std::size_t i = 0; i < 0x18000; ++i)
            ASSERT_EQ(m.Program()[i], file[0x1500 + (i ^ 1)]) << i;
        // The first byte behind the program on page 1 must be cleared as well.
        EXPECT_EQ(m.Program()[0x18000], 0xFF);
    });
}
