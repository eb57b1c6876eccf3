/*
 * Answers the two trace commands from memory: a start stores the configuration and arms a
 * countdown, and reads return zeroed blocks until it runs out, then computed samples.
 */
#include "tools/fakeplc/TraceRecorder.h"

#include <algorithm>

namespace korveld::fakeplc {

Bytes TraceRecorder::Block(std::uint8_t channel) const
{
    Bytes b(kBlockSize, 0);
    if (!started_ || pollsLeft_ > 0) {
        if (notReadyLength_ > 0)
            b.resize(notReadyLength_);
        return b;
    }
    b[0] = 2;
    b[2] = 0;
    b[3] = channel;
    b[10] = static_cast<std::uint8_t>(sampleCount_ >> 8);
    b[11] = static_cast<std::uint8_t>(sampleCount_);
    // Channels from 8 up have no kind byte and count as words.
    const std::uint8_t kind = channel < 8 ? config_[32 + channel] : 0;
    const bool bit = kind == 1 || kind == 3;
    // The block has room for 80 samples; a larger count is still reported.
    const int n = std::min<int>(sampleCount_, 80);
    for (int k = 0; k < n; ++k) {
        // Channel 1 as bits gives 0 0 0 1 1 1; channel 2 as words starts 200, 210, 220.
        std::uint16_t v = bit ? static_cast<std::uint16_t>((k / (channel + 2)) & 1)
                              : static_cast<std::uint16_t>(channel * 100 + k * 10);
        b[static_cast<std::size_t>(12 + 2 * k)] = static_cast<std::uint8_t>(v >> 8);
        b[static_cast<std::size_t>(13 + 2 * k)] = static_cast<std::uint8_t>(v);
    }
    if (blockLength_ > 0 && blockLength_ < b.size())
        b.resize(blockLength_);
    return b;
}

std::optional<Bytes> TraceRecorder::Handle(std::uint8_t cmd, std::span<const std::uint8_t> d)
{
    if (cmd == 0x1A) {
        if (d.size() != kConfigSize)
            return std::nullopt;
        // A refused start leaves configuration and countdown untouched.
        if (refusal_ != 0)
            return Bytes{refusal_};
        std::copy(d.begin(), d.end(), config_.begin());
        started_ = true;
        pollsLeft_ = pollsBeforeReady_;
        ++starts_;
        return Bytes{0};
    }
    if (cmd == 0x1C) {
        if (d.size() != 1)
            return std::nullopt;
        ++reads_;
        Bytes b = Block(d[0]);
        // Counted after the block is built, and for channel 0 only: with one poll to wait, the
        // first read is not ready and the second is.
        if (started_ && pollsLeft_ > 0 && d[0] == 0)
            --pollsLeft_;
        return b;
    }
    return std::nullopt;
}

}  // namespace korveld::fakeplc
