#pragma once

#include "tools/fakeplc/FrameCodec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace korveld::fakeplc {

// The controller's ON/OFF trace: 0x1A takes the 44-byte configuration (and
// answers 0), 0x1C answers the 172-byte block of one channel. A started trace
// is "not ready" (status 0) for the first polls, then every channel holds
// `sampleCount` samples: a bit channel alternates in runs of channel + 2
// samples, a word or byte channel counts up from channel x 100 in tens.
class TraceRecorder {
public:
    static constexpr std::size_t kConfigSize = 44;
    static constexpr std::size_t kBlockSize = 172;

    // The data of the reply; nullopt for an empty reply.
    [[nodiscard]] std::optional<Bytes> Handle(std::uint8_t cmd, std::span<const std::uint8_t> data);

    void SetSampleCount(std::uint16_t n) { sampleCount_ = n; }
    // How many 0x1C polls answer "not ready" after a start.
    void SetPollsBeforeReady(int n) { pollsBeforeReady_ = n; }
    // Ready blocks cut to this many bytes (0: the whole 172), as a controller
    // that answers short.
    void SetBlockLength(std::size_t n) { blockLength_ = n; }
    // "Not ready" answers of this many bytes, shorter or longer (0: the whole 172).
    void SetNotReadyLength(std::size_t n) { notReadyLength_ = n; }
    // A start answered with this byte instead of 0 (0 puts it back).
    void SetStartRefusal(std::uint8_t b) { refusal_ = b; }
    [[nodiscard]] const std::array<std::uint8_t, kConfigSize>& LastConfig() const { return config_; }
    [[nodiscard]] int Starts() const { return starts_; }
    [[nodiscard]] int BlockReads() const { return reads_; }
    [[nodiscard]] Bytes Block(std::uint8_t channel) const;

private:
    std::array<std::uint8_t, kConfigSize> config_{};
    std::uint16_t sampleCount_ = 30;
    int pollsBeforeReady_ = 1;
    int pollsLeft_ = 0;
    std::uint8_t refusal_ = 0;
    std::size_t blockLength_ = 0;
    std::size_t notReadyLength_ = 0;
    bool started_ = false;
    int starts_ = 0;
    int reads_ = 0;
};

}  // namespace korveld::fakeplc
