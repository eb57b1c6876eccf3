#pragma once
// Mouse wheel deltas in eighths of a degree, 120 to the notch of a common
// wheel. High-resolution wheels and touch pads send smaller deltas; they add
// up here until they make a whole notch, so that the views that scroll by
// notches scroll for them too.

namespace korveld::platform {

class WheelAccumulator {
public:
    static constexpr int kNotch = 120;
    // Whole notches of this delta with what was left before (positive: away
    // from the user); the remainder waits for the next delta.
    int Add(int delta);

private:
    int rest_ = 0;
};

} // namespace korveld::platform
