#pragma once
// One line of the link table: the source entry and the destination entries
// (as many as the configuration allows per line), with its line number.

#include "tables/CLinkTableEntry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::tables {

class CLinkStationPage final {
public:
    explicit CLinkStationPage(std::int32_t selector);

    // 0 the line is read and words remain; 4 the normal end (a count word of
    // 0, or the words ran out right after the last destination); else the
    // failure code of reading (the line is then empty).
    int ReadWordImage(const std::uint16_t*& words, std::size_t& remaining);
    // Writes a used line at buffer[at..]; 0 done (at advanced), else the code
    // and the failing column.
    int WriteWordImage(std::uint16_t* buffer, std::size_t capacity, std::size_t& at, std::int32_t& errorColumn) const;

    void Clear();
    // True when something was cleared.
    bool ClearEntry(std::int32_t pair);
    [[nodiscard]] bool IsEmpty() const;

    // The first pair from `pair` on (forward) or down to it (backward) whose
    // entry matches; -1 when none. An out-of-range start is clamped.
    [[nodiscard]] std::int32_t FindPlcNumber(std::int32_t value, std::int32_t pair, bool forward) const;
    [[nodiscard]] std::int32_t FindAddress(std::uint16_t word, std::int32_t pair, bool forward) const;

    void SetLineNumber(std::int32_t number);
    [[nodiscard]] std::int32_t LineNumber() const { return lineNumber_; }
    [[nodiscard]] const std::string& LineNumberText() const { return lineNumberText_; }

    // Pair 0 the source, pair k destination k-1; null outside the line.
    [[nodiscard]] CLinkTableEntry* GetEntry(std::int32_t pair);
    [[nodiscard]] const CLinkTableEntry* GetEntry(std::int32_t pair) const;
    [[nodiscard]] std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(destinations_.size()); }
    [[nodiscard]] std::int32_t GetColumnCount() const { return 2 + 2 * GetEntryCount(); }

private:
    std::int32_t selector_;
    CLinkTableEntry source_;
    std::vector<CLinkTableEntry> destinations_;
    std::int32_t lineNumber_ = -1;
    std::string lineNumberText_;
};

} // namespace korveld::tables
