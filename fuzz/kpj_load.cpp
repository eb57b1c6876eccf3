// The project file reader on arbitrary bytes: whatever it accepts has only
// plain member names and kinds 1-9, and writes back to the same records.
#include "project/ProjectFile.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::project;
    const auto r = ReadProjectFile(std::span(data, size));
    if (!r.ok)
        return 0;
    for (const auto& rec : r.records)
        if (rec.kind < 1 || rec.kind > 9 || !IsUsableMemberName(rec.fileName))
            std::abort();
    const auto again = ReadProjectFile(WriteProjectFile(r.records));
    if (!again.ok || again.records != r.records)
        std::abort();
    return 0;
}
