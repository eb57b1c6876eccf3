#pragma once
// A finished request's reply as its handler may read it: the data only within
// the length that really arrived. A good result whose reply is shorter than
// what the handler reads counts as a bad reply (2).

#include "comm/CPlcRequest.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace korveld::monitors {

struct ReplyBytes {
    int result = 0;
    std::span<const std::uint8_t> data;
    [[nodiscard]] bool Good() const { return result == 0; }
};

[[nodiscard]] ReplyBytes TakeReply(const comm::CPlcRequest* request, int result, std::size_t need);

} // namespace korveld::monitors
