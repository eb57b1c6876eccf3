// The ladder monitor's read cycle against the simulated controller over TCP
// loopback: a 40-line screen (function lines with word operands, task labels
// and labels, so that the bit read and both status reads carry frames),
// cycles per second set against the raw request round trips of the same three
// frames, interleaved in one run so that both see the same machine load.
#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "editor/CDocLadder.h"
#include "editor/CLadderMonitor.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "plcdef/CPlcConfigList.h"
#include "tests/ladder/GoldenImage.h"
#include "tools/fakeplc/FakePlc.h"

#include "support/BenchDispatcher.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;
using bench::Dispatcher;
namespace g = ladder::test;

// 40 circuits of one line: FL020 Dn 100 R01L, TNO n and LBL n in turn.
std::vector<std::uint8_t> Screen()
{
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    // n runs from 0 to 39, which gives 14 function lines, 13 TNO lines and 13 LBL lines. The
    // function lines use operand 2 * n (0, 6, 12 and so on), so no two of them share one.
    for (std::uint16_t n = 0; n < 40; ++n) {
        switch (n % 3) {
        case 0: img.Code({0x8000, 0xFF14, 0xB140, static_cast<std::uint16_t>(2 * n), 0x0064, 0x3103}); break;
        case 1: img.Code({0x8000, 0xFF4B, 0x1005, n}); break;  // TNO n: its status byte 0x2898 + n
        default: img.Code({0x8000, 0xFF38, 0x1004, n}); break; // LBL n: bit n of 0x9100 on
        }
    }
    img.Code({0xFFFF});
    return img.Finish();
}

// Plays both the monitor's host and the document's view, without a window. Its message target
// receives the replies of the monitor and of the raw requests and tells them apart by lParam.
class View final : public editor::ILadderMonitorHost, public editor::ILadderDocView {
public:
    std::shared_ptr<comm::CPlcPort> GetPlcPort() const override { return port; }
    platform::TargetId ReplyTarget() const override { return target.Id(); }
    bool IsPlcUnidentified() const override { return false; }
    void SetStatusText(std::uint32_t) override {}
    void Invalidate() override {}
    // Stays set once raised: it ends the wait for cycles early and is reported as a counter at the
    // end.
    void ShowCommError() override { failed = true; }
    // The same range, 0 to 40, is passed to the collects below, so the raw frames ask for what the
    // monitor's screen shows.
    std::pair<int, int> VisibleLines() const override { return {0, 40}; }
    std::pair<int, int> Cursor() const override { return {0, 0}; }
    void EnsureCursorVisible() override {}
    int Radix() const override { return 0; }
    bool CheckForceSetReset() const override { return false; }
    std::optional<int> AskForceSetReset() override { return std::nullopt; }
    bool AskChangeData(editor::ChangeDataValues&) override { return false; }
    // Polls every millisecond and gives up after 5 seconds, so it can return with requests still
    // in flight. It pumps no messages, so the count has to fall without this thread's help.
    void WaitForRequests(const std::atomic<int>& inFlight) override
    {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (inFlight.load() > 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::uint64_t MessageTarget() const override { return target.Id(); }
    void Redraw() override {}
    void ClearSelection() override {}

    std::shared_ptr<comm::CPlcPort> port;
    editor::CLadderMonitor* monitor = nullptr;
    bool failed = false;
    int raw = 0;
    // Declared last, so it is destroyed before the fields its handler uses. Replies with lParam 1
    // only raise the raw count; others reach the monitor once its pointer is set.
    platform::MessageTarget target{[this](const platform::Message& m) {
        if (m.msg == comm::kMsgRequestDone && m.lParam == 1)
            ++raw;
        else if (monitor != nullptr && m.msg == comm::kMsgRequestDone)
            monitor->OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
        else if (monitor != nullptr && m.msg == editor::kMsgMonitorMode)
            monitor->OnStartMonitor(m.wParam);
    }};
};

void BM_MonitorCycleAgainstRawFrames(benchmark::State& state)
{
    // Settings live in memory for the run; the previous store is kept and put back at the end.
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    comm::State().Reset();
    (void)Dispatcher();
    (void)plcdef::PlcConfigList().SelectConnectedConfig("");
    fakeplc::FakePlc plc;
    const std::uint16_t tcp = plc.StartTcp();
    // The simulator's port is known only after StartTcp, and the address must be set before
    // Connect.
    comm::State().SetRemote("127.0.0.1", tcp);
    View view;
    view.port = std::make_shared<comm::CPlcPort>("TCPIP");
    (void)view.port->Connect(view.target.Id());
    (void)Dispatcher().PumpUntil([&] { return view.port->IsConnected(); }, std::chrono::seconds(10));

    editor::CDocLadder doc;
    (void)doc.LoadBytes(Screen());
    editor::CLadderMonitor monitor(doc, view);
    // Set before MakeRequests, because the handler drops monitor messages while this pointer is
    // null.
    view.monitor = &monitor;
    doc.AddView(&view);
    monitor.MakeRequests();

    // The three frames of one cycle, as the cycle collects them.
    std::vector<std::uint16_t> bits, words, values;
    // Collected once, outside the timed loop, so the raw side pays for the requests alone and not
    // for gathering addresses.
    doc.CollectMonitorBitAddresses(bits, 0, 40);
    doc.CollectMonitorWordAddresses(words, 0, 40);
    doc.CollectMonitorValueAddresses(values, 0, 40);
    auto counter = std::make_shared<std::atomic<int>>(0);
    // The 1 is the value the view's handler looks for to count a reply as raw.
    auto raw = comm::CPlcRequest::Create(view.port, view.target.Id(), 1, counter);

    constexpr int kChunk = 20;
    double cycleSeconds = 0, rawSeconds = 0;
    std::uint64_t cycles = 0, rawCycles = 0;
    for (auto _ : state) {
        doc.SetMonitorMode(1);
        const std::uint64_t start = monitor.CyclesDone();
        const auto t0 = Clock::now();
        (void)Dispatcher().PumpUntil([&] { return monitor.CyclesDone() >= start + kChunk || view.failed; },
                                     std::chrono::seconds(30));
        // Read before the monitor is switched off, so that stopping it is not charged to the
        // cycles.
        cycleSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        // Counts the cycles really done: the wait can overshoot the chunk, or end short of it on a
        // failure or after 30 seconds.
        cycles += monitor.CyclesDone() - start;
        // The monitor is stopped and given time to go idle before the raw part, so that its frames
        // do not share the link with the raw ones.
        doc.SetMonitorMode(0);
        (void)Dispatcher().PumpUntil([&] { return !monitor.IsBusy(); }, std::chrono::seconds(10));

        const auto t1 = Clock::now();
        for (int i = 0; i < kChunk; ++i) {
            for (const auto* list : {&bits, &words, &values}) {
                // The count before the request shows when its own reply has come. The next request
                // waits for that, so the three frames go one after the other, 60 requests in a
                // chunk of 20.
                const int before = view.raw;
                raw->ReadByteListFromArray(list->size(), *list, 0, list == &bits ? 0 : 1);
                (void)Dispatcher().PumpUntil([&] { return view.raw > before; }, std::chrono::seconds(10));
            }
        }
        rawSeconds += std::chrono::duration<double>(Clock::now() - t1).count();
        rawCycles += kChunk;
    }
    state.counters["cycles_per_s"] = cycleSeconds > 0 ? cycles / cycleSeconds : 0;
    state.counters["raw_per_s"] = rawSeconds > 0 ? rawCycles / rawSeconds : 0;
    // 1 means that the monitor keeps pace with the bare requests: 600 cycles in 2 s against 600
    // raw rounds in 1.5 s give 300 / 400 = 0.75. Without time on both sides it is 0.
    state.counters["ratio"] = rawSeconds > 0 && cycleSeconds > 0 ? (cycles / cycleSeconds) / (rawCycles / rawSeconds) : 0;
    state.counters["bit_bytes"] = static_cast<double>(bits.size());
    state.counters["status_bytes"] = static_cast<double>(words.size() + values.size());
    state.counters["failed"] = view.failed ? 1 : 0;

    // Requests end first, while the view, the port and the simulator they use still exist; only
    // then are these taken down.
    monitor.CancelRequestsAndWait();
    doc.RemoveView(&view);
    (void)view.port->Disconnect();
    plc.Stop();
    comm::State().Reset();
    platform::SetSettingsStore(std::move(previous));
}
// A fixed count of 30 iterations makes 600 raw rounds and spares the library's trial runs, each of
// which would set up the connection again.
BENCHMARK(BM_MonitorCycleAgainstRawFrames)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

namespace {

// The cycle's own work without the link: the three collects and applies of
// the same screen.
void BM_CycleWorkWithoutTheLink(benchmark::State& state)
{
    (void)plcdef::PlcConfigList().SelectConnectedConfig("");
    editor::CDocLadder doc;
    (void)doc.LoadBytes(Screen());
    // One byte for each 16-bit address, so every address a list can hold lies inside the image.
    std::vector<std::uint8_t> image(0x10000, 0);
    std::vector<std::uint16_t> list;
    for (auto _ : state) {
        // Clearing keeps the capacity, so after the first rounds the collects need no new memory
        // for the list.
        list.clear();
        doc.CollectMonitorBitAddresses(list, 0, 40);
        doc.ApplyMonitorBits(image, 0, 40);
        list.clear();
        doc.CollectMonitorWordAddresses(list, 0, 40);
        doc.ApplyMonitorWords(image, 0, 40);
        list.clear();
        doc.CollectMonitorValueAddresses(list, 0, 40);
        doc.ApplyMonitorValues(image, 0, 40);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_CycleWorkWithoutTheLink)->Unit(benchmark::kMicrosecond);

} // namespace
