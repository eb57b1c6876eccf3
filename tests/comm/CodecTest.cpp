/*
 * Checks the decisions of the link code with no controller, serial line or modem attached: reply
 * headers, the TCP prefix, port and card window names, modem result lines, and when the
 * communication error box may appear. The codec and name tests feed inputs to functions and
 * compare what comes back. The error box tests instead change the shared State() between calls,
 * with a test prompt and a recording frame in place of the user interface. Tests that use State()
 * reset it at both ends, and a replaced settings store, prompt or dispatcher is put back or
 * cleared, so one test's leftovers do not decide another's result.
 */
#include "comm/CPlcPort.h"
#include "comm/CommErrorEpisode.h"
#include "comm/CommState.h"
#include "comm/CommStrings.h"
#include "comm/FrameCodec.h"
#include "platform/AtModem.h"
#include "platform/MemoryWindow.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using namespace korveld;
using namespace korveld::comm;

namespace {

TEST(ReplyHeader, VerdictsForEchoLengthAndRoom)
{
    struct Row {
        std::vector<std::uint8_t> bytes;
        ReplyExpectation e;
        HeaderVerdict verdict;
        std::uint16_t m;
    };
    // The expectation holds the echo byte, then two lengths, either of which is accepted: with
    // 0x81 and 0x80 both pass and 0x7F is BadLength. Two zeros accept any length, so a zero length
    // is Done there but Empty where 26 was expected. The reply's length is high byte first: 0x02,
    // 0x05 is 517, and 517 + 3 header bytes just fill 520, while 518 gives TooLong.
    const Row rows[] = {
        {{0x09, 0x00}, {0x09, 26, 26, false}, HeaderVerdict::NeedMore, 0},
        {{0x09, 0x00, 0x1A}, {0x09, 26, 26, false}, HeaderVerdict::Done, 26},
        {{0x08, 0x00, 0x1A}, {0x09, 26, 26, false}, HeaderVerdict::BadEcho, 26},
        {{0x09, 0x00, 0x00}, {0x09, 26, 26, false}, HeaderVerdict::Empty, 0},
        {{0x09, 0x00, 0x19}, {0x09, 26, 26, false}, HeaderVerdict::BadLength, 25},
        {{0x01, 0x00, 0x80}, {0x01, 0x81, 0x80, false}, HeaderVerdict::Done, 0x80},
        {{0x01, 0x00, 0x81}, {0x01, 0x81, 0x80, false}, HeaderVerdict::Done, 0x81},
        {{0x01, 0x00, 0x7F}, {0x01, 0x81, 0x80, false}, HeaderVerdict::BadLength, 0x7F},
        // Any length: up to what fits the 520-byte buffer after the header.
        {{0x35, 0x00, 0x00}, {0x35, 0, 0, false}, HeaderVerdict::Done, 0},
        {{0x35, 0x02, 0x05}, {0x35, 0, 0, false}, HeaderVerdict::Done, 517},
        {{0x35, 0x02, 0x06}, {0x35, 0, 0, false}, HeaderVerdict::TooLong, 518},
        {{0x35, 0x02, 0x08}, {0x35, 0, 0, false}, HeaderVerdict::TooLong, 520},
        // An expected length that cannot fit is refused too.
        {{0x01, 0x02, 0x10}, {0x01, 0x210, 0x210, false}, HeaderVerdict::TooLong, 0x210},
    };
    for (const Row& r : rows) {
        HeaderCheck h = CheckReplyHeader(r.bytes, r.e);
        EXPECT_EQ(h.verdict, r.verdict);
        // Two bytes do not yet hold the whole length, so dataLength is compared only once the
        // header is complete; the refusing verdicts report the length too.
        if (r.verdict != HeaderVerdict::NeedMore) {
            EXPECT_EQ(h.dataLength, r.m);
        }
    }
}

TEST(TcpHeader, BytesForShortAndLongFrames)
{
    // ReadStatus: n = 3, n + 4 = 7.
    std::array<std::uint8_t, 12> small = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(BuildTcpHeader(3), small);
    // n = 300: n + 4 = 0x130; (0x130 >> 4) & 0xF0 = 0x10; low byte 0x30.
    std::array<std::uint8_t, 12> big = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 0x30, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(BuildTcpHeader(300), big);
    // n = 0x1FC: n + 4 = 0x200; the shift and mask give 0x20, the low byte 0x00.
    EXPECT_EQ(BuildTcpHeader(0x1FC)[6], 0x20);
    // 0x200 has a zero low byte, so the length shows in byte 6 alone; a builder that dropped the
    // upper bits would send a length of 0 here.
    EXPECT_EQ(BuildTcpHeader(0x1FC)[7], 0x00);
}

TEST(StreamReply, NeedsPrefixHeaderAndData)
{
    ReplyExpectation e{0x09, 26, 26, false};
    // The filler is no valid TCP prefix: the decoder is expected to skip these 12 bytes by count,
    // not to check what they hold.
    std::vector<std::uint8_t> r(12, 0xEE);
    r.insert(r.end(), {0x09, 0x00, 0x1A});
    // 14 bytes are the prefix and two of the three header bytes, so the length cannot be read yet.
    EXPECT_EQ(DecodeStreamReply({r.data(), 14}, 12, e).status, ReplyStatus::NeedMore);
    ReplyDecode d = DecodeStreamReply(r, 12, e);
    EXPECT_EQ(d.status, ReplyStatus::NeedMore);
    // Once the header is in, the total is known: 12 + 3 + 26 = 41 bytes, counted from the start of
    // the buffer and not from what is still to come.
    EXPECT_EQ(d.needed, 12u + 3 + 26);
    // Growing the vector keeps the prefix and header already in it and adds 26 data bytes, which
    // makes the reply exactly complete.
    r.resize(12 + 3 + 26, 0x55);
    d = DecodeStreamReply(r, 12, e);
    EXPECT_EQ(d.status, ReplyStatus::Done);
    EXPECT_EQ(d.frameOffset, 12u);
    std::vector<std::uint8_t> empty = {0x09, 0x00, 0x00};
    EXPECT_EQ(DecodeStreamReply(empty, 0, e).status, ReplyStatus::Refused);
}

TEST(ComPortName, AcceptsAndNormalises)
{
    struct Row {
        std::string in;
        bool ok;
        std::string out;
    };
    // Digits are read as decimal whatever zeros lead them, so "com010" is COM10 and not COM8. A
    // number of zero is refused however it is written, as is anything after the digits.
    const Row rows[] = {
        {"com010", true, "COM10"}, {"COM1", true, "COM1"}, {"com007", true, "COM7"}, {"COM", false, ""},
        {"LPT1", false, ""},       {"COM1A", false, ""},   {"COM00", false, ""},     {"COM0", false, ""},
        {"CO1", false, ""},
    };
    for (const Row& r : rows) {
        std::string n = r.in;
        EXPECT_EQ(ParseComPortName(n), r.ok) << r.in;
        if (r.ok) {
            EXPECT_EQ(n, r.out);
        } else {
            EXPECT_EQ(n, r.in) << "a refused name is left alone";
        }
    }
}

TEST(ComPortName, BaudRatesAndDevicePaths)
{
    for (int b : {9600, 19200, 38400, 56000, 57600, 115200})
        EXPECT_TRUE(IsValidBaudRate(b)) << b;
    for (int b : {0, 4800, 14400, 230400})
        EXPECT_FALSE(IsValidBaudRate(b)) << b;
    // The settings store is shared by the whole process, so an empty one in memory takes its place
    // and the old one is kept for the end; a ComDevice entry left in it would change the default
    // paths checked below.
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    EXPECT_EQ(ComDevicePath("COM1"), "/dev/ttyS0");
    // Without a setting the device number is the port number less one: COM10 gives ttyS9. The name
    // is normalised first, so lower case and a leading zero do no harm.
    EXPECT_EQ(ComDevicePath("com010"), "/dev/ttyS9");
    platform::SettingsStore().WriteText("ComDevice3", "/dev/ttyUSB0");
    EXPECT_EQ(ComDevicePath("COM3"), "/dev/ttyUSB0");
    EXPECT_EQ(ComDevicePath("LPT1"), "");
    platform::SetSettingsStore(std::move(previous));
}

// The other COM port is built from the settings only with a baud rate it accepts.
TEST(ComPortName, TheOtherComPortNeedsABaudRateItAccepts)
{
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    // The 19200 row succeeds with this path, so building the port does not need the device to
    // open.
    platform::SettingsStore().WriteText("ComDevice5", "/nonexistent/tty");
    platform::SettingsStore().WriteText("ComEtcName", "com5");
    const struct {
        int baud;
        bool built;
    } rows[] = {{1200, false}, {0, false}, {19200, true}};
    for (const auto& r : rows) {
        // Each row starts with no port, so a port found afterwards can only come from this row's
        // CreateEtcComPort().
        DeleteEtcComPort();
        platform::SettingsStore().WriteNumber("ConfigEtc", r.baud);
        EXPECT_EQ(CreateEtcComPort(), r.built) << r.baud;
        EXPECT_EQ(EtcComPort() != nullptr, r.built) << r.baud;
        if (r.built)
            EXPECT_EQ(EtcComPort()->GetBaudRate(), r.baud);
    }
    DeleteEtcComPort();
    platform::SetSettingsStore(std::move(previous));
}

TEST(CardWindow, SettingNamesBySlot)
{
    // Slots are 4 KB apart from 0xC8000 and numbered from 1: 0xCB000 is 0x3000 further on, so slot
    // 4, and 0xDF000 is 0x17000 further on, so slot 24, the last.
    EXPECT_EQ(platform::CardWindowSettingName(0xC8000), "IsaWindowFile1");
    EXPECT_EQ(platform::CardWindowSettingName(0xCB000), "IsaWindowFile4");
    EXPECT_EQ(platform::CardWindowSettingName(0xDF000), "IsaWindowFile24");
    EXPECT_EQ(platform::CardWindowSettingName(0), "");
    EXPECT_EQ(platform::CardWindowSettingName(0xE0000), "");
    // Inside the range but not on a 4 KB boundary: it gets no name, rather than that of the slot
    // it falls in.
    EXPECT_EQ(platform::CardWindowSettingName(0xC8800), "");
}

TEST(ModemReplies, ResultCodesAndEchoes)
{
    using platform::ModemReply;
    EXPECT_EQ(platform::ClassifyModemReply("OK"), ModemReply::Ok);
    EXPECT_EQ(platform::ClassifyModemReply("CONNECT 9600"), ModemReply::Connect);
    EXPECT_EQ(platform::ClassifyModemReply("NO CARRIER"), ModemReply::NoCarrier);
    EXPECT_EQ(platform::ClassifyModemReply("BUSY"), ModemReply::Busy);
    // The modem's echo of the dial command is no result code. As Other is not final, a caller
    // waiting for the answer can read on past it.
    EXPECT_EQ(platform::ClassifyModemReply("ATDT123"), ModemReply::Other);
    EXPECT_FALSE(platform::IsFinalModemReply(ModemReply::Other));
    EXPECT_TRUE(platform::IsFinalModemReply(ModemReply::Error));
}

struct RecordingFrame : IFrameStatus {
    std::vector<std::pair<int, std::uint32_t>> texts;
    // Stays 0 except in the driven transfer test, which needs a target that can receive the posted
    // command.
    platform::TargetId target = 0;
    void SetStatusText(int pane, std::uint32_t id) override { texts.emplace_back(pane, id); }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return target; }
};

TEST(CommError, OneBoxUntilARequestSucceedsAndNoneWhileDisconnecting)
{
    State().Reset();
    platform::ScopedScriptedPrompt prompt;
    RecordingFrame frame;
    ShowCommError(&frame);
    // The second failure adds neither a box nor a status text: errorBoxShown is still set from the
    // first.
    ShowCommError(&frame);
    ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsCommErrorBox});
    EXPECT_EQ(prompt->Shown()[0].text, "Communication error.\n\n Confirm cable connection and comm. port setting.");
    ASSERT_EQ(frame.texts.size(), 1u);
    EXPECT_EQ(frame.texts[0], std::make_pair(0, kIdsCommErrorStatus));
    State().errorBoxShown = 0; // a reply handler saw result 0
    ShowCommError(&frame);
    EXPECT_EQ(prompt->Shown().size(), 2u);

    State().errorBoxShown = 0;
    // errorBoxShown has just been cleared, so nothing but the disconnect flag can hold the box
    // back here.
    State().disconnectFlag = 1;
    ShowCommError(&frame);
    EXPECT_EQ(prompt->Shown().size(), 2u);
    State().Reset();
}

// While the box is up the UI thread goes on delivering replies: a good one
// clears the flag, and a failure right after it must not open a second box
// over the first; it brings the box again once the first is answered.
TEST(CommError, NoSecondBoxOpensOverTheOneOnScreen)
{
    State().Reset();
    struct Reentering final : platform::IPrompt {
        RecordingFrame* frame = nullptr;
        int shown = 0;
        int shownWhileUp = 0;
        int Show(const platform::PromptRequest&) override
        {
            // Only the first box re-enters. If every box cleared the flag and failed again, each
            // answer would call for another box and the outer call would not come to an end.
            if (++shown == 1) {
                State().errorBoxShown = 0; // the frame's good status poll
                ShowCommError(frame);      // the read cycle it restarted fails again
                ShowCommError(frame);      // and again: still one box to come
                shownWhileUp = shown;
            }
            return platform::kIdOk;
        }
    };
    auto owned = std::make_unique<Reentering>();
    // The prompt's ownership passes to SetPrompt below, so the counters are read through this
    // plain pointer, which must not be used once the previous prompt is back.
    Reentering* prompt = owned.get();
    RecordingFrame frame;
    prompt->frame = &frame;
    auto previous = platform::SetPrompt(std::move(owned));
    ShowCommError(&frame);
    EXPECT_EQ(prompt->shownWhileUp, 1) << "none over the box on screen";
    // The first box gives shown = 1 and the two nested failures open nothing; the outer
    // ShowCommError call then shows the one box they left owing, which makes 2.
    EXPECT_EQ(prompt->shown, 2) << "once more when it was answered";
    ShowCommError(&frame);
    EXPECT_EQ(prompt->shown, 2) << "no good reply since";
    // Closed: the next failure after a good reply shows it again.
    State().errorBoxShown = 0;
    ShowCommError(&frame);
    EXPECT_EQ(prompt->shown, 3);
    platform::SetPrompt(std::move(previous));
    State().Reset();
}

// A read cycle's run of failures may show the box once: not again when other
// windows' good replies re-arm the box, again once the cycle itself has had a
// good reply or the user has connected anew; a failure while disconnecting
// begins no run.
TEST(CommError, ARunOfFailuresOfOneCycleMayShowTheBoxOnce)
{
    State().Reset();
    CommErrorEpisode cycle;
    // Failed() both records the failure and answers whether the box may be shown for it, so the
    // order of these calls is the test.
    EXPECT_TRUE(cycle.Failed());
    State().errorBoxShown = 0; // the frame's good status poll
    EXPECT_FALSE(cycle.Failed());
    cycle.Succeeded();
    EXPECT_TRUE(cycle.Failed());
    // A new connection begins a new run without a good reply: the next failure may show the box,
    // the one after it may not.
    ++State().connectCount;
    EXPECT_TRUE(cycle.Failed());
    EXPECT_FALSE(cycle.Failed());
    cycle.Succeeded();
    State().disconnectFlag = 1;
    EXPECT_FALSE(cycle.Failed());
    State().disconnectFlag = 0;
    // True with no Succeeded() since the failure above: that one came while disconnecting and so
    // did not use up the run's box.
    EXPECT_TRUE(cycle.Failed());
    State().Reset();
}

TEST(CommError, DrivenTransferEndsTheProgram)
{
    State().Reset();
    platform::QueueDispatcher d;
    platform::SetDispatcher(&d);
    platform::ScopedScriptedPrompt prompt;
    std::vector<platform::Message> got;
    platform::MessageTarget frameTarget([&](const platform::Message& m) { got.push_back(m); });
    RecordingFrame frame;
    frame.target = frameTarget.Id();
    // This state makes the failure post the exit command to the frame's target, in addition to
    // showing the box.
    State().automaticTransferState = 2;
    ShowCommError(&frame);
    // The command is queued and not delivered inside ShowCommError, so nothing arrives in got
    // until the queue is pumped.
    d.PumpAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, kMsgCommand);
    EXPECT_EQ(got[0].wParam, kIdAppExit);
    EXPECT_EQ(prompt->Shown().size(), 1u);
    // The dispatcher is a local of this test, so the shared pointer to it has to be cleared before
    // it goes out of scope.
    platform::SetDispatcher(nullptr);
    State().Reset();
}

TEST(CommState, TimeoutSettingsLoadWithTheirDefaults)
{
    State().Reset();
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    // A stored 0 is treated differently by setting: for this time-out constant it gives way to the
    // default of 5000, while for RetryWait it is a real value, no pause, and is kept.
    platform::SettingsStore().WriteNumber("TimeoutConstantCom1", 0);
    platform::SettingsStore().WriteNumber("TimeoutConstantCom2", 700);
    platform::SettingsStore().WriteNumber("TimeoutMultiplierModem", 3);
    platform::SettingsStore().WriteNumber("RetryWait", 0);
    LoadTimeoutSettings();
    EXPECT_EQ(State().timeoutConstant[kTimeoutCom1], 5000);
    EXPECT_EQ(State().timeoutConstant[kTimeoutCom2], 700);
    // Nothing was written for this port, so its multiplier of 50 is the default for a missing
    // setting.
    EXPECT_EQ(State().timeoutMultiplier[kTimeoutComEtc], 50);
    EXPECT_EQ(State().timeoutMultiplier[kTimeoutModem], 3);
    EXPECT_EQ(State().retryWait, 0);
    EXPECT_EQ(GetLinkTableBufferSize(7), 0x8400u);
    EXPECT_EQ(GetLinkTableBufferSize(3), 0x2100u);
    platform::SetSettingsStore(std::move(previous));
    State().Reset();
}

} // namespace
