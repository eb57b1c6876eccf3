// The link protocols against the simulated controller.
//
// The simulated controller runs as a process of its own (tools/fakeplc).
//
// Serial: 64 KiB written in 128-byte blocks through CPlcRequest on fakeplc's
// pty, which paces both directions at 115200 baud (10 bits a byte). The time
// is set against the line time of the bytes a clean exchange puts on the
// line: ENQ and request frame out, the reply back.
//
// TCP loopback: request round trips (worker thread, port mutex, reply post)
// against a plain blocking client exchanging the same status frames with the
// same controller process, and against the floor (bench/support/FloorLink:
// the same hand-over to a kept worker and back, none of the program's code),
// the three taking turns in one run so that all see the same machine load;
// ratio compares the product with the plain client, floor_ratio the floor
// with it and vs_floor_ratio the product with the floor (the totals; _min,
// _median and _max the paired batches), cpu_us_per_requests,
// floor_cpu_us_per_requests and base_cpu_us_per_requests the processor time
// a round trip took on each side. delay_us: the controller answers that long
// after each request, as one on a network does.
// The main frame is not here (the windows' benchmarks run it): this is the
// link's own path.
//
// Both run the product as the program does: on the Qt dispatcher, in its
// event loop, each request started from the reply of the one before.
#include "comm/CPlcPort.h"
#include "comm/CPortWorker.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "support/FakePlcProcess.h"
#include "support/FloorLink.h"
#include "support/QtEventLoop.h"
#include "support/RatioRounds.h"
#include "support/RawTcpLink.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <span>
#include <string>
#include <thread>
#include <vector>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;

void App()
{
    static int argc = 1;
    static char name[] = "korveld_bench_comm_link";
    static char* argv[] = {name, nullptr};
    // Workers may post after the bench ends: the application and the
    // dispatcher live to the end of the process.
    static QCoreApplication* app = [] {
        auto* a = new QCoreApplication(argc, argv);
        platform::SetDispatcher(new platform::QtDispatcher);
        return a;
    }();
    (void)app;
}

double LoadAverage()
{
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

// One requester window: a chain of requests, each started from the reply
// of the one before, as the program's windows run them.
class Requester {
public:
    Requester() : window_([this](const platform::Message& m) { OnReply(static_cast<int>(m.wParam)); }) { App(); }
    [[nodiscard]] platform::TargetId Id() const { return window_.Id(); }
    // Runs `count` requests, `start(i)` starting the i-th; false when one
    // failed or no reply came.
    bool Chain(int count, std::function<void(int)> start)
    {
        start_ = std::move(start);
        count_ = count;
        done_ = 0;
        failed_ = false;
        start_(0);
        return bench::PumpUntil([&] { return failed_ || done_ >= count_; }, 60000) && !failed_;
    }

private:
    void OnReply(int result)
    {
        if (result != comm::kResultDone) {
            failed_ = true;
            return;
        }
        if (++done_ < count_)
            start_(done_);
    }

    std::function<void(int)> start_;
    int count_ = 0;
    int done_ = 0;
    bool failed_ = false;
    platform::MessageTarget window_;
};

void BM_SerialWrite64KiBAt115200(benchmark::State& state)
{
    constexpr unsigned kBaud = 115200;
    constexpr std::size_t kBlock = 128;
    constexpr std::size_t kTotal = 65536;
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    comm::State().Reset();
    bench::FakePlcProcess plc({"--pty", "--baud", std::to_string(kBaud)});
    if (plc.PtyPath().empty()) {
        state.SkipWithError(("no pty: " + plc.Error()).c_str());
        return;
    }
    platform::SettingsStore().WriteText("ComDevice1", plc.PtyPath());
    Requester window;
    auto port = std::make_shared<comm::CPlcPort>("COM1");
    (void)port->SetBaudRate(static_cast<int>(kBaud));
    port->SetTimeoutConstant(2000);
    port->SetTimeoutMultiplier(1);
    if (port->Connect(window.Id()) != 1) {
        state.SkipWithError("no connection");
        return;
    }
    (void)bench::PumpUntil([] { return false; }, 50); // the connect message
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = comm::CPlcRequest::Create(port, window.Id(), 42, counter);
    std::vector<std::uint8_t> data(kTotal);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);

    double ratio = 0, seconds = 0;
    std::size_t lineBytes = 0;
    for (auto _ : state) {
        std::size_t replyBytes = 0, requestBytes = 0;
        auto t0 = Clock::now();
        const bool ok = window.Chain(static_cast<int>(kTotal / kBlock), [&](int i) {
            if (i > 0)
                replyBytes += comm::kFrameHeaderSize + req->GetReplyLength();
            const std::size_t at = static_cast<std::size_t>(i) * kBlock;
            req->WriteMemory(static_cast<std::uint16_t>(at), std::span(data).subspan(at, kBlock), 4);
            // ENQ, header, address, the block and the area byte.
            requestBytes += 1 + comm::kFrameHeaderSize + 2 + kBlock + 1;
        });
        replyBytes += comm::kFrameHeaderSize + req->GetReplyLength();
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
        // What a clean line carries; a retry would be time beyond it.
        lineBytes = replyBytes + requestBytes;
        ratio = seconds / (static_cast<double>(lineBytes) * 10.0 / kBaud);
        state.SetIterationTime(seconds);
    }
    state.counters["line_bytes"] = static_cast<double>(lineBytes);
    state.counters["x_line_time"] = ratio;
    state.counters["load_avg"] = LoadAverage();
    state.SetBytesProcessed(static_cast<std::int64_t>(kTotal) * state.iterations());
    while (counter->load() != 0)
        std::this_thread::yield();
    (void)port->Disconnect();
    port.reset();
    req.reset();
    platform::SetSettingsStore(std::move(previous));
}
BENCHMARK(BM_SerialWrite64KiBAt115200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TcpRequestsAgainstRawPingPong(benchmark::State& state)
{
    const auto delayUs = state.range(0);
    const int kBatch = delayUs > 0 ? 200 : 1000;
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    comm::State().Reset();
    bench::FakePlcProcess plc({"--tcp", "127.0.0.1:0", "--reply-delay-us", std::to_string(delayUs)});
    const std::uint16_t tcp = plc.TcpPort();
    bench::RawTcpLink raw(tcp);
    if (!raw.Connected()) {
        state.SkipWithError(("no controller: " + plc.Error()).c_str());
        return;
    }
    Requester window;
    bench::FloorLink floor(tcp);
    if (!floor.Connected()) {
        state.SkipWithError("no floor connection");
        return;
    }
    comm::State().SetRemote("127.0.0.1", tcp);
    auto port = std::make_shared<comm::CPlcPort>("TCPIP");
    port->SetTimeoutConstant(2000);
    if (port->Connect(window.Id()) != 1) {
        state.SkipWithError("no connection");
        return;
    }
    (void)bench::PumpUntil([] { return false; }, 50); // the connect message
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = comm::CPlcRequest::Create(port, window.Id(), 1, counter);

    const std::vector<std::vector<std::uint8_t>> frames = {bench::rawframe::ReadStatus()};
    bench::FloorRounds rounds;
    const long threadsBefore = comm::CPortWorker::StartedThreads();
    for (auto _ : state) {
        // Turns of both, so a change in load hits them alike.
        bench::CpuClock cpu;
        cpu.Start();
        const double rawSeconds = raw.TimeRounds(frames, kBatch);
        const double rawCpu = cpu.Seconds();
        if (rawSeconds < 0) {
            state.SkipWithError("raw exchange failed");
            break;
        }
        cpu.Start();
        const auto t1 = Clock::now();
        if (!window.Chain(kBatch, [&](int) { req->ReadStatus(); })) {
            state.SkipWithError("request failed");
            break;
        }
        const double reqSeconds = std::chrono::duration<double>(Clock::now() - t1).count();
        const double reqCpu = cpu.Seconds();
        cpu.Start();
        const double floorSeconds = floor.TimeRounds(frames, kBatch);
        const double floorCpu = cpu.Seconds();
        if (floorSeconds < 0) {
            state.SkipWithError("floor exchange failed");
            break;
        }
        const double n = kBatch;
        rounds.Add({n, reqSeconds, reqCpu}, {n, floorSeconds, floorCpu}, {n, rawSeconds, rawCpu});
        state.SetIterationTime(rawSeconds + reqSeconds + floorSeconds);
    }
    rounds.Report(state, "requests");
    state.counters["worker_threads"] = static_cast<double>(comm::CPortWorker::StartedThreads() - threadsBefore);
    while (counter->load() != 0)
        std::this_thread::yield();
    (void)port->Disconnect();
    port.reset();
    req.reset();
    platform::SetSettingsStore(std::move(previous));
}
BENCHMARK(BM_TcpRequestsAgainstRawPingPong)
    ->ArgName("delay_us")
    ->Arg(0)
    ->Arg(1000)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
