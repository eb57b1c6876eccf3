#pragma once
// The link table: which data each controller on the controller link passes
// to which others. A fixed number of lines, each a source entry and its
// destination entries, and the link word image it is stored in (in a .klk
// file and in the controller's link table area): per used line the source PLC
// number and address word, the destination count, then each used
// destination's PLC number and address word.

#include "tables/CLinkStationPage.h"
#include "tables/LinkCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korveld::tables {

class CLinkTable final {
public:
    explicit CLinkTable(std::int32_t selector);

    [[nodiscard]] std::int32_t GetSelector() const { return selector_; }
    [[nodiscard]] std::int32_t GetLineCount() const { return static_cast<std::int32_t>(lines_.size()); }
    [[nodiscard]] std::int32_t GetColumnCount() const;

    // Records into the lines from line 0 on; 4 the normal end, 1 a PLC number
    // above the largest, 2 an address word of no device, 3 the words end
    // inside a record, 5 no count word after a source, 6 a count above the
    // entries of a line. Any code but 4 empties every line read. Words left
    // that are all zero are the image's fill and end it (4). The pointer
    // and the count are left where reading stopped.
    int ReadWordImage(const std::uint16_t*& words, std::size_t& remainingWords);
    // The used lines in order: 0 with usedWords set; 1 the capacity is too
    // small, 3 a line has destinations but no source, 4 a source but no
    // destination, with the failing cell (usedWords untouched).
    int WriteWordImage(std::uint16_t* buffer, LinkCell& errorCell, std::size_t capacityWords,
                       std::size_t& usedWords) const;

    // The cell's entry texts; the column's half (0 or 1), -1 outside the table.
    int GetEntryTexts(LinkCell cell, std::string& plcText, std::string& addressText) const;
    // 0 to 5 as CLinkTableEntry::SetFromTexts; 4 outside the table.
    int SetEntryTexts(LinkCell cell, const std::string& plcText, const std::string& addressText, int& failingHalf);
    int SetPlcNumber(LinkCell cell, std::int32_t value);
    int SetAddress(LinkCell cell, const std::string& addressText);
    bool ClearEntry(LinkCell cell);
    bool ClearLine(std::int32_t line);
    // Only while the last line is empty: that line goes and an empty one
    // comes in at `line`; the line count stays.
    bool InsertLine(std::int32_t line);

    // In reading order from the cell, never wrapping; the cell moves only
    // when found, to the PLC number (even) or address (odd) column.
    bool FindPlcNumber(std::int32_t value, LinkCell& cell, bool forward) const;
    bool FindAddress(std::uint16_t word, LinkCell& cell, bool forward) const;

    [[nodiscard]] const CLinkStationPage* GetLine(std::int32_t line) const;
    [[nodiscard]] std::size_t UsedLineCount() const;

    // Words in the stored image and the .klk file.
    [[nodiscard]] std::size_t CapacityWords() const;

    // The words of a .klk file (low byte first; an odd last byte is dropped),
    // at most the table's byte size of them; nullopt when it is no regular
    // file or cannot be read.
    [[nodiscard]] static std::optional<std::vector<std::uint16_t>> ReadFileWords(const std::string& path,
                                                                                 std::int32_t selector);
    // The words low byte first, zero-filled to the table's byte size, written
    // so that a failure leaves the old file whole.
    [[nodiscard]] static bool WriteFileWords(const std::string& path, const std::vector<std::uint16_t>& words,
                                             std::int32_t selector);

private:
    [[nodiscard]] CLinkTableEntry* EntryAt(LinkCell cell);
    void Renumber(std::size_t from);

    std::int32_t selector_;
    std::vector<std::unique_ptr<CLinkStationPage>> lines_;
};

} // namespace korveld::tables
