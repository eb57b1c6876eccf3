#pragma once
// An online register window's reads as the simulated controller logged them
// (the read-memory frames, command 0x01), and the reads around a change of
// what the window shows: the rest of the cycle the change came in, then the
// cycles that began after it.

#include "support/QtPump.h"
#include "tools/fakeplc/FakePlc.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace korveld::tables::qt::test {

struct Read {
    std::uint16_t address;
    std::uint16_t count;
    std::uint8_t area;
};

inline std::vector<Read> MemoryReads(const fakeplc::FakePlc& plc)
{
    std::vector<Read> out;
    for (const auto& e : plc.Trace())
        if (e.frame.size() == 8 && e.frame[0] == 0x01)
            out.push_back({static_cast<std::uint16_t>((e.frame[3] << 8) | e.frame[4]),
                           static_cast<std::uint16_t>((e.frame[5] << 8) | e.frame[6]), e.frame[7]});
    return out;
}

struct Around {
    std::vector<Read> before; // the rest of the cycle the change came in
    std::vector<Read> after;  // from `first`, the first read of the first cycle begun after it
};

// Runs `change` and waits, by the window's own count of cycles begun, for
// `cycles` whole cycles that began after it.
template <class View>
Around ReadsAround(fakeplc::FakePlc& plc, const View& view, const std::function<void()>& change, Read first,
                   int cycles)
{
    plc.ClearTrace();
    const int begun = view.CyclesBegun();
    change();
    EXPECT_TRUE(testsupport::PumpUntil([&] { return view.CyclesBegun() > begun + cycles; },
                                       std::to_string(cycles) + " read cycles begun after the change"));
    const auto reads = MemoryReads(plc);
    const auto start = std::find_if(reads.begin(), reads.end(), [&](const Read& r) {
        return r.address == first.address && r.count == first.count && r.area == first.area;
    });
    return {{reads.begin(), start}, {start, reads.end()}};
}

} // namespace korveld::tables::qt::test
