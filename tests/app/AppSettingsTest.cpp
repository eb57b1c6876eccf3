/*
 * Checks how settings pass between a settings store, an AppSettings value and the peers that stand
 * for the live connections. Loading fills the value from the store and the command line and hands
 * some of the results to the peers; saving writes the value back, with the peers deciding, for
 * instance, whether a COM rate is stored at all. Each test makes its own in-memory store and
 * peers, so a key found in a store was put there by that test or its save. The exception is
 * platform::Globals(), which lasts for the whole process and has to be put back by hand.
 */
#include "app/startup/AppSettings.h"
#include "platform/Globals.h"

#include <gtest/gtest.h>

namespace korveld::app {
namespace {

using platform::MemorySettingsStore;

// Setters record what a load applies, and getters and trial results answer from the same plain
// fields, so a test can seed them before a save and read them after a load.
class RecordingPeers final : public ISettingsPeers {
public:
    void SetConnectWay(std::int32_t way) override { connectWay = way; }
    [[nodiscard]] std::int32_t GetConnectWay() const override { return connectWay; }
    void SetTelNo(const std::string& t) override { telNo = t; }
    [[nodiscard]] std::string GetTelNo() const override { return telNo; }
    // Any port other than 1 lands in com2, so a call with an unexpected port number would show
    // there.
    void ApplyComBaud(int port, std::int32_t baud) override { (port == 1 ? com1 : com2) = baud; }
    // Only the number of calls is kept; the port and both values are dropped, so a test of the
    // values themselves needs more fields here.
    void ApplyTimeouts(int, std::int32_t, std::int32_t) override { ++timeoutsApplied; }
    void ApplyRetryWait(std::int32_t ms) override { retryWait = ms; }
    bool BuildEtcComPort(const AppSettings&) override { return etcBuilds; }
    // An empty result stands for a port that cannot be opened, and the save then leaves that
    // port's stored rate alone.
    [[nodiscard]] std::optional<std::int32_t> TrialOpenBaud(int port) override { return port == 1 ? trial1 : trial2; }

    std::int32_t connectWay = 0;
    std::string telNo;
    // retryWait starts at -1 because 0 is a valid wait: a recorded 0 can then be told from no
    // call. For the rates 0 itself means that nothing was applied.
    std::int32_t com1 = 0, com2 = 0, retryWait = -1;
    int timeoutsApplied = 0;
    bool etcBuilds = true;
    // Both are empty until a test sets them, so by default a save writes no COM rate.
    std::optional<std::int32_t> trial1, trial2;
};

// The defaults as the settings table gives them, written out independently.
TEST(AppSettings, EmptyStoreGivesTheDefaults)
{
    MemorySettingsStore st;
    RecordingPeers peers;
    AppSettings s;
    s.CheckRunStop = 77; // a value left over must not survive where the table has a default
    s = AppSettings{};
    LoadSettings(st, CommandOptions{}, s, peers);
    // A new numeric setting needs a row both here and in the expected map: the loop walks this
    // list and looks each name up in the other, where at() throws on a missing name and fails the
    // test.
    const std::pair<const char*, std::int32_t> numbers[] = {
        {"CheckRunStop", s.CheckRunStop}, {"CheckForceSetReset", s.CheckForceSetReset},
        {"CheckAutoNegotiation", s.CheckAutoNegotiation}, {"CheckEnableTransA", s.CheckEnableTransA},
        {"CheckComment", s.CheckComment}, {"EnableUserFunction", s.EnableUserFunction}, {"SendOnly", s.SendOnly},
        {"SendAndVerify", s.SendAndVerify}, {"SendOnryRetry", s.SendOnryRetry}, {"EnablePlcLink", s.EnablePlcLink},
        {"EnableLadderUndo", s.EnableLadderUndo}, {"LadderUndo", s.LadderUndo}, {"LadderUndoTotal", s.LadderUndoTotal},
        {"LadderUndoRest", s.LadderUndoRest}, {"MoveCsrAfterSetSymbol", s.MoveCsrAfterSetSymbol},
        {"MoveCsrAfterInputAdr", s.MoveCsrAfterInputAdr}, {"InputAdrAfterSetSymbol", s.InputAdrAfterSetSymbol},
        {"InsLineAfterSetCoil", s.InsLineAfterSetCoil}, {"DispSeqSize", s.DispSeqSize},
        {"EnableIndirectInput", s.EnableIndirectInput}, {"EnableSeqSave", s.EnableSeqSave},
        {"InputCoilCheckCoil", s.InputCoilCheckCoil}, {"InputCoilCheckLabel", s.InputCoilCheckLabel},
        {"InputCoilCheckTask", s.InputCoilCheckTask}, {"InputCoilCheckSub", s.InputCoilCheckSub},
        {"AllCheckCoil", s.AllCheckCoil}, {"AllCheckTask", s.AllCheckTask}, {"AllCheckSub", s.AllCheckSub},
        {"ConnectWay", s.ConnectWay}, {"ConfigCom1", s.ConfigCom1}, {"ConfigCom2", s.ConfigCom2},
        {"ConfigEtc", s.ConfigEtc}, {"TimeoutConstantCom1", s.TimeoutConstantCom1},
        {"TimeoutConstantCom2", s.TimeoutConstantCom2}, {"TimeoutConstantComEtc", s.TimeoutConstantComEtc},
        {"TimeoutConstantModem", s.TimeoutConstantModem}, {"TimeoutMultiplierCom1", s.TimeoutMultiplierCom1},
        {"TimeoutMultiplierCom2", s.TimeoutMultiplierCom2}, {"TimeoutMultiplierComEtc", s.TimeoutMultiplierComEtc},
        {"TimeoutMultiplierModem", s.TimeoutMultiplierModem}, {"RetryWait", s.RetryWait},
        {"RemotePort", s.RemotePort}, {"FontHeightLadder", s.FontHeightLadder},
        {"FontHeightProject", s.FontHeightProject}, {"FontHeightRegister", s.FontHeightRegister},
        {"FontHeightTrace", s.FontHeightTrace},
    };
    const std::map<std::string, std::int32_t> expected = {
        {"CheckRunStop", 1}, {"CheckForceSetReset", 1}, {"CheckAutoNegotiation", 1}, {"CheckEnableTransA", 0},
        {"CheckComment", 0}, {"EnableUserFunction", 0}, {"SendOnly", 0}, {"SendAndVerify", 0}, {"SendOnryRetry", 0},
        {"EnablePlcLink", 0}, {"EnableLadderUndo", 0}, {"LadderUndo", 10}, {"LadderUndoTotal", 20},
        {"LadderUndoRest", 5}, {"MoveCsrAfterSetSymbol", 0}, {"MoveCsrAfterInputAdr", 1},
        {"InputAdrAfterSetSymbol", 1}, {"InsLineAfterSetCoil", 0}, {"DispSeqSize", 0}, {"EnableIndirectInput", 1},
        {"EnableSeqSave", 0}, {"InputCoilCheckCoil", 1}, {"InputCoilCheckLabel", 0}, {"InputCoilCheckTask", 0},
        {"InputCoilCheckSub", 0}, {"AllCheckCoil", 1}, {"AllCheckTask", 1}, {"AllCheckSub", 1}, {"ConnectWay", 0},
        {"ConfigCom1", 9600}, {"ConfigCom2", 9600}, {"ConfigEtc", 9600}, {"TimeoutConstantCom1", 5000},
        {"TimeoutConstantCom2", 5000}, {"TimeoutConstantComEtc", 5000}, {"TimeoutConstantModem", 5000},
        {"TimeoutMultiplierCom1", 50}, {"TimeoutMultiplierCom2", 50}, {"TimeoutMultiplierComEtc", 50},
        {"TimeoutMultiplierModem", 50}, {"RetryWait", 0}, {"RemotePort", 0}, {"FontHeightLadder", 13},
        {"FontHeightProject", 12}, {"FontHeightRegister", 19}, {"FontHeightTrace", 14},
    };
    for (const auto& [name, value] : numbers) {
        SCOPED_TRACE(name);
        EXPECT_EQ(value, expected.at(name));
    }
    EXPECT_EQ(s.TelNo, "");
    EXPECT_EQ(s.ComEtcName, "");
    EXPECT_EQ(s.RemoteIp, "");
    EXPECT_EQ(s.FontName, "Courier New");
    // The value holds the default rate of 9600 by now, yet the port is not told: a default alone
    // does not reach the peers.
    EXPECT_EQ(peers.com1, 0) << "nothing stored, nothing applied";
}

// Every value set here differs from its default, so one that is lost in saving or loading comes
// back as the default and fails the comparison. The timeout constants, 1001 to 1004, and the
// multipliers, 11 to 14, also differ among themselves, which shows up swapped keys. The COM rates
// must be ones the load accepts, since others fall back to 9600. The fonts are left out because
// saving does not write them.
AppSettings Changed()
{
    AppSettings s;
    s.CheckRunStop = 0; s.CheckForceSetReset = 0; s.CheckAutoNegotiation = 0; s.CheckEnableTransA = 1;
    s.CheckComment = 1; s.EnableUserFunction = 1; s.SendOnly = 1; s.SendAndVerify = 1; s.SendOnryRetry = 7;
    s.EnablePlcLink = 1; s.EnableLadderUndo = 1; s.LadderUndo = 11; s.LadderUndoTotal = 21; s.LadderUndoRest = 6;
    s.MoveCsrAfterSetSymbol = 1; s.MoveCsrAfterInputAdr = 0; s.InputAdrAfterSetSymbol = 0; s.InsLineAfterSetCoil = 1;
    s.DispSeqSize = 1; s.EnableIndirectInput = 0; s.EnableSeqSave = 1; s.InputCoilCheckCoil = 0;
    s.InputCoilCheckLabel = 1; s.InputCoilCheckTask = 1; s.InputCoilCheckSub = 1; s.AllCheckCoil = 0;
    s.AllCheckTask = 0; s.AllCheckSub = 0; s.ConnectWay = 3; s.ConfigCom1 = 19200; s.ConfigCom2 = 38400;
    s.ConfigEtc = 57600; s.TelNo = "0123-45"; s.TimeoutConstantCom1 = 1001; s.TimeoutConstantCom2 = 1002;
    s.TimeoutConstantComEtc = 1003; s.TimeoutConstantModem = 1004; s.TimeoutMultiplierCom1 = 11;
    s.TimeoutMultiplierCom2 = 12; s.TimeoutMultiplierComEtc = 13; s.ComEtcName = "COM5";
    s.TimeoutMultiplierModem = 14; s.RetryWait = 250; s.RemoteIp = "10.0.0.9"; s.RemotePort = 8501;
    return s;
}

TEST(AppSettings, SaveAndLoadKeepEveryValue)
{
    MemorySettingsStore st;
    RecordingPeers out;
    AppSettings saved = Changed();
    out.connectWay = saved.ConnectWay;
    out.telNo = saved.TelNo;
    // Without these trial rates the save would skip ConfigCom1 and ConfigCom2, and the load would
    // give 9600 instead of 19200 and 38400.
    out.trial1 = saved.ConfigCom1;
    out.trial2 = saved.ConfigCom2;
    ASSERT_TRUE(SaveSettings(st, CommandOptions{}, saved, out));
    // Fonts are only read; put them in as an installer would.
    st.WriteText("FontName", "Mono");
    st.WriteNumber("FontHeightLadder", 15);
    st.WriteNumber("FontHeightProject", 16);
    st.WriteNumber("FontHeightRegister", 17);
    st.WriteNumber("FontHeightTrace", 18);
    // The expected value has to follow the fonts put into the store, as it is compared as a whole
    // below.
    saved.FontName = "Mono";
    saved.FontHeightLadder = 15; saved.FontHeightProject = 16; saved.FontHeightRegister = 17; saved.FontHeightTrace = 18;

    // New peers, so the rates and the wait checked below can only come from the load, not from
    // what was seeded for the save.
    RecordingPeers in;
    AppSettings loaded;
    LoadSettings(st, CommandOptions{}, loaded, in);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(in.com1, 19200);
    EXPECT_EQ(in.com2, 38400);
    EXPECT_EQ(in.retryWait, 250);
    // Loading also copies this setting into the process-wide globals. It is set back to 0
    // afterwards so that later tests in the same process do not see the 1.
    EXPECT_EQ(platform::Globals().EnableUserFunction, 1);
    platform::Globals().EnableUserFunction = 0;
}

TEST(AppSettings, FailedWriteIsReported)
{
    MemorySettingsStore st;
    // Only the flush fails; the writes before it still reach the memory store, which is why its
    // numbers can be looked at below.
    st.SetFailFlush(true);
    RecordingPeers peers;
    AppSettings s;
    EXPECT_FALSE(SaveSettings(st, CommandOptions{}, s, peers));
    // The value is just the default 0; the point is that the key exists, as at() throws when it
    // was never written.
    EXPECT_EQ(st.Numbers().at("RetryWait"), 0) << "saving goes on to the end";
}

TEST(AppSettings, LoadRules)
{
    MemorySettingsStore st;
    // A stored 0 is treated differently by key: a timeout constant falls back to 5000 and a
    // multiplier to 50, while a retry wait of 0 is kept.
    st.WriteNumber("TimeoutConstantCom1", 0);
    st.WriteNumber("TimeoutMultiplierModem", 0);
    st.WriteNumber("RetryWait", 0);
    st.WriteNumber("ConfigCom1", 4800);
    st.WriteNumber("ConfigEtc", 1200);
    st.WriteNumber("EnableLadderUndo", 1);
    st.WriteNumber("LadderUndo", 30);
    st.WriteNumber("LadderUndoTotal", 40);
    st.WriteText("ComEtcName", "COMX");
    st.WriteText("FontName", "");
    st.WriteNumber("ConnectWay", 1);
    st.WriteText("RemoteIp", "stored");
    st.WriteNumber("RemotePort", 99);

    RecordingPeers peers;
    // With the stored name COMX this plays a port that cannot be built, and the load must then
    // clear the name in the settings.
    peers.etcBuilds = false;
    AppSettings s;
    // Only the undo depth is given on the command line, so 3 replaces the stored 30 while the
    // total still comes from the store as 40. With no remote options, the stored way, address and
    // port stay as well.
    LoadSettings(st, ParseCommandOptions({"/LM:3"}), s, peers);
    EXPECT_EQ(s.TimeoutConstantCom1, 5000);
    EXPECT_EQ(s.TimeoutMultiplierModem, 50);
    EXPECT_EQ(s.RetryWait, 0);
    EXPECT_EQ(s.ConfigCom1, 9600) << "4800 is no valid rate";
    // The rejected 4800 is not passed on, and neither is the 9600 that replaces it.
    EXPECT_EQ(peers.com1, 0);
    EXPECT_EQ(s.ConfigEtc, 9600);
    EXPECT_EQ(s.EnableLadderUndo, 1);
    EXPECT_EQ(s.LadderUndo, 3) << "the command line wins";
    EXPECT_EQ(s.LadderUndoTotal, 40);
    EXPECT_EQ(s.ComEtcName, "") << "emptied when the port cannot be built";
    EXPECT_EQ(s.FontName, "Courier New");
    EXPECT_EQ(s.ConnectWay, 1);
    EXPECT_EQ(s.RemoteIp, "stored");
    EXPECT_EQ(s.RemotePort, 99);
    // The settings hold four pairs of timeouts, but only three are applied here, where the other
    // COM port could not be built.
    EXPECT_EQ(peers.timeoutsApplied, 3);

    // /LM:3 is written back at exit.
    MemorySettingsStore out;
    // The store is empty before this save, so the 3 found in it cannot be a leftover, and a
    // missing key means that the save skipped it. ConfigCom1 is skipped because trial1 was never
    // set.
    ASSERT_TRUE(SaveSettings(out, ParseCommandOptions({"/LM:3"}), s, peers));
    EXPECT_EQ(out.Numbers().at("LadderUndo"), 3);
    EXPECT_EQ(out.Numbers().count("ConfigCom1"), 0u) << "a port that cannot be opened keeps its stored rate";
}

TEST(AppSettings, DrivenModeLeavesUndoAlone)
{
    MemorySettingsStore st;
    st.WriteNumber("EnableLadderUndo", 1);
    st.WriteNumber("LadderUndo", 30);
    RecordingPeers peers;
    AppSettings s;
    // Load and save must get the same options. A save with plain options would write this
    // session's EnableLadderUndo of 0 over the stored 1.
    const auto o = ParseCommandOptions({"/MD:1"});
    LoadSettings(st, o, s, peers);
    EXPECT_EQ(s.EnableLadderUndo, 0);
    ASSERT_TRUE(SaveSettings(st, o, s, peers));
    EXPECT_EQ(st.Numbers().at("EnableLadderUndo"), 1);
    EXPECT_EQ(st.Numbers().at("LadderUndo"), 30);
    // The two values above would also look right had the save rewritten them unchanged; the
    // missing total shows that it wrote no undo depth settings at all.
    EXPECT_EQ(st.Numbers().count("LadderUndoTotal"), 0u);
}

TEST(AppSettings, RemoteFromCommandLineSelectsTcp)
{
    MemorySettingsStore st;
    st.WriteNumber("ConnectWay", 1);
    st.WriteText("RemoteIp", "stored");
    RecordingPeers peers;
    AppSettings s;
    LoadSettings(st, ParseCommandOptions({"/IP:10.1.1.1", "/PT:5000"}), s, peers);
    // Way 8 is the TCP connection. The stored way 1 gives way because a remote address and port
    // were given; in LoadRules, without them, the same stored 1 is kept.
    EXPECT_EQ(s.ConnectWay, 8);
    EXPECT_EQ(s.RemoteIp, "10.1.1.1");
    EXPECT_EQ(s.RemotePort, 5000);
}

} // namespace
} // namespace korveld::app
