/*
 * Passes the monitor host calls of the dialogs on to one main frame and its link. The frame is
 * held by reference and must outlive the host; the error box flag and the shell event used for
 * waiting are shared by the whole program.
 */
#include "monitors/qt/FrameMonitorHost.h"

#include "app/link/RequestWait.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CommState.h"
#include "res/StringTable.h"

namespace korveld::monitors::qt {

std::shared_ptr<comm::CPlcPort> FrameMonitorHost::Port() const { return frame_.GetPlcPort(); }
bool FrameMonitorHost::IsConnected() const { return frame_.Link().IsConnected(); }
void FrameMonitorHost::ShowCommError() { frame_.Link().ShowCommError(); }
void FrameMonitorHost::RearmCommError() { comm::State().errorBoxShown = 0; }
void FrameMonitorHost::SetStatus(int pane, std::uint32_t id) { frame_.SetStatusText(pane, id); }
void FrameMonitorHost::SetStatusIdle() { frame_.SetStatusIdle(); }

void FrameMonitorHost::CommandStateChanged() { frame_.CommandStateChanged(); }

bool FrameMonitorHost::WaitForRequests(const std::atomic<int>& inFlight)
{
    return app::WaitForRequests(inFlight, app::ShellEvent());
}

QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    // The length is passed along, so the text does not have to end in a null character.
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

} // namespace korveld::monitors::qt
