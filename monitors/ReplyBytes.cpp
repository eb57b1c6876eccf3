/*
 * Checks a finished request before its bytes are read, and gives either a view of them or an empty
 * view with a result that is not good.
 */
#include "monitors/ReplyBytes.h"

#include "comm/FrameCodec.h"

#include <algorithm>

namespace korveld::monitors {

ReplyBytes TakeReply(const comm::CPlcRequest* request, int result, std::size_t need)
{
    ReplyBytes r;
    r.result = result;
    // A failed request keeps its own code, and request is not touched, so it may be null here.
    if (result != comm::kResultDone)
        return r;
    if (request == nullptr) {
        r.result = comm::kResultBadReply;
        return r;
    }
    // The reported length is capped at what fits in the frame buffer behind its header, and need
    // is then compared with the capped value.
    const std::size_t n = std::min(request->GetReplyLength(), comm::kFrameBufferSize - comm::kFrameHeaderSize);
    if (n < need) {
        r.result = comm::kResultBadReply;
        return r;
    }
    // The view owns nothing: it points at the request's own data, so the request must outlive its
    // use.
    r.data = std::span<const std::uint8_t>(request->GetReplyData(), n);
    return r;
}

} // namespace korveld::monitors
