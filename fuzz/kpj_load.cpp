// The project file reader on arbitrary bytes: whatever it accepts has only
// plain member names, kinds 1-9 and comments its dialog takes, and writes
// back to the same records.
#include "project/ProjectFile.h"

#include "platform/CodePage.h"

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
        if (rec.kind < 1 || rec.kind > 9 || !IsUsableMemberName(rec.fileName) ||
            korveld::platform::CharacterCount(rec.comment) > kMaxMemberCommentChars)
            std::abort();
    const auto again = ReadProjectFile(WriteProjectFile(r.records));
    if (!again.ok || again.records != r.records)
        std::abort();
    return 0;
}
