#pragma once
// The link table model as the main frame needs it to send a .klk (or .lnk)
// file: the file's word image is parsed into a table of the configuration's
// limits and written back as the used lines alone.

#include "app/online/OnlineHost.h"
#include "tables/CLinkTable.h"

namespace korveld::app {

class LinkTableModel final : public ILinkTableModel {
public:
    explicit LinkTableModel(int selector) : table_(selector) {}

    int ReadWordImage(const std::uint16_t*& words, std::size_t& remainingWords) override
    {
        return table_.ReadWordImage(words, remainingWords);
    }
    // errorPosition is the failing cell as line x columns + column.
    int WriteWordImage(std::uint16_t* buffer, std::size_t& errorPosition, std::size_t capacityWords,
                       std::size_t& usedWords) override
    {
        tables::LinkCell cell;
        const int r = table_.WriteWordImage(buffer, cell, capacityWords, usedWords);
        if (r != 0)
            errorPosition = static_cast<std::size_t>(cell.line) * static_cast<std::size_t>(table_.GetColumnCount()) +
                            static_cast<std::size_t>(cell.column);
        return r;
    }

    [[nodiscard]] tables::CLinkTable& Table() { return table_; }

private:
    tables::CLinkTable table_;
};

} // namespace korveld::app
