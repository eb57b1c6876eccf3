// The global connections: the start-up card scan through the ISA connections'
// card layer on real window files, and the connection settings applied to the
// ports and the shared communication state.
#include "app/startup/AppSettings.h"
#include "app/link/Connections.h"
#include "app/link/IsaCardScan.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Settings.h"
#include "support/state/ProcessState.h"
#include "tools/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace korveld::app {
namespace {

// A store of the test's own; the connections and the shared state as they were.
class StoreGuard {
    testsupport::KeepProcessState keep_;

public:
    StoreGuard() : prev_(platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>())) {}
    ~StoreGuard() { platform::SetSettingsStore(std::move(prev_)); }

private:
    std::unique_ptr<platform::ISettingsStore> prev_;
};

std::string WindowFile(bool signature)
{
    char t[] = "/tmp/korveld-isa-scan-XXXXXX";
    const int fd = mkstemp(t);
    std::vector<char> bytes(4096, 0);
    if (signature) {
        bytes[0x7F8] = 'K';
        bytes[0x7F9] = 'Z';
        bytes[0x7FA] = 'R';
        bytes[0x7FB] = 'M';
    }
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), 4096);
    ::close(fd);
    return t;
}

// Slot number of a card address in the window file settings.
std::string SlotSetting(std::uint32_t a) { return "IsaWindowFile" + std::to_string((a - 0xC8000) / 0x1000 + 1); }

std::array<std::uint32_t, 4> Addresses()
{
    std::array<std::uint32_t, 4> r{};
    for (std::size_t i = 0; i < 4; ++i)
        r[i] = Connections().isa[i]->GetCardAddress();
    return r;
}

TEST(IsaScan, NoCardLeavesEveryConnectionWithoutAddress)
{
    StoreGuard g;
    // Windows without the signature everywhere but one slot with no file at all.
    std::vector<std::string> files;
    for (std::uint32_t a = 0xC8000; a < 0xE0000; a += 0x1000) {
        files.push_back(WindowFile(false));
        platform::SettingsStore().WriteText(SlotSetting(a), files.back());
    }
    DetectIsaCards(IsaCardProbes());
    EXPECT_EQ(Addresses(), (std::array<std::uint32_t, 4>{0, 0, 0, 0}));
    for (auto& f : files)
        std::remove(f.c_str());
}

TEST(IsaScan, OneCardAtD0000FromASignatureFile)
{
    StoreGuard g;
    std::vector<std::string> files;
    for (std::uint32_t a = 0xC8000; a < 0xE0000; a += 0x1000) {
        files.push_back(WindowFile(a == 0xD0000));
        platform::SettingsStore().WriteText(SlotSetting(a), files.back());
    }
    DetectIsaCards(IsaCardProbes());
    EXPECT_EQ(Addresses(), (std::array<std::uint32_t, 4>{0xD0000, 0, 0, 0}));
    // ISA2 starts where ISA1 stopped.
    EXPECT_EQ(FindIsaCardWindow(*IsaCardProbes()[1], 0xD1000), 0xE0000u);
    for (auto& f : files)
        std::remove(f.c_str());
}

TEST(IsaScan, ACardServedByTheSimulatorAndAMissingWindowStopsTheScan)
{
    StoreGuard g;
    char t[] = "/tmp/korveld-isa-sim-XXXXXX";
    ::close(mkstemp(t));
    fakeplc::FakePlc plc;
    ASSERT_TRUE(plc.StartIsa(t)) << plc.LastError();
    // 0xC8000 has a plain window, 0xC9000 the simulated card.
    const std::string plain = WindowFile(false);
    platform::SettingsStore().WriteText("IsaWindowFile1", plain);
    platform::SettingsStore().WriteText("IsaWindowFile2", t);
    DetectIsaCards(IsaCardProbes());
    // ISA2 scans from 0xCA000, which has no window: it cannot open there and
    // ISA3 and ISA4 start at the same address.
    EXPECT_EQ(Addresses(), (std::array<std::uint32_t, 4>{0xC9000, 0, 0, 0}));
    EXPECT_EQ(FindIsaCardWindow(*IsaCardProbes()[2], 0xCA000), 0xCA000u);
    // The connection found works as a card link.
    auto isa1 = ConnectionOfWay(4);
    EXPECT_EQ(isa1.get(), Connections().isa[0].get());
    EXPECT_EQ(isa1->Connect(0), 1);
    EXPECT_EQ(isa1->Disconnect(), 1);
    plc.Stop();
    std::remove(t);
    std::remove(plain.c_str());
}

TEST(ConnectionPeers, TimeoutsRetryWaitAndTheOtherComPortReachThePorts)
{
    StoreGuard g;
    comm::State().Reset();
    ConnectionSettingsPeers peers;
    peers.ApplyTimeouts(2, 3000, 20);
    peers.ApplyTimeouts(3, 7000, 70);
    peers.ApplyRetryWait(2000);
    EXPECT_EQ(Connections().com2->GetTimeoutConstant(), 3000);
    EXPECT_EQ(Connections().modem->GetTimeoutMultiplier(), 70);
    EXPECT_EQ(comm::State().timeoutConstant[comm::kTimeoutCom2].load(), 3000);
    EXPECT_EQ(comm::State().timeoutConstant[comm::kTimeoutModem].load(), 7000);
    EXPECT_EQ(comm::State().retryWait.load(), 2000);
    peers.SetTelNo("0,123#");
    EXPECT_EQ(comm::State().TelNo(), "0,123#");

    AppSettings s;
    s.ComEtcName = "com05";
    s.ConfigEtc = 19200;
    s.TimeoutConstantComEtc = 4000;
    s.TimeoutMultiplierComEtc = 40;
    ASSERT_TRUE(peers.BuildEtcComPort(s));
    auto etc = ConnectionOfWay(2);
    ASSERT_NE(etc, nullptr);
    EXPECT_EQ(etc->GetPortName(), "COM5");
    EXPECT_EQ(etc->GetBaudRate(), 19200);
    EXPECT_EQ(etc->GetTimeoutConstant(), 4000);
    s.ComEtcName = "COMX";
    EXPECT_FALSE(peers.BuildEtcComPort(s));
    EXPECT_EQ(ConnectionOfWay(2), nullptr);
    // A port that cannot be opened keeps the stored baud rate.
    platform::SettingsStore().WriteText("ComDevice1", "/nonexistent/tty");
    EXPECT_EQ(peers.TrialOpenBaud(1), std::nullopt);
    EXPECT_EQ(ConnectionOfWay(9).get(), Connections().com1.get());
    EXPECT_EQ(ConnectionOfWay(8)->GetPortName(), "TCPIP");
    comm::State().Reset();
}

} // namespace
} // namespace korveld::app
