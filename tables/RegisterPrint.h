#pragma once
// Register printing without a printer: the print range the page set-up chose,
// its check, the page arithmetic and which words of a row are printed.

#include "plcdef/PrintPageHeader.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korveld::tables {

// The register print range, kept for the run.
struct RegisterPrintRange {
    int choice = 0; // 0 all addresses, 1 the From and To texts
    std::string from = "D000";
    std::string to = "UF7F";
};
RegisterPrintRange& GetRegisterPrintRange();

// The byte range [start, end]: end is the byte after the last word's high
// byte. On a refusal the message id and whether the From edit is at fault.
struct RangeCheck {
    bool ok = false;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::string fromText; // normalised
    std::string toText;
    std::uint32_t message = 0;
    bool fromAtFault = false;
};
[[nodiscard]] RangeCheck CheckPrintRange(int choice, const std::string& from, const std::string& to, bool wordOnly);

inline constexpr std::uint32_t kIllegalAddressText = 63329;
inline constexpr std::uint32_t kSpecifyByWordText = 65424;
inline constexpr std::uint32_t kRightMarginText = 65425;
inline constexpr std::uint32_t kTooFewRowsText = 65426;
inline constexpr int kPrinterFontHeight = 85;

// One job's layout in printer units.
struct RegisterPrintLayout {
    plcdef::PageRect area;   // the printable rectangle, below the header when there is one
    int headerX = 0, headerY = 0;
    bool header = false;
    int lineHeight = 0;
    int linesPerPage = 0;
    int rowsPerPage = 0;     // lines per page less the column header
    int firstRow = 0, lastRow = 0;
    int pages = 0;
    bool rightMarginShort = false; // 60 character widths do not fit
};
// Nullopt when fewer than two lines fit a page (a column header and one row).
[[nodiscard]] std::optional<RegisterPrintLayout> LayoutRegisterPrint(int kind, std::uint32_t start, std::uint32_t end,
                                                                   int pageWidth, int pageHeight, double unitsPerMm,
                                                                   int lineHeight, int charWidth,
                                                                   const plcdef::PrintSettings& settings);
// The rows of a page (1-based): the first row index and how many.
struct PageRows {
    int first = 0;
    int count = 0;
};
[[nodiscard]] PageRows RowsOfPage(const RegisterPrintLayout& layout, int page);
// Word views: whether the word in that column of that row is printed.
[[nodiscard]] bool WordPrinted(const RegisterPrintLayout& layout, std::uint32_t start, std::uint32_t end, int page,
                               int row, int column);

} // namespace korveld::tables
