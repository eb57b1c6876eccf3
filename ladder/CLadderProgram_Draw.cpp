/*
 * Paints the program on a canvas, either as a view of limited height from a given line, with
 * cursor and selection, or as a whole with one circuit marked as selected. Both ways put canvas,
 * bitmaps, geometry and formats into one LadderDrawContext and hand it to the circuits in turn.
 * Each circuit paints itself and returns its extent, which places the next circuit below it and
 * adds to the size returned. Drawing writes to the bitmap set and to scratch values in the rows,
 * so two draws that share either must not run at the same time.
 */
#include "ladder/CLadderProgram.h"

#include <algorithm>

namespace korveld::ladder {

namespace {

CSymbolBitmaps& BitmapsOf(const CSymbolBitmaps* given)
{
    // Drawing sets the coil text on the set it draws with.
    return given ? const_cast<CSymbolBitmaps&>(*given) : GlobalSymbolBitmaps();
}

} // namespace

LadderDrawResult CLadderProgram::Draw(CLadderCanvas& canvas, const LadderDrawArgs& args)
{
    LadderDrawResult result;
    LadderDrawContext dc{canvas, BitmapsOf(args.bitmaps), CLadderGeometry(canvas.TextMetrics(), args.codes),
                         args.numberFormat, args.monitor, args.addressMode, args.layoutWordBase};
    const std::int32_t firstCircuit = GetCircuitOfLine(args.firstLine);
    if (firstCircuit < 0)
        return result;
    const std::int32_t firstRow = GetRowOfLine(args.firstLine);

    // A circuit of -1 matches no c in the loop, so the cursor is passed on only when both its
    // column and its line are given.
    std::int32_t cursorCircuit = -1;
    std::int32_t cursorRow = -1;
    if (args.cursorColumn != -1 && args.cursorLine != -1) {
        cursorCircuit = GetCircuitOfLine(args.cursorLine);
        cursorRow = GetRowOfLine(args.cursorLine);
    }
    std::int32_t selFirstCircuit = -1, selFirstRow = -1, selLastCircuit = -1, selLastRow = -1;
    if (args.selectionFirst != -1) {
        selFirstCircuit = GetCircuitOfLine(args.selectionFirst);
        selFirstRow = GetRowOfLine(args.selectionFirst);
        selLastCircuit = GetCircuitOfLine(args.selectionLast);
        selLastRow = GetRowOfLine(args.selectionLast);
        result.selectionHeight = 0;
    }

    int y = args.y;
    int drawn = 0;
    // The height is checked before each circuit, so the last one may begin inside the view and end
    // below it. For a height of 300 and extents of 120, three circuits are drawn, with 300, 180
    // and 60 remaining.
    for (std::int32_t c = firstCircuit; c < GetCircuitCount() && drawn < args.height; ++c) {
        // Drawing leaves only its scratch (rail positions) in the rows, so
        // circuits shared with undo records are drawn in place.
        CLadderCircuit& circuit = *circuits_[static_cast<std::size_t>(c)];
        CircuitDrawRange range;
        range.startRow = c == firstCircuit ? firstRow : 0;
        range.remainingHeight = args.height - drawn;
        if (c == cursorCircuit) {
            range.cursorRow = cursorRow;
            range.cursorColumn = args.cursorColumn;
        }
        // For a selection from row 2 of circuit 1 to row 0 of circuit 3, circuit 1 marks row 2 to
        // its last row, circuit 2 all its rows and circuit 3 only row 0. Circuits 2 and 3 are told
        // that the selection began above them.
        if (selFirstCircuit >= 0 && c >= selFirstCircuit && c <= selLastCircuit) {
            range.selectionFrom = c == selFirstCircuit ? selFirstRow : 0;
            range.selectionTo = c == selLastCircuit ? selLastRow : static_cast<int>(circuit.GetRowCount()) - 1;
            range.continuedSelection = c > selFirstCircuit;
        }
        LadderExtent e = circuit.Draw(dc, args.x, y, range, result.selectionTop, result.selectionHeight);
        result.size.width = std::max(result.size.width, e.width);
        result.size.height += e.height;
        y += e.height;
        drawn += e.height;
    }
    return result;
}

LadderExtent CLadderProgram::DrawAll(CLadderCanvas& canvas, int x, int y, std::int32_t selectedCircuit,
                                     int numberFormat, int monitor, int addressMode, const CSymbolBitmaps* bitmaps)
{
    LadderDrawContext dc{canvas, BitmapsOf(bitmaps), CLadderGeometry(canvas.TextMetrics(), LadderSizeCodes{3, 0}),
                         numberFormat, monitor, addressMode, 0};
    LadderExtent size;
    for (std::int32_t c = 0; c < GetCircuitCount(); ++c) {
        const auto i = static_cast<std::size_t>(c);
        // Only a circuit whose label flag is about to change is fetched through OwnCircuit. When
        // the selection moves from circuit 2 to circuit 5, these two are, and the others are drawn
        // in place.
        const bool selected = c == selectedCircuit;
        // The inverted label is kept with the circuit; the rail positions a
        // draw leaves in the rows are its own scratch.
        CLadderCircuit& circuit =
            circuits_[i]->LabelInverted() != (selected ? 1u : 0u) ? *OwnCircuit(i) : *circuits_[i];
        LadderExtent e = circuit.DrawAll(dc, x, y + size.height, selected);
        size.width = std::max(size.width, e.width);
        size.height += e.height;
    }
    return size;
}

} // namespace korveld::ladder
