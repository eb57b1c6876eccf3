// F10 (Tool > Link table editor) as the user waits for it: the program's own
// main frame, offscreen, connected over TCP to the simulated controller
// running as a process of its own; the press reads the whole link table area
// (128 bytes a request) with its progress window and opens the online link
// table window, which is closed again before the next press (the command's
// fixed half-second pause after the read left out).
//
// The two parts of the wait are set against the same work done plainly:
// - the reads, from the chain's first request to its last reply, against a
//   plain blocking client exchanging the same read frames with the same
//   process (ratio*), and against the floor (bench/support/FloorLink: the
//   same frames handed to a kept worker and back through the Qt event loop,
//   none of the program's code; floor_ratio* the floor over the plain
//   client, vs_floor_ratio* the reads over the floor); cpu_us_per_reads,
//   floor_cpu_us_per_reads and base_cpu_us_per_reads: the processor time a
//   block took on each side, the product's taken between the chain's first
//   reply and its last but one;
// - the window's opening, from the last reply to the window drawn and the
//   frame free again, against opening the same table from its file, drawn
//   (open_ratio*).
//
// Beside it a ladder window of a new program (END alone) in monitor mode, as
// run mode 1 shows the online ladder of a controller holding no program: its
// screen has no device to read, so each read of its cycle exchanges nothing
// and only waits its 100 ms. Each round: F10 with that window in edit mode,
// F10 with it watching (beside_ratio*: those reads against the plain
// client), the floor, the plain client, and the file opened, each turn from
// a loop at rest.
//
// delay_us: the controller answers that long after each request, as one on a
// network does (0: over loopback at once).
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
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/LinkTableWindows.h"
#include "tests/ladder/GoldenImage.h"

#include "support/ConnectedFrame.h"
#include "support/FakePlcProcess.h"
#include "support/FloorLink.h"
#include "support/RatioRounds.h"
#include "support/RawTcpLink.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>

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

// When a link table window first drew itself after Arm().
class PaintWatch final : public QObject {
public:
    void Arm()
    {
        armed_ = true;
        paintedAt_ = {};
    }
    [[nodiscard]] bool Painted() const { return paintedAt_ != Clock::time_point{}; }
    [[nodiscard]] Clock::time_point PaintedAt() const { return paintedAt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed_ && event->type() == QEvent::Paint &&
            dynamic_cast<tables::qt::CViewLinkTableEditor*>(watched) != nullptr) {
            armed_ = false;
            paintedAt_ = Clock::now();
        }
        return false;
    }

private:
    bool armed_ = false;
    Clock::time_point paintedAt_{};
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_LinkTableReadBesideAnEmptyLadderScreen(benchmark::State& state)
{
    bench::OnlineApp();
    const auto delayUs = state.range(0);
    const std::string dir = bench::MakeTempDir("linkread");
    auto previous = bench::UseSettingsIn(dir);
    comm::State().Reset();
    editor::qt::RegisterLadderTemplates();
    tables::qt::RegisterLinkTableTemplates();
    tables::qt::RegisterLinkTableOnlineOpeners();
    platform::ScopedScriptedPrompt prompt;
    bench::FakePlcProcess plc({"--tcp", "127.0.0.1:0", "--reply-delay-us", std::to_string(delayUs)});
    bench::RawTcpLink raw(plc.TcpPort());
    if (!raw.Connected()) {
        state.SkipWithError(("no controller: " + plc.Error()).c_str());
        return;
    }
    bench::FloorLink floor(plc.TcpPort());
    if (!floor.Connected()) {
        state.SkipWithError("no floor connection");
        return;
    }
    PaintWatch watch;
    qApp->installEventFilter(&watch);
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
        const int blocks = static_cast<int>(frames.size());
        // The same table as a file: the controller's link table area is all zero.
        const std::string tablePath = dir + "/table.klk";
        std::ofstream(tablePath, std::ios::binary)
            .write(std::vector<char>(capacity, 0).data(), static_cast<std::streamsize>(capacity));

        bool failed = false;
        const auto closeOthers = [&] {
            for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
                if (sub != ladderSub)
                    sub->close();
            failed |= !bench::PumpUntil([&] {
                return frame->MdiArea()->subWindowList().size() == 1 && app::Online().linkTableDoc == nullptr;
            });
            frame->MdiArea()->setActiveSubWindow(ladderSub);
        };
        struct Press {
            double reads = 0;   // first request to last reply
            double opening = 0; // last reply to the window drawn and the frame free
            double cpu = -1;    // processor seconds a block took, or -1
        };
        // One press of F10 to the window, then the window closed.
        const auto press = [&]() -> Press {
            Press p;
            failed |= !bench::PumpUntilIdle();
            watch.Arm();
            // The read's figures are the last press's until the press's own
            // read has begun (its posted message handled): its first request
            // comes after the last press's.
            const Clock::time_point before = frame->Online().Times().firstRequest;
            if (!frame->RunCommand(res::cmd::kToolLinkTable)) {
                failed = true;
                return p;
            }
            double cpuFirst = -1, cpuLast = -1;
            int atFirst = 0, atLast = 0;
            Clock::time_point freeAt{};
            failed |= !bench::PumpUntil(
                [&] {
                    const auto& t = frame->Online().Times();
                    if (t.firstRequest <= before)
                        return false;
                    if (t.replies >= 1 && cpuFirst < 0) {
                        cpuFirst = bench::ProcessCpuSeconds();
                        atFirst = t.replies;
                    }
                    if (t.replies >= blocks - 1 && cpuLast < 0) {
                        cpuLast = bench::ProcessCpuSeconds();
                        atLast = t.replies;
                    }
                    const bool free = app::Online().linkTableDoc != nullptr && !frame->Online().IsBusy();
                    if (free && freeAt == Clock::time_point{})
                        freeAt = Clock::now();
                    return free && watch.Painted();
                },
                120000);
            const auto& t = frame->Online().Times();
            failed |= t.replies != blocks;
            p.reads = Seconds(t.lastReply - t.firstRequest);
            p.opening = Seconds(std::max(freeAt, watch.PaintedAt()) - t.lastReply);
            // Only when the last sample came before the last reply, which opens the window.
            if (atLast > atFirst && atLast < blocks)
                p.cpu = (cpuLast - cpuFirst) / (atLast - atFirst);
            closeOthers();
            return p;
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

        bench::FloorRounds alone;
        bench::FloorRounds beside;
        bench::RatioRounds opening;
        std::uint64_t emptyReplies = 0;
        double besideSeconds = 0;
        for (auto _ : state) {
            setWatching(false);
            const Press a = press();
            setWatching(true);
            const std::uint64_t r0 = monitor.ReadRepliesDone();
            const auto b0 = Clock::now();
            const Press b = press();
            besideSeconds += Seconds(Clock::now() - b0);
            emptyReplies += monitor.ReadRepliesDone() - r0;
            setWatching(false);

            // Each side from a loop at rest: the frame's and the ladder
            // window's repaints of the switch are not the floor's.
            failed |= !bench::PumpUntilIdle();
            bench::CpuClock cpu;
            cpu.Start();
            const double fl = floor.TimeRounds(frames, 1);
            const double floorCpu = cpu.Seconds();
            failed |= fl < 0;

            failed |= !bench::PumpUntilIdle();
            cpu.Start();
            const double r = raw.TimeRounds(frames, 1);
            const double rawCpu = cpu.Seconds();
            failed |= r < 0;

            // The same table from its file, to the window drawn.
            failed |= !bench::PumpUntilIdle();
            watch.Arm();
            const auto f0 = Clock::now();
            failed |= korveld->OpenFile(tablePath) == nullptr;
            failed |= !bench::PumpUntil([&] { return watch.Painted(); });
            const double fileOpen = Seconds(watch.PaintedAt() - f0);
            closeOthers();
            if (failed)
                break;
            const double n = blocks;
            alone.Add({n, a.reads, a.cpu >= 0 ? a.cpu * blocks : -1}, {n, fl, floorCpu}, {n, r, rawCpu});
            beside.Add({n, b.reads, b.cpu >= 0 ? b.cpu * blocks : -1}, {n, fl, floorCpu}, {n, r, rawCpu});
            opening.Add(1, a.opening, 1, fileOpen);
            state.SetIterationTime(a.reads + a.opening + b.reads + b.opening + fl + r + fileOpen);
        }
        alone.Report(state, "reads");
        beside.Report(state, "reads", "beside_");
        opening.Report(state, "opens", "open_");
        state.counters["blocks"] = blocks;
        state.counters["empty_screen_reads_per_s"] = besideSeconds > 0 ? emptyReplies / besideSeconds : 0;
        state.counters["failed"] = failed ? 1 : 0;
        state.counters["boxes"] = static_cast<double>(prompt->Shown().size());

        editor::EditorGlobals().offlineMonitor = 0;
        bench::EndConnectedFrame(korveld);
    }
    qApp->removeEventFilter(&watch);
    (void)comm::CCommThread::WaitForNoWorkers(std::chrono::seconds(10));
    QCoreApplication::sendPostedEvents();
    plc.Stop();
    platform::SetSettingsStore(std::move(previous));
    comm::State().Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LinkTableReadBesideAnEmptyLadderScreen)
    ->ArgName("delay_us")
    ->Arg(0)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

} // namespace
