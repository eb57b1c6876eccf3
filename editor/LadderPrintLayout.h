#pragma once
// Ladder printing without a printer: the ladder's own page settings, the
// page layout (printable area, magnifications, columns) and which blocks a
// page prints. Device units are the printer's pixels; logical units are the
// view font's pixels, magnified on paper by the layout's zoom.

#include "ladder/CLadderCanvas.h"
#include "plcdef/PrintPageHeader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korveld::editor {

// Held for the run, never saved: the ladder's own three settings. Margins
// and switches are the six page settings shared with the tables; the
// ladder's dialog lets the top margin go up to 200 mm.
struct LadderPrintSettings {
    int columns = 1;  // 1 to 10
    int interval = 10; // mm between two columns
    bool withCrossReference = false;
};
LadderPrintSettings& GetLadderPrintSettings();

// The nine values of the Set page dialog, in its exchange order, as typed.
struct LadderSetPageTexts {
    bool printPageNumber = true;
    std::string columns;
    bool printFileName = true;
    std::string interval;
    std::string bottom;
    std::string left;
    std::string right;
    std::string top;
    bool withCrossReference = false;
};

// Which edit a refusal names.
enum class LadderSetPageField { None, Columns, Interval, Bottom, Left, Right, Top };

struct LadderSetPageCheck {
    LadderSetPageField field = LadderSetPageField::None;
    std::uint32_t message = 0;
    plcdef::PrintSettings page;    // the shared settings with the switches and the four margins taken
    LadderPrintSettings ladder;    // the ladder's own
    [[nodiscard]] bool Ok() const { return field == LadderSetPageField::None; }
};

// Ranges as the dialog validates them (the top margin 5 to 200 mm, the
// others 5 to 50); the interval must leave every column wider than 0 mm on
// paper `paperWidthMm` wide.
[[nodiscard]] LadderSetPageCheck CheckLadderSetPage(const LadderSetPageTexts& texts, const plcdef::PrintSettings& page,
                                                    const LadderPrintSettings& ladder, double paperWidthMm);

struct LadderPaper {
    int width = 0;  // device pixels
    int height = 0;
    double perMmX = 0;
    double perMmY = 0;
};

struct LadderPrintLayout {
    // Printable area in device units; top below the header line when there is one.
    int left = 0, top = 0, right = 0, bottom = 0;
    int interval = 0; // device
    int headerZoom = 1;
    int ladderZoom = 1;
    bool header = false;
    // At the header zoom, logical.
    int fileNameX = 0, fileNameY = 0;
    int pageNumberX = 0, pageNumberY = 0;
    // At the ladder zoom, logical.
    int originX = 0, originY = 0;
    int printableWidth = 0, printableHeight = 0;
    int columnWidth = 0;
    int intervalLogical = 0;
    int columns = 1;
};

struct LadderLayoutResult {
    std::optional<LadderPrintLayout> layout;
    std::uint32_t message = 0; // why there is none
};

// `ladderWidth` is the view's ladder width and `rowHeight` the height of one
// ladder row, both logical. Refused (nothing to print) when a column has no
// width or fewer than two rows fit a page.
[[nodiscard]] LadderLayoutResult LayoutLadderPrint(const LadderPaper& paper, const ladder::CanvasTextMetrics& font,
                                                   int ladderWidth, int rowHeight, const plcdef::PrintSettings& page,
                                                   const LadderPrintSettings& ladder);

[[nodiscard]] int LadderPrintPageCount(int blocks, int columns);

// The blocks page `page` (from 1) prints: [first, end).
struct LadderPageBlocks {
    int first = 0;
    int end = 0;
};
[[nodiscard]] LadderPageBlocks LadderBlocksOfPage(int page, int columns, int blocks);

inline constexpr std::uint32_t kPrintNoRoomText = 65425;
inline constexpr std::uint32_t kPrintTooFewRowsText = 65426;
inline constexpr std::uint32_t kColumnsRangeText = 65720;
inline constexpr std::uint32_t kMarginRangeText = 65427;
inline constexpr std::uint32_t kTopMarginRangeText = 65721;
inline constexpr std::uint32_t kIntervalRoomText = 65725;

} // namespace korveld::editor
