/*
 * Builds the fixed set of controller ports and hands them out as shared pointers. ConnectionOfWay
 * picks one by its way number, IsaCardProbes wraps the four ISA ports for the card scan, and
 * ConnectionSettingsPeers carries settings over to the ports and the shared communication state.
 * The fixed ports live in one static object built by the first call of Connections(), while the
 * other COM port is kept in the communication layer and is replaced whenever its settings are
 * applied.
 */
#include "app/link/Connections.h"

#include "comm/CPlcPort.h"
#include "comm/CommState.h"

namespace korveld::app {

GlobalConnections::GlobalConnections()
    : com1(std::make_shared<comm::CPlcPort>("COM1")),
      com2(std::make_shared<comm::CPlcPort>("COM2")),
      modem(std::make_shared<comm::CPlcPort>("MODEM")),
      isa{std::make_shared<comm::CPlcPort>("ISA1"), std::make_shared<comm::CPlcPort>("ISA2"),
          std::make_shared<comm::CPlcPort>("ISA3"), std::make_shared<comm::CPlcPort>("ISA4")},
      tcpip(std::make_shared<comm::CPlcPort>("TCPIP"))
{
}

GlobalConnections::~GlobalConnections()
{
    // Reverse order of construction; a port a worker still holds goes with it.
    tcpip.reset();
    for (auto it = isa.rbegin(); it != isa.rend(); ++it)
        it->reset();
    modem.reset();
    com2.reset();
    com1.reset();
}

GlobalConnections& Connections()
{
    static GlobalConnections c;
    return c;
}

std::shared_ptr<comm::CPlcPort> ConnectionOfWay(std::int32_t way)
{
    GlobalConnections& c = Connections();
    switch (way) {
    case 1: return c.com2;
    case 2: return comm::EtcComPort();
    case 3: return c.modem;
    // Ways 4 to 7 become indexes 0 to 3: way 6 gives isa[2], which is ISA3.
    case 4: case 5: case 6: case 7: return c.isa[static_cast<std::size_t>(way - 4)];
    case 8: return c.tcpip;
    // Negative ways end here too, not only 0 and those above 8.
    default: return c.com1;
    }
}

void PortCardProbe::SetCardAddress(std::uint32_t address) { port_->SetCardAddress(address); }

bool PortCardProbe::Open() { return port_->Open(); }

std::array<std::uint8_t, 4> PortCardProbe::Read4(std::uint32_t offset)
{
    std::array<std::uint8_t, 4> b{};
    // A failed read leaves the array as initialised, so the caller gets four zero bytes and no
    // other sign of the failure.
    if (port_->ReadIsa(offset, b.size()))
        port_->CopyReceived(b.data(), b.size());
    return b;
}

void PortCardProbe::Close() { (void)port_->Close(); }

std::array<IIsaCardProbe*, 4> IsaCardProbes()
{
    static std::array<std::unique_ptr<PortCardProbe>, 4> probes;
    std::array<IIsaCardProbe*, 4> r{};
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // A probe is made once and then kept, so the raw pointers handed out stay valid across
        // later calls.
        if (!probes[i])
            probes[i] = std::make_unique<PortCardProbe>(Connections().isa[i]);
        r[i] = probes[i].get();
    }
    return r;
}

void ConnectionSettingsPeers::SetTelNo(const std::string& telNo)
{
    telNo_ = telNo;
    comm::State().SetTelNo(telNo);
}

void ConnectionSettingsPeers::ApplyComBaud(int port, std::int32_t baud)
{
    // Any number other than 2 means COM1.
    auto p = port == 2 ? Connections().com2 : Connections().com1;
    (void)p->SetBaudRate(baud);
}

void ConnectionSettingsPeers::ApplyTimeouts(int which, std::int32_t constant, std::int32_t multiplier)
{
    std::shared_ptr<comm::CPlcPort> p;
    int index = comm::kTimeoutCom1;
    switch (which) {
    case 1: p = Connections().com1; index = comm::kTimeoutCom1; break;
    case 2: p = Connections().com2; index = comm::kTimeoutCom2; break;
    case 3: p = Connections().modem; index = comm::kTimeoutModem; break;
    // An unknown number returns before either the port or the shared state is touched.
    default: return;
    }
    p->SetTimeoutConstant(constant);
    p->SetTimeoutMultiplier(multiplier);
    comm::State().timeoutConstant[static_cast<std::size_t>(index)] = constant;
    comm::State().timeoutMultiplier[static_cast<std::size_t>(index)] = multiplier;
}

void ConnectionSettingsPeers::ApplyRetryWait(std::int32_t ms) { comm::State().retryWait = ms; }

bool ConnectionSettingsPeers::BuildEtcComPort(const AppSettings& s)
{
    // The other port takes its time-outs from the shared state when it is built.
    comm::State().timeoutConstant[comm::kTimeoutComEtc] = s.TimeoutConstantComEtc;
    comm::State().timeoutMultiplier[comm::kTimeoutComEtc] = s.TimeoutMultiplierComEtc;
    // A baud rate the other port does not accept builds nothing.
    auto port = comm::CreateComPort(s.ComEtcName, s.ConfigEtc);
    // The old port goes even when the new one could not be built: after a false return there is no
    // other COM port, and way 2 yields null.
    comm::DeleteEtcComPort();
    if (!port)
        return false;
    comm::SetEtcComPort(std::move(port));
    return true;
}

std::optional<std::int32_t> ConnectionSettingsPeers::TrialOpenBaud(int port)
{
    // The trial ends a connection that is open on this port, and this method does not connect it
    // again.
    auto p = port == 2 ? Connections().com2 : Connections().com1;
    (void)p->Disconnect();
    // An empty result means the port did not open; otherwise the rate is the one the port itself
    // reports.
    if (!p->TestOpen())
        return std::nullopt;
    return p->GetBaudRate();
}

} // namespace korveld::app
