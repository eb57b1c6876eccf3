#pragma once
// What the views hand to drawing and to the layout queries, and what the
// draw traversal hands down from level to level.

#include "ladder/CLadderCanvas.h"
#include "ladder/CLadderGeometry.h"
#include "ladder/CSymbolBitmaps.h"

#include <cstddef>

namespace korveld::ladder {

// The inputs of CLadderProgram::Draw. Columns 0-10 are cells, 11 the output
// box, 12 + k operand k; -1 for no cursor and no selection.
struct LadderDrawArgs {
    int x = 0;
    int y = 0;
    int firstLine = 0;
    int height = 0; // pixels to fill
    int cursorColumn = -1;
    int cursorLine = -1;
    int numberFormat = 0; // 0 decimal, 1 hexadecimal
    int monitor = 0;      // 1: thick rails, value texts
    LadderSizeCodes codes;
    int selectionFirst = -1;
    int selectionLast = -1;
    int addressMode = 0; // device comments found by text (1) or by classification (0)
    // Which layout words of the rows take the rail positions: 0 the screen's,
    // 4 the page's.
    std::size_t layoutWordBase = 0;
    // The picture set; null for the application's.
    const CSymbolBitmaps* bitmaps = nullptr;
};

struct LadderDrawResult {
    LadderExtent size;      // widest circuit, total height
    int selectionTop = -1;  // y of the first selected row drawn
    int selectionHeight = 0;
};

// A point in canvas pixels (hit testing turns it into a column and a line).
struct LadderPoint {
    int x = 0;
    int y = 0;
};

// Handed down the levels while drawing.
struct LadderDrawContext {
    CLadderCanvas& canvas;
    CSymbolBitmaps& bitmaps;
    CLadderGeometry geometry;
    int numberFormat = 0;
    int monitor = 0;
    int addressMode = 0;
    std::size_t layoutWordBase = 0;
};

} // namespace korveld::ladder
