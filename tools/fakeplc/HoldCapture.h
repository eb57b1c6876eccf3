#pragma once
// The controller's hold trace: armed by 0x1E with a trigger address, the held
// circuits and the edge, it captures the held circuits' states at the scan in
// which the trigger edge arrives, and hands them out by 0x1F, circuit by
// circuit in two halves. The edge is what a test (or --hold-trigger-after)
// tells it: nothing runs a program here.

#include "tools/fakeplc/FrameCodec.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace korveld::fakeplc {

class HoldCapture {
public:
    static constexpr std::size_t kMaxCircuits = 8;
    // Words of one half as the capture gives them when nothing else was preset.
    static constexpr std::size_t kDefaultWords = 16;

    // The reply frame of 0x1E or 0x1F; nullopt for any other command.
    [[nodiscard]] std::optional<Bytes> Handle(std::uint8_t command, std::span<const std::uint8_t> data);

    // The trigger edge of the armed condition arrives: an armed trace captures.
    void Trigger();
    // The edge arrives by itself at the nth poll after arming (0: only Trigger).
    void SetTriggerAfterPolls(int polls) { triggerAfter_ = polls; }
    // The captured words of held circuit `index` (0 the first held) and half.
    void SetHeldWords(std::size_t index, int half, std::vector<std::uint16_t> words);
    // The whole reply data of that half once captured, as it is (a reply
    // shorter than a real controller's, say).
    void SetRawReply(std::size_t index, int half, Bytes data);

    [[nodiscard]] bool Armed() const { return armed_; }
    [[nodiscard]] bool Captured() const { return captured_; }
    [[nodiscard]] std::uint16_t TriggerAddress() const { return trigger_; }
    [[nodiscard]] bool RisingEdge() const { return rising_; }
    [[nodiscard]] const std::vector<std::uint16_t>& Circuits() const { return circuits_; }
    [[nodiscard]] int Polls() const { return polls_; }

private:
    Bytes Arm(std::span<const std::uint8_t> d);
    Bytes Block(std::span<const std::uint8_t> d);
    [[nodiscard]] std::vector<std::uint16_t> HeldWords(std::size_t index, int half) const;

    bool armed_ = false;
    bool captured_ = false;
    std::uint16_t trigger_ = 0xFFFF;
    bool rising_ = true;
    std::vector<std::uint16_t> circuits_;
    int polls_ = 0;
    int triggerAfter_ = 0;
    std::map<std::pair<std::size_t, int>, std::vector<std::uint16_t>> preset_;
    std::map<std::pair<std::size_t, int>, Bytes> raw_;
};

}  // namespace korveld::fakeplc
