#pragma once
// One failure episode of a repeating exchange (a read cycle, a monitor's
// poll). Only its first failure may show the communication error box; the
// cycle's later failures stay silent until the cycle itself has had a good
// reply again. The shared box flag alone cannot do this: any window's good
// reply clears it (the frame's status poll does so twice a second), and the
// same poll restarts the failed cycle, which would fail and show the box anew.

namespace korveld::comm {

class CommErrorEpisode {
public:
    // A failed reply of the cycle: true when it may show the box, that is when
    // it opens an episode. A failure while the user disconnects opens none
    // (the box would not show), and a new connection ends the episode, so the
    // first failure after connecting again may show it.
    [[nodiscard]] bool Failed();
    // A good reply of the cycle ends its episode.
    void Succeeded() { open_ = false; }

private:
    bool open_ = false;
    int connection_ = 0; // the connection the episode began on
};

} // namespace korveld::comm
