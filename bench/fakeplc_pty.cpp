// The simulator's pty pacing: 64 KiB written in 128-byte blocks at 115200
// baud by a raw client, against the line time of every byte that crosses
// the line (ENQs, requests and replies).
#include "tools/fakeplc/FakePlc.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace korveld::fakeplc;

namespace {

bool ReadExactly(int fd, std::size_t n) {
    std::uint8_t buf[64];
    std::size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return false;
        const ssize_t r = ::read(fd, buf, std::min(sizeof buf, n - got));
        if (r <= 0)
            return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

void BM_PtyWrite64KiB(benchmark::State& state) {
    constexpr unsigned kBaud = 115200;
    FakePlc plc;
    const auto path = plc.StartPty({.baud = kBaud});
    if (!path) {
        state.SkipWithError("no pty");
        return;
    }
    const int fd = ::open(path->c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    constexpr std::size_t kBlocks = 65536 / 128;
    // ENQ + write frame (3 + 2 + 128 + 1) out, 4 bytes back, per block.
    constexpr std::size_t kLineBytes = kBlocks * (1 + 134 + 4);
    double ratio = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t b = 0; b < kBlocks; ++b) {
            std::uint8_t frame[135] = {0x05, 0x05, 0x00, 0x83};
            const std::size_t address = b * 128;  // file registers: the speed bytes stay as they are
            frame[4] = static_cast<std::uint8_t>(address >> 8);
            frame[5] = static_cast<std::uint8_t>(address);
            frame[134] = 0x04;
            if (::write(fd, frame, sizeof frame) != static_cast<ssize_t>(sizeof frame) || !ReadExactly(fd, 4)) {
                state.SkipWithError("exchange failed");
                break;
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ratio = seconds / (kLineBytes * 10.0 / kBaud);
        state.SetIterationTime(seconds);
    }
    state.counters["x_line_time"] = ratio;
    ::close(fd);
}

}  // namespace

BENCHMARK(BM_PtyWrite64KiB)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
