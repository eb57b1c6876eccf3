// The link table's word image as a .klk file holds it: any bytes are either
// taken whole or refused with no line kept, and what was taken writes out as
// an image that reads back to itself.
#include "tables/CLinkTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using korveld::tables::CLinkTable;
    using korveld::tables::LinkCell;
    std::vector<std::uint16_t> words(size / 2);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<std::uint16_t>(data[2 * i] | (data[2 * i + 1] << 8));

    CLinkTable table(1);
    const std::uint16_t* p = words.data();
    std::size_t remaining = words.size();
    const int code = table.ReadWordImage(p, remaining);
    if (remaining > words.size() || p != words.data() + (words.size() - remaining))
        std::abort();
    if (code != 4) {
        if (table.UsedLineCount() != 0)
            std::abort();
        return 0;
    }
    std::vector<std::uint16_t> out(table.CapacityWords());
    LinkCell error;
    std::size_t used = 0;
    const int written = table.WriteWordImage(out.data(), error, out.size(), used);
    if (written == 1)
        return 0; // more lines than the area holds
    if (written != 0 || used > out.size())
        std::abort();
    CLinkTable again(1);
    const std::uint16_t* q = out.data();
    std::size_t left = used;
    if (again.ReadWordImage(q, left) != 4 || left != 0 || again.UsedLineCount() != table.UsedLineCount())
        std::abort();
    std::vector<std::uint16_t> back(out.size());
    std::size_t usedBack = 0;
    if (again.WriteWordImage(back.data(), error, back.size(), usedBack) != 0 || usedBack != used)
        std::abort();
    for (std::size_t i = 0; i < used; ++i)
        if (back[i] != out[i])
            std::abort();
    return 0;
}
