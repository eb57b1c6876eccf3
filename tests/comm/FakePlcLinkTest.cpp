// The program's link protocols against the simulated controller: the serial
// line on a pty (the real termios path), TCP with and without the 12-byte
// header, the card window in a shared-memory file and the AT modem. Expected
// bytes are written out by hand from the frame layouts, never taken from
// either side's encoder.
#include "LinkTestSupport.h"
#include "ModemTestSupport.h"

#include "comm/CommStrings.h"
#include "platform/MemoryWindow.h"
#include "platform/Prompt.h"
#include "tools/fakeplc/FakePlc.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;
using fakeplc::Area;
using fakeplc::Fault;
using fakeplc::FakePlc;

namespace {

using Ms = std::chrono::milliseconds;

Bytes Data(const CPlcRequest& r)
{
    return Bytes(r.GetReplyData(), r.GetReplyData() + r.GetReplyLength());
}

class FakePlcLink : public CommFixture {
protected:
    void TearDown() override
    {
        plc_.Stop();
        CommFixture::TearDown();
        for (const auto& f : files_)
            std::filesystem::remove(f);
    }

    // COM1 on fakeplc's pty, paced at 115200 baud. The deadline tests pass
    // short deadlines of their own; for the others only a hung exchange
    // reaches the deadline.
    std::shared_ptr<CPlcPort> SerialPort(int constantMs = testsupport::kHangGuardMs)
    {
        fakeplc::PtyOptions o;
        o.baud = 115200;
        auto path = plc_.StartPty(o);
        EXPECT_TRUE(path) << plc_.LastError();
        Settings().WriteText("ComDevice1", path.value_or(""));
        auto port = std::make_shared<CPlcPort>("COM1");
        EXPECT_TRUE(port->SetBaudRate(115200));
        port->SetTimeoutConstant(constantMs);
        port->SetTimeoutMultiplier(1);
        EXPECT_EQ(port->Connect(window_.Id()), 1);
        EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
        return port;
    }

    std::shared_ptr<CPlcPort> TcpPort(fakeplc::TcpHeader header, int mode, int constantMs = testsupport::kHangGuardMs)
    {
        fakeplc::TcpOptions o;
        o.header = header;
        std::uint16_t p = plc_.StartTcp(o);
        EXPECT_NE(p, 0) << plc_.LastError();
        State().tcpHeaderMode = mode;
        State().SetRemote("127.0.0.1", p);
        auto port = std::make_shared<CPlcPort>("TCPIP");
        port->SetTimeoutConstant(constantMs);
        EXPECT_EQ(port->Connect(window_.Id()), 1);
        EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
        return port;
    }

    std::string WindowFile()
    {
        static std::atomic<int> n{0};
        std::string f = std::string(KORVELD_TEST_OUT) + "/fakeplc-isa-" + std::to_string(::getpid()) + "-" +
                        std::to_string(n++) + ".win";
        files_.push_back(f);
        return f;
    }

    // ISA<slot> at its card address, fakeplc serving the file its setting names.
    std::shared_ptr<CPlcPort> IsaPort(int slot, std::uint32_t address, int fileNumber)
    {
        std::string file = WindowFile();
        EXPECT_TRUE(plc_.StartIsa(file)) << plc_.LastError();
        Settings().WriteText("IsaWindowFile" + std::to_string(fileNumber), file);
        auto port = std::make_shared<CPlcPort>("ISA" + std::to_string(slot));
        port->SetCardAddress(address);
        return port;
    }

    // The status read, then a register write and its read back, then an odd
    // read and an odd write; the bytes on the wire as the controller saw them.
    void StatusWriteReadBack(const std::shared_ptr<CPlcPort>& port)
    {
        plc_.WithModel([](fakeplc::PlcModel& m) {
            m.SetErrorWord(0x1234);
            m.SetRunning(true);
        });
        Bytes status;
        plc_.WithModel([&](fakeplc::PlcModel& m) { status = m.StatusBytes(); });
        plc_.ClearTrace();

        std::shared_ptr<CPlcRequest> req;
        ASSERT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 3, &req), kResultDone);
        EXPECT_EQ(window_.Messages().back().lParam, 3);
        EXPECT_EQ(Data(*req), status);
        EXPECT_EQ(Data(*req)[0], 0x12);
        EXPECT_EQ(Data(*req)[1], 0x34);

        // Words low byte first in the caller's data, high byte first in the controller.
        std::uint8_t words[] = {0x34, 0x12, 0x78, 0x56};
        ASSERT_EQ(Exchange(port, [&](CPlcRequest& r) { r.WriteMemory(0x0101, words, 0); }, 4, &req), kResultDone);
        EXPECT_EQ(Data(*req), (Bytes{0x00}));
        EXPECT_EQ(plc_.ReadArea(Area::Register, 0x100, 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
        ASSERT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadMemory(0x0100, 4, 0); }, 5, &req), kResultDone);
        EXPECT_EQ(Data(*req), (Bytes{0x12, 0x34, 0x56, 0x78}));

        // An odd read asks for the masked count; the controller's two bytes are all the caller sees.
        ASSERT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadMemory(0x0101, 3, 0); }, 6, &req), kResultDone);
        EXPECT_EQ(Data(*req), (Bytes{0x12, 0x34}));

        // An odd write: the frame's length is n + 3 and the controller gets exactly n bytes.
        ASSERT_TRUE(plc_.WriteArea(Area::UserFunction, 0x20, Bytes{0x5A, 0x5A, 0x5A, 0x5A}));
        std::uint8_t odd[] = {0x01, 0x02, 0x03};
        ASSERT_EQ(Exchange(port, [&](CPlcRequest& r) { r.WriteMemory(0x0020, odd, 9); }, 7, &req), kResultDone);
        EXPECT_EQ(Data(*req), (Bytes{0x00}));
        EXPECT_EQ(plc_.ReadArea(Area::UserFunction, 0x20, 4), (Bytes{0x02, 0x01, 0x03, 0x5A}));

        auto trace = plc_.Trace();
        ASSERT_EQ(trace.size(), 5u);
        EXPECT_EQ(trace[0].frame, (Bytes{0x09, 0x00, 0x00}));
        EXPECT_EQ(trace[1].frame, (Bytes{0x05, 0x00, 0x07, 0x01, 0x00, 0x12, 0x34, 0x56, 0x78, 0x00}));
        EXPECT_EQ(trace[2].frame, (Bytes{0x01, 0x00, 0x05, 0x01, 0x00, 0x00, 0x04, 0x00}));
        EXPECT_EQ(trace[3].frame, (Bytes{0x01, 0x00, 0x05, 0x01, 0x00, 0x00, 0x02, 0x00}));
        EXPECT_EQ(trace[4].frame, (Bytes{0x05, 0x00, 0x06, 0x00, 0x20, 0x02, 0x01, 0x03, 0x09}));
    }

    // Starts a request without waiting; the result comes through the window.
    std::shared_ptr<CPlcRequest> StartStatus(const std::shared_ptr<CPlcPort>& port)
    {
        auto req = CPlcRequest::Create(port, window_.Id(), 1, counter_);
        req->ReadStatus();
        return req;
    }

    int Elapsed(const std::function<int()>& run, Ms& took)
    {
        auto t0 = std::chrono::steady_clock::now();
        int r = run();
        took = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - t0);
        return r;
    }

    int Status(const std::shared_ptr<CPlcPort>& port)
    {
        return Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); });
    }

    FakePlc plc_;
    std::shared_ptr<std::atomic<int>> counter_ = std::make_shared<std::atomic<int>>(0);
    std::vector<std::string> files_;
};

// --- serial line ---------------------------------------------------------

TEST_F(FakePlcLink, SerialStatusWriteAndReadBack)
{
    auto port = SerialPort();
    StatusWriteReadBack(port);
    EXPECT_EQ(plc_.EnqCount(), 5u);
    for (const auto& t : plc_.Trace())
        EXPECT_EQ(t.prefix, (Bytes{0x05}));
}

TEST_F(FakePlcLink, SerialWrongEchoThreeTimes)
{
    State().retryWait = 200;
    auto port = SerialPort();

    plc_.InjectFault(Fault::WrongEcho, 3);
    Ms took{};
    EXPECT_EQ(Elapsed([&] { return Status(port); }, took), kResultBadReply);
    EXPECT_EQ(plc_.EnqCount(), 3u);
    EXPECT_EQ(plc_.RequestCount(), 3u);
    EXPECT_GE(took, Ms(2 * 200)) << "two retry pauses";
}

// On a line of its own: the rest of the last wrong reply above is still
// arriving when that exchange gives up, and would be read as the next header.
TEST_F(FakePlcLink, SerialEmptyReplies)
{
    auto port = SerialPort();
    // The password query takes an empty reply as the answer: one try.
    plc_.InjectFault(Fault::EmptyReply, 1);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.QueryPasswordState(); }), kResultRefused);
    EXPECT_EQ(plc_.EnqCount(), 1u);
    EXPECT_EQ(plc_.Trace().at(0).frame, (Bytes{0x80, 0x00, 0x01, 0x03}));

    // The status read retries an empty reply and gives 4 after the last try.
    State().retryWait = 0;
    plc_.ClearTrace();
    plc_.InjectFault(Fault::EmptyReply, -1);
    EXPECT_EQ(Status(port), kResultRefused);
    EXPECT_EQ(plc_.EnqCount(), 3u);

    plc_.ClearFaults();
    EXPECT_EQ(Status(port), kResultDone);
}

TEST_F(FakePlcLink, SerialSilenceEndsAtTheDeadlineAndTheLineRecovers)
{
    State().retryCount = 0; // one attempt, so the wait is one deadline
    auto port = SerialPort(300);
    // Silent until told otherwise: the request falls inside however late it comes.
    plc_.SilenceFor(testsupport::kNeverWaitedOut);
    Ms took{};
    EXPECT_EQ(Elapsed([&] { return Status(port); }, took), kResultBadReply);
    EXPECT_GE(took, Ms(290));
    plc_.ClearFaults();
    plc_.SilenceFor(Ms(0));
    EXPECT_EQ(Status(port), kResultDone);
}

TEST_F(FakePlcLink, SerialPeerGoneMidReplyGivesBadReplyWithoutHang)
{
    auto port = SerialPort(300);
    // Half a reply on every attempt: the rest never comes.
    plc_.InjectFault(Fault::CloseMidReply, -1);
    EXPECT_EQ(Status(port), kResultBadReply);
    EXPECT_EQ(plc_.EnqCount(), 3u);

    // The controller dies while the program waits: the hang-up ends the
    // exchange, without running through every attempt's deadline.
    plc_.ClearFaults();
    // A time-out never waited out: only the hang-up can end the exchange.
    port->SetTimeoutConstant(testsupport::kNeverWaitedOutMs);
    plc_.SilenceFor(testsupport::kNeverWaitedOut);
    plc_.ClearTrace();
    auto req = StartStatus(port);
    ASSERT_TRUE(plc_.WaitForRequests(1, testsupport::kHangGuard));
    plc_.Stop();
    auto r = window_.WaitFor(kMsgRequestDone);
    ASSERT_TRUE(r) << "ended by the hang-up";
    EXPECT_EQ(*r, static_cast<std::uint64_t>(kResultBadReply));
    EXPECT_EQ(counter_->load(), 0);
}

// --- TCP -----------------------------------------------------------------

TEST_F(FakePlcLink, TcpWithoutHeader)
{
    auto port = TcpPort(fakeplc::TcpHeader::None, 0, 2000);
    StatusWriteReadBack(port);
    for (const auto& t : plc_.Trace())
        EXPECT_TRUE(t.prefix.empty());
}

TEST_F(FakePlcLink, TcpWithHeaderBothWays)
{
    auto port = TcpPort(fakeplc::TcpHeader::Both, 1);
    StatusWriteReadBack(port);
    auto trace = plc_.Trace();
    // n = 3: n + 4 = 0x007; byte 6 is ((n + 4) >> 4) & 0xF0.
    EXPECT_EQ(trace.at(0).prefix, (Bytes{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00}));
    // A 262-byte frame: n + 4 = 0x10A gives 0x10 and 0x0A.
    plc_.ClearTrace();
    Bytes block(256, 0x11);
    EXPECT_EQ(Exchange(port, [&](CPlcRequest& r) { r.WriteMemory(0x0200, block, 4); }), kResultDone);
    EXPECT_EQ(plc_.Trace().at(0).prefix,
              (Bytes{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x0A, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(plc_.Trace().at(0).frame.size(), 262u);
}

TEST_F(FakePlcLink, TcpHeaderOnRepliesOnly)
{
    auto port = TcpPort(fakeplc::TcpHeader::ReplyOnly, 2);
    StatusWriteReadBack(port);
    for (const auto& t : plc_.Trace())
        EXPECT_TRUE(t.prefix.empty());
}

TEST_F(FakePlcLink, TcpSplitReplyShortReplyAndSilence)
{
    // A deadline far above the split reply's time, also on a busy machine.
    auto port = TcpPort(fakeplc::TcpHeader::Both, 1, 2000);
    plc_.SetSplit(5, Ms(5));
    plc_.InjectFault(Fault::SplitSegments, 1);
    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultDone);
    EXPECT_EQ(req->GetReplyLength(), 26u);

    // The header promises 26 bytes and 13 come: never success with stale
    // bytes. The rest is owed, and whatever came next would be taken for it;
    // once the time-out has passed once more, the connection is opened afresh
    // and owes nothing.
    port->SetTimeoutConstant(300);
    plc_.InjectFault(Fault::ShortReply, 1);
    EXPECT_EQ(Status(port), kResultBadReply);
    port->SetTimeoutConstant(testsupport::kHangGuardMs);
    EXPECT_EQ(Status(port), kResultDone);
    EXPECT_EQ(plc_.Trace().back().connection, 2u) << "on a connection of its own";
    port->SetTimeoutConstant(300);
    const auto reconnect = [&] {
        EXPECT_EQ(port->Disconnect(), 1);
        EXPECT_EQ(port->Connect(window_.Id()), 1);
        EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    };

    // A silent controller ends at the deadline; a new connection owes
    // nothing, and once the controller answers again, so does the link.
    reconnect();
    plc_.SilenceFor(testsupport::kNeverWaitedOut);
    Ms took{};
    EXPECT_EQ(Elapsed([&] { return Status(port); }, took), kResultBadReply);
    EXPECT_GE(took, Ms(290));
    plc_.SilenceFor(Ms(0));
    reconnect();
    port->SetTimeoutConstant(testsupport::kHangGuardMs);
    EXPECT_EQ(Status(port), kResultDone);
}

TEST_F(FakePlcLink, TcpPeerClosingMidReplyGivesBadReplyWithoutHang)
{
    // A time-out never waited out: the close, not the deadline, ends it.
    auto port = TcpPort(fakeplc::TcpHeader::None, 0, testsupport::kNeverWaitedOutMs);
    plc_.InjectFault(Fault::CloseMidReply, 1);
    EXPECT_EQ(Status(port), kResultBadReply);
}

// A controller that closed the socket (restarted, say) and listens again on
// its port answers the next exchange: the port connects to it again, as the
// status poll that goes on after failures expects. A port the user has
// disconnected never connects by itself.
TEST_F(FakePlcLink, TcpControllerBackOnItsPortIsReachedAgain)
{
    auto port = TcpPort(fakeplc::TcpHeader::None, 0, 1000);
    const auto where = static_cast<std::uint16_t>(State().RemotePort());
    EXPECT_EQ(Status(port), kResultDone);
    plc_.Stop();
    EXPECT_NE(Status(port), kResultDone);
    EXPECT_NE(Status(port), kResultDone) << "nothing listens";
    FakePlc back;
    ASSERT_EQ(back.StartTcp({.port = where}), where) << back.LastError();
    EXPECT_EQ(Status(port), kResultDone);
    EXPECT_TRUE(port->IsConnected());
    back.Stop();

    EXPECT_NE(Status(port), kResultDone);
    EXPECT_EQ(port->Disconnect(), 1);
    FakePlc again;
    ASSERT_EQ(again.StartTcp({.port = where}), where) << again.LastError();
    EXPECT_NE(Status(port), kResultDone);
    EXPECT_EQ(again.RequestCount(), 0u);
    EXPECT_FALSE(port->IsConnected());
}

// A reply the controller drops, cuts short or sends longer than its length,
// on a link that stays up, on every kind of link: the exchange that meets it
// fails (or, on a serial line, tries again), and the link is back for the
// exchange after it, with no Disconnect and Connect. Every exchange that
// succeeds carries its own read's data: read i takes the two bytes at
// 0x0100 + 2i, which tell it from every other read.
TEST_F(FakePlcLink, ADroppedCutOrLongReplyLeavesTheLinkBackForTheNextExchange)
{
    enum class Link { Tcp, Serial, Card };
    struct Case {
        const char* what;
        Link link;
        Fault fault;
    } cases[] = {
        {"TCP/IP, a reply dropped", Link::Tcp, Fault::DropReply},
        {"TCP/IP, half a reply then silence", Link::Tcp, Fault::ShortReply},
        {"TCP/IP, a reply 7 bytes longer than its length", Link::Tcp, Fault::LongReply},
        {"serial, a reply dropped", Link::Serial, Fault::DropReply},
        {"serial, half a reply then silence", Link::Serial, Fault::ShortReply},
        {"serial, a reply 7 bytes longer than its length", Link::Serial, Fault::LongReply},
        {"card, a reply dropped", Link::Card, Fault::DropReply},
        {"card, half a reply then silence", Link::Card, Fault::ShortReply},
        {"card, a reply 7 bytes longer than its length", Link::Card, Fault::LongReply},
    };
    Bytes memory;
    for (std::size_t k = 0; k < 32; ++k)
        memory.push_back(static_cast<std::uint8_t>(0x40 + k));
    ASSERT_TRUE(plc_.WriteArea(Area::Register, 0x0100, memory));
    const auto read = [](int i) {
        return [i](CPlcRequest& r) { r.ReadMemory(static_cast<std::uint16_t>(0x0100 + 2 * i), 2, 0); };
    };
    int slot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plc_.ClearFaults();
        std::shared_ptr<CPlcPort> port;
        // The exchanges that may meet the fault wait a short time-out; the
        // others one only a hung exchange meets (the card's wait is its own 3 s).
        switch (c.link) {
        case Link::Tcp: port = TcpPort(fakeplc::TcpHeader::None, 0, 300); break;
        case Link::Serial: port = SerialPort(300); break;
        case Link::Card:
            ++slot;
            port = IsaPort(1, 0xC8000 + 0x1000 * static_cast<std::uint32_t>(slot - 1), slot);
            ASSERT_EQ(port->Connect(window_.Id()), 1);
            ASSERT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
            break;
        }
        plc_.InjectFault(c.fault, 1);
        for (int i = 0; i < 8; ++i) {
            if (i == 2)
                port->SetTimeoutConstant(testsupport::kHangGuardMs);
            std::shared_ptr<CPlcRequest> req;
            const int result = Exchange(port, read(i), i, &req);
            if (result == kResultDone)
                EXPECT_EQ(Data(*req), (Bytes{memory[2 * i], memory[2 * i + 1]})) << "read " << i;
            else
                EXPECT_LT(i, 2) << "read " << i << " failed, result " << result;
        }
        EXPECT_EQ(port->Disconnect(), 1);
    }
}

// Every builder reaches the controller and comes back with the reply its
// frame announces: the two sides agree on every command's frame.
TEST_F(FakePlcLink, EveryBuilderIsAnswered)
{
    auto port = TcpPort(fakeplc::TcpHeader::None, 0);
    plc_.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    struct Case {
        const char* name;
        std::function<void(CPlcRequest&)> build;
        int result;
        std::size_t replyLength;
    };
    static const std::uint16_t kAddr[] = {0x0100, 0x0101};
    static const std::uint8_t kVals[] = {0x11, 0x22};
    static const std::uint8_t kProg[] = {0x01, 0x02, 0x03, 0x04};
    static const std::uint8_t kExt[] = {1, 2, 3};
    const std::vector<Case> cases = {
        {"ReadStatus", [](CPlcRequest& r) { r.ReadStatus(); }, 0, 26},
        {"ReadInfoBlock", [](CPlcRequest& r) { r.ReadInfoBlock(1); }, 0, 128},
        {"ReadMemory", [](CPlcRequest& r) { r.ReadMemory(0x0000, 16, 1); }, 0, 16},
        {"ReadProgram", [](CPlcRequest& r) { r.ReadProgram(0x0000, 128); }, 0, 128},
        {"ReadByteList", [](CPlcRequest& r) { r.ReadByteList(2, kAddr, 0); }, 0, 2},
        {"ReadByteListFromArray", [](CPlcRequest& r) { r.ReadByteListFromArray(1, kAddr, 1, 0); }, 0, 1},
        {"WriteByteList", [](CPlcRequest& r) { r.WriteByteList(kAddr, kVals, 2, 0); }, 0, 1},
        {"WriteByteListFromArray", [](CPlcRequest& r) { r.WriteByteListFromArray(kAddr, kVals, 0); }, 0, 1},
        {"SetBit", [](CPlcRequest& r) { r.SetBit(0x31E0, 7, 1, 0); }, 0, 1},
        {"SetBitByNumber", [](CPlcRequest& r) { r.SetBitByNumber(5, 1); }, 0, 1},
        {"ClearError", [](CPlcRequest& r) { r.ClearError(3); }, 0, 1},
        {"ClearUserMessage", [](CPlcRequest& r) { r.ClearUserMessage(1); }, 0, 1},
        {"StartOnOffTrace", [](CPlcRequest& r) { r.StartOnOffTrace({}); }, 0, 1},
        {"ReadOnOffTraceBlock", [](CPlcRequest& r) { r.ReadOnOffTraceBlock(0); }, 0, 172},
        {"StartHoldTrace", [](CPlcRequest& r) { r.StartHoldTrace({0x0001, {0x0010, 0x0020}, 0}); }, 0, 1},
        {"ReadHoldTraceBlock", [](CPlcRequest& r) { r.ReadHoldTraceBlock(0, false); }, 0, 6},
        {"WriteCalendar", [](CPlcRequest& r) { r.WriteCalendar(24, 12, 31, 23, 59, 0); }, 0, 1},
        {"ReadCalendar", [](CPlcRequest& r) { r.ReadCalendar(); }, 0, 6},
        {"ReadRemoteIoTable", [](CPlcRequest& r) { r.ReadRemoteIoTable(); }, 0, 256},
        {"WriteRemoteIoTable", [](CPlcRequest& r) { r.WriteRemoteIoTable(std::vector<std::uint16_t>(128, 7)); }, 0, 1},
        {"SaveToMemoryCard", [](CPlcRequest& r) { r.SaveToMemoryCard(1); }, 0, 1},
        {"BeginRunChange", [](CPlcRequest& r) { r.BeginRunChange(); }, 0, 1},
        {"WriteProgram", [](CPlcRequest& r) { r.WriteProgram(0x0010, kProg); }, 0, 1},
        {"EndRunChange", [](CPlcRequest& r) { r.EndRunChange(); }, 0, 1},
        {"CommitWrite", [](CPlcRequest& r) { r.CommitWrite(); }, 0, 1},
        {"SelectArea", [](CPlcRequest& r) { r.SelectArea(0); }, 0, 1},
        {"ChangeIo", [](CPlcRequest& r) { r.ChangeIo(0); }, 0, 1},
        {"SelectLinkStation", [](CPlcRequest& r) { r.SelectLinkStation(2); }, 0, 1},
        {"ReadLinkInfo", [](CPlcRequest& r) { r.ReadLinkInfo(); }, 0, 4},
        {"SelectProgramPage", [](CPlcRequest& r) { r.SelectProgramPage(0, 2); }, 0, 1},
        {"WriteExtendedIo", [](CPlcRequest& r) { r.WriteExtendedIo(kExt); }, 0, 1},
        {"ReadExtendedIo", [](CPlcRequest& r) { r.ReadExtendedIo(); }, 0, 16},
        {"FinishAreaWrite", [](CPlcRequest& r) { r.FinishAreaWrite(4); }, 0, 1},
        {"SetRunStop", [](CPlcRequest& r) { r.SetRunStop(3); }, 0, 1},
        {"LoadFromMemoryCard", [](CPlcRequest& r) { r.LoadFromMemoryCard(1); }, 0, 1},
        {"ClearArea", [](CPlcRequest& r) { r.ClearArea(4); }, 0, 1},
        // No user function yet: the controller's empty reply is the answer.
        {"ReadUserFunctionInfoNone", [](CPlcRequest& r) { r.ReadUserFunctionInfo(); }, 4, 0},
        {"SetUserFunctionSize", [](CPlcRequest& r) { r.SetUserFunctionSize(0x1A0); }, 0, 4},
        {"ReadUserFunctionInfo", [](CPlcRequest& r) { r.ReadUserFunctionInfo(); }, 0, 8},
        {"QueryPasswordState", [](CPlcRequest& r) { r.QueryPasswordState(); }, 0, 1},
        {"ReadPasswordChallenge", [](CPlcRequest& r) { r.ReadPasswordChallenge(); }, 0, 16},
    };
    for (const auto& c : cases) {
        std::shared_ptr<CPlcRequest> req;
        std::int32_t tag = std::string(c.name).find("UserFunction") != std::string::npos ? 117 : 1;
        EXPECT_EQ(Exchange(port, c.build, tag, &req), c.result) << c.name;
        if (c.result == kResultDone) {
            EXPECT_EQ(req->GetReplyLength(), c.replyLength) << c.name;
            if (c.replyLength == 1 && std::string(c.name) != "QueryPasswordState") {
                EXPECT_EQ(Data(*req), (Bytes{0x00})) << c.name << ": refused";
            }
        }
    }
    // The bytes landed where the frames said.
    EXPECT_EQ(plc_.ReadArea(Area::Register, 0x0100, 2), (Bytes{0x11, 0x22}));
    EXPECT_EQ(plc_.ReadArea(Area::Register, 0x31E0, 1)[0] & 0x80, 0x80);
    plc_.WithModel([](fakeplc::PlcModel& m) {
        EXPECT_FALSE(m.IsRunning());
        EXPECT_EQ(m.UserFunctionEnd(), 0x1A0u);
        EXPECT_EQ(m.Program()[0x10], 0x02);
        EXPECT_EQ(m.Program()[0x11], 0x01);
    });
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.DeleteLadder(); }), kResultDone);
    plc_.WithModel([](fakeplc::PlcModel& m) { EXPECT_EQ(m.Program()[0x10], 0xFF); });
}

// --- ISA card window -----------------------------------------------------

TEST_F(FakePlcLink, IsaStatusWriteAndReadBack)
{
    // The first slot's setting names fakeplc's window file; the scan finds
    // the card by the signature at 0x7F8.
    auto port = IsaPort(1, 0xC8000, 1);
    ASSERT_EQ(port->Connect(window_.Id()), 1);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    {
        std::unique_lock<std::mutex> lock(port->GetMutex());
        ASSERT_TRUE(port->ReadIsa(0x7F8, 4));
        std::uint8_t sig[4] = {};
        port->CopyReceived(sig, 4);
        EXPECT_EQ(Bytes(sig, sig + 4), (Bytes{'K', 'Z', 'R', 'M'}));
    }
    StatusWriteReadBack(port);
    for (const auto& t : plc_.Trace())
        EXPECT_EQ(t.transport, fakeplc::Transport::Isa);
}

TEST_F(FakePlcLink, IsaSlotsMapToTheirWindowFiles)
{
    // 0xC9000 is the second 4 KB slot: IsaWindowFile2, whatever the card's number.
    auto port = IsaPort(3, 0xC9000, 2);
    ASSERT_EQ(port->Connect(window_.Id()), 1);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    EXPECT_EQ(Status(port), kResultDone);
    EXPECT_EQ(platform::CardWindowSettingName(0xDF000), "IsaWindowFile24");

    // The same card at another slot's address finds no file: no board.
    auto other = std::make_shared<CPlcPort>("ISA4");
    other->SetCardAddress(0xCA000);
    EXPECT_EQ(other->Connect(window_.Id()), 0);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 0u);
}

TEST_F(FakePlcLink, IsaErrorSilenceAndDeadCard)
{
    auto port = IsaPort(1, 0xC8000, 1);
    ASSERT_EQ(port->Connect(window_.Id()), 1);
    EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);

    plc_.InjectFault(Fault::CardError, 1);
    EXPECT_EQ(Status(port), kResultSendFailed);
    EXPECT_EQ(Status(port), kResultDone);

    plc_.InjectFault(Fault::EmptyReply, 1);
    EXPECT_EQ(Exchange(port, [](CPlcRequest& r) { r.QueryPasswordState(); }), kResultRefused);

    // A silent card ends at the card's 3 s wait. The reply it may still give
    // is owed: the next exchange waits for it before it writes, until the
    // wait has passed once more; then the card, which shows itself idle,
    // takes the request.
    plc_.SilenceFor(Ms(60000));
    Ms took{};
    EXPECT_EQ(Elapsed([&] { return Status(port); }, took), kResultBadReply);
    EXPECT_GE(took, Ms(2900));
    plc_.SilenceFor(Ms(0));
    EXPECT_EQ(Status(port), kResultDone);
    const auto reopen = [&] {
        EXPECT_EQ(port->Disconnect(), 1);
        ASSERT_EQ(port->Connect(window_.Id()), 1);
        EXPECT_EQ(window_.WaitFor(kMsgConnectResult), 1u);
    };

    // A card that dies half way through its reply never reports ready: 2, no
    // hang. Opened again, the card owes nothing and the link goes through.
    reopen();
    plc_.InjectFault(Fault::CloseMidReply, 1);
    EXPECT_EQ(Status(port), kResultBadReply);
    reopen();
    EXPECT_EQ(Status(port), kResultDone);
}

// --- modem ---------------------------------------------------------------

class FakePlcModem : public FakePlcLink {
protected:
    void SetUp() override
    {
        FakePlcLink::SetUp();
        SetModemUi(&panes_, &connectWindow_);
        State().SetTelNo("0123,45#");
        Settings().WriteNumber("ModemGuardTime", 150);
        State().timeoutConstant[3] = 1000; // the modem's
        State().timeoutMultiplier[3] = 1;
    }
    void TearDown() override
    {
        port_.reset();
        SetModemUi(nullptr, nullptr);
        FakePlcLink::TearDown();
    }
    void StartModem(Ms dialDelay = Ms(50))
    {
        fakeplc::ModemOptions o;
        o.line.baud = 115200;
        o.dialDelay = dialDelay;
        o.guardTime = Ms(50);
        auto path = plc_.StartModem(o);
        ASSERT_TRUE(path) << plc_.LastError();
        Settings().WriteText("ModemDevice", *path);
        port_ = std::make_shared<CPlcPort>("MODEM");
    }
    ::testing::AssertionResult PumpFor(const std::function<bool()>& pred) { return testsupport::PumpQueueUntil(Dispatcher(), pred); }

    platform::ScopedScriptedPrompt prompt_;
    StatusPanes panes_;
    ScriptedConnectWindow connectWindow_;
    std::shared_ptr<CPlcPort> port_;
};

TEST_F(FakePlcModem, DialConnectStatusReadAndHangUp)
{
    StartModem();
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    EXPECT_TRUE(connectWindow_.calling);
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectResult) == 1; }));
    EXPECT_EQ(window_.Messages().back().wParam, 1u);
    EXPECT_TRUE(plc_.ModemOnline());
    EXPECT_EQ(plc_.LastDialled(), "0123,45#");

    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port_, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultDone);
    EXPECT_EQ(req->GetReplyLength(), 26u);
    EXPECT_EQ(plc_.Trace().back().transport, fakeplc::Transport::Modem);

    // Break after the call: "+++" and ATH, since a pty has no DTR to drop.
    EXPECT_EQ(port_->Disconnect(), 1);
    EXPECT_FALSE(port_->IsConnected());
    EXPECT_EQ(plc_.HangUpCount(), 1);
    EXPECT_FALSE(plc_.ModemOnline());
    EXPECT_TRUE(prompt_->Shown().empty());
}

TEST_F(FakePlcModem, NoCarrierWhileDiallingAsksToRetry)
{
    StartModem();
    plc_.SetDialAnswer(fakeplc::DialAnswer::NoCarrier);
    prompt_->Answer(platform::kIdRetry);
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    ASSERT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{kIdsModemConnectFailed});
    EXPECT_EQ(prompt_->Shown()[0].text, "Connect to modem line failed.");
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectAgain) == 1; }));
    EXPECT_EQ(window_.Count(kMsgConnectResult), 0u);
    EXPECT_FALSE(port_->IsConnected());
}

TEST_F(FakePlcModem, NoCarrierAfterConnectAsksToTryAgain)
{
    StartModem();
    prompt_->Answer(platform::kIdYes);
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectResult) == 1; }));
    EXPECT_EQ(Status(port_), kResultDone);
    plc_.DropCarrier();
    ASSERT_TRUE(PumpFor([&] { return !prompt_->Shown().empty(); }));
    EXPECT_EQ(prompt_->Shown()[0].text, "Line disconnected.\n\nTry again?");
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectAgain) == 1; }));
    EXPECT_FALSE(port_->IsConnected());
}

TEST_F(FakePlcModem, BreakWhileCallingHangsUp)
{
    StartModem(Ms(20000)); // the call never gets through on its own
    connectWindow_.breakOnCalling = true;
    Ms took{};
    EXPECT_EQ(Elapsed([&] { return port_->Connect(window_.Id()); }, took), 1);
    EXPECT_FALSE(port_->IsConnected());
    EXPECT_FALSE(plc_.ModemOnline());
    EXPECT_TRUE(panes_.Has(0, kIdsDisconnected));
    // The modem answered the escape and ATH: no wait ran out.
    EXPECT_LT(took, Ms(3000));
    std::this_thread::sleep_for(100ms);
    Dispatcher().PumpAll();
    EXPECT_EQ(window_.Count(kMsgConnectResult), 0u);
    EXPECT_TRUE(prompt_->Shown().empty());
}

} // namespace
