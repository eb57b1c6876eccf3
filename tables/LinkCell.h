#pragma once
// A cell of the link table: within a line the columns run in pairs, pair 0
// the source entry and pair k the destination entry k-1; the even column of a
// pair is the PLC number half, the odd one the address half.

#include <cstdint>

namespace korveld::tables {

struct LinkCell {
    std::int32_t column = 0;
    std::int32_t line = 0;
    friend bool operator==(const LinkCell&, const LinkCell&) = default;
};

} // namespace korveld::tables
