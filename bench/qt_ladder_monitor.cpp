// The ladder monitor as the user waits for it: the program's own main frame,
// offscreen, connected over TCP loopback to the simulated controller running
// as a process of its own (tools/fakeplc); a ladder window of 40 lines (each
// an X000 contact before FL020 Dn 100 R01L, TNO n or LBL n, so that the bit
// read and both status reads carry frames) watched through View > Monitor
// mode, the real view repainting. Cycles a second are set against a plain
// blocking client exchanging the same three frames with the same controller
// process, and against the floor (bench/support/FloorLink: the same frames
// handed to a kept worker and back through the Qt event loop, none of the
// program's code), the three taking turns in one run so that all see the
// same machine load.
//
// changing:0 leaves the controller's memory alone (nothing new to draw);
// changing:1 has a thread of the bench flip X000 and count D000 up about
// every millisecond over a connection of its own, in both halves of the run,
// so that every few cycles the contacts, the power flow and a value change.
// ratio* (the product over the plain client), floor_ratio* (the floor over
// it) and vs_floor_ratio* (the product over the floor): _min, _median and
// _max are those of the paired chunks; the median is the steadier figure on
// a machine whose load changes from moment to moment. cpu_us_per_cycles,
// floor_cpu_us_per_cycles and base_cpu_us_per_cycles: the processor time a
// cycle took on each side (the whole process's); cpu_x_floor the product's
// over the floor's.
//
// delay_us: the controller answers that long after each request, as one on a
// network does (0: over loopback at once).
#include "app/link/FrameLink.h"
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
#include "tests/ladder/GoldenImage.h"

#include "support/ConnectedFrame.h"
#include "support/FakePlcProcess.h"
#include "support/FloorLink.h"
#include "support/RatioRounds.h"
#include "support/RawTcpLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;
namespace g = ladder::test;
constexpr int kLines = 40;

// 40 circuits of one line: X000 before FL020 Dn 100 R01L, TNO n and LBL n in turn.
std::vector<std::uint8_t> Screen()
{
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    for (std::uint16_t n = 0; n < kLines; ++n) {
        switch (n % 3) {
        case 0: img.Code({0x8000, 0xFF14, 0xB140, static_cast<std::uint16_t>(2 * n), 0x0064, 0x3103}); break;
        case 1: img.Code({0x8000, 0xFF4B, 0x1005, n}); break;  // TNO n: its status byte 0x2898 + n
        default: img.Code({0x8000, 0xFF38, 0x1004, n}); break; // LBL n: bit n of 0x9100
        }
    }
    img.Code({0xFFFF});
    return img.Finish();
}

// Flips X000 (bit 0 of 0x3001) and counts D000 up, about every millisecond.
class Toggler {
public:
    Toggler(std::uint16_t port, bool on)
    {
        if (!on)
            return;
        thread_ = std::thread([this, port] {
            bench::RawTcpLink link(port);
            std::uint8_t n = 0;
            while (!stop_.load() && link.Connected()) {
                ++n;
                // Write byte list (0x06): address high, low, byte; then the area.
                const std::vector<std::uint8_t> frame = {0x06, 0x00, 0x07, 0x30, 0x01, static_cast<std::uint8_t>(n & 1),
                                                         0x00, 0x01, n, 0x00};
                if (!link.Exchange(frame))
                    break;
                ++writes_;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~Toggler()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    [[nodiscard]] long Writes() const { return writes_.load(); }

private:
    std::atomic<bool> stop_{false};
    std::atomic<long> writes_{0};
    std::thread thread_;
};

void BM_LadderMonitorAgainstRawFrames(benchmark::State& state)
{
    bench::OnlineApp();
    const bool changing = state.range(0) != 0;
    const auto delayUs = state.range(1);
    const std::string dir = bench::MakeTempDir("lmon");
    auto previous = bench::UseSettingsIn(dir);
    comm::State().Reset();
    editor::qt::RegisterLadderTemplates();
    platform::ScopedScriptedPrompt prompt;
    bench::FakePlcProcess plc({"--tcp", "127.0.0.1:0", "--reply-delay-us", std::to_string(delayUs)});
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

        const std::string path = dir + "/screen.ksq";
        const auto bytes = Screen();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        auto* doc = dynamic_cast<editor::qt::CLadderDocument*>(korveld->OpenFile(path));
        editor::qt::CViewLadder* view = doc != nullptr ? doc->View() : nullptr;
        if (view == nullptr) {
            state.SkipWithError("no ladder window");
            return;
        }
        QMdiSubWindow* sub = frame->MdiArea()->subWindowList().back();
        sub->showMaximized();
        frame->MdiArea()->setActiveSubWindow(sub);
        // The frame grows until the window shows every line of the program.
        for (int h = 1000; h <= 4000 && view->Core().LinesThatFit() < kLines; h += 100) {
            frame->resize(1280, h);
            (void)bench::PumpUntil([] { return false; }, 20);
        }
        // The file's program is watched as it is: the option page's switch.
        editor::EditorGlobals().offlineMonitor = 1;
        editor::CLadderMonitor& monitor = view->Monitor();
        editor::CDocLadder& ladder = doc->Ladder();

        // The three frames of one cycle, as the cycle collects them.
        const auto [firstVisible, fit] = view->VisibleLines();
        const int first = std::max(0, firstVisible);
        const int last = std::min(first + fit, ladder.GetLineCount() - 1);
        std::vector<std::uint16_t> bits, words, values;
        ladder.CollectMonitorBitAddresses(bits, first, last);
        ladder.CollectMonitorWordAddresses(words, first, last);
        ladder.CollectMonitorValueAddresses(values, first, last);
        const std::vector<std::vector<std::uint8_t>> frames = {bench::rawframe::ReadByteList(bits, 0),
                                                               bench::rawframe::ReadByteList(words, 1),
                                                               bench::rawframe::ReadByteList(values, 1)};

        bench::FloorLink floor(plc.TcpPort());
        if (!floor.Connected()) {
            state.SkipWithError("no floor connection");
            return;
        }
        Toggler toggler(plc.TcpPort(), changing);
        // About half a second a side and round: over loopback a hundred
        // cycles pass in a few milliseconds, where a moment's load decides
        // which side is ahead.
        const int kChunk = delayUs > 0 ? 100 : 1500;
        double cycleSeconds = 0;
        std::uint64_t paints = 0, shown = 0;
        bench::FloorRounds rounds;
        bool failed = false;
        for (auto _ : state) {
            if (!frame->RunCommand(res::cmd::kViewMonitorMode)) {
                state.SkipWithError("View > Monitor mode is disabled");
                break;
            }
            // The steady state: the start's paint of the whole window and the
            // first cycle's showing of the states read are behind.
            (void)bench::PumpUntil([] { return false; }, 40);
            const std::uint64_t start = monitor.CyclesDone();
            const std::uint64_t paintsBefore = view->Paints();
            const std::uint64_t shownBefore = monitor.CyclesShown();
            bench::CpuClock cpu;
            cpu.Start();
            const auto t0 = Clock::now();
            failed |= !bench::PumpUntil([&] { return monitor.CyclesDone() >= start + kChunk || !ladder.IsMonitoring(); });
            const double c = std::chrono::duration<double>(Clock::now() - t0).count();
            const double cpuSeconds = cpu.Seconds();
            cycleSeconds += c;
            const auto cycles = static_cast<double>(monitor.CyclesDone() - start);
            paints += view->Paints() - paintsBefore;
            shown += monitor.CyclesShown() - shownBefore;
            failed |= !ladder.IsMonitoring();
            // Edit mode: the read in flight ends the cycle.
            (void)frame->RunCommand(32802);
            failed |= !bench::PumpUntil([&] { return !monitor.IsBusy(); });

            // Each baseline from a loop at rest: the window's repaint in edit
            // mode is not the floor's.
            failed |= !bench::PumpUntilIdle();
            cpu.Start();
            const double fl = floor.TimeRounds(frames, kChunk);
            const double floorCpuSeconds = cpu.Seconds();
            failed |= fl < 0;

            failed |= !bench::PumpUntilIdle();
            cpu.Start();
            const double r = raw.TimeRounds(frames, kChunk);
            const double baseCpuSeconds = cpu.Seconds();
            failed |= r < 0;
            if (r > 0 && fl > 0)
                rounds.Add({cycles, c, cpuSeconds}, {double(kChunk), fl, floorCpuSeconds},
                           {double(kChunk), r, baseCpuSeconds});
            state.SetIterationTime(c + std::max(0.0, fl) + std::max(0.0, r));
            if (failed)
                break;
        }
        rounds.Report(state, "cycles");
        state.counters["paints_per_s"] = cycleSeconds > 0 ? paints / cycleSeconds : 0;
        state.counters["changed_cycles_per_s"] = cycleSeconds > 0 ? shown / cycleSeconds : 0;
        state.counters["visible_lines"] = last - first + 1;
        state.counters["bit_bytes"] = static_cast<double>(bits.size());
        state.counters["status_bytes"] = static_cast<double>(words.size() + values.size());
        state.counters["toggles"] = static_cast<double>(toggler.Writes());
        state.counters["failed"] = failed ? 1 : 0;
        state.counters["boxes"] = static_cast<double>(prompt->Shown().size());
        // What one paint of the window costs, for the record.
        std::vector<double> paintMs;
        for (int i = 0; i < 20; ++i) {
            const auto p0 = Clock::now();
            view->viewport()->repaint();
            paintMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - p0).count());
        }
        std::sort(paintMs.begin(), paintMs.end());
        state.counters["paint_ms"] = paintMs[paintMs.size() / 2];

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
BENCHMARK(BM_LadderMonitorAgainstRawFrames)
    ->ArgNames({"changing", "delay_us"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1000})
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);

} // namespace
