#pragma once
// The checks and the replace-all run of the link table's Search and Replace
// dialogs, on the table itself (the dialogs show the messages).

#include "tables/CLinkTable.h"

#include <cstdint>
#include <string>

namespace korveld::tables {

// The search or replace condition.
enum class LinkFind { PlcNumber = 0, Address = 1 };

// A PLC number text: only 0-9 and A-F (either case), not empty, its value 0
// to the largest PLC number. False otherwise.
[[nodiscard]] bool ParsePlcNumberText(const std::string& text, std::int32_t selector, std::int32_t& value);

struct ReplaceAllResult {
    std::uint32_t message = 0; // the string shown: the refusal, or "Replaced %1 item."
    int failingEdit = -1;      // 0 the search edit, 1 the replacing edit; -1 none
    int count = 0;
    LinkCell lastReplaced{-1, -1};
};

// Every match from column 0 of line 0 on is replaced; the search goes on
// after each replaced cell (a replacement that still matches is never found
// again) and stops at the first refused replacement.
[[nodiscard]] ReplaceAllResult ReplaceAll(CLinkTable& table, LinkFind condition, const std::string& searchText,
                                          const std::string& replacingText);

// One forward search for the condition's text from the cell (inclusive);
// false when the text names nothing to search for or nothing matches.
bool FindNext(const CLinkTable& table, LinkFind condition, const std::string& text, LinkCell& cell);

} // namespace korveld::tables
