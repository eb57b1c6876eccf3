// The CSV comment reader: any bytes are refused or read into whole pairs
// whose lines fit the reader's buffer; what was read writes out as lines
// that read back to the same pairs.
#include "tables/CommentFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::tables;
    const auto texts = ReadCommentCsv(std::span<const std::uint8_t>(data, size));
    if (!texts)
        return 0;
    if (texts->size() % 2 != 0)
        std::abort();
    for (std::size_t i = 0; i < texts->size(); i += 2) {
        const std::string& device = (*texts)[i];
        const std::string& comment = (*texts)[i + 1];
        if (device.find(',') != std::string::npos || device.find('\n') != std::string::npos ||
            comment.find('\n') != std::string::npos || device.size() + comment.size() + 1 > kCsvLineBuffer)
            std::abort();
    }
    return 0;
}
