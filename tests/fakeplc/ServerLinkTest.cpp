// Each server reached by a minimal raw client: a plain socket, the pty slave
// opened raw, the mapped window file. Frames written out by hand.
#include "tools/fakeplc/FakePlc.h"
#include "support/Waited.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace korveld::fakeplc;
using namespace std::chrono_literals;
using B = Bytes;
using Clock = std::chrono::steady_clock;

namespace {

// A frame is a function byte, a two-byte length with the high byte first, then the data. This one
// has no data, so three bytes are the whole request.
const B kStatusRequest = {0x09, 0x00, 0x00};

// The reply is 3 + 26 = 29 bytes, the count the tests ask ReadFor for. Only the state byte differs
// between the expected replies; it is data byte 21, frame byte 24.
B StatusReply(std::uint8_t state = 0x20) {
    B s = {0x09, 0x00, 0x1A};
    B data(26, 0);
    data[21] = state;
    s.insert(s.end(), data.begin(), data.end());
    return s;
}

B Cat(B a, const B& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Reads up to `n` bytes until the deadline; fewer when the peer closes or is slow.
B ReadFor(int fd, std::size_t n, std::chrono::milliseconds timeout, bool* closed = nullptr) {
    B out;
    const auto end = Clock::now() + timeout;
    // The deadline covers the whole read, not each piece, so a peer that sends a byte now and then
    // cannot stretch the wait.
    while (out.size() < n) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the time left is worked out
        // afresh and ends the loop if it is used up.
        if (::poll(&p, 1, static_cast<int>(left)) <= 0)
            continue;
        std::uint8_t buf[1024];
        // Never asks for more than is still wanted, so bytes of a following reply stay in the
        // descriptor for the next call.
        const ssize_t got = ::read(fd, buf, std::min(sizeof buf, n - out.size()));
        // End of stream and read errors both count as closed. The flag is only ever set to true,
        // so the caller starts it at false; a plain timeout leaves it alone.
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            if (closed)
                *closed = true;
            break;
        }
        out.insert(out.end(), buf, buf + got);
    }
    return out;
}

void WriteAll(int fd, const B& bytes) {
    std::size_t at = 0;
    // A write may take only part of the bytes, so the rest is offered again from where it stopped.
    // The assertion leaves this helper only; the calling test runs on with its failure recorded.
    while (at < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        ASSERT_GT(n, 0) << std::strerror(errno);
        at += static_cast<std::size_t>(n);
    }
}

// Owns one connection for the length of a scope: the destructor's close is how a test hangs up.
class TcpClient {
public:
    explicit TcpClient(std::uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        ok_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~TcpClient() { ::close(fd_); }
    [[nodiscard]] bool Ok() const { return ok_; }
    [[nodiscard]] int Fd() const { return fd_; }

private:
    int fd_ = -1;
    bool ok_ = false;
};

class PtyClient {
public:
    explicit PtyClient(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY);
        // Raw mode matters because a terminal otherwise echoes, translates CR and LF and holds
        // input back until a line ends, which would spoil binary frames.
        termios t{};
        ::tcgetattr(fd_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(fd_, TCSANOW, &t);
    }
    ~PtyClient() { ::close(fd_); }
    [[nodiscard]] int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

std::string Text(const B& b) { return std::string(b.begin(), b.end()); }

}  // namespace

TEST(TcpLink, PlainFramesAndTrace) {
    FakePlc plc;
    const auto port = plc.StartTcp();
    ASSERT_NE(port, 0) << plc.LastError();
    TcpClient c(port);
    ASSERT_TRUE(c.Ok());
    WriteAll(c.Fd(), kStatusRequest);
    // The guard is only an upper limit: the read returns as soon as its 29 bytes are there, so a
    // passing test does not wait it out.
    EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply());
    // Two frames in one segment are two requests.
    WriteAll(c.Fd(), Cat({0x0B, 0x00, 0x01, 0x02}, kStatusRequest));
    // 4 + 29 = 33 bytes. The state has gone from 0x20 to 0x00, which also shows that the first
    // request took effect before the second was answered.
    EXPECT_EQ(ReadFor(c.Fd(), 33, korveld::testsupport::kHangGuard), Cat({0x0B, 0x00, 0x01, 0x00}, StatusReply(0x00)));
    const auto trace = plc.Trace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].transport, Transport::Tcp);
    EXPECT_TRUE(trace[0].prefix.empty());
    EXPECT_EQ(trace[1].frame, (B{0x0B, 0x00, 0x01, 0x02}));
}

TEST(TcpLink, HeaderVariants) {
    FakePlc plc;
    // Two servers in front of one controller: they differ in framing but write to the same trace,
    // so its entries below follow the order of the requests.
    const auto both = plc.StartTcp({.header = TcpHeader::Both});
    const auto replyOnly = plc.StartTcp({.header = TcpHeader::ReplyOnly});
    ASSERT_NE(both, 0);
    ASSERT_NE(replyOnly, 0);
    // n = 3: byte 6 = (7 >> 4) & 0xF0 = 0, byte 7 = 7.
    const B requestHeader = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00};
    // A 29-byte reply frame: 33 = 0x21.
    const B statusHeader = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00, 0x00, 0x00, 0x00};
    {
        TcpClient c(both);
        WriteAll(c.Fd(), Cat(requestHeader, kStatusRequest));
        // 12 header bytes and the 29 of the reply.
        EXPECT_EQ(ReadFor(c.Fd(), 41, korveld::testsupport::kHangGuard), Cat(statusHeader, StatusReply()));
        // 300 bytes of registers: frame 303, 307 = 0x133, byte 6 = 0x13 & 0xF0 = 0x10.
        const B readHeader = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00};
        // The request frame has 8 bytes, and the header carries the frame's size plus 4, hence
        // 0x0C. In the frame, 0x01 0x2C asks for 300 bytes.
        WriteAll(c.Fd(), Cat(readHeader, {0x01, 0x00, 0x05, 0x00, 0x00, 0x01, 0x2C, 0x00}));
        const B r = ReadFor(c.Fd(), 12 + 303, korveld::testsupport::kHangGuard);
        ASSERT_EQ(r.size(), 315u);
        // 307 is 0x133: byte 7 holds its low eight bits, 0x33, and byte 6 the masked 0x10. After
        // the 12 header bytes come the echoed function and the length 0x012C.
        EXPECT_EQ(B(r.begin(), r.begin() + 15),
                  (B{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x33, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x2C}));
    }
    {
        TcpClient c(replyOnly);
        WriteAll(c.Fd(), kStatusRequest);
        EXPECT_EQ(ReadFor(c.Fd(), 41, korveld::testsupport::kHangGuard), Cat(statusHeader, StatusReply()));
    }
    const auto trace = plc.Trace();
    ASSERT_EQ(trace.size(), 3u);
    EXPECT_EQ(trace[0].prefix, requestHeader);
    // Entry 2 is the request sent bare to the reply-only server; the header its reply carried is
    // not part of the trace's prefix.
    EXPECT_TRUE(trace[2].prefix.empty());
}

TEST(TcpLink, SplitCloseAndSilence) {
    FakePlc plc;
    const auto port = plc.StartTcp();
    ASSERT_NE(port, 0);
    {
        TcpClient c(port);
        // Pieces far enough apart that a reader held up a while still finds
        // the first one alone.
        plc.SetSplit(4, 200ms);
        plc.InjectFault(Fault::SplitSegments, 1);
        WriteAll(c.Fd(), kStatusRequest);
        // 15 ms is far less than the 200 ms between pieces. The check is "at most 4" because a
        // loaded server may have sent nothing yet; the next read then fetches whatever is left of
        // the 29.
        const B first = ReadFor(c.Fd(), 29, 15ms);
        EXPECT_LE(first.size(), 4u) << "the first piece comes alone";
        EXPECT_EQ(Cat(first, ReadFor(c.Fd(), 29 - first.size(), korveld::testsupport::kHangGuard)), StatusReply());

        // The count of 1 is used up by the next request, so the request after it is answered
        // without any reset.
        plc.InjectFault(Fault::Silence, 1);
        WriteAll(c.Fd(), kStatusRequest);
        EXPECT_TRUE(ReadFor(c.Fd(), 1, 150ms).empty());
        WriteAll(c.Fd(), kStatusRequest);
        EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply()) << "answers again";

        plc.InjectFault(Fault::ShortReply, 1);
        WriteAll(c.Fd(), kStatusRequest);
        // The missing bytes never come, so this read always runs to its deadline; a short one
        // keeps the test quick.
        const B shortReply = ReadFor(c.Fd(), 29, 150ms);
        ASSERT_EQ(shortReply.size(), 14u) << "the header and half the data";
        // The length still announces 26 data bytes, so a client that trusts it would go on waiting
        // for the rest.
        EXPECT_EQ(B(shortReply.begin(), shortReply.begin() + 3), (B{0x09, 0x00, 0x1A}));
        WriteAll(c.Fd(), kStatusRequest);
        EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply()) << "the link stays up";

        plc.InjectFault(Fault::CloseMidReply, 1);
        WriteAll(c.Fd(), kStatusRequest);
        bool closed = false;
        // The close ends this read early. How much arrives first is left open: something, but not
        // the whole reply.
        const B half = ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard, &closed);
        EXPECT_TRUE(closed);
        EXPECT_GT(half.size(), 0u);
        EXPECT_LT(half.size(), 29u);
    }
    // The first client was closed at the end of its scope; the same port must still accept.
    TcpClient again(port);
    WriteAll(again.Fd(), kStatusRequest);
    EXPECT_EQ(ReadFor(again.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply()) << "a new connection is served";

    // A host outside loopback is refused: port 0, with the reason in LastError.
    EXPECT_EQ(plc.StartTcp({.host = "192.0.2.1"}), 0);
    EXPECT_NE(plc.LastError().find("loopback"), std::string::npos);
}

// A release lets go every late reply of a fault armed before it: one kept
// back now, and one whose request the server has yet to take up, as a test
// cannot tell how far a loaded server has come. A fault armed after it is
// kept back again.
TEST(TcpLink, ALateReplyIsLetGoByAnyReleaseAfterItsFaultWasArmed) {
    FakePlc plc;
    const auto port = plc.StartTcp();
    ASSERT_NE(port, 0) << plc.LastError();
    TcpClient c(port);
    ASSERT_TRUE(c.Ok());
    // Replies are held far longer than the 100 ms looks below, so silence there means the reply is
    // still kept back.
    plc.SetLateBy(korveld::testsupport::kHangGuard);

    plc.InjectFault(Fault::LateReply, 1);
    WriteAll(c.Fd(), kStatusRequest);
    EXPECT_TRUE(ReadFor(c.Fd(), 1, 100ms).empty()) << "kept back";
    plc.ReleaseLateReplies();
    EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply()) << "let go";

    plc.InjectFault(Fault::LateReply, 1);
    // Here the release comes before the request is even written, so it has to act on the armed
    // fault and not merely on replies already waiting.
    plc.ReleaseLateReplies();
    WriteAll(c.Fd(), kStatusRequest);
    EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply())
        << "released before the server took up its request";
    // The second reply counts as a late one too, although the release had already let it go.
    EXPECT_TRUE(korveld::testsupport::SleepUntil([&] { return plc.LateRepliesSent() >= 2; }, "both counted as sent"));

    plc.InjectFault(Fault::LateReply, 1);
    WriteAll(c.Fd(), kStatusRequest);
    EXPECT_TRUE(ReadFor(c.Fd(), 1, 100ms).empty()) << "a fault armed after the release is kept back again";
    plc.ReleaseLateReplies();
    EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply());
}

TEST(SerialLink, EnqFramesAndWrongEcho) {
    FakePlc plc;
    const auto path = plc.StartPty({.baud = 115200});
    ASSERT_TRUE(path) << plc.LastError();
    PtyClient c(*path);
    // Noise before the ENQ is not a request.
    WriteAll(c.Fd(), Cat({0x00, 0x41, 0x05}, kStatusRequest));
    // The two noise bytes are dropped: one reply comes back, and one ENQ is counted.
    EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply());
    EXPECT_EQ(plc.EnqCount(), 1u);

    plc.InjectFault(Fault::WrongEcho, 3);
    for (int i = 0; i < 3; ++i) {
        WriteAll(c.Fd(), Cat({0x05}, kStatusRequest));
        const B r = ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard);
        ASSERT_EQ(r.size(), 29u);
        // 0xF6 is 0x09 with all its bits inverted. The reply keeps its full 29 bytes, so only the
        // echoed function tells it from a good one.
        EXPECT_EQ(r[0], 0xF6);
    }
    // One ENQ from the first request and three from the loop.
    EXPECT_EQ(plc.EnqCount(), 4u);
    const auto trace = plc.Trace();
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[3].transport, Transport::Serial);
    // The ENQ is kept as the prefix, apart from the frame proper.
    EXPECT_EQ(trace[3].prefix, B{0x05});
    EXPECT_EQ(trace[3].frame, kStatusRequest);
}

TEST(SerialLink, StalledFrameWaitsForEnqAgain) {
    FakePlc plc;
    const auto path = plc.StartPty({.baud = 115200, .interByteTimeout = 60ms});
    ASSERT_TRUE(path);
    PtyClient c(*path);
    // An ENQ and only the first of the frame's three bytes, so the controller is left waiting
    // inside a frame.
    WriteAll(c.Fd(), {0x05, 0x09});
    // The gap counts from when the controller took the bytes.
    ASSERT_TRUE(korveld::testsupport::SleepUntil([&] { return plc.EnqCount() != 0; }, "the ENQ taken"));
    ASSERT_EQ(plc.EnqCount(), 1u);
    // Twice the inter-byte timeout, so the frame begun above has been given up.
    std::this_thread::sleep_for(120ms);
    WriteAll(c.Fd(), {0x00, 0x00});  // too late: not part of a frame
    // Had the frame still been open, 09 00 00 would have completed a status request and brought a
    // reply.
    EXPECT_TRUE(ReadFor(c.Fd(), 1, 100ms).empty());
    plc.InjectFault(Fault::EmptyReply, 1);
    WriteAll(c.Fd(), Cat({0x05}, {0x80, 0x00, 0x01, 0x03}));
    // An empty reply still echoes the function, with length 0.
    EXPECT_EQ(ReadFor(c.Fd(), 3, korveld::testsupport::kHangGuard), (B{0x80, 0x00, 0x00}));
    // The stalled frame never became a request; only the one after the second ENQ counts.
    EXPECT_EQ(plc.RequestCount(), 1u);
}

TEST(SerialLink, PacedAtTheLineRate) {
    FakePlc plc;
    const auto path = plc.StartPty({.baud = 9600});
    ASSERT_TRUE(path);
    PtyClient c(*path);
    // Write 500 bytes, read them back: 1 + 506 + 4 + 1 + 8 + 503 = 1023 bytes on the line.
    B write = {0x05, 0x05, 0x01, 0xF7, 0x00, 0x00};
    // The length 0x01F7 is 503: two leading zero bytes, these 500 and the closing 0x00. The values
    // wrap at 256.
    for (int i = 0; i < 500; ++i)
        write.push_back(static_cast<std::uint8_t>(i));
    write.push_back(0x00);
    // The same two leading zero bytes, then 0x01F4 for 500 bytes.
    const B read = {0x05, 0x01, 0x00, 0x05, 0x00, 0x00, 0x01, 0xF4, 0x00};
    const auto start = Clock::now();
    WriteAll(c.Fd(), write);
    // The write's reply is awaited first, so the two exchanges follow one another and their line
    // times add up.
    EXPECT_EQ(ReadFor(c.Fd(), 4, korveld::testsupport::kHangGuard), (B{0x05, 0x00, 0x01, 0x00}));
    WriteAll(c.Fd(), read);
    const B r = ReadFor(c.Fd(), 503, korveld::testsupport::kHangGuard);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(r.size(), 503u);
    // Data starts at index 3, and the last value is 499 - 256 = 243.
    EXPECT_EQ(r[3 + 499], 499 % 256);
    // Ten bits a byte: 10230 / 9600 is about 1.07 s, so at least 0.96 s must pass. There is no
    // upper limit, as a loaded machine may be slower.
    const double lineTime = 1023 * 10 / 9600.0;
    EXPECT_GE(seconds, 0.9 * lineTime);
}

TEST(SerialLink, ASpeedBitWriteWhoseReplyTheNextEnqCutsShortStillSwitchesTheRate) {
    FakePlc plc;
    const auto path = plc.StartPty({.baud = 9600, .matchLineSpeed = true, .interByteTimeout = 60ms});
    ASSERT_TRUE(path);
    PtyClient c(*path);
    // A pty passes bytes at no fixed rate; its speed is just a terminal setting, which the client
    // changes here to play a caller that switches.
    auto speed = [&](speed_t s) {
        termios t{};
        ASSERT_EQ(::tcgetattr(c.Fd(), &t), 0);
        ::cfsetspeed(&t, s);
        ASSERT_EQ(::tcsetattr(c.Fd(), TCSANOW, &t), 0);
    };
    WriteAll(c.Fd(), Cat({0x05}, kStatusRequest));
    ASSERT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply());
    // The speed bit write leaves at 9600 but is read after the caller moved
    // to 19,200, and the caller's next ENQ comes before the write's reply
    // has left: the controller gives the reply up and takes the new rate.
    speed(B19200);
    // The write has four data bytes, 31 E0 78 00. The last 0x05 is the next ENQ, sent along in the
    // same call so that it is there before the reply can leave.
    WriteAll(c.Fd(), {0x05, 0x07, 0x00, 0x04, 0x31, 0xE0, 0x78, 0x00, 0x05});
    // Two entries: the status request above and this write.
    ASSERT_TRUE(korveld::testsupport::SleepUntil([&] { return plc.Trace().size() == 2; }, "the speed bit write served"));
    // Then past the short while in which bytes at the old rate still count
    // (and past the wait for the rest of the frame the ENQ began).
    std::this_thread::sleep_for(150ms);
    WriteAll(c.Fd(), Cat({0x05}, kStatusRequest));
    EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply()) << "heard at 19,200";
    // The reply alone shows the caller was heard; this shows that the controller's own rate moved.
    EXPECT_EQ(plc.LineBaud(), 19200u);
}

TEST(ModemLink, DialCallEscapeAndHangUp) {
    FakePlc plc;
    // The pauses further down are chosen against this 60 ms guard time.
    const auto path = plc.StartModem({.line = {.baud = 115200}, .dialDelay = 30ms, .guardTime = 60ms});
    ASSERT_TRUE(path) << plc.LastError();
    PtyClient c(*path);
    auto say = [&](const std::string& s) { WriteAll(c.Fd(), B(s.begin(), s.end())); };
    // Reads exactly as many bytes as expected, so anything extra the modem says stays queued and
    // fails the next check.
    auto hear = [&](const std::string& s) { return Text(ReadFor(c.Fd(), s.size(), korveld::testsupport::kHangGuard)); };

    say("AT\r");
    EXPECT_EQ(hear("AT\r\r\nOK\r\n"), "AT\r\r\nOK\r\n") << "echo is on at first";
    // E0 turns the echo off, yet this line itself is still echoed; from the next command on only
    // the answer comes back.
    say("ATE0 V1 &C1 S0=0\r");
    EXPECT_EQ(hear("ATE0 V1 &C1 S0=0\r\r\nOK\r\n"), "ATE0 V1 &C1 S0=0\r\r\nOK\r\n");
    say("AT!\r");
    EXPECT_EQ(hear("\r\nERROR\r\n"), "\r\nERROR\r\n");

    plc.SetDialAnswer(DialAnswer::Busy);
    say("ATDT0123\r");
    EXPECT_EQ(hear("\r\nBUSY\r\n"), "\r\nBUSY\r\n");
    plc.SetDialAnswer(DialAnswer::NoCarrier);
    say("ATDT0123\r");
    EXPECT_EQ(hear("\r\nNO CARRIER\r\n"), "\r\nNO CARRIER\r\n");

    plc.SetDialAnswer(DialAnswer::Connect);
    // The LF after the CR must neither upset the dialling nor end up in the number, which keeps
    // its comma and # but loses the T.
    say("ATDT0123,45#\r\n");
    EXPECT_EQ(hear("\r\nCONNECT\r\n"), "\r\nCONNECT\r\n");
    EXPECT_EQ(plc.LastDialled(), "0123,45#");
    EXPECT_TRUE(plc.ModemOnline());
    // Once connected, the line carries the serial protocol, with an ENQ before each frame.
    WriteAll(c.Fd(), Cat({0x05}, kStatusRequest));
    EXPECT_EQ(ReadFor(c.Fd(), 29, korveld::testsupport::kHangGuard), StatusReply());
    EXPECT_EQ(plc.Trace().back().transport, Transport::Modem);

    // The carrier drops under a connected caller.
    plc.DropCarrier();
    EXPECT_EQ(hear("\r\nNO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(plc.ModemOnline());

    say("ATD0123\r");
    EXPECT_EQ(hear("\r\nCONNECT\r\n"), "\r\nCONNECT\r\n");
    // "+++" inside other bytes is data; after guard silence it is the escape.
    WriteAll(c.Fd(), {'+', '+', '+', 0x00});
    EXPECT_TRUE(ReadFor(c.Fd(), 1, 150ms).empty());
    // The quiet before the escape must exceed the 60 ms guard time; nothing is sent after it until
    // the OK has come.
    std::this_thread::sleep_for(80ms);
    say("+++");
    EXPECT_EQ(hear("\r\nOK\r\n"), "\r\nOK\r\n");
    say("ATH\r");
    EXPECT_EQ(hear("\r\nOK\r\n"), "\r\nOK\r\n");
    // Only the ATH counts as a hang-up, not the carrier dropped earlier.
    EXPECT_EQ(plc.HangUpCount(), 1);
    EXPECT_FALSE(plc.ModemOnline());
    // ATO asks to go back to the call, but after ATH there is none.
    say("ATO\r");
    EXPECT_EQ(hear("\r\nNO CARRIER\r\n"), "\r\nNO CARRIER\r\n");
}

namespace {

class IsaWindow {
public:
    explicit IsaWindow(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR);
        // The mapping is shared, so stores here reach the server through the same file. mmap
        // reports failure as MAP_FAILED, not null, which is why both are checked before use.
        if (fd_ >= 0)
            map_ = static_cast<std::uint8_t*>(::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0));
    }
    ~IsaWindow() {
        if (map_ && map_ != MAP_FAILED)
            ::munmap(map_, 4096);
        if (fd_ >= 0)
            ::close(fd_);
    }
    [[nodiscard]] bool Ok() const { return map_ && map_ != MAP_FAILED; }
    // The server works on the same bytes at the same time, so each access is atomic; the default
    // ordering also keeps Request's stores in sequence.
    std::uint8_t Get(std::size_t at) { return std::atomic_ref<std::uint8_t>(map_[at]).load(); }
    void Set(std::size_t at, std::uint8_t v) { std::atomic_ref<std::uint8_t>(map_[at]).store(v); }
    // Byte 1 is the card's status. Returns at the first wanted value seen, or false once the time
    // is up.
    bool WaitStatus(std::initializer_list<std::uint8_t> wanted, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end) {
            for (auto w : wanted)
                if (Get(1) == w)
                    return true;
            std::this_thread::yield();
        }
        return false;
    }
    // The frame goes in from byte 3 and the command byte 0 last: 0x02 hands the frame over, and
    // set any earlier it could let the card take a half-written one.
    void Request(const B& frame) {
        for (std::size_t i = 0; i < frame.size(); ++i)
            Set(3 + i, frame[i]);
        Set(0, 0x02);
    }
    // Only meaningful once the status is 5 and before 0x03 is written. For a status reply the
    // length is 0x001A, so bytes 6 to 31 are added to the three of the header; the bound keeps a
    // wrong length inside the window.
    B Reply() {
        B r{Get(3), Get(4), Get(5)};
        const std::size_t m = static_cast<std::size_t>((r[1] << 8) | r[2]);
        for (std::size_t i = 0; i < m && 6 + i < 4096; ++i)
            r.push_back(Get(6 + i));
        return r;
    }

private:
    int fd_ = -1;
    std::uint8_t* map_ = nullptr;
};

}  // namespace

TEST(IsaLink, MailboxSignatureAndFaults) {
    // The process id keeps test runs side by side from sharing a window; a file left under that
    // name is removed first.
    const std::string path = std::string(KORVELD_TEST_OUT) + "/isa-window-" + std::to_string(::getpid());
    ::unlink(path.c_str());
    FakePlc plc;
    ASSERT_TRUE(plc.StartIsa(path)) << plc.LastError();
    IsaWindow w(path);
    ASSERT_TRUE(w.Ok());
    EXPECT_EQ((B{w.Get(0x7F8), w.Get(0x7F9), w.Get(0x7FA), w.Get(0x7FB)}), (B{'K', 'Z', 'R', 'M'}));

    // Status 0 is idle; a request is placed only then.
    ASSERT_TRUE(w.WaitStatus({0}, korveld::testsupport::kHangGuard));
    w.Request(kStatusRequest);
    ASSERT_TRUE(w.WaitStatus({5}, korveld::testsupport::kHangGuard));
    EXPECT_EQ(w.Reply(), StatusReply());
    // 0x03 tells the card its answer has been taken. It is needed after an error as well, before
    // the next request.
    w.Set(0, 0x03);
    EXPECT_TRUE(w.WaitStatus({0}, korveld::testsupport::kHangGuard)) << "the card goes idle after the reply is taken";

    plc.InjectFault(Fault::CardError, 1);
    w.Request(kStatusRequest);
    EXPECT_TRUE(w.WaitStatus({3}, korveld::testsupport::kHangGuard));
    w.Set(0, 0x03);
    ASSERT_TRUE(w.WaitStatus({0}, korveld::testsupport::kHangGuard));

    plc.InjectFault(Fault::Silence, 1);
    w.Request(kStatusRequest);
    // Waits for a reply or an error, so neither may come. As the status never left 0, the next
    // request needs no 0x03 first.
    EXPECT_FALSE(w.WaitStatus({5, 3}, 100ms)) << "a silent card leaves the status at 0";
    w.Request(kStatusRequest);
    ASSERT_TRUE(w.WaitStatus({5}, korveld::testsupport::kHangGuard)) << "and answers again";
    EXPECT_EQ(w.Reply(), StatusReply());
    w.Set(0, 0x03);
    ASSERT_TRUE(w.WaitStatus({0}, korveld::testsupport::kHangGuard));

    plc.Stop();
    // The client's own mapping outlives Stop, so it can still see that the signature was cleared.
    EXPECT_EQ(w.Get(0x7F8), 0) << "a stopped card is not found by a scan";
    ::unlink(path.c_str());
}
