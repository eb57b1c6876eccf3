/*
 * Moves the program's options between the settings store, the AppSettings struct and the
 * connection objects behind ISettingsPeers. LoadSettings lays command line values over stored ones
 * and passes the communication values on to the peers as it goes, so its order matters: a port is
 * built only after its rate and timeouts are known. The peers hold the current connect way and
 * telephone number, and both loading and saving copy these back into the struct. SaveSettings also
 * asks the peers for the COM1 and COM2 rates before it writes them.
 */
#include "app/startup/AppSettings.h"

#include "platform/Globals.h"
#include "res/StringTable.h"

#include <charconv>

namespace korveld::app {

namespace {

using platform::ISettingsStore;

// A failed read leaves v alone, so the default is whatever the caller's struct held before, on a
// first load its initialiser.
void ReadAsStored(const ISettingsStore& st, const char* name, std::int32_t& v)
{
    if (auto n = st.ReadNumber(name))
        v = *n;
}

// A failed read or a stored 0 gives the default.
void ReadNonZero(const ISettingsStore& st, const char* name, std::int32_t& v, std::int32_t def)
{
    auto n = st.ReadNumber(name);
    v = (n && *n != 0) ? *n : def;
}

// Takes a default number from the string table. from_chars leaves v untouched when the text does
// not start with a number or the number does not fit, so the result is then 0.
std::int32_t StringNumber(std::uint32_t id)
{
    auto text = res::LoadString(id);
    std::int32_t v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace

bool IsValidBaudRate(std::int32_t baud)
{
    switch (baud) {
    case 9600: case 19200: case 38400: case 56000: case 57600: case 115200: return true;
    default: return false;
    }
}

void LoadSettings(const ISettingsStore& st, const CommandOptions& o, AppSettings& s, ISettingsPeers& peers)
{
    ReadAsStored(st, "CheckRunStop", s.CheckRunStop);
    ReadAsStored(st, "CheckForceSetReset", s.CheckForceSetReset);
    ReadAsStored(st, "CheckAutoNegotiation", s.CheckAutoNegotiation);
    ReadAsStored(st, "CheckEnableTransA", s.CheckEnableTransA);
    ReadAsStored(st, "CheckComment", s.CheckComment);
    ReadAsStored(st, "EnableUserFunction", s.EnableUserFunction);
    ReadAsStored(st, "SendOnly", s.SendOnly);
    ReadAsStored(st, "SendAndVerify", s.SendAndVerify);
    // Unlike its neighbours, this one becomes 0 when nothing is stored, whatever s held before.
    s.SendOnryRetry = st.ReadNumber("SendOnryRetry").value_or(0);
    ReadAsStored(st, "EnablePlcLink", s.EnablePlcLink);

    // The command line comes first; -1 in a limit marks it as not given and lets the stored value
    // in below.
    s.LadderUndo = o.ladderUndo;
    s.LadderUndoTotal = o.ladderUndoTotal;
    s.LadderUndoRest = o.ladderUndoRest;
    // A driven run takes none of the undo values from the store, so a limit not given stays -1.
    // SaveSettings skips the same four values in such a run, which keeps the stored ones for
    // ordinary runs.
    if (o.IsDriven()) {
        s.EnableLadderUndo = 0;
    } else {
        ReadAsStored(st, "EnableLadderUndo", s.EnableLadderUndo);
        // An option of 15 is kept; with -1, a stored 30 gives 30, and nothing stored gives 10.
        if (s.LadderUndo == -1)
            s.LadderUndo = st.ReadNumber("LadderUndo").value_or(10);
        if (s.LadderUndoTotal == -1)
            s.LadderUndoTotal = st.ReadNumber("LadderUndoTotal").value_or(20);
        if (s.LadderUndoRest == -1)
            s.LadderUndoRest = st.ReadNumber("LadderUndoRest").value_or(5);
    }

    ReadAsStored(st, "MoveCsrAfterSetSymbol", s.MoveCsrAfterSetSymbol);
    ReadAsStored(st, "MoveCsrAfterInputAdr", s.MoveCsrAfterInputAdr);
    ReadAsStored(st, "InputAdrAfterSetSymbol", s.InputAdrAfterSetSymbol);
    ReadAsStored(st, "InsLineAfterSetCoil", s.InsLineAfterSetCoil);
    ReadAsStored(st, "DispSeqSize", s.DispSeqSize);
    ReadAsStored(st, "EnableIndirectInput", s.EnableIndirectInput);
    ReadAsStored(st, "EnableSeqSave", s.EnableSeqSave);
    ReadAsStored(st, "InputCoilCheckCoil", s.InputCoilCheckCoil);
    ReadAsStored(st, "InputCoilCheckLabel", s.InputCoilCheckLabel);
    ReadAsStored(st, "InputCoilCheckTask", s.InputCoilCheckTask);
    ReadAsStored(st, "InputCoilCheckSub", s.InputCoilCheckSub);
    ReadAsStored(st, "AllCheckCoil", s.AllCheckCoil);
    ReadAsStored(st, "AllCheckTask", s.AllCheckTask);
    ReadAsStored(st, "AllCheckSub", s.AllCheckSub);

    // The value goes to the peers only; s.ConnectWay is filled from them near the end, once the
    // command line has had its say.
    if (auto n = st.ReadNumber("ConnectWay"))
        peers.SetConnectWay(*n);
    // A stored rate outside the accepted list, such as 4800, changes neither the field nor the
    // port.
    if (auto n = st.ReadNumber("ConfigCom1"); n && IsValidBaudRate(*n)) {
        s.ConfigCom1 = *n;
        peers.ApplyComBaud(1, *n);
    }
    if (auto n = st.ReadNumber("ConfigCom2"); n && IsValidBaudRate(*n)) {
        s.ConfigCom2 = *n;
        peers.ApplyComBaud(2, *n);
    }
    {
        // Here a missing or unaccepted rate resets the field to 9600 instead of keeping it. It has
        // to be settled before BuildEtcComPort, which receives the whole struct.
        auto n = st.ReadNumber("ConfigEtc");
        s.ConfigEtc = (n && IsValidBaudRate(*n)) ? *n : 9600;
    }
    if (auto t = st.ReadText("TelNo"))
        peers.SetTelNo(*t);
    ReadNonZero(st, "TimeoutConstantCom1", s.TimeoutConstantCom1, 5000);
    ReadNonZero(st, "TimeoutConstantCom2", s.TimeoutConstantCom2, 5000);
    ReadNonZero(st, "TimeoutConstantComEtc", s.TimeoutConstantComEtc, 5000);
    ReadNonZero(st, "TimeoutConstantModem", s.TimeoutConstantModem, 5000);
    ReadNonZero(st, "TimeoutMultiplierCom1", s.TimeoutMultiplierCom1, 50);
    ReadNonZero(st, "TimeoutMultiplierCom2", s.TimeoutMultiplierCom2, 50);
    ReadNonZero(st, "TimeoutMultiplierComEtc", s.TimeoutMultiplierComEtc, 50);
    // The constant and the multiplier are applied together, so both must have been read by now.
    peers.ApplyTimeouts(1, s.TimeoutConstantCom1, s.TimeoutMultiplierCom1);
    peers.ApplyTimeouts(2, s.TimeoutConstantCom2, s.TimeoutMultiplierCom2);
    if (auto t = st.ReadText("ComEtcName"))
        s.ComEtcName = *t;
    // An empty name means no other COM port, and nothing is built. When building fails the name is
    // cleared, so the next save stores it empty.
    if (!s.ComEtcName.empty() && !peers.BuildEtcComPort(s))
        s.ComEtcName.clear();
    ReadNonZero(st, "TimeoutMultiplierModem", s.TimeoutMultiplierModem, 50);
    peers.ApplyTimeouts(3, s.TimeoutConstantModem, s.TimeoutMultiplierModem);
    ReadAsStored(st, "RetryWait", s.RetryWait);
    peers.ApplyRetryWait(s.RetryWait);

    // Only a complete address from the command line forces connect way 8, over the stored way set
    // above. This test must stay ahead of the fallbacks below, or a stored address would force it
    // too.
    s.RemoteIp = o.remoteIp;
    s.RemotePort = o.remotePort;
    if (!s.RemoteIp.empty() && s.RemotePort != 0)
        peers.SetConnectWay(8);
    // Each half falls back on its own, so an address given without a port is paired with the
    // stored port.
    if (s.RemoteIp.empty())
        s.RemoteIp = st.ReadText("RemoteIp").value_or(std::string());
    if (s.RemotePort == 0)
        s.RemotePort = st.ReadNumber("RemotePort").value_or(0);

    s.FontName = st.ReadText("FontName").value_or(std::string());
    // A name stored as empty is replaced as well, whereas a height stored as 0 further down is
    // kept.
    if (s.FontName.empty())
        s.FontName = std::string(res::LoadString(62358));
    s.FontHeightLadder = st.ReadNumber("FontHeightLadder").value_or(StringNumber(62359));
    s.FontHeightProject = st.ReadNumber("FontHeightProject").value_or(StringNumber(62361));
    s.FontHeightRegister = st.ReadNumber("FontHeightRegister").value_or(StringNumber(62360));
    s.FontHeightTrace = st.ReadNumber("FontHeightTrace").value_or(StringNumber(62401));

    // Read back last, so that s also shows a connect way forced by the command line.
    s.ConnectWay = peers.GetConnectWay();
    s.TelNo = peers.GetTelNo();
    // Lower layers read the user-function switch from the platform globals.
    platform::Globals().EnableUserFunction = s.EnableUserFunction;
}

bool SaveSettings(ISettingsStore& st, const CommandOptions& o, AppSettings& s, ISettingsPeers& peers)
{
    // The result of a single write is not looked at here; what the caller learns comes from Flush
    // at the end.
    auto num = [&st](const char* name, std::int32_t v) { st.WriteNumber(name, v); };
    num("CheckRunStop", s.CheckRunStop);
    num("CheckForceSetReset", s.CheckForceSetReset);
    num("CheckAutoNegotiation", s.CheckAutoNegotiation);
    num("CheckEnableTransA", s.CheckEnableTransA);
    num("CheckComment", s.CheckComment);
    num("EnableUserFunction", s.EnableUserFunction);
    num("SendOnly", s.SendOnly);
    num("SendAndVerify", s.SendAndVerify);
    num("SendOnryRetry", s.SendOnryRetry);
    num("EnablePlcLink", s.EnablePlcLink);
    if (!o.IsDriven()) {
        num("EnableLadderUndo", s.EnableLadderUndo);
        num("LadderUndo", s.LadderUndo);
        num("LadderUndoTotal", s.LadderUndoTotal);
        num("LadderUndoRest", s.LadderUndoRest);
    }
    num("MoveCsrAfterSetSymbol", s.MoveCsrAfterSetSymbol);
    num("MoveCsrAfterInputAdr", s.MoveCsrAfterInputAdr);
    num("InputAdrAfterSetSymbol", s.InputAdrAfterSetSymbol);
    num("InsLineAfterSetCoil", s.InsLineAfterSetCoil);
    num("DispSeqSize", s.DispSeqSize);
    num("EnableIndirectInput", s.EnableIndirectInput);
    num("EnableSeqSave", s.EnableSeqSave);
    num("InputCoilCheckCoil", s.InputCoilCheckCoil);
    num("InputCoilCheckLabel", s.InputCoilCheckLabel);
    num("InputCoilCheckTask", s.InputCoilCheckTask);
    num("InputCoilCheckSub", s.InputCoilCheckSub);
    num("AllCheckCoil", s.AllCheckCoil);
    num("AllCheckTask", s.AllCheckTask);
    num("AllCheckSub", s.AllCheckSub);
    // The connect way may have changed in the peers since loading, so the struct is refreshed
    // before the value is written.
    s.ConnectWay = peers.GetConnectWay();
    num("ConnectWay", s.ConnectWay);
    // A port that cannot be opened now keeps the baud rate stored before.
    if (auto b = peers.TrialOpenBaud(1); b && IsValidBaudRate(*b)) {
        s.ConfigCom1 = *b;
        num("ConfigCom1", *b);
    }
    // The trial disconnects the port, so saving suits only a moment when the connections are no
    // longer needed. With NullSettingsPeers there is no rate to report, and neither port's stored
    // value is touched.
    if (auto b = peers.TrialOpenBaud(2); b && IsValidBaudRate(*b)) {
        s.ConfigCom2 = *b;
        num("ConfigCom2", *b);
    }
    // A rate outside the accepted list is not written, which leaves the earlier stored one
    // standing.
    if (IsValidBaudRate(s.ConfigEtc))
        num("ConfigEtc", s.ConfigEtc);
    st.WriteText("ComEtcName", s.ComEtcName);
    s.TelNo = peers.GetTelNo();
    st.WriteText("TelNo", s.TelNo);
    // An address that came from the command line is stored too, and so serves later runs that give
    // none.
    st.WriteText("RemoteIp", s.RemoteIp);
    num("RemotePort", s.RemotePort);
    num("TimeoutConstantCom1", s.TimeoutConstantCom1);
    num("TimeoutConstantCom2", s.TimeoutConstantCom2);
    num("TimeoutConstantComEtc", s.TimeoutConstantComEtc);
    num("TimeoutConstantModem", s.TimeoutConstantModem);
    num("TimeoutMultiplierCom1", s.TimeoutMultiplierCom1);
    num("TimeoutMultiplierCom2", s.TimeoutMultiplierCom2);
    num("TimeoutMultiplierComEtc", s.TimeoutMultiplierComEtc);
    num("TimeoutMultiplierModem", s.TimeoutMultiplierModem);
    num("RetryWait", s.RetryWait);
    return st.Flush();
}

AppSettings& Settings()
{
    // Built on the first call and shared by all callers; until LoadSettings has filled it, it
    // holds the struct's initialisers.
    static AppSettings s;
    return s;
}

} // namespace korveld::app
