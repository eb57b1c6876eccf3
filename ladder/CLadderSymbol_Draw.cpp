#include "ladder/CLadderSymbol.h"

#include "ladder/LadderDrawTypes.h"

namespace korveld::ladder {

LadderExtent CLadderSymbol::Draw(const LadderDrawContext& dc, int x, int y) const
{
    // A kind from a damaged file that has no picture keeps the size of one.
    const int kind = kind_ < kKindCount ? static_cast<int>(kind_) : -1;
    return dc.bitmaps.DrawSymbol(dc.canvas, x, y, kind, {0, -1, -1}, false, 1.0);
}

} // namespace korveld::ladder
