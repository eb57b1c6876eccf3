#pragma once

#include "tools/fakeplc/FrameCodec.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace korveld::fakeplc {

enum class Fault : std::uint8_t {
    WrongEcho,      // the reply echoes another command byte (the command XOR 0xFF)
    EmptyReply,     // the reply carries no data
    WrongLength,    // the reply carries one data byte more than it should
    Refuse,         // a one-byte reply carries the refusal byte instead of 0
    SplitSegments,  // TCP: the reply goes out in small pieces with a pause between
    CloseMidReply,  // half the reply, then TCP closes, the pty drops the rest, the card goes quiet
    Silence,        // no reply at all
    CardError,      // ISA: the card reports status 3
    ShortReply,     // the header states the full length, half the data follows, the link stays up
    LateReply,      // TCP: the reply leaves the late delay after its time (or at a release), the requests behind it wait
    DropReply,      // the controller acts on the request, but its reply never leaves (the link stays up)
    LongReply,      // the reply carries 7 bytes more than its length says, which reach the link just before the next reply
};
inline constexpr std::size_t kFaultCount = 12;

// The bytes a long reply carries beyond its length: what a stream reader
// would take for the start of a reply of 256 data bytes.
inline constexpr std::array<std::uint8_t, 7> kLongReplyTail = {0x09, 0x01, 0x00, 0xE1, 0xE2, 0xE3, 0xE4};

// What a server does with one request: the reply frame (faults applied to it)
// and how to put it on its link.
struct ReplyPlan {
    bool silent = false;
    bool cardError = false;
    bool cutMidReply = false;
    bool keepLinkAfterCut = false;  // a short reply rather than a dying peer
    Bytes frame;
    std::size_t splitPiece = 0;  // 0: one write
    std::chrono::milliseconds splitGap{0};
    std::chrono::milliseconds lateBy{0};  // kept back this long before the first byte leaves
    // Releases (FakePlc::ReleaseLateReplies) counted when the late fault was
    // armed: any release after that lets this reply go.
    std::uint64_t releasesAtArm = 0;
    // Bytes of this reply beyond its length; they go out in front of the next
    // reply on the same link (or, when it has none, at once).
    Bytes tail;
};

// Which requests the armed faults hit: every request, or only one command
// (and, for the memory commands 0x01 and 0x02, only one memory area), or every
// request but one command, so that one exchange can fail while the others, the
// status poll say, go on.
struct FaultTarget {
    std::optional<std::uint8_t> command;
    std::optional<std::uint8_t> area;
    std::optional<std::uint8_t> notCommand;
    [[nodiscard]] bool Hits(std::span<const std::uint8_t> requestFrame) const;
};

// Faults armed for the next N replies (N < 0: until cleared) and timed silence.
// Not thread-safe; FakePlc locks it.
class FaultSet {
public:
    void Target(FaultTarget target) { target_ = target; }
    [[nodiscard]] bool Hits(std::span<const std::uint8_t> requestFrame) const { return target_.Hits(requestFrame); }
    void Arm(Fault fault, int count, std::uint8_t value = 1);
    void Clear();
    void SilenceUntil(std::chrono::steady_clock::time_point end) { silenceEnd_ = end; }
    void SetSplit(std::size_t piece, std::chrono::milliseconds gap) { splitPiece_ = piece; splitGap_ = gap; }
    void SetLateBy(std::chrono::milliseconds delay) { lateBy_ = delay; }
    [[nodiscard]] bool Armed(Fault fault) const { return remaining_[static_cast<std::size_t>(fault)] != 0; }

    // True when this request goes unanswered (and unseen by the model).
    [[nodiscard]] bool TakeSilence(std::chrono::steady_clock::time_point now);
    // Applies what is armed to `reply`, the model's answer to a request.
    [[nodiscard]] ReplyPlan Apply(std::uint8_t requestCommand, Bytes reply);

private:
    bool Take(Fault fault);

    FaultTarget target_;
    std::array<int, kFaultCount> remaining_{};
    std::uint8_t refusal_ = 1;
    std::optional<std::chrono::steady_clock::time_point> silenceEnd_;
    std::size_t splitPiece_ = 2;
    std::chrono::milliseconds splitGap_{20};
    std::chrono::milliseconds lateBy_{1000};
};

}  // namespace korveld::fakeplc
