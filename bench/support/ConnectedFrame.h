#pragma once
// What the window benchmarks against the simulated controller share: the
// event loop run as the program runs it, a scratch folder, the program's own
// main frame connected over TCP/IP, and the figures set against the raw
// socket. Header only: the support library itself links no window code.

#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CPlcPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korveld::bench {

// The event loop as the program runs it (asleep until something arrives, as
// exec() is), the condition looked at after each turn; a loop of
// processEvents calls that return at once would spin beside the workers and
// the controller and slow them down. A 10 ms tick bounds each wait.
inline bool PumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

inline std::string MakeTempDir(const std::string& tag)
{
    std::string t = (std::filesystem::temp_directory_path() / ("korveld-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = ::mkdtemp(buf.data());
    return d != nullptr ? d : "";
}

// The main frame shown at the size given and connected to the controller on
// the loopback port, identified; null with the reason when it is not.
inline std::unique_ptr<app::CKorveldApp> StartConnectedFrame(std::uint16_t port, int width, int height,
                                                             std::string& error)
{
    auto korveld = std::make_unique<app::CKorveldApp>();
    if (!korveld->InitInstance({})) {
        error = "no main frame";
        return nullptr;
    }
    app::CMfrmKorveld* frame = korveld->MainFrame();
    frame->resize(width, height);
    frame->show();
    app::Settings().RemoteIp = "127.0.0.1";
    app::Settings().RemotePort = port;
    app::Settings().CheckRunStop = 0;
    app::Settings().CheckAutoNegotiation = 0;
    frame->SetConnectWay(8);
    frame->Link().OnConnect();
    if (!PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != app::kPlcKindNone; })) {
        error = "no controller";
        return nullptr;
    }
    return korveld;
}

// Its windows closed, the link let go, the frame gone.
inline void EndConnectedFrame(std::unique_ptr<app::CKorveldApp>& korveld)
{
    app::CMfrmKorveld* frame = korveld->MainFrame();
    frame->MdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    if (frame->GetPlcPort())
        (void)frame->GetPlcPort()->Disconnect();
    korveld.reset();
}

// Cycles a second of the window and of the raw socket, their ratio, and the
// median of the paired chunks' ratios (with the extremes when asked), the
// steadier figure on a machine whose load changes from moment to moment.
inline void SetRatioCounters(benchmark::State& state, double cycles, double cycleSeconds, double rawCycles,
                             double rawSeconds, std::vector<double> ratios, bool extremes)
{
    state.counters["cycles_per_s"] = cycleSeconds > 0 ? cycles / cycleSeconds : 0;
    state.counters["raw_per_s"] = rawSeconds > 0 ? rawCycles / rawSeconds : 0;
    state.counters["ratio"] =
        rawSeconds > 0 && cycleSeconds > 0 ? (cycles / cycleSeconds) / (rawCycles / rawSeconds) : 0;
    if (ratios.empty())
        return;
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = ratios[ratios.size() / 2];
    if (extremes) {
        state.counters["ratio_min"] = ratios.front();
        state.counters["ratio_max"] = ratios.back();
    }
}

} // namespace korveld::bench
