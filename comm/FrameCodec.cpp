/*
 * Checks reply frames and builds the TCP/IP prefix without keeping state, so a caller can decode
 * again from the start whenever more bytes have arrived. DecodeStreamReply skips the prefix,
 * leaves the frame header to CheckReplyHeader and turns its verdict into a status or a byte count
 * to wait for. ResultOfVerdict maps the same verdicts to result codes.
 */
#include "comm/FrameCodec.h"

namespace korveld::comm {

HeaderCheck CheckReplyHeader(std::span<const std::uint8_t> bytes, const ReplyExpectation& e)
{
    if (bytes.size() < kFrameHeaderSize)
        return {HeaderVerdict::NeedMore, 0};
    // The high byte comes first: 0x01 0x00 gives 256.
    std::uint16_t m = static_cast<std::uint16_t>((bytes[1] << 8) | bytes[2]);
    if (bytes[0] != e.command)
        return {HeaderVerdict::BadEcho, m};
    if (e.expectedData != 0) {
        if (m == 0)
            return {HeaderVerdict::Empty, m};
        // An alternateData left at 0 lets nothing more through, since an m of 0 has already
        // returned.
        if (m != e.expectedData && m != e.alternateData)
            return {HeaderVerdict::BadLength, m};
    }
    if (m > kMaxReplyData)
        return {HeaderVerdict::TooLong, m};
    return {HeaderVerdict::Done, m};
}

std::array<std::uint8_t, kTcpHeaderSize> BuildTcpHeader(std::size_t frameLength)
{
    // Byte 6 is computed as the controller's own software always has: the
    // shift and mask leave only bits 8-11 of n + 4, in the high nibble.
    std::size_t v = frameLength + 4;
    std::array<std::uint8_t, kTcpHeaderSize> h{};
    h[2] = 0x02;
    // For a 300-byte frame v is 0x130, so byte 6 becomes 0x10 and byte 7 becomes 0x30.
    h[6] = static_cast<std::uint8_t>((v >> 4) & 0xF0);
    h[7] = static_cast<std::uint8_t>(v & 0xFF);
    return h;
}

ReplyDecode DecodeStreamReply(std::span<const std::uint8_t> bytes, std::size_t prefix, const ReplyExpectation& e)
{
    ReplyDecode d;
    if (bytes.size() < prefix + kFrameHeaderSize) {
        d.needed = prefix + kFrameHeaderSize;
        return d;
    }
    HeaderCheck h = CheckReplyHeader(bytes.subspan(prefix), e);
    switch (h.verdict) {
    case HeaderVerdict::NeedMore: d.needed = prefix + kFrameHeaderSize; return d;
    case HeaderVerdict::Empty: d.status = ReplyStatus::Refused; return d;
    case HeaderVerdict::BadEcho:
    case HeaderVerdict::BadLength:
    case HeaderVerdict::TooLong: d.status = ReplyStatus::Invalid; return d;
    case HeaderVerdict::Done: break;
    }
    d.dataLength = h.dataLength;
    // The total counts from the start of the stream: prefix 12 and 256 data bytes need 271.
    d.needed = prefix + kFrameHeaderSize + h.dataLength;
    if (bytes.size() < d.needed)
        return d;
    d.status = ReplyStatus::Done;
    d.frameOffset = prefix;
    return d;
}

int ResultOfVerdict(HeaderVerdict v)
{
    switch (v) {
    case HeaderVerdict::Done: return kResultDone;
    case HeaderVerdict::Empty: return kResultRefused;
    default: return kResultBadReply;
    }
}

} // namespace korveld::comm
