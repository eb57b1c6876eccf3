#pragma once
// The program's own ladder symbol pictures, by resource number: contacts,
// lines and link pieces in every state combination, power rails, coil ends,
// blank pieces and the operator symbols of function boxes.

#include "ladder/CMonoBitmap.h"

#include <optional>

namespace korveld::ladder {

// The picture of a resource number; none for a number that is not a symbol.
[[nodiscard]] std::optional<CMonoBitmap> LoadSymbolResource(int resourceId);

} // namespace korveld::ladder
