// The modem line against a scripted AT modem on a pty. A pty has no modem
// control lines, so hang-up goes by "+++" and "ATH" and carrier loss by the
// modem's "NO CARRIER".
#include "LinkTestSupport.h"
#include "ModemTestSupport.h"

#include "comm/CModemLine.h"
#include "comm/CommStrings.h"
#include "comm/IModemConnectWindow.h"
#include "platform/Prompt.h"

#include <string>

using namespace korveld;
using namespace korveld::comm;
using namespace korveld::comm::testing;

namespace {

// Drives a CPlcPort of kind "MODEM" against a thread that plays both the modem and the controller
// behind it. A test builds an AtPeer, MakePort writes its pty path to the settings and creates the
// port, and Connect dials while the scripted connect window pumps messages. Outcomes come back as
// messages posted to the fixture's window, so the tests pump the dispatcher before they look. The
// peer notes command lines under a mutex, which lets the test thread check them while the peer
// still runs.
enum class Dial { Connect, NoCarrier, Hold };

// Two modes share one read loop. In command mode bytes gather up to a carriage return and are
// echoed and answered as a line; after CONNECT the loop is in data mode and answers frames, until
// "+++" or the scripted carrier loss takes it back.
class AtPeer {
public:
    AtPeer(Dial dial, bool dropAfterFirstExchange) : dial_(dial), drop_(dropAfterFirstExchange)
    {
        EXPECT_EQ(openpty(&master_, &slave_, name_, nullptr, nullptr), 0);
        // Started in the body because thread_ is declared before mutex_ and lines_: from the
        // initialiser list Run could use them before they are built.
        thread_ = std::thread([this] { Run(); });
    }
    ~AtPeer()
    {
        stop_ = true;
        // Joined before the descriptors close, so Run never reads one that is gone. An idle loop
        // sees stop_ within about 20 ms.
        thread_.join();
        close(master_);
        close(slave_);
    }
    [[nodiscard]] const char* Path() const { return name_; }
    [[nodiscard]] std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> g(mutex_);
        return lines_;
    }
    [[nodiscard]] bool Saw(const std::string& s) const
    {
        for (const auto& l : Lines())
            if (l == s)
                return true;
        return false;
    }
    [[nodiscard]] int Exchanges() const { return exchanges_; }

private:
    void Say(const std::string& s) { (void)WriteAll(master_, Bytes(s.begin(), s.end())); }
    void Record(const std::string& s)
    {
        std::lock_guard<std::mutex> g(mutex_);
        lines_.push_back(s);
    }
    void Run()
    {
        bool data = false;
        std::string line;
        int plus = 0;
        while (!stop_) {
            std::uint8_t b = 0;
            if (!ReadExact(master_, &b, 1, 20ms))
                continue;
            // Tested before the mode, because a port that breaks off a call sends "+++" while no
            // CONNECT has come and data is still false. Frame bytes are read further down by
            // ReadExact, so a 0x2B inside a frame is not counted here.
            if (b == '+') {
                if (++plus == 3) {
                    Record("+++");
                    std::this_thread::sleep_for(30ms);
                    Say("\r\nOK\r\n");
                    data = false;
                    plus = 0;
                    // Drops a half-typed command, so that "AT", "+++", "ATH" and a carriage return
                    // are recorded as "+++" and "ATH", not "ATATH".
                    line.clear();
                }
                continue;
            }
            plus = 0;
            if (data) {
                if (b != 0x05)
                    continue;
                std::uint8_t h[3];
                if (!ReadExact(master_, h, 3, 1s))
                    continue;
                // The length is high byte first: 0x01 0x00 is 256. The data is read only to get
                // past it, as the reply depends on the command byte alone.
                std::size_t n = (h[1] << 8) | h[2];
                Bytes rest(n);
                if (n != 0 && !ReadExact(master_, rest.data(), n, 1s))
                    continue;
                (void)WriteAll(master_, GoodReply(h[0], h[0] == 0x09 ? 26 : 1));
                ++exchanges_;
                if (drop_) {
                    // The pause lets the port take the reply as a finished exchange before the
                    // modem's text arrives on the same line.
                    std::this_thread::sleep_for(200ms);
                    Say("\r\nNO CARRIER\r\n");
                    data = false;
                }
                continue;
            }
            if (b != '\r') {
                line += static_cast<char>(b);
                continue;
            }
            Say(line + "\r"); // the modem echoes what it was sent
            Record(line);
            std::string cmd = line;
            line.clear();
            if (cmd.rfind("ATDT", 0) == 0) {
                std::this_thread::sleep_for(100ms);
                if (dial_ == Dial::Connect) {
                    Say("\r\nCONNECT 9600\r\n");
                    data = true;
                } else if (dial_ == Dial::NoCarrier) {
                    Say("\r\nNO CARRIER\r\n");
                }
                continue;
            }
            Say("\r\nOK\r\n");
        }
    }

    Dial dial_;
    bool drop_;
    int master_ = -1;
    // Kept open here as well: on Linux a read from the master fails once no slave descriptor is
    // open, as when the port has closed its own.
    int slave_ = -1;
    char name_[128] = {};
    std::atomic<bool> stop_{false};
    std::atomic<int> exchanges_{0};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class ModemLink : public CommFixture {
protected:
    void SetUp() override
    {
        CommFixture::SetUp();
        SetModemUi(&panes_, &connectWindow_);
        Settings().WriteNumber("ModemGuardTime", 50);
        State().SetTelNo("0123,45#");
    }
    void TearDown() override
    {
        // The port goes while the panes and the window are still set; only then are the pointers
        // to these members taken back, before the members die.
        port_.reset();
        SetModemUi(nullptr, nullptr);
        CommFixture::TearDown();
    }
    void MakePort(const AtPeer& peer)
    {
        Settings().WriteText("ModemDevice", peer.Path());
        port_ = std::make_shared<CPlcPort>("MODEM");
    }
    ::testing::AssertionResult PumpFor(const std::function<bool()>& pred) { return testsupport::PumpQueueUntil(Dispatcher(), pred); }

    platform::ScopedScriptedPrompt prompt_;
    StatusPanes panes_;
    ScriptedConnectWindow connectWindow_;
    std::shared_ptr<CPlcPort> port_;
};

TEST_F(ModemLink, DialsConnectsAndCarriesTheLinkProtocol)
{
    AtPeer peer(Dial::Connect, false);
    MakePort(peer);
    // 1 does not mean connected: a call that meets no carrier or is broken off returns 1 too. The
    // outcome is the wParam of kMsgConnectResult.
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    EXPECT_TRUE(connectWindow_.calling);
    EXPECT_TRUE(connectWindow_.connectedShown);
    EXPECT_EQ(connectWindow_.shownNumber, "0123,45#");
    EXPECT_EQ(connectWindow_.shownName, peer.Path());
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectResult) == 1; }));
    EXPECT_EQ(window_.Messages().back().wParam, 1u);
    EXPECT_TRUE(port_->IsConnected());
    EXPECT_TRUE(peer.Saw("ATZ"));
    EXPECT_TRUE(peer.Saw("ATDT0123,45#"));
    EXPECT_TRUE(panes_.Has(0, kIdsModemCommStart));
    EXPECT_TRUE(panes_.Has(0, kIdsCalling));
    EXPECT_TRUE(panes_.Has(3, kIdsConnectPane));

    std::shared_ptr<CPlcRequest> req;
    EXPECT_EQ(Exchange(port_, [](CPlcRequest& r) { r.ReadStatus(); }, 1, &req), kResultDone);
    EXPECT_EQ(req->GetReplyData()[25], 26);

    EXPECT_EQ(port_->Disconnect(), 1);
    EXPECT_FALSE(port_->IsConnected());
    EXPECT_TRUE(peer.Saw("+++"));
    EXPECT_TRUE(peer.Saw("ATH"));
    EXPECT_TRUE(prompt_->Shown().empty());
}

TEST_F(ModemLink, NoCarrierWhileDiallingAsksToRetry)
{
    AtPeer peer(Dial::NoCarrier, false);
    MakePort(peer);
    // Set before Connect, because the question is asked inside that call; Retry then posts
    // kMsgConnectAgain in place of a result.
    prompt_->Answer(platform::kIdRetry);
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    ASSERT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{kIdsModemConnectFailed});
    EXPECT_EQ(prompt_->Shown()[0].buttons, platform::PromptButtons::RetryCancel);
    EXPECT_EQ(prompt_->Shown()[0].text, "Connect to modem line failed.");
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectAgain) == 1; }));
    EXPECT_EQ(window_.Count(kMsgConnectResult), 0u);
    EXPECT_FALSE(port_->IsConnected());
    EXPECT_TRUE(panes_.Has(0, kIdsConnectFailed));
}

TEST_F(ModemLink, CarrierLostAfterConnectAsksToTryAgain)
{
    AtPeer peer(Dial::Connect, true);
    MakePort(peer);
    prompt_->Answer(platform::kIdYes);
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectResult) == 1; }));
    EXPECT_EQ(Exchange(port_, [](CPlcRequest& r) { r.ReadStatus(); }), kResultDone);
    ASSERT_TRUE(PumpFor([&] { return !prompt_->Shown().empty(); }));
    EXPECT_EQ(prompt_->Shown()[0].text, "Line disconnected.\n\nTry again?");
    EXPECT_EQ(prompt_->Shown()[0].buttons, platform::PromptButtons::YesNo);
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectAgain) == 1; }));
    EXPECT_FALSE(port_->IsConnected());
}

TEST_F(ModemLink, BreakWhileCallingHangsUp)
{
    AtPeer peer(Dial::Hold, false);
    MakePort(peer);
    // With Dial::Hold the modem gives no answer that could end the window; RunModal returns its
    // Break code once ShowCalling has run.
    connectWindow_.breakOnCalling = true;
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    EXPECT_TRUE(peer.Saw("+++"));
    EXPECT_TRUE(peer.Saw("ATH"));
    EXPECT_FALSE(port_->IsConnected());
    EXPECT_TRUE(panes_.Has(0, kIdsDisconnected));
    EXPECT_TRUE(panes_.Has(3, kIdsDisconnectPane));
    // Leaves time for a late message or prompt to show up, since the next checks are that none
    // came.
    std::this_thread::sleep_for(100ms);
    Dispatcher().PumpAll();
    EXPECT_EQ(window_.Count(kMsgConnectResult), 0u);
    EXPECT_TRUE(prompt_->Shown().empty());

    // Dialling again uses the line as it is: no second initialisation.
    EXPECT_EQ(port_->Connect(window_.Id()), 1);
    int inits = 0, dials = 0;
    for (const auto& l : peer.Lines()) {
        inits += l == "ATZ" ? 1 : 0;
        dials += l.rfind("ATDT", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(dials, 2);
}

TEST_F(ModemLink, NumberWithCommandsIsNeverDialled)
{
    AtPeer peer(Dial::Connect, false);
    MakePort(peer);
    // A semicolon would let another command follow on the dial line, and a carriage return would
    // end that line and start ATZ as a new one.
    for (const char* bad : {"123;H", "12\rATZ", "", "0123 45", "5+++"}) {
        State().SetTelNo(bad);
        EXPECT_EQ(port_->Connect(window_.Id()), 0) << bad;
    }
    // Each refusal returns 0 and still posts a result with wParam 0, so five numbers give five
    // messages.
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectResult) == 5; }));
    for (const auto& m : window_.Messages())
        EXPECT_EQ(m.wParam, 0u);
    for (const auto& l : peer.Lines())
        EXPECT_NE(l.rfind("ATDT", 0), 0u) << l;
    EXPECT_TRUE(IsDialableNumber("0,123#*9"));
    EXPECT_FALSE(IsDialableNumber("0123W5"));
}

TEST_F(ModemLink, NoModemDeviceFailsBeforeDialling)
{
    Settings().WriteText("ModemDevice", "/nonexistent/modem");
    port_ = std::make_shared<CPlcPort>("MODEM");
    EXPECT_EQ(port_->Connect(window_.Id()), 0);
    ASSERT_TRUE(PumpFor([&] { return window_.Count(kMsgConnectResult) == 1; }));
    EXPECT_EQ(window_.Messages().back().wParam, 0u);
}

} // namespace
