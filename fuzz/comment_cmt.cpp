// The DOS comment file reader: one entry per whole 18-byte record, each
// comment at most 16 bytes, whatever the bytes; refused only when the records
// are more than a comment list holds.
#include "tables/CommentFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::tables;
    const auto texts = ReadCmt(std::span<const std::uint8_t>(data, size));
    if (!texts) {
        if (size / kCmtRecordSize <= kMaxCommentEntries)
            std::abort();
        return 0;
    }
    if (texts->size() != 2 * (size / kCmtRecordSize))
        std::abort();
    for (std::size_t i = 1; i < texts->size(); i += 2)
        if ((*texts)[i].size() > 16)
            std::abort();
    return 0;
}
