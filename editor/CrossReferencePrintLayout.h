#pragma once
// The cross-reference printout without a printer: the table's columns, the
// label insertion that makes every printed line begin with its circuit, the
// lines and the pages. Units are the printer's pixels.

#include "plcdef/PrintPageHeader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld::editor {

// A circuit label: a text that begins with a digit, or the label of an
// unnumbered circuit.
[[nodiscard]] bool IsCrossReferenceLabel(const std::string& text);

struct CrossReferencePaper {
    int width = 0;
    int height = 0;
    double perMmX = 0;
    double perMmY = 0;
};

// One printed line: its label (contact and argument conditions) and entries,
// as indexes into the layout's texts: [first, end), the label at first.
struct CrossReferenceLine {
    std::size_t first = 0;
    std::size_t end = 0;
};

inline constexpr int kCrossReferenceEdges = 11;

struct CrossReferencePrintLayout {
    int condition = 0; // 0 contact, 1 coil, 2 argument
    int left = 0, top = 0, right = 0, bottom = 0; // top: the table's top
    bool header = false;
    int headerX = 0, headerY = 0;
    int charWidth = 0, textHeight = 0, lineHeight = 0;
    int cellWidth = 0;
    int labelEdge = 0; // the coil condition has no label column: the left edge
    int entriesPerLine = 0;
    std::array<int, kCrossReferenceEdges> edges{}; // right edges of the entry columns
    int linesPerPage = 0;
    std::vector<std::string> texts; // with the labels inserted
    std::vector<CrossReferenceLine> lines;
    int pages = 0;

    // The right edge of the last entry column in use.
    [[nodiscard]] int TableRight() const { return edges[static_cast<std::size_t>(entriesPerLine - 1)]; }
    // The lines page `page` (from 1) prints: [first, end).
    [[nodiscard]] std::pair<std::size_t, std::size_t> LinesOfPage(int page) const;
};

struct CrossReferenceLayoutResult {
    std::optional<CrossReferencePrintLayout> layout;
    std::uint32_t message = 0;
};

// `texts` is the dialog's result as the view keeps it: every layout works
// on its own copy, so laying out again never inserts a label twice.
[[nodiscard]] CrossReferenceLayoutResult LayoutCrossReferencePrint(std::vector<std::string> texts, int condition,
                                                                   const CrossReferencePaper& paper, int charWidth,
                                                                   int textHeight, const plcdef::PrintSettings& page);

} // namespace korveld::editor
