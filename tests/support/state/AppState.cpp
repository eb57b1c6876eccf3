// The application's settings, command line, connections and online documents.

#include "ProcessState.h"

#include "app/CommandUpdate.h"
#include "app/MemoryCardExport.h"
#include "app/TableEditorServices.h"
#include "app/link/Connections.h"
#include "app/link/FrameLink.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/RecentFileList.h"
#include "app/startup/StartupSteps.h"
#include "comm/CPlcPort.h"

#include <tuple>
#include <vector>

namespace korveld::testsupport {
namespace {

// Each connection's time-outs, card address, rate and whether it is open.
using PortValues = std::tuple<int, int, std::uint32_t, int, bool>;

// Records the application's connections, settings, command line, online documents and other shared
// values, and puts back those that have a write function. The connections are handled as a list:
// Ports fixes the order, ReadPorts takes a snapshot in it, and ShowPorts and WritePorts match
// snapshot and ports by index. The other values are read and written by small lambdas given to
// AddValueProbe. A value without a show function is reported only as changed, and one without a
// write function is reported but left as it is.
std::vector<std::shared_ptr<comm::CPlcPort>> Ports()
{
    auto& c = app::Connections();
    std::vector<std::shared_ptr<comm::CPlcPort>> ports = {c.com1, c.com2, c.modem};
    // The number of isa entries sets where tcpip lands: with two of them it is at index 5, after
    // com1, com2, modem and the pair.
    ports.insert(ports.end(), c.isa.begin(), c.isa.end());
    ports.push_back(c.tcpip);
    return ports;
}

std::vector<PortValues> ReadPorts()
{
    std::vector<PortValues> v;
    // Each pointer is dereferenced unchecked, so every connection must exist by the time the
    // probes are read.
    for (const auto& p : Ports())
        v.emplace_back(p->GetTimeoutConstant(), p->GetTimeoutMultiplier(), p->GetCardAddress(), p->GetBaudRate(),
                       p->IsConnected());
    return v;
}

void WritePorts(const std::vector<PortValues>& v)
{
    const auto ports = Ports();
    // The shorter of the two lists sets the end, so a snapshot of another length cannot index past
    // either one.
    for (std::size_t i = 0; i < ports.size() && i < v.size(); ++i) {
        ports[i]->SetTimeoutConstant(std::get<0>(v[i]));
        ports[i]->SetTimeoutMultiplier(std::get<1>(v[i]));
        ports[i]->SetCardAddress(std::get<2>(v[i]));
        // A run mode that connects at start leaves its connection open.
        if (!std::get<4>(v[i]) && ports[i]->IsConnected())
            (void)ports[i]->Disconnect();
    }
}

std::string ShowPorts(const std::vector<PortValues>& v)
{
    const auto ports = Ports();
    std::ostringstream t;
    for (std::size_t i = 0; i < ports.size() && i < v.size(); ++i) {
        // The port's name comes from the live list and the numbers from the snapshot. A time-out
        // of 3000 with multiplier 10 on an open port at 9600 reads as 3000/10 ms card 0 9600 bps
        // open, when the card address is 0.
        const auto& [constant, multiplier, card, baud, open] = v[i];
        t << ports[i]->GetPortName() << ' ' << constant << '/' << multiplier << " ms card " << card << ' ' << baud
          << " bps" << (open ? " open" : "") << "; ";
    }
    return t.str();
}

using Docs = std::tuple<const void*, const void*, const void*, const void*, const void*, const void*, const void*>;
using Small = std::tuple<std::string, std::int32_t, int>;

const bool kRegistered = [] {
    // Added first here, so KeepProcessState, which restores in reverse order, puts the connections
    // back after the other values below.
    AddValueProbe<std::vector<PortValues>>("connections", ReadPorts, ShowPorts, WritePorts);
    AddValueProbe<app::AppSettings>(
        "application settings", [] { return app::Settings(); }, nullptr,
        [](const app::AppSettings& s) { app::Settings() = s; });
    AddValueProbe<app::CommandOptions>(
        "command line", [] { return app::CommandLine(); }, nullptr,
        [](const app::CommandOptions& o) { app::CommandLine() = o; });
    // SimulatedController::Start sets this to 3 and its Stop does not undo that; the write
    // function here is the way back.
    AddValueProbe<int>(
        "password state", [] { return app::PasswordState(); }, [](const int& v) { return std::to_string(v); },
        [](const int& v) { app::PasswordState() = v; });
    AddValueProbe<bool>("controlling channel", [] { return app::Controller().IsSet(); },
                        [](const bool& v) { return std::string(v ? "open" : "closed"); });
    // The documents are compared by address alone and never dereferenced, so a pointer left to a
    // closed document can still be compared.
    AddValueProbe<Docs>("online documents", [] {
        const auto& o = app::Online();
        return Docs{o.registerDoc, o.fileRegisterDoc, o.linkTableDoc, o.rioTableDoc,
                    o.extendedIoDoc, o.ladderDoc,     o.systemCompositionDoc};
    });
    AddValueProbe<std::vector<std::string>>(
        "recent files", [] { return app::RecentFiles().Entries(); }, nullptr,
        [](const std::vector<std::string>& entries) {
            app::RecentFiles().Clear();
            // Walking backwards relies on Add putting the newest entry at the front: saved entries
            // A, B, C are added as C, B, A, which leaves A first again.
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
                app::RecentFiles().Add(*it);
        });
    // Three unrelated values share one probe, so a change to one writes all three back. std::tie
    // needs the accessors to return references.
    AddValueProbe<Small>(
        "memory card folder, composition columns, model list",
        [] { return Small{app::MemoryCardFolder(), app::CompositionColumns(), app::ModelListRead()}; }, nullptr,
        [](const Small& v) { std::tie(app::MemoryCardFolder(), app::CompositionColumns(), app::ModelListRead()) = v; });
    return true;
}();

} // namespace
} // namespace korveld::testsupport
