#pragma once
// The start-up step that loads the symbol pictures: a failure is reported
// with "Loading of bit-map image failed." and ends the start-up.

#include "ladder/CSymbolBitmaps.h"

namespace korveld::ladder {

// Loads the set (the application's when none is given); false, after the
// message, when a picture could not be loaded.
[[nodiscard]] bool LoadSymbolBitmapsAtStartUp(CSymbolBitmaps& bitmaps = GlobalSymbolBitmaps(),
                                              const CSymbolBitmaps::ResourceLoader& loader = {});

} // namespace korveld::ladder
