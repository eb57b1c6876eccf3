// The .kcm reader of the comment document and the ladder's comment import:
// any bytes are either refused or read into strings that write back as the
// same bytes, once each length has its shortest prefix.
#include "tables/CommentFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::tables;
    const std::span<const std::uint8_t> bytes(data, size);
    const auto texts = ReadKcm(bytes);
    if (!texts)
        return 0;
    std::size_t total = 0;
    for (const auto& t : *texts)
        total += t.size();
    if (total > size)
        std::abort();
    const std::vector<std::uint8_t> again = WriteKcm(*texts);
    const auto back = ReadKcm(again);
    if (!back || *back != *texts || WriteKcm(*back) != again)
        std::abort();
    return 0;
}
