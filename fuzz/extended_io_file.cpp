// The .eio text of the extended I/O table set: any bytes give at most
// sixteen entries of 0 or 1, and the file written from them reads back to
// the same entries.
#include "tables/CExtendedIoTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using korveld::tables::CExtendedIoTable;
    CExtendedIoTable::Slots entries{};
    const std::size_t n =
        CExtendedIoTable::ParseEntries(std::string_view(reinterpret_cast<const char*>(data), size), entries);
    if (n > 16)
        std::abort();
    std::uint8_t bytes[16];
    for (std::size_t i = 0; i < 16; ++i) {
        if (entries[i] > 1)
            std::abort();
        bytes[i] = entries[i];
    }
    CExtendedIoTable::Slots back{};
    if (CExtendedIoTable::ParseEntries(CExtendedIoTable::FileText(bytes), back) != 16 || back != entries)
        std::abort();
    return 0;
}
