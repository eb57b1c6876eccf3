// The remote I/O table files (.rio and the old .sts): the first 256 bytes of
// any file, shown in the editor's grid for a file window and for the online
// window, rebuild into the same table, every range with a word count kept to
// the byte; the duplicate check, its list and the print lines take any grid.
#include "platform/GridCells.h"
#include "tables/RioInputData.h"
#include "tables/RioTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace korveld::tables;
    RioTableBytes table{};
    std::copy(data, data + std::min(size, table.size()), table.begin());
    // An empty range is stored as zeros whatever its address field held.
    RioTableBytes want = table;
    for (int ch = 0; ch < kRioChannels; ++ch) {
        RioChannel r = GetRioChannel(want, ch);
        if (r.in.count == 0)
            r.in = {};
        if (r.out.count == 0)
            r.out = {};
        SetRioChannel(want, ch, r);
    }
    for (int selector : {0, 1}) {
        for (bool online : {false, true}) {
            korveld::platform::GridCells grid;
            SetupRioGrid(grid);
            FillRioGrid(grid, table, selector, online);
            RioTableBytes back{};
            RioGridToTable(grid, selector, back);
            if (back != want)
                std::abort();
            const RioDuplicateResult dup = CheckRioDuplicates(grid);
            if (!std::is_sorted(dup.units.begin(), dup.units.end()))
                std::abort();
            (void)DualAddressText(dup, "-");
            if (RioPrintLines(grid).size() != static_cast<std::size_t>(kRioChannels))
                std::abort();
            for (int row = 1; row < kRioGridRows; ++row)
                for (int col : {0, 6})
                    (void)RioPresetFromCells({grid.TextMatrix(row, col + 1), grid.TextMatrix(row, col + 2),
                                              grid.TextMatrix(row, col + 3), grid.TextMatrix(row, col + 4)});
        }
    }
    return 0;
}
