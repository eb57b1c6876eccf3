// The online file register window's read cycle against the simulated
// controller over TCP loopback, offscreen: Tool > File register editor opens
// the window in the program's own main frame, a full screen of rows (the
// 1,200 pixels the window grows to), and its reply-driven cycle is timed in
// reads a second against raw request round trips of the same read frame on
// the same port. The two alternate in one run (the window closed while the
// raw frames go), so that both see the same machine load. A cycle whose reply
// brings nothing new draws nothing; the second case changes a word every cycle
// and so includes the repaint of the screen in every cycle.
#include "app/TableEditorServices.h"
#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/FileRegisterImage.h"
#include "tables/FileRegisterLayout.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"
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
using tables::qt::CDocFileRegisterEditor;
using tables::qt::CViewFileRegisterEditor;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_file_register_cycle";
    static char* argv[] = {name, nullptr};
    // Workers may post after the bench ends: the application and the
    // dispatcher live to the end of the process.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        platform::SetDispatcher(new platform::QtDispatcher);
        return a;
    }();
    return *app;
}

bool PumpUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

std::string TempDir()
{
    std::string t = (std::filesystem::temp_directory_path() / "korveld-frcycle-XXXXXX").string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = ::mkdtemp(buf.data());
    return d != nullptr ? d : "";
}

CViewFileRegisterEditor* OpenWindow(app::CMfrmKorveld& frame)
{
    if (!frame.RunCommand(res::cmd::kToolFileRegister))
        return nullptr;
    QCoreApplication::processEvents();
    auto* doc = dynamic_cast<CDocFileRegisterEditor*>(app::Online().fileRegisterDoc);
    if (doc == nullptr || doc->View() == nullptr)
        return nullptr;
    CViewFileRegisterEditor* view = doc->View();
    // The window as tall as it grows: 1,200 pixels of rows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
        sub->resize(sub->width(), sub->height() - view->viewport()->height() + 1200);
        QCoreApplication::processEvents();
    }
    return view;
}

void CloseWindow(app::CMfrmKorveld& frame)
{
    frame.MdiArea()->closeAllSubWindows();
    (void)PumpUntil([] { return app::Online().fileRegisterDoc == nullptr; });
    QCoreApplication::processEvents();
}

void BM_FileRegisterCycleAgainstRawFrame(benchmark::State& state)
{
    App();
    const bool changing = state.range(0) != 0;
    const std::string dir = TempDir();
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    auto previous = platform::SetSettingsStore(
        std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
    comm::State().Reset();
    tables::GlobalFileRegisterImage().fill(0);
    tables::qt::RegisterFileRegisterEditorTemplates();
    platform::ScopedScriptedPrompt prompt;
    fakeplc::FakePlc plc;
    {
        auto korveld = std::make_unique<app::CKorveldApp>();
        if (!korveld->InitInstance({})) {
            state.SkipWithError("no main frame");
            return;
        }
        app::CMfrmKorveld* frame = korveld->MainFrame();
        frame->resize(1000, 1600);
        frame->show();
        const std::uint16_t tcp = plc.StartTcp();
        app::Settings().RemoteIp = "127.0.0.1";
        app::Settings().RemotePort = tcp;
        app::Settings().CheckRunStop = 0;
        app::Settings().CheckAutoNegotiation = 0;
        frame->SetConnectWay(8);
        frame->Link().OnConnect();
        if (tcp == 0 || !PumpUntil([&] {
                return frame->Link().IsConnected() && frame->GetPlcKind() != app::kPlcKindNone;
            })) {
            state.SkipWithError("no controller");
            return;
        }

        int raw = 0;
        platform::MessageTarget window([&](const platform::Message& m) {
            if (m.msg == comm::kMsgRequestDone)
                ++raw;
        });
        auto counter = std::make_shared<std::atomic<int>>(0);
        auto request = comm::CPlcRequest::Create(frame->GetPlcPort(), window.Id(), 1, counter);

        constexpr int kChunk = 50;
        double cycleSeconds = 0, rawSeconds = 0;
        long cycles = 0, rawCycles = 0;
        std::vector<double> ratios;
        tables::FileRegisterRange range;
        int rows = 0;
        bool failed = false;
        for (auto _ : state) {
            CViewFileRegisterEditor* view = OpenWindow(*frame);
            if (view == nullptr) {
                state.SkipWithError("no window");
                break;
            }
            rows = view->RowsPerPage();
            range = tables::ComputeFileRegisterReadRange(view->FirstRow(), rows);
            // From the first send after the window settled: a read of an
            // earlier size may still be in flight.
            const int settled = view->ReadsSent() + 2;
            (void)PumpUntil([&] { return view->ReadsSent() >= settled; });
            const int start = view->ReadsSent();
            const auto t0 = Clock::now();
            int seen = start;
            std::uint8_t v = 0;
            failed |= !PumpUntil([&] {
                // Arg 1: the controller's first word changes every cycle, so
                // that every reply brings news and the window repaints.
                if (changing && view->ReadsSent() != seen) {
                    seen = view->ReadsSent();
                    (void)plc.WriteArea(fakeplc::Area::FileRegister, range.start, std::vector<std::uint8_t>{++v});
                }
                return view->ReadsSent() >= start + kChunk;
            });
            const double c = std::chrono::duration<double>(Clock::now() - t0).count();
            cycleSeconds += c;
            cycles += view->ReadsSent() - start;
            CloseWindow(*frame);

            request->SetPort(frame->GetPlcPort());
            const auto t1 = Clock::now();
            for (int i = 0; i < kChunk && !failed; ++i) {
                const int before = raw;
                request->ReadMemory(static_cast<std::uint16_t>(range.start), static_cast<std::uint16_t>(range.length),
                                    4);
                failed |= !PumpUntil([&] { return raw > before; });
                failed |= request->GetReplyLength() < range.length;
            }
            const double r = std::chrono::duration<double>(Clock::now() - t1).count();
            rawSeconds += r;
            rawCycles += kChunk;
            ratios.push_back(r / c);
            state.SetIterationTime(c + r);
        }
        state.counters["cycles_per_s"] = cycleSeconds > 0 ? cycles / cycleSeconds : 0;
        state.counters["raw_per_s"] = rawSeconds > 0 ? rawCycles / rawSeconds : 0;
        state.counters["ratio"] =
            rawSeconds > 0 && cycleSeconds > 0 ? (cycles / cycleSeconds) / (rawCycles / rawSeconds) : 0;
        if (!ratios.empty()) {
            std::sort(ratios.begin(), ratios.end());
            state.counters["ratio_median"] = ratios[ratios.size() / 2];
        }
        state.counters["rows"] = rows;
        state.counters["read_bytes"] = range.length;
        state.counters["failed"] = failed ? 1 : 0;
        state.counters["boxes"] = static_cast<double>(prompt->Shown().size());

        (void)PumpUntil([&] { return counter->load() == 0; });
        request.reset();
        frame->MdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        if (frame->GetPlcPort())
            (void)frame->GetPlcPort()->Disconnect();
        korveld.reset();
    }
    (void)comm::CCommThread::WaitForNoWorkers(std::chrono::seconds(10));
    QCoreApplication::sendPostedEvents();
    plc.Stop();
    platform::SetSettingsStore(std::move(previous));
    comm::State().Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FileRegisterCycleAgainstRawFrame)->ArgName("changing")->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
