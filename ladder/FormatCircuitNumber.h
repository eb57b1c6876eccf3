#pragma once

#include <cstdint>
#include <string>

namespace korveld::ladder {

// The label text of a circuit number: "%05u", or "NEW" for a negative number.
[[nodiscard]] std::string FormatCircuitNumber(std::int32_t number);

// The label of a circuit whose number was cleared.
inline constexpr const char* kBlankCircuitLabel = "     ";

} // namespace korveld::ladder
