// The task table's files: any bytes read as a .ktk either give strings that
// write out and read back to themselves or are refused as damaged; read as
// a DOS .TSK they give three strings for every record with a program name.
#include "tables/TaskTableFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::tables;
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto strings = ReadKtkStrings(bytes)) {
        std::size_t text = 0;
        for (const auto& s : *strings)
            text += s.size();
        if (text > size)
            std::abort();
        const auto again = ReadKtkStrings(EncodeKtkStrings(*strings));
        if (!again || *again != *strings)
            std::abort();
    }
    const auto tsk = ReadTskStrings(bytes);
    const std::size_t records = size < kTskHeadBytes ? 0 : (size - kTskHeadBytes) / kTskRecordBytes;
    if (tsk.size() % 3 != 0 || tsk.size() / 3 > records)
        std::abort();
    for (std::size_t k = 1; k < tsk.size(); k += 3)
        if (tsk[k].size() < 8 || tsk[k].compare(1, 2, ":\\") != 0 || !tsk[k].ends_with(".SEQ"))
            std::abort();
    return 0;
}
