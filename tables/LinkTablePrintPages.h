#pragma once
// How the printed link table splits into pages: the used lines only, each a
// block of rows holding its used destinations, so many per row; a page ends
// where its rows run out, also in the middle of a line, and the next page
// goes on with that line's next destination.

#include "tables/CLinkTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld::tables {

// Destination indexes count a line's used destinations (0 the first used one).
struct LinkPrintPage {
    std::int32_t firstLine = 0;
    std::int32_t firstDestination = 0;
    std::int32_t lastLine = 0;
    std::int32_t lastDestination = 0;
    friend bool operator==(const LinkPrintPage&, const LinkPrintPage&) = default;
};

// The used destinations of a line, in entry order.
[[nodiscard]] std::vector<const CLinkTableEntry*> UsedDestinations(const CLinkStationPage& line);

// The first used entry at or after (line, destination): a used destination
// of that line from that index on, or, at index 0, a line whose source alone
// is used; then the following lines from index 0.
bool FindNextUsedEntry(const CLinkTable& table, std::int32_t& line, std::int32_t& destination);

// The pages for rows per page and destinations per row; none when not even
// one row of destinations fits under the two heading rows (fewer than 3
// rows, or no destination per row). An empty table gives one empty page.
[[nodiscard]] std::optional<std::vector<LinkPrintPage>> SplitPrintPages(const CLinkTable& table, int rowsPerPage,
                                                                        int destinationsPerRow);

// The texts of a line for printing: number, source PLC number and address,
// then each used destination's two texts from `from` to `to` (inclusive).
[[nodiscard]] std::vector<std::string> GetLineTexts(const CLinkTable& table, std::int32_t line, std::int32_t from,
                                                    std::int32_t to);

} // namespace korveld::tables
