#pragma once
// A link table as the main frame needs it to send a .klk (or .lnk) file: the
// file's word image is parsed into the lines of a configuration's limits,
// checked entry by entry, and written back as the used lines alone. It stands
// in for the table editor's model where no editor has put its own in (no
// window is shown, and nothing here edits a line).

#include "app/online/OnlineHost.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld::app {

class LinkTableFile final : public ILinkTableModel {
public:
    // The limits and the device texts of that configuration selector.
    explicit LinkTableFile(int selector);

    // Records into the lines from line 0 on. 4 the normal end (the words ran
    // out, a count word of 0, or every line read); 1 a PLC number above the
    // largest, 2 an address word without a device, 3 the words end inside a
    // record, 5 no count word after a source, 6 a count above the entries of a
    // line. Any code but 4 leaves every line empty. The pointer and the count
    // are left where reading stopped.
    int ReadWordImage(const std::uint16_t*& words, std::size_t& remainingWords) override;
    // The used lines, in order: 0 with the words used; 1 the capacity is too
    // small, 3 a line has destinations but no source, 4 a source but no
    // destination. errorPosition is the failing cell as line x columns + column.
    int WriteWordImage(std::uint16_t* buffer, std::size_t& errorPosition, std::size_t capacityWords,
                       std::size_t& usedWords) override;

    [[nodiscard]] std::size_t UsedLineCount() const;

    // The file's words (low byte first; an odd last byte is dropped), read
    // whole; nullopt when it is no regular file or cannot be read.
    [[nodiscard]] static std::optional<std::vector<std::uint16_t>> ReadFileWords(const std::string& path);

private:
    struct Entry {
        std::uint16_t plc = 0;
        std::uint16_t address = 0;
        bool used = false;
    };
    struct Line {
        Entry source;
        std::vector<Entry> destinations;
    };
    // One entry's two words; 0 when taken.
    int ReadEntry(Entry& e, const std::uint16_t*& words, std::size_t& remaining) const;
    // 0 the line is read and words remain, else the code of reading.
    int ReadLine(Line& line, const std::uint16_t*& words, std::size_t& remaining) const;
    void Clear(Line& line) const;
    [[nodiscard]] std::size_t ColumnCount() const { return 2 + 2 * static_cast<std::size_t>(entriesPerLine_); }

    int selector_;
    int entriesPerLine_;
    std::uint16_t maxPlc_;
    std::vector<Line> lines_;
};

} // namespace korveld::app
