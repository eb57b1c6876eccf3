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
// against a raw socket ping-pong of the same status frames with the same
// controller process, interleaved in one run so that both see the same
// machine load; x_raw compares the totals, x_raw_median the median of the
// paired batches.
#include "comm/CPlcPort.h"
#include "comm/CPortWorker.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Settings.h"
#include "support/BenchDispatcher.h"
#include "support/FakePlcProcess.h"
#include "support/RawTcpLink.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <span>
#include <thread>
#include <vector>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;

using bench::Dispatcher;

double LoadAverage()
{
    double l[1] = {0};
    return getloadavg(l, 1) == 1 ? l[0] : -1;
}

// One requester window: starts a request and pumps until its reply.
class Requester {
public:
    Requester() : window_([this](const platform::Message& m) { last_ = static_cast<int>(m.wParam), ++replies_; })
    {
        (void)Dispatcher();
    }
    [[nodiscard]] platform::TargetId Id() const { return window_.Id(); }
    // The result, or -1 when no reply came.
    int Run(const std::function<void()>& start)
    {
        int before = replies_;
        start();
        if (!Dispatcher().PumpUntil([&] { return replies_ > before; }, std::chrono::seconds(10)))
            return -1;
        return last_;
    }

private:
    int replies_ = 0;
    int last_ = -1;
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
    Dispatcher().PumpAll();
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
        for (std::size_t at = 0; at < kTotal; at += kBlock) {
            int r = window.Run([&] {
                req->WriteMemory(static_cast<std::uint16_t>(at), std::span(data).subspan(at, kBlock), 4);
            });
            if (r != comm::kResultDone) {
                state.SkipWithError("exchange failed");
                break;
            }
            replyBytes += comm::kFrameHeaderSize + req->GetReplyLength();
            // ENQ, header, address, the block and the area byte.
            requestBytes += 1 + comm::kFrameHeaderSize + 2 + kBlock + 1;
        }
        seconds = std::chrono::duration<double>(Clock::now() - t0).count();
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
    constexpr int kBatch = 200;
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    comm::State().Reset();
    bench::FakePlcProcess plc;
    const std::uint16_t tcp = plc.TcpPort();
    bench::RawTcpLink raw(tcp);
    if (!raw.Connected()) {
        state.SkipWithError(("no controller: " + plc.Error()).c_str());
        return;
    }
    Requester window;
    comm::State().SetRemote("127.0.0.1", tcp);
    auto port = std::make_shared<comm::CPlcPort>("TCPIP");
    port->SetTimeoutConstant(2000);
    if (port->Connect(window.Id()) != 1) {
        state.SkipWithError("no connection");
        return;
    }
    Dispatcher().PumpAll();
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = comm::CPlcRequest::Create(port, window.Id(), 1, counter);

    const std::vector<std::vector<std::uint8_t>> frames = {bench::rawframe::ReadStatus()};
    Clock::duration rawTime{}, reqTime{};
    long rawCount = 0, reqCount = 0;
    std::vector<double> batchRatios; // each batch of requests against the raw batch just before it
    const long threadsBefore = comm::CPortWorker::StartedThreads();
    for (auto _ : state) {
        // Alternate batches, so a change in load hits both sides alike.
        auto t0 = Clock::now();
        if (raw.TimeRounds(frames, kBatch) < 0) {
            state.SkipWithError("raw exchange failed");
            break;
        }
        auto t1 = Clock::now();
        for (int i = 0; i < kBatch; ++i) {
            if (window.Run([&] { req->ReadStatus(); }) != comm::kResultDone) {
                state.SkipWithError("request failed");
                break;
            }
        }
        auto t2 = Clock::now();
        rawTime += t1 - t0;
        reqTime += t2 - t1;
        batchRatios.push_back(std::chrono::duration<double>(t1 - t0).count() /
                              std::chrono::duration<double>(t2 - t1).count());
        rawCount += kBatch;
        reqCount += kBatch;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    const double rawPerSecond = rawCount / std::chrono::duration<double>(rawTime).count();
    const double reqPerSecond = reqCount / std::chrono::duration<double>(reqTime).count();
    state.counters["raw_per_s"] = rawPerSecond;
    state.counters["request_per_s"] = reqPerSecond;
    state.counters["x_raw"] = reqPerSecond / rawPerSecond;
    // The machine's load changes from moment to moment: the median of the
    // paired batches is the steadier figure.
    if (!batchRatios.empty()) {
        std::sort(batchRatios.begin(), batchRatios.end());
        state.counters["x_raw_median"] = batchRatios[batchRatios.size() / 2];
    }
    state.counters["worker_threads"] = static_cast<double>(comm::CPortWorker::StartedThreads() - threadsBefore);
    state.counters["load_avg"] = LoadAverage();
    while (counter->load() != 0)
        std::this_thread::yield();
    (void)port->Disconnect();
    port.reset();
    req.reset();
    platform::SetSettingsStore(std::move(previous));
}
BENCHMARK(BM_TcpRequestsAgainstRawPingPong)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
