#pragma once
// The simulated controller's clock now, as the calendar shows it: the clock
// runs on from the time a test set, so a test reads the text shown at some
// moment after that and bounds it by the clock's text now.

#include "tools/fakeplc/FakePlc.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace korveld::testsupport {

inline std::string ControllerClockText(fakeplc::FakePlc& plc)
{
    std::array<std::uint8_t, 6> c{};
    plc.WithModel([&](fakeplc::PlcModel& m) { c = m.Calendar(); });
    char text[64];
    std::snprintf(text, sizeof text, "%02X  /  %02X  /  %02X   %02X  :  %02X  :  %02X ", c[0], c[1], c[2], c[3], c[4], c[5]);
    return text;
}

} // namespace korveld::testsupport
