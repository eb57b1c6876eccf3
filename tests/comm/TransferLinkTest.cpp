// The Transfer dialog's data chains against the simulated controller over
// TCP: what reaches the controller's memory, what lands in the files, the
// frames on the wire, the progress lines and the finish codes. Expected
// bytes are written out from the file and frame layouts by hand.
#include "LinkTestSupport.h"

#include "comm/CDlgTransfer.h"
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

class FakeFrame final : public ITransferFrame {
public:
    std::shared_ptr<CPlcPort> port;
    int kind = 0, model = 0, runState = 0;
    bool rioOk = true;
    std::vector<std::uint32_t> status;
    int commErrors = 0;
    std::string linkName, eioName;

    std::shared_ptr<CPlcPort> GetPlcPort() override { return port; }
    int GetPlcKind() const override { return kind; }
    int GetPlcModel() const override { return model; }
    int GetPlcRunState() const override { return runState; }
    void SetStatusText(std::uint32_t id) override { status.push_back(id); }
    bool IsRioTableForPlc(std::span<const std::uint8_t>) override { return rioOk; }
    void ShowCommError() override { ++commErrors; }
    void SetLinkTableFileName(const std::string& p) override { linkName = p; }
    void SetExtendedIOFileName(const std::string& p) override { eioName = p; }
    platform::TargetId MainWindow() const override { return 0; }
    bool IsTransAEnabled() const override { return transA; }
    bool transA = false;
};

class FakeWindow final : public ITransferWindow {
public:
    CDlgTransfer* dlg = nullptr;
    ProgressStepLine lines;
    std::vector<std::string> log;
    std::optional<int> range;
    bool progressOpen = false;
    std::optional<int> ended;
    std::vector<int> pauses;
    std::vector<RangeEdit> focus;

    void StartProgressWindow(const std::string&, const std::string&, const std::string&) override
    {
        progressOpen = true;
    }
    void StartProgress(int r) override { range = r; }
    void SetProgress(int kind, std::uint32_t pos, std::uint32_t total, std::uint32_t extra) override
    {
        log.push_back(lines.SetProgress(kind, pos, total, extra).line);
    }
    void CloseProgress() override
    {
        progressOpen = false;
        platform::PostMessage(dlg->Id(), kMsgProgressClosed, 0, 0);
    }
    void EndDialog(int code) override { ended = code; }
    void AfterPause(int ms, std::function<void()> then) override
    {
        pauses.push_back(ms);
        then();
    }
    void FocusEdit(RangeEdit e) override { focus.push_back(e); }
    void EnableControls(bool) override {}
};

class TransferLink : public CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        dir_ = std::filesystem::path(KORVELD_TEST_OUT) / ("transfer-" + std::to_string(::getpid()) + "-" +
                                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override
    {
        dlg_.reset();
        plc_.Stop();
        CommFixture::TearDown();
        std::filesystem::remove_all(dir_);
    }

    void Connect()
    {
        std::uint16_t p = plc_.StartTcp();
        ASSERT_NE(p, 0) << plc_.LastError();
        State().SetRemote("127.0.0.1", p);
        frame_.port = std::make_shared<CPlcPort>("TCPIP");
        frame_.port->SetTimeoutConstant(2000);
        ASSERT_EQ(frame_.port->Connect(window_.Id()), 1);
        ASSERT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    }

    CDlgTransfer& Dialog()
    {
        dlg_ = std::make_unique<CDlgTransfer>(frame_, win_);
        win_.dlg = dlg_.get();
        return *dlg_;
    }

    // OK, then the replies until the dialog ends; its end code.
    int Run()
    {
        plc_.ClearTrace();
        dlg_->OnTransfer();
        EXPECT_TRUE(Dispatcher().PumpUntil([&] { return win_.ended.has_value(); }, 60s));
        return win_.ended.value_or(-1);
    }

    std::string File(const std::string& name) { return (dir_ / name).string(); }
    static void Save(const std::string& path, const Bytes& b)
    {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                    static_cast<std::streamsize>(b.size()));
    }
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
            if (t.frame.empty() || t.frame[0] != command)
                continue;
            std::uint16_t a = static_cast<std::uint16_t>((t.frame[3] << 8) | t.frame[4]);
            std::size_t n = command == 0x01 ? static_cast<std::size_t>((t.frame[5] << 8) | t.frame[6])
                                            : t.frame.size() - 3 - 3; // address and area around the data
            out.emplace_back(a, n);
        }
        return out;
    }

    FakePlc plc_;
    FakeFrame frame_;
    FakeWindow win_;
    std::unique_ptr<CDlgTransfer> dlg_;
    std::filesystem::path dir_;
    platform::ScopedScriptedPrompt prompt_;
};

Bytes Pattern(std::size_t n, int seed)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>((i * 13 + seed) | 1); // never 0
    return b;
}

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
    for (std::size_t i = 0x3500; i < file.size(); ++i)
        ASSERT_EQ(file[i], 0) << i;
    EXPECT_EQ(win_.range, 105);
    EXPECT_EQ(Frames(0x01).size(), 106u);
    EXPECT_EQ(win_.log.front(), "D register : 128/4096Byte");
    EXPECT_EQ(win_.log[32], "P register : 128/2048Byte");
    EXPECT_EQ(win_.pauses, (std::vector<int>{500}));
    EXPECT_FALSE(win_.progressOpen);
}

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
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = reg[i ^ 1];
    file[0x4001] ^= 0x40;
    file[0x0005] ^= 0x01;
    auto r = CompareRegisterBlocks(file, image, 7);
    EXPECT_EQ(r[0], "NG");
    EXPECT_EQ(r[1], "OK");
    EXPECT_EQ(r[56], "OK");
    EXPECT_EQ(r[57], "NG");
    EXPECT_EQ(r[107], "OK");
    // No file is written in verify mode.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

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
        bool written = i < 0x31E0 || (i >= 0x3200 && i < 0x3500);
        ASSERT_EQ(mem[i], written ? file[i ^ 1] : 0xAA) << std::hex << i;
    }
    auto writes = Frames(0x05);
    ASSERT_EQ(writes.size(), 106u);
    EXPECT_EQ(writes[98], (std::pair<std::uint16_t, std::size_t>{0x3100, 128}));
    EXPECT_EQ(writes[99], (std::pair<std::uint16_t, std::size_t>{0x3180, 96}));
    EXPECT_EQ(writes[100], (std::pair<std::uint16_t, std::size_t>{0x3200, 128}));
    EXPECT_EQ(writes[105], (std::pair<std::uint16_t, std::size_t>{0x3480, 128}));
    EXPECT_EQ(win_.range, 104);
    // Not running: the status read, then straight to the writes.
    EXPECT_EQ(plc_.Trace().front().frame[0], 0x09);
}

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
    EXPECT_EQ(plc_.ReadArea(Area::Register, 0x3500, 1)[0], 0xAA);
}

TEST_F(TransferLink, Kind3ProgramWithAForbiddenInstructionIsNotSent)
{
    Connect();
    frame_.kind = 3;
    Bytes image(5376, 0);
    image.insert(image.end(), {0x10, 0x20, 'r', 0xFF, 0x00, 0x00, 0xFF, 0xFF});
    Save(File("p.ksq"), image);
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("p.ksq"));
    d.OnTransfer();
    EXPECT_EQ(frame_.status, (std::vector<std::uint32_t>{kIdsTransferDataError}));
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{kIdsForbiddenInstructions}));
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("none.ksq"));
    d.OnTransfer();
    EXPECT_EQ(frame_.status.back(), kIdsCannotOpenFile);
    EXPECT_EQ(prompt_->ShownIds().back(), kIdsCannotOpenFile);
    Dispatcher().PumpAll();
    EXPECT_EQ(plc_.RequestCount(), 0u);
    EXPECT_FALSE(win_.ended);
}

TEST_F(TransferLink, ShortRegisterFileIsZeroFilled)
{
    Connect();
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0, Bytes(0x7000, 0xAA)));
    Save(File("s.kdt"), Bytes{0x11, 0x22, 0x33});
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("s.kdt"));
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
        prompt_->Answer(platform::kIdNo);
        EXPECT_EQ(Run(), kFinishNoStop);
        EXPECT_EQ(prompt_->ShownIds().back(), kIdsStopAndTranslate);
        EXPECT_TRUE(Frames(0x05).empty());
    }
    win_.ended.reset();
    auto& d = Dialog();
    d.SetTransferFile(kWinToPlc, kAreaNormal, File("w.kdt"));
    d.SetRangeTexts("D000", "D07F");
    prompt_->Answer(platform::kIdYes);
    EXPECT_EQ(Run(), kFinishDone);
    bool running = true;
    plc_.WithModel([&](fakeplc::PlcModel& m) { running = m.IsRunning(); });
    EXPECT_FALSE(running);
    EXPECT_EQ(Frames(0x05).size(), 2u);

    // A driven transfer stops the controller without asking.
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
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
    ASSERT_TRUE(plc_.WaitForRequests(1, 10s));
    plc_.InjectFault(Fault::Refuse, -1, 3);
    ASSERT_TRUE(Dispatcher().PumpUntil([&] { return win_.ended.has_value(); }, 30s));
    EXPECT_EQ(*win_.ended, kFinishWriteRefused);
    plc_.ClearFaults();

    win_.ended.reset();
    auto& e = Dialog();
    e.SetTransferFile(kPlcToWin, kAreaNormal, File("r.kdt"));
    plc_.InjectFault(Fault::WrongEcho, 1);
    EXPECT_EQ(Run(), kFinishCommFailed);
    EXPECT_FALSE(std::filesystem::exists(File("r.kdt")));
}

TEST_F(TransferLink, CancelAtABlockEndsWith4AndWritesNoFile)
{
    Connect();
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("c.kdt"));
    d.OnTransfer();
    ASSERT_TRUE(Dispatcher().PumpUntil([&] { return win_.log.size() >= 10; }, 30s));
    State().stopFlag = 1; // the progress window's Cancel
    ASSERT_TRUE(Dispatcher().PumpUntil([&] { return win_.ended.has_value(); }, 30s));
    EXPECT_EQ(*win_.ended, kFinishStopped);
    EXPECT_EQ(State().stopFlag.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(File("c.kdt")));
    EXPECT_LT(win_.log.size(), 106u);
}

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
    win_.lines = {};
    auto& r = Dialog();
    r.SetTransferFile(kPlcToWin, kAreaFileRegister, File("back.kfr"));
    ASSERT_EQ(Run(), kFinishDone);
    Bytes back = Load(File("back.kfr"));
    ASSERT_EQ(back.size(), 65536u);
    EXPECT_EQ(back[0x200], file[0]);
    EXPECT_EQ(back[0x201], file[1]);
    EXPECT_EQ(back[0], 0xEE);
    EXPECT_EQ(win_.log.front(), "File register data : 128/65536Byte");
    EXPECT_EQ(Frames(0x01).size(), 512u);
}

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
    for (const auto& t : plc_.Trace())
        EXPECT_NE(t.frame[0], 0x41);
}

TEST_F(TransferLink, UserFunctionFileThatCannotBeCreatedEndsWith11)
{
    Connect();
    plc_.WithModel([&](fakeplc::PlcModel& m) { m.SetUserFunctionEnd(0x120); });
    auto& d = Dialog();
    d.SetTransferFile(kPlcToWin, kAreaNormal, File("no/such/dir/u.kuf"));
    EXPECT_EQ(Run(), kFinishFileError);
}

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
    plc_.WithModel([&](fakeplc::PlcModel& m) { m.RemoteIoTable().fill(0); });
    win_.ended.reset();
    auto& w = Dialog();
    w.SetTransferFile(kWinToPlc, kAreaNormal, File("long.rio"));
    ASSERT_EQ(Run(), kFinishDone);
    Bytes now;
    plc_.WithModel([&](fakeplc::PlcModel& m) { now.assign(m.RemoteIoTable().begin(), m.RemoteIoTable().end()); });
    EXPECT_EQ(now, table);
}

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
    e.SetRegisterPrintRange(0x6FC0, 0x7FFF, "UFC0", "?");
    ASSERT_EQ(Run(), kFinishDone);
    auto reads = Frames(0x01);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], (std::pair<std::uint16_t, std::size_t>{0x6FC0, 64}));

    Bytes fr = Pattern(0x10000, 8);
    ASSERT_TRUE(plc_.WriteArea(Area::FileRegister, 0, fr));
    win_.ended.reset();
    auto& f = Dialog();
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
        if (c.byte > 0)
            plc_.InjectFault(Fault::Refuse, 1, static_cast<std::uint8_t>(c.byte));
        d.OnTransfer();
        ASSERT_TRUE(Dispatcher().PumpUntil([&] { return !d.IsRunning(); }, 10s));
        plc_.ClearFaults();
        EXPECT_EQ(win_.ended.has_value(), c.ends);
        if (c.ends) {
            EXPECT_EQ(*win_.ended, kFinishCancelled);
        }
        EXPECT_EQ(frame_.status, c.status ? std::vector<std::uint32_t>{c.status} : std::vector<std::uint32_t>{});
        EXPECT_EQ(prompt_->ShownIds(), c.message ? std::vector<std::uint32_t>{c.message} : std::vector<std::uint32_t>{});
    }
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
    ASSERT_TRUE(Dispatcher().PumpUntil([&] { return win_.ended.has_value(); }, 10s));
    EXPECT_EQ(*win_.ended, kFinishCancelled);
    EXPECT_EQ(frame_.commErrors, 1);

    // One command per case, refused or not.
    EXPECT_EQ(loads, 6);
    EXPECT_EQ(saves, 5);
}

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
    EXPECT_EQ(win_.ended, kFinishFileError);
}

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
