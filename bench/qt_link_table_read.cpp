// F10 (Tool > Link table editor) as the user waits for it: the program's own
// main frame, offscreen, connected over TCP loopback to the simulated
// controller running as a process of its own; the press reads the whole
// link table area (128 bytes a request) with its progress window and opens
// the online link table window, which is closed again before the next press
// (the command's fixed half-second pause after the read left out).
//
// Beside it a ladder window of a new program (END alone) in monitor mode: its
// screen has no device to read, so each read of its cycle exchanges nothing
// and only waits its 100 ms. Three take turns in each round: F10 with that
// window in edit mode, F10 with it watching, and a plain blocking client
// exchanging the same read frames with the same process. The figures: reads
// a second alone against the plain client (ratio*), and beside the watching
// window against alone (beside_ratio*, which must stay above one half).
#include "app/TableEditorServices.h"
#include "app/link/FrameLink.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/CLadderMonitor.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/qt/LinkTableWindows.h"
#include "tests/ladder/GoldenImage.h"

#include "support/ConnectedFrame.h"
#include "support/FakePlcProcess.h"
#include "support/RatioRounds.h"
#include "support/RawTcpLink.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;
namespace g = ladder::test;

void BM_LinkTableReadBesideAnEmptyLadderScreen(benchmark::State& state)
{
    bench::OnlineApp();
    const std::string dir = bench::MakeTempDir("linkread");
    auto previous = bench::UseSettingsIn(dir);
    comm::State().Reset();
    editor::qt::RegisterLadderTemplates();
    tables::qt::RegisterLinkTableTemplates();
    tables::qt::RegisterLinkTableOnlineOpeners();
    platform::ScopedScriptedPrompt prompt;
    bench::FakePlcProcess plc;
    bench::RawTcpLink raw(plc.TcpPort());
    if (!raw.Connected()) {
        state.SkipWithError(("no controller: " + plc.Error()).c_str());
        return;
    }
    {
        std::string error;
        auto korveld = bench::StartConnectedFrame(plc.TcpPort(), 1280, 1000, error);
        if (!korveld) {
            state.SkipWithError(error.c_str());
            return;
        }
        app::CMfrmKorveld* frame = korveld->MainFrame();
        // The half-second pause after a read, a fixed wait of the command,
        // is left out: the read itself is timed.
        frame->OnlineHost().pauseLimit = 0;

        // A new program: END alone.
        g::GoldenImage img;
        img.Code({0xFFFF});
        const auto bytes = img.Finish();
        const std::string path = dir + "/empty.ksq";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto* doc = dynamic_cast<editor::qt::CLadderDocument*>(korveld->OpenFile(path));
        editor::qt::CViewLadder* view = doc != nullptr ? doc->View() : nullptr;
        if (view == nullptr) {
            state.SkipWithError("no ladder window");
            return;
        }
        QMdiSubWindow* ladderSub = frame->MdiArea()->subWindowList().back();
        editor::EditorGlobals().offlineMonitor = 1;
        editor::CLadderMonitor& monitor = view->Monitor();

        // The read frames of the whole area, as the read sends them.
        const std::size_t capacity = comm::GetLinkTableBufferSize(frame->GetPlcKind());
        std::vector<std::vector<std::uint8_t>> frames;
        for (std::size_t at = 0; at < capacity; at += 128)
            frames.push_back(bench::rawframe::ReadMemory(static_cast<std::uint16_t>(at),
                                                         static_cast<std::uint16_t>(std::min<std::size_t>(128, capacity - at)), 6));

        bool failed = false;
        // One press of F10 to the window, then the window closed; seconds.
        const auto readOnce = [&]() -> double {
            const auto t0 = Clock::now();
            if (!frame->RunCommand(res::cmd::kToolLinkTable)) {
                failed = true;
                return 0;
            }
            failed |= !bench::PumpUntil(
                [&] { return app::Online().linkTableDoc != nullptr && !frame->Online().IsBusy(); }, 120000);
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
                if (sub != ladderSub)
                    sub->close();
            failed |= !bench::PumpUntil([] { return app::Online().linkTableDoc == nullptr; });
            frame->MdiArea()->setActiveSubWindow(ladderSub);
            return s;
        };
        const auto setWatching = [&](bool on) {
            frame->MdiArea()->setActiveSubWindow(ladderSub);
            if (doc->Ladder().IsMonitoring() != on)
                failed |= !frame->RunCommand(on ? res::cmd::kViewMonitorMode : 32802u);
            if (on) {
                // Its cycle under way: a read waiting.
                const auto replies = monitor.ReadRepliesDone();
                failed |= !bench::PumpUntil([&] { return monitor.ReadRepliesDone() >= replies + 2; });
            } else {
                failed |= !bench::PumpUntil([&] { return !monitor.IsBusy(); });
            }
        };

        bench::RatioRounds alone;
        bench::RatioRounds beside;
        std::uint64_t emptyReplies = 0;
        double besideSeconds = 0;
        for (auto _ : state) {
            setWatching(false);
            const double a = readOnce();
            setWatching(true);
            const std::uint64_t r0 = monitor.ReadRepliesDone();
            const double b = readOnce();
            emptyReplies += monitor.ReadRepliesDone() - r0;
            besideSeconds += b;
            setWatching(false);
            const double r = raw.TimeRounds(frames, 1);
            failed |= r < 0;
            if (failed)
                break;
            alone.Add(1, a, 1, r);
            beside.Add(1, b, 1, a);
            state.SetIterationTime(a + b + r);
        }
        alone.Report(state, "reads");
        beside.Report(state, "reads", "beside_");
        state.counters["blocks"] = static_cast<double>(frames.size());
        state.counters["empty_screen_reads_per_s"] = besideSeconds > 0 ? emptyReplies / besideSeconds : 0;
        state.counters["failed"] = failed ? 1 : 0;
        state.counters["boxes"] = static_cast<double>(prompt->Shown().size());

        editor::EditorGlobals().offlineMonitor = 0;
        bench::EndConnectedFrame(korveld);
    }
    (void)comm::CCommThread::WaitForNoWorkers(std::chrono::seconds(10));
    QCoreApplication::sendPostedEvents();
    plc.Stop();
    platform::SetSettingsStore(std::move(previous));
    comm::State().Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LinkTableReadBesideAnEmptyLadderScreen)->UseManualTime()->Iterations(8)->Unit(benchmark::kMillisecond);

} // namespace
