#include "plcdef/CMemoryAreaTable.h"

namespace korveld::plcdef {

namespace {

// The header block is 5376 (0x1500) bytes; the list ends with size -1.
constexpr CMemoryArea kBuiltInAreas[] = {
    {.size = 2048, .flag = 0, .kind = 5}, // offset 0
    {.size = 16, .flag = 2, .kind = 0},   // 2048: first header text
    {.size = 16, .flag = 2, .kind = 1},   // 2064: second header text
    {.size = 1024, .flag = 0, .kind = 6}, // 2080
    {.size = 512, .flag = 0, .kind = 6},  // 3104
    {.size = 256, .flag = 1, .kind = 4},  // 3616: timer/counter header letters
    {.size = 272, .flag = 0, .kind = 6},  // 3872
    {.size = 256, .flag = 1, .kind = 6},  // 4144
    {.size = 14, .flag = 1, .kind = 6},   // 4400
    {.size = 2, .flag = 0, .kind = 2},    // 4414: program size word
    {.size = 2, .flag = 1, .kind = 6},    // 4416
    {.size = 2, .flag = 1, .kind = 6},    // 4418
    {.size = 2, .flag = 1, .kind = 6},    // 4420
    {.size = 2, .flag = 1, .kind = 6},    // 4422
    {.size = 8, .flag = 1, .kind = 6},    // 4424
    {.size = 128, .flag = 1, .kind = 3},  // 4432: XY header letters, one byte per word
    {.size = 512, .flag = 1, .kind = 6},  // 4560
    {.size = 304, .flag = 1, .kind = 6},  // 5072
    {.size = -1, .flag = 0, .kind = 0},
};

} // namespace

CMemoryAreaTable::CMemoryAreaTable()
{
    for (const CMemoryArea& a : kBuiltInAreas) {
        if (a.size == -1)
            break;
        areas_.push_back(std::make_unique<CMemoryArea>(a));
    }
}

const CMemoryArea* CMemoryAreaTable::GetAt(std::int32_t index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return areas_[static_cast<std::size_t>(index)].get();
}

} // namespace korveld::plcdef
