/*
 * Walks the link table from one used entry to the next and packs its lines into pages.
 * SplitPrintPages keeps a position of line and destination index; FindNextUsedEntry moves it to
 * the next thing to print, and each page starts where the last one stopped. Destination indexes
 * count used destinations only, so they must be applied to the UsedDestinations list, as
 * GetLineTexts does, and not to entry numbers.
 */
#include "tables/LinkTablePrintPages.h"

#include <algorithm>

namespace korveld::tables {

std::vector<const CLinkTableEntry*> UsedDestinations(const CLinkStationPage& line)
{
    // Entry 0 is the source, so the loop runs from 1 to the entry count inclusive. The pointers
    // are borrowed from the line and must not outlive its entries.
    std::vector<const CLinkTableEntry*> used;
    for (std::int32_t k = 1; k <= line.GetEntryCount(); ++k)
        if (line.GetEntry(k)->IsUsed())
            used.push_back(line.GetEntry(k));
    return used;
}

bool FindNextUsedEntry(const CLinkTable& table, std::int32_t& line, std::int32_t& destination)
{
    // The given destination index counts for the first line only; later lines start at 0. On
    // false, both arguments keep their values.
    for (std::int32_t l = std::max(0, line), d = std::max(0, destination); l < table.GetLineCount(); ++l, d = 0) {
        const CLinkStationPage& page = *table.GetLine(l);
        const auto used = UsedDestinations(page);
        if (static_cast<std::int32_t>(used.size()) > d || (d == 0 && page.GetEntry(0)->IsUsed())) {
            line = l;
            destination = d;
            return true;
        }
    }
    return false;
}

std::optional<std::vector<LinkPrintPage>> SplitPrintPages(const CLinkTable& table, int rowsPerPage,
                                                          int destinationsPerRow)
{
    const int budgetRows = rowsPerPage - 2;
    if (budgetRows < 1 || destinationsPerRow < 1)
        return std::nullopt;
    std::vector<LinkPrintPage> pages;
    std::int32_t line = 0, dest = 0;
    while (FindNextUsedEntry(table, line, dest)) {
        LinkPrintPage page{line, dest, line, dest};
        int rowsLeft = budgetRows;
        bool ended = false;
        std::int32_t l = line, d = dest;
        while (!ended) {
            const CLinkStationPage& p = *table.GetLine(l);
            const auto used = static_cast<std::int32_t>(UsedDestinations(p).size());
            const std::int32_t remaining = used - d;
            // Rounded up: 7 remaining destinations at 3 per row need 3 rows. A line with only a
            // source still takes one row.
            const int rows = used == 0 ? 1 : (remaining + destinationsPerRow - 1) / destinationsPerRow;
            if (rows <= rowsLeft) {
                rowsLeft -= rows;
                page.lastLine = l;
                page.lastDestination = used == 0 ? 0 : used - 1;
                line = l;
                dest = used; // past this line's last destination
                std::int32_t nl = l + 1, nd = 0;
                // A full page ends before the search, leaving the next line to the outer loop.
                if (rowsLeft == 0 || !FindNextUsedEntry(table, nl, nd)) {
                    ended = true;
                } else {
                    l = nl;
                    d = nd;
                }
            } else {
                // The page ends inside this line.
                page.lastLine = l;
                // With d 0, 2 rows left and 3 destinations per row, this page ends at destination
                // 5 and the next starts at 6.
                page.lastDestination = d + rowsLeft * destinationsPerRow - 1;
                line = l;
                dest = page.lastDestination + 1;
                ended = true;
            }
        }
        pages.push_back(page);
        // A line whose source alone was printed has no destination to go past.
        if (dest == 0)
            ++line;
    }
    if (pages.empty())
        pages.push_back(LinkPrintPage{});
    return pages;
}

std::vector<std::string> GetLineTexts(const CLinkTable& table, std::int32_t line, std::int32_t from, std::int32_t to)
{
    std::vector<std::string> texts;
    const CLinkStationPage* p = table.GetLine(line);
    if (p == nullptr)
        return texts;
    texts.push_back(p->LineNumberText());
    texts.push_back(p->GetEntry(0)->PlcText());
    texts.push_back(p->GetEntry(0)->AddressText());
    const auto used = UsedDestinations(*p);
    // An upper index past the last used destination is cut to what the line has.
    for (std::int32_t i = std::max(0, from); i <= to && i < static_cast<std::int32_t>(used.size()); ++i) {
        texts.push_back(used[static_cast<std::size_t>(i)]->PlcText());
        texts.push_back(used[static_cast<std::size_t>(i)]->AddressText());
    }
    return texts;
}

} // namespace korveld::tables
