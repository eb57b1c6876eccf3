/*
 * Splits a running sum of deltas into whole notches and a signed remainder.
 */
#include "platform/WheelAccumulator.h"

namespace korveld::platform {

int WheelAccumulator::Add(int delta)
{
    const int total = rest_ + delta;
    const int notches = total / kNotch;
    rest_ = total - notches * kNotch;
    return notches;
}

} // namespace korveld::platform
