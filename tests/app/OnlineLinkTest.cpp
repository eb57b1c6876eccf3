// The frame's link against the simulated controller over TCP/IP and a pty:
// the connect chain, identification, the status poll, the online commands,
// the password log-in and set, the baud probe and the baud change.
#include "app/startup/AppSettings.h"
#include "app/link/Connections.h"
#include "app/link/FrameLink.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/Timer.h"
#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/LinkTimeout.h"
#include "support/TestDispatcher.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace korveld::app {
namespace {

using namespace std::chrono_literals;

struct View final : IFrameView {
    View() : frame([this](const platform::Message& m) { frameMessages.push_back(m); })
    {
        panes = {" ", "RQX42", " COM1", "DISCONNECT", "--", " ---- "};
    }
    void SetStatusString(int pane, const std::string& text) override
    {
        panes[static_cast<std::size_t>(pane)] = text;
        if (pane == 0)
            pane0History.push_back(text);
    }
    [[nodiscard]] std::string GetStatusText(int pane) const override { return panes[static_cast<std::size_t>(pane)]; }
    void SetUserMessage(const std::string& t) override { userMessage = t; }
    std::optional<std::string> AskPassword() override
    {
        ++passwordAsks;
        if (passwords.empty())
            return std::nullopt;
        auto p = passwords.front();
        passwords.pop_front();
        return p;
    }
    void RefreshGeneralPage() override { ++refreshes; }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return frame.Id(); }

    std::array<std::string, 6> panes;
    std::vector<std::string> pane0History;
    std::string userMessage;
    std::deque<std::string> passwords;
    int passwordAsks = 0;
    int refreshes = 0;
    std::vector<platform::Message> frameMessages;
    platform::MessageTarget frame;
};

// The manual timer service, telling the test each time a timer is armed.
class RecordingTimers final : public platform::ITimerService {
public:
    void SetTimer(platform::TargetId target, std::uint32_t id, std::chrono::milliseconds period) override
    {
        manual.SetTimer(target, id, period);
        if (onSet)
            onSet(target, id);
    }
    void KillTimer(platform::TargetId target, std::uint32_t id) override { manual.KillTimer(target, id); }

    platform::ManualTimerService manual;
    std::function<void(platform::TargetId, std::uint32_t)> onSet;
};

class Online : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        prevStore_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        auto timers = std::make_unique<RecordingTimers>();
        recording_ = timers.get();
        timers_ = &timers->manual;
        prevTimers_ = platform::SetTimerService(std::move(timers));
        platform::SetDispatcher(&dispatcher_);
        comm::State().Reset();
        Settings() = AppSettings{};
        Settings().CheckRunStop = 0;
        Settings().CheckAutoNegotiation = 0;
        PasswordState() = 3;
    }
    void TearDown() override
    {
        if (link_ && link_->GetPlcPort())
            (void)link_->GetPlcPort()->Disconnect();
        (void)Connections().tcpip->Disconnect();
        link_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        dispatcher_.PumpAll();
        plc_.reset();
        platform::SetDispatcher(nullptr);
        platform::SetTimerService(std::move(prevTimers_));
        platform::SetSettingsStore(std::move(prevStore_));
        comm::State().Reset();
    }

    void StartTcp(fakeplc::PlcOptions o = {})
    {
        plc_ = std::make_unique<fakeplc::FakePlc>(o);
        const auto port = plc_->StartTcp();
        ASSERT_NE(port, 0);
        Settings().RemoteIp = "127.0.0.1";
        Settings().RemotePort = port;
        link_ = std::make_unique<FrameLink>(view_, 0, false);
        link_->SetConnectWay(8);
        testsupport::GiveTheTcpLinkTheHangGuard();
    }

    bool Idle() const
    {
        for (const auto& s : link_->Slots())
            if (s)
                return false;
        return true;
    }
    ::testing::AssertionResult Pump(const std::function<bool()>& pred, const std::string& what = {})
    {
        return testsupport::PumpQueueUntil(dispatcher_, pred, what);
    }
    // Waits for every request, then lets the poll timer run once.
    ::testing::AssertionResult Settle() { return Pump([this] { return Idle(); }, "every request of the link over"); }
    ::testing::AssertionResult Poll()
    {
        if (!timers_->Fire(link_->Target(), kStatusTimerId))
            return ::testing::AssertionFailure() << "the status timer is not armed";
        dispatcher_.PumpAll();
        return Settle();
    }
    void ConnectAndIdentify()
    {
        link_->OnConnect();
        ASSERT_TRUE(Pump([this] { return link_->IsConnected() && Idle() && link_->StatusTimerRunning(); }));
        ASSERT_TRUE(Poll());
        ASSERT_TRUE(Settle());
    }
    std::vector<fakeplc::Bytes> Frames(std::uint8_t command)
    {
        std::vector<fakeplc::Bytes> r;
        for (const auto& e : plc_->Trace())
            if (!e.frame.empty() && e.frame[0] == command)
                r.push_back(e.frame);
        return r;
    }

    platform::QueueDispatcher dispatcher_;
    RecordingTimers* recording_ = nullptr;
    platform::ManualTimerService* timers_ = nullptr;
    platform::ScopedScriptedPrompt prompt_;
    View view_;
    std::unique_ptr<fakeplc::FakePlc> plc_;
    std::unique_ptr<FrameLink> link_;
    std::unique_ptr<platform::ISettingsStore> prevStore_;
    std::unique_ptr<platform::ITimerService> prevTimers_;
};

TEST(OnlineRules, IdentificationRulesInOrder)
{
    struct Case {
        std::string text;
        int kind, model;
    } cases[] = {
        {"FAKEPLC ZK480RT0", 7, 0}, {"xxxxxxxxPF3DR1", 7, 1}, {"xxxxxxxxPF3DRW", 7, 4},
        {"xxxxxxxxZK480W", 0, 5},   {"xxxxxxxxPF3DR2", 8, 15}, {"xxxxxxxxPF3DK", 9, 2},
        {"xxxxxxxxPF8", 7, 3},      {"xxxxxxxPFxx", 5, 7},     {"RQX700", 5, 6},
        {"xxxxxxxxZK480Bxx", 2, 8}, {"xxxxxxxxZK480N", 1, 13}, {"xxxxxxxxZK480K", 3, 14},
        {"xxxxxxxxZK480J", 4, 9},   {"xxxxxxxx G4DXx", 6, 11}, {"xxxxxxxx G7DXx", 7, 12},
        {"MWQx", 7, 16},            {"MWQ", 0, 10},            {"", 0, 10},
        {"xxxxxxxxZK480B", 2, 8},   {"xxxxxxxxZK480", 0, 10},  {"xxxxxxxZK480B", 0, 10},
    };
    for (const auto& c : cases) {
        const auto id = IdentifyText(c.text);
        EXPECT_EQ(id.kind, c.kind) << c.text;
        EXPECT_EQ(id.model, c.model) << c.text;
    }
}

TEST(OnlineRules, StatusRowsUserMessageLinkInfoAndPasswordAnswer)
{
    // Error bit 0 with alarm bit 1: row 0 first.
    EXPECT_EQ(FindStatusRow((1u << 16) | (1u << 1)), 0);
    EXPECT_EQ(FindStatusRow(1u << 1), 14);
    EXPECT_EQ(FindStatusRow(1u << (16 + 7)), -1) << "error bit 7 has no row";
    EXPECT_EQ(StatusRows()[7].errorNumber, 24);
    EXPECT_EQ(StatusRows()[22].errorNumber, 9);
    EXPECT_EQ(res::LoadString(StatusRows()[12].clearText), "'User function watchdog error' alarm is ON.\nClear");
    EXPECT_EQ(UserMessageText("1A2B"), "1A2BH( 06699)");
    EXPECT_EQ(UserMessageText("FFFF"), "FFFFH(-00001)");
    EXPECT_EQ(UserMessageText(""), "");

    LinkInfo info;
    const std::uint8_t reply[] = {3, 200, 1, 2, 3};
    TakeLinkInfo(info, reply, sizeof reply);
    EXPECT_EQ(info.station, 3);
    EXPECT_EQ(info.count, 3) << "clamped to what the reply holds";
    std::vector<std::uint8_t> big(2 + 100, 7);
    big[1] = 100;
    TakeLinkInfo(info, big.data(), big.size());
    EXPECT_EQ(info.count, 64);

    // Password 0 clears and 65535 sets the selected bit before the complement.
    std::array<std::uint8_t, 16> ch{};
    for (std::size_t i = 0; i < 16; ++i)
        ch[i] = static_cast<std::uint8_t>(0x13 * i + 5);
    const PasswordConstants k{0x07, 0x5A};
    const auto a0 = ComputePasswordAnswer(ch, 0, k);
    const auto a1 = ComputePasswordAnswer(ch, 0xFFFF, k);
    for (unsigned i = 0; i < 16; ++i) {
        const unsigned bit = ch[i] & 7u;
        EXPECT_EQ(a0[i], static_cast<std::uint8_t>(static_cast<std::uint8_t>(~(ch[i] & ~(1u << bit))) + i + 0x5A));
        EXPECT_EQ(a1[i], static_cast<std::uint8_t>(static_cast<std::uint8_t>(~(ch[i] | (1u << bit))) + i + 0x5A));
    }
    fakeplc::PlcModel m;
    EXPECT_EQ(ComputePasswordAnswer(ch, 4321, k), m.PasswordAnswer(ch, 4321));

    EXPECT_EQ(ParsePasswordText(" 0042 "), 42);
    EXPECT_EQ(ParsePasswordText("0"), std::nullopt);
    EXPECT_EQ(ParsePasswordText("65535"), std::nullopt) << "checked, not wrapped";
    EXPECT_EQ(ParsePasswordText("65534"), 65534);
    EXPECT_EQ(ParsePasswordText("12a"), std::nullopt);
}

TEST_F(Online, ConnectIdentifiesEveryModelAndShowsThePanes)
{
    StartTcp();
    struct Case {
        const char* model;
        const char* pane1;
        const char* config;
    } cases[] = {
        {"rqx42", "RQX42", "RQX42"}, {"rqx40", " RQX40 ", "RQX40"}, {"zk480w", "ZK480W", "RQX40"},
        {"rqx41", "RQX41", "RQX42"}, {"rqx50", " RQX50 ", "RQX42"}, {"rqx60", " RQX60 ", "RQX42"},
        {"rqx61", "RQX61", "RQX42"}, {"rqx700", " RQX700", "RQX700"}, {"rqx80", " RQX80 ", "RQX42"},
        {"g7dx", "   G7DX ", "RQX42"}, {"rqx52", "RQX52", "RQX42"}, {"rqx62", "RQX62", "RQX42"},
        {"mwq", "   MWQ", "RQX42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto text = fakeplc::IdentificationForModel(c.model);
        ASSERT_TRUE(text);
        plc_->WithModel([&](fakeplc::PlcModel& m) { m.SetIdentification(*text); });
        ConnectAndIdentify();
        EXPECT_EQ(view_.panes[1], c.pane1);
        EXPECT_EQ(view_.panes[2], "TCP/IP");
        EXPECT_EQ(view_.panes[3], "  CONNECT");
        EXPECT_EQ(view_.panes[4], "01");
        EXPECT_EQ(view_.panes[5], "STOP");
        EXPECT_NE(link_->PlcKind(), kPlcKindNone);
        EXPECT_EQ(link_->IdentificationText(), text->substr(0, text->find_last_not_of('\0') + 1));
        (void)c.config;
        EXPECT_EQ(timers_->Armed(link_->Target(), kStatusTimerId), 500ms);
        link_->OnDisconnect();
        EXPECT_EQ(view_.panes[0], "Disconnected");
        EXPECT_EQ(view_.panes[3], "DISCONNECT");
        EXPECT_EQ(view_.panes[5], " ---- ");
        EXPECT_EQ(link_->PlcKind(), kPlcKindNone);
        EXPECT_FALSE(timers_->Armed(link_->Target(), kStatusTimerId));
    }
    EXPECT_TRUE(prompt_->Shown().empty());
}

TEST_F(Online, RunStopUserMessageAreaClearAndChangeIo)
{
    StartTcp();
    ConnectAndIdentify();
    link_->OnPlcRun();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view_.panes[0], "Changed PLC run/stop");
    ASSERT_TRUE(Poll());
    EXPECT_EQ(view_.panes[5], " RUN ");
    EXPECT_EQ(link_->RunState(), 1);
    link_->OnPlcStop();
    ASSERT_TRUE(Settle());
    ASSERT_TRUE(Poll());
    EXPECT_EQ(view_.panes[5], "STOP");
    EXPECT_EQ(Frames(0x0B), (std::vector<fakeplc::Bytes>{{0x0B, 0, 1, 2}, {0x0B, 0, 1, 3}}));

    plc_->WithModel([](fakeplc::PlcModel& m) { m.SetUserMessage("1A2B"); });
    ASSERT_TRUE(Poll());
    EXPECT_EQ(view_.userMessage, "1A2BH( 06699)");
    EXPECT_TRUE(link_->UserMessagePresent());
    link_->OnClearUserMessage();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view_.userMessage, "");

    prompt_->Answer(platform::kIdYes);
    link_->OnAreaClear(3, 64308);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Frames(0x0C).back(), (fakeplc::Bytes{0x0C, 0, 1, 3}));
    EXPECT_EQ(prompt_->Shown().at(0).text, "Clear register area.\nOK?");
    EXPECT_EQ(prompt_->Shown().at(1).text, "Area cleared.");
    prompt_->Clear();
    prompt_->Answer(platform::kIdNo);
    link_->OnAreaClear(0, 64306);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Frames(0x0C).size(), 1u) << "No sends nothing";

    prompt_->Clear();
    link_->OnChangeIO(); // alarm box, OK, then the "Changing I/O..." box, OK
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Frames(0x2D), (std::vector<fakeplc::Bytes>{{0x2D, 0, 1, 1}, {0x2D, 0, 1, 0}}));
    EXPECT_EQ(view_.panes[0], "Finished I/O change");
    ASSERT_GE(prompt_->Shown().size(), 3u);
    EXPECT_EQ(prompt_->Shown()[0].text, "When connected to modem module,\nexecution of I/O change causes error.");
    EXPECT_EQ(prompt_->Shown()[0].captionId, 64297u) << "under the caption \"Alarm\"";
    EXPECT_EQ(prompt_->Shown()[1].captionId, 0u);
    EXPECT_EQ(prompt_->Shown()[2].text, "Changing I/O...\n\nAfter the end, press OK button.");
}

TEST_F(Online, ErrorClearWalkFrames)
{
    StartTcp();
    ConnectAndIdentify();
    // CPU down and backup data errors, the 'Changing I/O card' alarm.
    plc_->WithModel([](fakeplc::PlcModel& m) {
        m.SetErrorWord(0x0009);
        m.SetAlarmWord(0x0200);
    });
    plc_->ClearTrace();
    link_->OnClearError();
    ASSERT_TRUE(Settle());
    std::vector<fakeplc::Bytes> sent;
    for (const auto& e : plc_->Trace())
        sent.push_back(e.frame);
    EXPECT_EQ(sent, (std::vector<fakeplc::Bytes>{{0x09, 0, 0}, {0x0E, 0, 1, 16}, {0x0E, 0, 1, 19}, {0x2D, 0, 1, 0}}));
    std::vector<std::string> texts;
    for (const auto& p : prompt_->Shown())
        texts.push_back(p.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"CPU down error is ON.", "Backup data error is ON.",
                                               "'Changing I/O card' alarm is ON.\nClear"}));

    // Only the backup data error: the question, and area 2 on Yes.
    plc_->WithModel([](fakeplc::PlcModel& m) {
        m.SetErrorWord(0x0008);
        m.SetAlarmWord(0);
    });
    plc_->ClearTrace();
    prompt_->Clear();
    prompt_->Answer(platform::kIdYes);
    link_->OnClearError();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(prompt_->Shown().at(0).text, "Clear backup data error.\nSeq. program in PLC is cleared. OK?");
    EXPECT_EQ(Frames(0x0C), (std::vector<fakeplc::Bytes>{{0x0C, 0, 1, 2}}));
}

TEST_F(Online, SilenceGivesOneErrorBoxAndSlowPollsThenReidentifiesWithoutReconnect)
{
    StartTcp();
    ConnectAndIdentify();
    EXPECT_EQ(view_.panes[1], "RQX42");
    // The controller stalls on the next two polls until the test lets them
    // go: each goes unanswered (waits out the 300 ms; the second on a
    // connection of its own, the first reply not having come by then); the
    // answered exchanges around them keep a time-out only a hang meets.
    Connections().tcpip->SetTimeoutConstant(300);
    plc_->SetLateBy(testsupport::kNeverWaitedOut);
    plc_->TargetFaults({.command = 0x09});
    plc_->InjectFault(fakeplc::Fault::LateReply, 2);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(view_.panes[1], "  ------");
    EXPECT_EQ(timers_->Armed(link_->Target(), kStatusTimerId), 1000ms);
    ASSERT_TRUE(Poll());
    EXPECT_EQ(prompt_->ShownIds(), (std::vector<std::uint32_t>{63201})) << "one box only";
    EXPECT_EQ(view_.panes[0], "Communication error");
    EXPECT_TRUE(link_->LastPollFailed());
    testsupport::GiveTheTcpLinkTheHangGuard();
    plc_->ReleaseLateReplies();
    ASSERT_TRUE(Poll());
    EXPECT_EQ(view_.panes[1], "RQX42") << "re-identified from the stored text";
    EXPECT_EQ(timers_->Armed(link_->Target(), kStatusTimerId), 500ms);
    EXPECT_TRUE(link_->IsConnected());
}

// A box the user reads for a while: the first one stays up while `whileUp`
// runs, the replies and timers going on meanwhile, as under a real box.
class ReadingPrompt final : public platform::IPrompt {
public:
    int Show(const platform::PromptRequest& r) override
    {
        shown.push_back(r.stringId);
        if (shown.size() == 1 && whileUp)
            whileUp();
        return platform::kIdOk;
    }
    std::vector<std::uint32_t> shown;
    std::function<void()> whileUp;
};

// Two stalls with good replies between them, the second while the first
// one's box is still up: no box goes over another, and once the first is
// answered the box comes again for the second stall.
TEST_F(Online, AStallAfterAGoodReplyWhileTheBoxIsUpShowsTheBoxAgainOnceItIsAnswered)
{
    StartTcp();
    ConnectAndIdentify();
    plc_->TargetFaults({.command = 0x09});
    plc_->SetLateBy(testsupport::kNeverWaitedOut);
    const auto stall = [this] {
        Connections().tcpip->SetTimeoutConstant(300);
        plc_->InjectFault(fakeplc::Fault::LateReply, 1);
    };
    const auto answerAgain = [this] {
        testsupport::GiveTheTcpLinkTheHangGuard();
        plc_->ReleaseLateReplies();
    };
    auto reading = std::make_unique<ReadingPrompt>();
    ReadingPrompt& boxes = *reading;
    struct Restore {
        std::unique_ptr<platform::IPrompt> previous;
        ~Restore() { (void)platform::SetPrompt(std::move(previous)); }
    } restore{platform::SetPrompt(std::move(reading))};
    std::uint64_t failedWhileUp = 0;
    boxes.whileUp = [&] {
        answerAgain();
        EXPECT_TRUE(Poll());
        EXPECT_FALSE(link_->LastPollFailed()) << "a good reply under the first box";
        stall();
        EXPECT_TRUE(Poll());
        failedWhileUp = link_->LastPollFailed() ? 1 : 0;
        answerAgain();
        EXPECT_TRUE(Poll());
    };
    stall();
    ASSERT_TRUE(Poll());
    EXPECT_EQ(failedWhileUp, 1u) << "the second stall failed a poll while the box was up";
    EXPECT_EQ(boxes.shown, (std::vector<std::uint32_t>{63201, 63201}));
    EXPECT_FALSE(link_->LastPollFailed());
}

TEST_F(Online, WrongPasswordDisconnectsAndTheRightOneIdentifies)
{
    fakeplc::PlcOptions o;
    o.password = 1234;
    StartTcp(o);
    view_.passwords = {"999"};
    prompt_->Answer(platform::kIdCancel);
    link_->OnConnect();
    ASSERT_TRUE(Pump([this] { return view_.passwordAsks == 1 && Idle() && !link_->IsConnected(); }));
    EXPECT_EQ(prompt_->Shown().back().text, "Wrong Password.");
    EXPECT_EQ(PasswordState(), 3);

    view_.passwords = {"1234"};
    prompt_->Clear();
    ConnectAndIdentify();
    EXPECT_EQ(view_.panes[1], "RQX42");
    EXPECT_EQ(PasswordState(), 0);
    EXPECT_TRUE(prompt_->Shown().empty());
    // No password bytes in any text the program showed.
    for (const auto& t : view_.pane0History)
        EXPECT_EQ(t.find("1234"), std::string::npos);
}

TEST_F(Online, SettingAPasswordThenDeletingTheLadderAndALockedController)
{
    StartTcp();
    ConnectAndIdentify();
    EXPECT_EQ(PasswordState(), 1);
    link_->SetPlcPassword(4321);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(prompt_->Shown().at(0).text, "Password set successful.");
    std::optional<std::uint16_t> pw;
    bool in = false;
    plc_->WithModel([&](fakeplc::PlcModel& m) {
        pw = m.Password();
        in = m.LoggedIn();
    });
    EXPECT_EQ(pw, 4321);
    EXPECT_TRUE(in) << "logged in with the new password";

    prompt_->Clear();
    link_->DeleteLadderProgram();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(prompt_->Shown().at(0).text, "Ladder delete successful.");
    EXPECT_EQ(PasswordState(), 1);
    plc_->WithModel([&](fakeplc::PlcModel& m) { pw = m.Password(); });
    EXPECT_EQ(pw, std::nullopt);
    link_->OnDisconnect();

    prompt_->Clear();
    plc_->WithModel([](fakeplc::PlcModel& m) { m.SetLocked(true); });
    link_->OnConnect();
    ASSERT_TRUE(Pump([this] { return !prompt_->Shown().empty(); }));
    EXPECT_EQ(prompt_->Shown().at(0).text, "PLC locked!");
    EXPECT_EQ(PasswordState(), 2);
    EXPECT_EQ(link_->PlcKind(), kPlcKindNone);
}


TEST_F(Online, FailedOpensOfferRetryAndCardsWithoutAddressCannotConnect)
{
    StartTcp();
    // COM1 on a device that is not there: the box, and Retry connects again.
    platform::SettingsStore().WriteText("ComDevice1", "/nonexistent/tty");
    (void)Connections().com1->Disconnect();
    link_->SetConnectWay(0);
    prompt_->Answer(platform::kIdRetry);
    prompt_->Answer(platform::kIdCancel);
    link_->OnConnect();
    ASSERT_TRUE(Pump([this] { return prompt_->Shown().size() == 2; }));
    dispatcher_.PumpAll();
    EXPECT_EQ(prompt_->Shown().at(0).text, "Connect to COM1 failed.");
    EXPECT_EQ(prompt_->Shown().at(0).buttons, platform::PromptButtons::RetryCancel);
    EXPECT_EQ(prompt_->Shown().at(1).text, "Connect to COM1 failed.") << "Retry connected again";
    EXPECT_EQ(view_.panes[0], "Connect failed.");

    // ISA1 with no board found.
    prompt_->Clear();
    Connections().isa[0]->SetCardAddress(0);
    link_->SetConnectWay(4);
    link_->OnConnect();
    EXPECT_EQ(prompt_->Shown().at(0).text, "Cannot connect.\n\nCheck device and connection in comm. configration");
    EXPECT_EQ(view_.panes[2], " COM1") << "pane 2 follows IdentifyPlcModel only";
}

TEST_F(Online, InformationBlocksLinkStationAndAStoppedReply)
{
    StartTcp();
    ConnectAndIdentify();
    std::vector<platform::Message> got;
    platform::MessageTarget waiter([&](const platform::Message& m) { got.push_back(m); });
    platform::MessageTarget second([&](const platform::Message& m) { got.push_back(m); });
    plc_->WithModel([](fakeplc::PlcModel& m) { m.InfoBlock(0)[5] = 0x42; });
    link_->ReadCompositionModules(waiter.Id());
    link_->ReadCompositionModules(second.Id()); // the first still waits: nothing starts
    ASSERT_TRUE(Settle());
    dispatcher_.PumpAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, kMsgBlockRead);
    EXPECT_EQ(got[0].wParam, 1u);
    EXPECT_EQ(link_->CompositionModules()[5], 0x42);
    EXPECT_EQ(view_.panes[0], "Updated X/Y status.");

    // Link station: station 2 chosen, selected and confirmed by the re-read.
    link_->chooseStation = [](const LinkInfo& info) -> std::optional<std::uint8_t> {
        EXPECT_EQ(info.count, 2);
        return 2;
    };
    link_->OnViewPlcLinkInfo();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Frames(0x30), (std::vector<fakeplc::Bytes>{{0x30, 0, 1, 2}}));
    EXPECT_EQ(view_.pane0History.back(), "Finished change of PLC.");
    EXPECT_EQ(view_.panes[4], "02");

    // A Cancel of the Transfer dialog's progress window while no online
    // operation runs: the frame's own replies (the poll's user message read,
    // RUN) are handled and leave the flag to the transfer it belongs to.
    comm::State().stopFlag = 1;
    plc_->WithModel([](fakeplc::PlcModel& m) { m.SetUserMessage("00AB"); });
    ASSERT_TRUE(Poll());
    EXPECT_EQ(view_.userMessage, "00ABH( 00171)");
    link_->OnPlcRun();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(view_.pane0History.back(), "Changed PLC run/stop");
    EXPECT_EQ(comm::State().stopFlag.load(), 1);
    comm::State().stopFlag = 0;
}

// Enter at each question of the frame that would change the controller: the
// default button sends nothing.
TEST_F(Online, EnterAtTheFramesQuestionsSendsNothing)
{
    StartTcp();
    ConnectAndIdentify();
    Settings().CheckRunStop = 1;
    struct Case {
        const char* name;
        std::function<void(FrameLink&)> command;
        std::uint32_t question;
        int enter;
    };
    std::vector<Case> cases = {
        {"RUN", [](FrameLink& l) { l.OnPlcRun(); }, 64291, platform::kIdNo},
        {"STOP", [](FrameLink& l) { l.OnPlcStop(); }, 64292, platform::kIdNo},
        {"change I/O", [](FrameLink& l) { l.OnChangeIO(); }, 64299, platform::kIdCancel},
    };
    const std::uint8_t areas[] = {0, 2, 3, 4, 5, 6, 7};
    for (std::uint32_t i = 0; i < 7; ++i) {
        const std::uint8_t area = areas[i];
        cases.push_back({"area clear", [area, i](FrameLink& l) { l.OnAreaClear(area, 64306 + i); }, 64306 + i,
                         platform::kIdNo});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SCOPED_TRACE(c.question);
        plc_->ClearTrace();
        prompt_->Clear();
        for (int k = 0; k < 3; ++k)
            prompt_->PressEnter();
        c.command(*link_);
        ASSERT_TRUE(Settle());
        const auto& shown = prompt_->Shown();
        auto q = std::find_if(shown.begin(), shown.end(), [&](const auto& r) { return r.stringId == c.question; });
        ASSERT_NE(q, shown.end());
        EXPECT_EQ(platform::DefaultButton(*q), c.enter);
        EXPECT_EQ(plc_->RequestCount(), 0u) << "nothing reaches the controller";
    }

    // The backup data error's question clears the program on Yes only.
    plc_->WithModel([](fakeplc::PlcModel& m) { m.SetErrorWord(0x0008); });
    plc_->ClearTrace();
    prompt_->Clear();
    prompt_->PressEnter();
    link_->OnClearError();
    ASSERT_TRUE(Settle());
    ASSERT_EQ(prompt_->Shown().size(), 1u);
    EXPECT_EQ(prompt_->Shown()[0].stringId, 64295u);
    EXPECT_EQ(platform::DefaultButton(prompt_->Shown()[0]), platform::kIdNo);
    EXPECT_TRUE(Frames(0x0C).empty());
}

// An empty reply is a refusal: neither the area clear nor the new password is
// reported as done.
TEST_F(Online, EmptyRepliesToAreaClearAndPasswordSetAreFailures)
{
    StartTcp();
    ConnectAndIdentify();
    prompt_->Answer(platform::kIdYes);
    plc_->InjectFault(fakeplc::Fault::EmptyReply, 1);
    link_->OnAreaClear(3, 64308);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(prompt_->Shown().size(), 2u);
    EXPECT_EQ(prompt_->Shown()[1].stringId, 63201u) << "the communication error box";
    EXPECT_EQ(view_.panes[0], "Communication error");

    // The challenge comes; its answer is met with an empty reply.
    comm::State().errorBoxShown = 0;
    prompt_->Clear();
    const std::size_t before = plc_->RequestCount();
    link_->SetPlcPassword(4321);
    ASSERT_TRUE(plc_->WaitForRequests(before + 1, testsupport::kHangGuard));
    plc_->InjectFault(fakeplc::Fault::EmptyReply, 1);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(prompt_->Shown().size(), 1u);
    EXPECT_EQ(prompt_->Shown()[0].stringId, 63201u);
    EXPECT_EQ(PasswordState(), 1) << "unchanged";
    EXPECT_GE(view_.refreshes, 1);
    EXPECT_TRUE(link_->StatusTimerRunning()) << "the poll goes on after the failed setting";
}

// A password set that waits for the running poll keeps the poll off until
// the log-in with the new password has answered.
TEST_F(Online, PasswordSetKeepsThePollOffToItsEnd)
{
    StartTcp();
    ConnectAndIdentify();
    // The poll's reply comes in slow pieces, so that the setting meets it on its way.
    plc_->SetSplit(1, 20ms);
    plc_->InjectFault(fakeplc::Fault::SplitSegments, 1);
    ASSERT_TRUE(timers_->Fire(link_->Target(), kStatusTimerId));
    dispatcher_.PumpAll(); // the poll's request is on its way
    ASSERT_NE(link_->Slots()[7], nullptr);
    // The controller's record of the password frames (command 0x80): the
    // challenge (data 2), the answer setting the new password (last byte 0),
    // the challenge again and the answer logging in with it (last byte 1).
    const auto passwordFrames = [&] {
        std::vector<std::string> r;
        for (const auto& f : Frames(0x80))
            r.push_back(f.size() == 4 && f[3] == 2 ? "challenge"
                        : f.size() == 20          ? (f[19] == 0 ? "set" : "log-in")
                                                  : "other");
        return r;
    };
    const std::vector<std::string> whole = {"challenge", "set", "challenge", "log-in"};
    // Every arming of the poll from now on, with the password frames the
    // controller had seen by then.
    std::vector<std::vector<std::string>> armedAfter;
    recording_->onSet = [&](platform::TargetId target, std::uint32_t id) {
        if (target == link_->Target() && id == kStatusTimerId)
            armedAfter.push_back(passwordFrames());
    };
    plc_->ClearTrace(); // the connect's password state query
    link_->SetPlcPassword(4321);
    ASSERT_TRUE(Pump([&] { return Idle() && link_->StatusTimerRunning(); }));
    recording_->onSet = nullptr;
    EXPECT_EQ(passwordFrames(), whole);
    ASSERT_FALSE(armedAfter.empty());
    for (const auto& seen : armedAfter)
        EXPECT_EQ(seen, whole) << "the poll was armed before the log-in with the new password";
    EXPECT_EQ(prompt_->Shown().at(0).text, "Password set successful.");
    std::optional<std::uint16_t> pw;
    plc_->WithModel([&](fakeplc::PlcModel& m) { pw = m.Password(); });
    EXPECT_EQ(pw, 4321);
}

TEST_F(Online, DrivenModesAskForTheOnlineReadAfterTheLinkInformation)
{
    StartTcp();
    link_ = std::make_unique<FrameLink>(view_, 1, false);
    link_->SetConnectWay(8);
    link_->OnConnect();
    ASSERT_TRUE(Pump([this] { return link_->IsConnected() && Idle() && link_->StatusTimerRunning(); }));
    dispatcher_.PumpAll();
    ASSERT_FALSE(view_.frameMessages.empty());
    EXPECT_EQ(view_.frameMessages[0].msg, 0x1408u);
    EXPECT_EQ(view_.frameMessages[0].wParam, 1u);
}

// Serial: the pty connection as the other COM port.
class OnlinePty : public Online {
protected:
    void StartPty(unsigned plcBaud)
    {
        fakeplc::PlcOptions o;
        o.baud = plcBaud;
        plc_ = std::make_unique<fakeplc::FakePlc>(o);
        fakeplc::PtyOptions p;
        p.baud = plcBaud;
        p.matchLineSpeed = true;
        auto path = plc_->StartPty(p);
        ASSERT_TRUE(path) << plc_->LastError();
        platform::SettingsStore().WriteText("ComDevice7", *path);
        // The port takes its time-outs from the shared state: only a hung
        // exchange reaches them (the probe uses its own short ones).
        comm::State().timeoutConstant[comm::kTimeoutComEtc] = testsupport::kHangGuardMs;
        comm::SetEtcComPort(comm::CreateComPort("COM7", 9600));
        Settings().ComEtcName = "COM7";
        link_ = std::make_unique<FrameLink>(view_, 0, false);
        link_->SetConnectWay(2);
    }
};

TEST_F(OnlinePty, BaudProbeFindsTheControllerAndRestoresTheSettings)
{
    StartPty(38400);
    Settings().CheckAutoNegotiation = 1;
    comm::State().retryWait = 100;
    comm::State().timeoutConstant[comm::kTimeoutComEtc] = 700;
    link_->OnConnect();
    ASSERT_TRUE(Pump([this] { return link_->IsConnected() && Idle() && link_->StatusTimerRunning(); }));
    EXPECT_NE(std::find(view_.pane0History.begin(), view_.pane0History.end(), "38400bps connect"),
              view_.pane0History.end());
    EXPECT_NE(std::find(view_.pane0History.begin(), view_.pane0History.end(), "9600bps try"),
              view_.pane0History.end());
    EXPECT_EQ(comm::EtcComPort()->GetBaudRate(), 38400);
    EXPECT_EQ(Settings().ConfigEtc, 38400);
    EXPECT_EQ(comm::State().retryCount.load(), 2);
    EXPECT_EQ(comm::State().retryWait.load(), 100);
    EXPECT_EQ(comm::EtcComPort()->GetTimeoutConstant(), 700);
    comm::DeleteEtcComPort();
}

TEST_F(OnlinePty, BaudProbeWithNoAnswerReportsAndRestores)
{
    StartPty(9600);
    plc_->SilenceFor(120s);
    Settings().CheckAutoNegotiation = 1;
    comm::State().timeoutConstant[comm::kTimeoutComEtc] = 700;
    link_->OnConnect();
    ASSERT_TRUE(Pump([this] { return !prompt_->Shown().empty(); }));
    EXPECT_EQ(prompt_->Shown().at(0).text,
              "Communication error.\n\n Confirm cable connection and comm. port setting.");
    EXPECT_EQ(view_.panes[0], "Communication error");
    EXPECT_EQ(comm::EtcComPort()->GetBaudRate(), 9600);
    EXPECT_EQ(comm::EtcComPort()->GetTimeoutConstant(), 700);
    EXPECT_EQ(comm::State().retryCount.load(), 2);
    EXPECT_FALSE(link_->IsConnected());
    comm::DeleteEtcComPort();
}

TEST_F(OnlinePty, BaudChangeByModel)
{
    struct Case {
        const char* model;
        int asked;
        int result;             // the program's rate afterwards
        bool speedBitOnly;      // the speed bit alone, no rate code
        const char* box;
    } cases[] = {
        {"rqx42", 38400, 38400, false, "baudrate of sequencer changed to 38400 bps."},
        {"rqx41", 115200, 19200, true,
         "baudrate of sequencer changed to 19200 bps.\nThis baudrate does'nt supported.\nSet to highest baudrate in "
         "support range."},
        {"rqx50", 19200, 9600, false, "Disabled baudrate changing."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        link_.reset();
        plc_.reset();
        prompt_->Clear();
        StartPty(9600);
        // The controller answers the send-only speed bit write too, at the old
        // rate, and that answer may still be on the line when the first
        // exchange at the new rate starts; a retry at once would purge while
        // the rest of it still comes. The retry waits for the line, as the
        // RetryWait setting lets it on a slow line.
        comm::State().retryWait = 100;
        // And that first exchange may go out while the controller still
        // listens at the old rate: unheard, it ends at its time-out, which
        // lies above any answered exchange's time on a loaded machine.
        comm::State().timeoutConstant[comm::kTimeoutComEtc] = 30000;
        comm::EtcComPort()->SetTimeoutConstant(30000);
        plc_->WithModel([&](fakeplc::PlcModel& m) { m.SetIdentification(*fakeplc::IdentificationForModel(c.model)); });
        link_->SetRequestedBaud(c.asked);
        link_->OnConnect();
        // A communication error ends the connect: nothing more will come.
        auto commError = [this] {
            const auto ids = prompt_->ShownIds();
            return std::find(ids.begin(), ids.end(), 63201u) != ids.end();
        };
        ASSERT_TRUE(Pump([&] {
            return commError() ||
                   (link_->RequestedBaud() == -1 && link_->IsConnected() && Idle() && link_->StatusTimerRunning());
        }));
        ASSERT_FALSE(commError())
            << "baud " << link_->RequestedBaud() << " connected " << link_->IsConnected() << " idle " << Idle()
            << " timer " << link_->StatusTimerRunning() << " boxes " << ::testing::PrintToString(prompt_->ShownIds())
            << " frames " << [&] {
                   std::string t;
                   for (const auto& e : plc_->Trace()) {
                       char b[16];
                       std::snprintf(b, sizeof b, "%02X/%d ", e.frame.empty() ? 0 : e.frame[0], e.answered ? 1 : 0);
                       t += b;
                   }
                   return t;
               }();
        EXPECT_EQ(comm::EtcComPort()->GetBaudRate(), c.result);
        ASSERT_FALSE(prompt_->Shown().empty());
        EXPECT_EQ(prompt_->Shown().at(0).text, c.box);
        if (c.result != 9600) {
            EXPECT_EQ(Frames(0x07).at(0), (fakeplc::Bytes{0x07, 0, 4, 0x31, 0xE0, 0x78, 0}));
            EXPECT_EQ(Frames(0x06).empty(), c.speedBitOnly);
            if (!c.speedBitOnly) {
                EXPECT_EQ(Frames(0x02).at(0), (fakeplc::Bytes{0x02, 0, 3, 0x31, 0xFB, 0}));
                EXPECT_EQ(Frames(0x06).at(0)[5], 0x10) << "the 38400 code bits";
            }
            ASSERT_TRUE(Poll());
            EXPECT_EQ(view_.panes[1], c.model == std::string("rqx42") ? "RQX42" : "RQX41") << "talks at the new rate";
        }
        link_->OnDisconnect();
        comm::DeleteEtcComPort();
    }
}

} // namespace
} // namespace korveld::app
