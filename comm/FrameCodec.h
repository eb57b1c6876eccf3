#pragma once
// Pure codecs of the request and reply frames and of each transport's framing
// around them. They look at a byte span and say "need more", "invalid" or
// "done"; accumulation, deadlines and retries live in the link protocols.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace korveld::comm {

inline constexpr std::size_t kFrameBufferSize = 520; // request or reply, header included
inline constexpr std::size_t kFrameHeaderSize = 3;   // command, length high, length low
inline constexpr std::size_t kMaxReplyData = kFrameBufferSize - kFrameHeaderSize;
inline constexpr std::size_t kTcpHeaderSize = 12;
inline constexpr std::uint8_t kEnq = 0x05;

// Result codes (wParam of 0x1405).
enum RequestResult : int {
    kResultDone = 0,
    kResultLockFailed = 1,
    kResultBadReply = 2,
    kResultSendFailed = 3,
    kResultRefused = 4,
};

// What the reply to one request must look like.
struct ReplyExpectation {
    std::uint8_t command = 0;
    std::uint16_t expectedData = 0;  // 0: any length that fits the buffer
    std::uint16_t alternateData = 0; // also accepted (an odd read answered with the masked count)
    bool emptyIsAnswer = false;      // an empty reply is the controller's answer, not worth a retry
};

enum class HeaderVerdict {
    NeedMore,  // fewer than 3 bytes
    BadEcho,   // the echoed command differs
    Empty,     // m = 0 where data was expected
    BadLength, // m is neither the expected nor the alternate length
    TooLong,   // m does not fit the receive buffer after the header
    Done,      // m is good; dataLength holds it
};

struct HeaderCheck {
    HeaderVerdict verdict = HeaderVerdict::NeedMore;
    std::uint16_t dataLength = 0;
};

// Checks the 3-byte reply header at the start of bytes.
[[nodiscard]] HeaderCheck CheckReplyHeader(std::span<const std::uint8_t> bytes, const ReplyExpectation& e);

// The 12-byte prefix of a request on TCP/IP for a frame of n bytes.
[[nodiscard]] std::array<std::uint8_t, kTcpHeaderSize> BuildTcpHeader(std::size_t frameLength);

enum class ReplyStatus { NeedMore, Invalid, Refused, Done };

struct ReplyDecode {
    ReplyStatus status = ReplyStatus::NeedMore;
    std::size_t needed = 0;      // NeedMore: total bytes wanted so far
    std::size_t frameOffset = 0; // Done: where the reply frame starts
    std::uint16_t dataLength = 0;
};

// A whole reply as it arrives on a stream: `prefix` bytes of transport header
// (12 on TCP/IP with the header, else 0), then the reply frame. Bytes after the
// frame are not looked at.
[[nodiscard]] ReplyDecode DecodeStreamReply(std::span<const std::uint8_t> bytes, std::size_t prefix,
                                            const ReplyExpectation& e);

// The result code a header verdict stands for once no retry is left.
[[nodiscard]] int ResultOfVerdict(HeaderVerdict v);

} // namespace korveld::comm
