#pragma once
// What pagination hands to page printing, and the measures of reference
// lines on paper.

#include <cstdint>

namespace korveld::ladder {

// From the printer's text metrics: one slot holds a five-digit circuit number
// and a gap; a reference line is a fifth taller than a text line.
struct LadderPrintMetrics {
    int slotWidth = 0;
    int lineHeight = 0;
};

// One printed page (or one column block of a page). A page whose first line
// is the previous page's last line continues that row's reference lines.
struct LadderPageEntry {
    std::int32_t firstLine = 0;
    std::int32_t firstReferenceLine = 0; // of the first line; 0 when its main part is on this page
    std::int32_t lastLine = 0;
    std::int32_t endReferenceLine = 0; // the last line's reference lines on this page end before this one
    friend bool operator==(const LadderPageEntry&, const LadderPageEntry&) = default;
};

// Which of a circuit's rows a page prints, and how much of its first and last.
struct CircuitPrintRange {
    int startRow = 0;
    int endRow = 0;
    bool startMainPart = true; // false: the start row's cells and box are on the previous page
    int startReferenceLine = 0;
    int endReferenceLine = 0; // of the end row
};

} // namespace korveld::ladder
