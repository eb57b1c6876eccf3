#pragma once
// The fixed order of the document types: File > New, the open dialog's filters
// and the search for a type by extension all go in this order, whichever order
// the editors register their types in.

#include <cstdint>

namespace korveld::app {

// Position of a template resource id in the fixed order; ids outside it (a
// test's own type) come after all of them.
[[nodiscard]] int TemplateRank(std::uint32_t resourceId);

} // namespace korveld::app
