// The ON/OFF trace window's repaint of a full chart, offscreen, in the
// program's own main frame: Tool > ON/OFF trace opens the window, all 8
// channels (4 bits, 2 words, 2 bytes) are traced at 1-scan against the
// simulated controller with 80 samples each, and the whole chart (grid,
// level lines, value columns, trigger line) is repainted with the viewport
// as large as the chart. Side by side: the same window unconfigured (header
// and the 32 grid lines). The budget is one frame at 60 Hz (16 ms).
#include "app/link/FrameLink.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "monitors/TraceConfig.h"
#include "monitors/qt/CDocOnOffTrace.h"
#include "monitors/qt/CViewOnOffTrace.h"
#include "monitors/qt/MonitorWindows.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "support/ConnectedFrame.h"
#include "tools/fakeplc/FakePlc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;
using monitors::qt::CDocOnOffTrace;
using monitors::qt::CViewOnOffTrace;

// Tests done() before the clock, so a condition that already holds returns true without running
// any event. The limit is only looked at between slices, so one slow event handler can push the
// wait past ms.
bool PumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

std::string TempDir()
{
    // mkdtemp writes the final name over the six X characters, so it needs a writable,
    // zero-terminated copy of the template. An empty string tells that no folder was made.
    std::string t = (std::filesystem::temp_directory_path() / "korveld-trace-XXXXXX").string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = ::mkdtemp(buf.data());
    return d != nullptr ? d : "";
}

monitors::TraceDialogSettings EightChannels()
{
    monitors::TraceDialogSettings s;
    s.trigger = {1, 0, 0, 0, 0, 0, 0, 0};
    s.address = {"X000", "X001", "R170", "R171", "D010", "D011", "R01L", "R02H"};
    s.sampling = 0;
    s.combination = 0;
    s.tracePoint = 2;
    s.timing = 0;
    return s;
}

// Arg 0: unconfigured (baseline), 1: the full chart.
void BM_TraceChartRepaint(benchmark::State& state)
{
    bench::OnlineApp();
    const bool full = state.range(0) != 0;
    const std::string dir = TempDir();
    // The former settings store is kept here and put back at the end. The switch comes before the
    // program object is built, so that its start-up already works on the temporary folder.
    auto previous = bench::UseSettingsIn(dir);
    // The communication state outlives a run, so it is cleared here and again at the end;
    // otherwise the second argument would start from what the first left behind.
    comm::State().Reset();
    monitors::qt::RegisterMonitorWindowTemplates();
    platform::ScopedScriptedPrompt prompt;
    fakeplc::FakePlc plc;
    plc.WithModel([](fakeplc::PlcModel& m) { m.OnOffTrace().SetSampleCount(80); });
    {
        auto korveld = std::make_unique<app::CKorveldApp>();
        if (!korveld->InitInstance({})) {
            state.SkipWithError("no main frame");
            return;
        }
        app::CMfrmKorveld* frame = korveld->MainFrame();
        frame->show();
        const std::uint16_t tcp = plc.StartTcp();
        // Address and port have to be in the settings before OnConnect is called, and the port is
        // only known once the simulated controller listens.
        app::Settings().RemoteIp = "127.0.0.1";
        app::Settings().RemotePort = tcp;
        app::Settings().CheckRunStop = 0;
        app::Settings().CheckAutoNegotiation = 0;
        frame->SetConnectWay(8);
        frame->Link().OnConnect();
        // A port of 0 ends the run at once instead of after the ten seconds of waiting. Being
        // connected is not enough: the controller kind must be known too before the trace window
        // is opened.
        if (tcp == 0 || !PumpUntil([&] {
                return frame->Link().IsConnected() && frame->GetPlcKind() != app::kPlcKindNone;
            })) {
            state.SkipWithError("no controller");
            return;
        }
        // Stays null if the command is refused, the active subwindow is not a child frame or its
        // document is of another type, so one test below covers them all.
        CViewOnOffTrace* view = nullptr;
        if (frame->RunCommand(res::cmd::kToolOnOffTrace))
            if (auto* child = qobject_cast<app::CChildFrame*>(frame->MdiArea()->activeSubWindow()))
                if (auto* doc = dynamic_cast<CDocOnOffTrace*>(child->Document()))
                    view = doc->View();
        if (view == nullptr) {
            state.SkipWithError("no window");
            return;
        }
        QCoreApplication::processEvents();
        if (full) {
            monitors::TraceConfigBlock block{};
            const auto settings = EightChannels();
            monitors::EncodeTraceConfig(settings, block);
            view->Core().ApplyConfiguration(settings, block);
            view->OnStartTrace();
            // Besides complete data, no request may be pending, so that an answer arriving late
            // does not fall into the timed repaints.
            if (!PumpUntil([&] { return view->Core().DataComplete() && !view->Core().AnyRequest(); })) {
                state.SkipWithError("no trace");
                return;
            }
        }
        // The viewport as large as the whole chart.
        const QSize content = view->ContentSize();
        // Taken before anything is resized, because the width of the borders is worked out from
        // it.
        const QSize client = view->viewport()->size();
        frame->resize(content.width() + 400, content.height() + 400);
        auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
        // Subwindow minus viewport is the border, which is added to the content. With a subwindow
        // of 620 x 450, a viewport of 600 x 400 and a content of 900 x 700, the new size is 920 x
        // 750.
        sub->resize(sub->width() - client.width() + content.width(), sub->height() - client.height() + content.height());
        QCoreApplication::processEvents();
        std::vector<double> repaints;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            // repaint() paints before it returns, whereas update() would only queue the work and
            // leave the clock nothing to measure.
            view->viewport()->repaint();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            repaints.push_back(ms);
            state.SetIterationTime(ms / 1000.0);
        }
        std::sort(repaints.begin(), repaints.end());
        // With 200 sorted values this is index 100, the upper of the two middle ones.
        state.counters["repaint_median_ms"] = repaints.empty() ? 0 : repaints[repaints.size() / 2];
        state.counters["repaint_max_ms"] = repaints.empty() ? 0 : repaints.back();
        state.counters["viewport_w"] = view->viewport()->width();
        state.counters["viewport_h"] = view->viewport()->height();
        state.counters["samples"] = view->Core().Data(0).count;
        state.counters["boxes"] = static_cast<double>(prompt->Shown().size());
        frame->MdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        if (frame->GetPlcPort())
            (void)frame->GetPlcPort()->Disconnect();
        korveld.reset();
    }
    (void)comm::CCommThread::WaitForNoWorkers(std::chrono::seconds(10));
    // Delivers what is still queued once the wait for the workers is over, while the controller
    // and the temporary settings still exist.
    QCoreApplication::sendPostedEvents();
    plc.Stop();
    // The former store goes back in before the folder of the temporary one is deleted.
    platform::SetSettingsStore(std::move(previous));
    comm::State().Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_TraceChartRepaint)->ArgName("full_chart")->Arg(0)->Arg(1)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

} // namespace
