// The simulator's request reader: any byte stream, cut into frames as the
// TCP and serial servers cut it, through the dispatcher.
#include "tools/fakeplc/FrameCodec.h"
#include "tools/fakeplc/PlcModel.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace korveld::fakeplc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static PlcModel* model = new PlcModel();
    std::span<const std::uint8_t> rest(data, size);
    while (!rest.empty()) {
        const FrameParse p = ParseFrame(rest);
        if (p.status != ParseStatus::Complete)
            break;
        const Bytes reply = model->Handle(rest.first(p.length));
        if (reply.size() < kFrameHeader || reply.size() > kMaxFrame || reply[0] != rest[0])
            __builtin_trap();
        if (GetU16(reply, 1) != reply.size() - kFrameHeader)
            __builtin_trap();
        rest = rest.subspan(p.length);
    }
    return 0;
}
