/*
 * Keeps a flat list of lines in step with edits to circuits and rows. Lookups by line index the
 * list directly, while lookups by circuit search it, which works only while circuit numbers never
 * decrease. Each edit therefore finds its position first, changes the entries there, and then
 * renumbers the ones behind: a circuit edit shifts the circuit numbers of all later entries, a row
 * edit only the row numbers within its circuit.
 */
#include "ladder/CLineIndex.h"

#include <algorithm>

namespace korveld::ladder {

void CLineIndex::AppendCircuit(std::int32_t n)
{
    // The number comes from the last entry, so a circuit appended with no rows leaves no trace and
    // the next one gets the same number.
    std::int32_t k = entries_.empty() ? 0 : entries_.back().circuit + 1;
    AppendRows(k, n);
}

// Rows start at 0 on each call, so c should be a circuit without entries yet, and not below the
// last one, or the order breaks.
void CLineIndex::AppendRows(std::int32_t c, std::int32_t n)
{
    for (std::int32_t r = 0; r < n; ++r)
        entries_.push_back({c, r});
}

std::int32_t CLineIndex::GetCircuitOfLine(std::int32_t line) const
{
    if (line < 0 || line >= GetLineCount())
        return -1;
    return entries_[static_cast<std::size_t>(line)].circuit;
}

std::int32_t CLineIndex::GetRowOfLine(std::int32_t line) const
{
    if (line < 0 || line >= GetLineCount())
        return -1;
    return entries_[static_cast<std::size_t>(line)].row;
}

// For entries of circuits 0, 0, 1, 3, circuit 1 gives 2, the missing circuit 2 gives 3 and circuit
// 9 gives 4, so the result also serves as an insertion point.
std::int32_t CLineIndex::GetFirstLineOfCircuit(std::int32_t c) const
{
    // Circuit indexes never decrease along the entries, so a binary search
    // finds the same entry as a walk from the start.
    auto it = std::lower_bound(entries_.begin(), entries_.end(), c,
                               [](const Entry& e, std::int32_t value) { return e.circuit < value; });
    return static_cast<std::int32_t>(it - entries_.begin());
}

void CLineIndex::InsertCircuit(std::int32_t c, std::int32_t n)
{
    if (n < 0)
        n = 0;
    auto pos = static_cast<std::size_t>(GetFirstLineOfCircuit(c));
    std::vector<Entry> added;
    added.reserve(static_cast<std::size_t>(n));
    for (std::int32_t r = 0; r < n; ++r)
        added.push_back({c, r});
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos), added.begin(), added.end());
    // Starts behind the new entries, which already have their number. With n = 0 nothing is
    // inserted, but later circuits still move up.
    for (std::size_t i = pos + static_cast<std::size_t>(n); i < entries_.size(); ++i)
        entries_[i].circuit += 1;
}

void CLineIndex::InsertCircuits(std::int32_t c, const std::vector<std::int32_t>& rowCounts)
{
    auto pos = static_cast<std::size_t>(GetFirstLineOfCircuit(c));
    std::vector<Entry> added;
    for (std::size_t i = 0; i < rowCounts.size(); ++i)
        for (std::int32_t r = 0; r < rowCounts[i]; ++r)
            added.push_back({c + static_cast<std::int32_t>(i), r});
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos), added.begin(), added.end());
    // The shift counts circuits, not entries: {2, 0, 1} adds three entries, and later circuits
    // move up by 3 because the empty one keeps its number.
    auto shift = static_cast<std::int32_t>(rowCounts.size());
    for (std::size_t i = pos + added.size(); i < entries_.size(); ++i)
        entries_[i].circuit += shift;
}

void CLineIndex::RemoveCircuits(std::int32_t c, std::int32_t n)
{
    auto pos = static_cast<std::size_t>(GetFirstLineOfCircuit(c));
    std::size_t end = pos;
    while (end < entries_.size() && entries_[end].circuit <= c + n - 1)
        ++end;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos),
                   entries_.begin() + static_cast<std::ptrdiff_t>(end));
    // Shifts by the n asked for, even if some of those circuits had no entries.
    for (std::size_t i = pos; i < entries_.size(); ++i)
        entries_[i].circuit -= n;
}

void CLineIndex::InsertRows(std::int32_t c, std::int32_t r, std::int32_t n)
{
    if (n < 0)
        n = 0;
    // r must lie within 0 to the circuit's row count; beyond that the position falls among the
    // next circuit's entries.
    std::size_t pos = static_cast<std::size_t>(GetFirstLineOfCircuit(c)) + static_cast<std::size_t>(std::max(r, 0));
    pos = std::min(pos, entries_.size());
    std::vector<Entry> added;
    added.reserve(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k)
        added.push_back({c, r + k});
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(pos), added.begin(), added.end());
    // Inserting 2 rows at r = 1 into rows 0, 1, 2 turns the old 1 and 2 into 3 and 4; the walk
    // stops at the next circuit.
    for (std::size_t i = pos + static_cast<std::size_t>(n); i < entries_.size() && entries_[i].circuit == c; ++i)
        entries_[i].row += n;
}

void CLineIndex::RemoveRows(std::int32_t c, std::int32_t r, std::int32_t n)
{
    std::size_t pos = static_cast<std::size_t>(GetFirstLineOfCircuit(c)) + static_cast<std::size_t>(std::max(r, 0));
    pos = std::min(pos, entries_.size());
    std::size_t end = pos;
    while (end < entries_.size() && end - pos < static_cast<std::size_t>(std::max(n, 0)) && entries_[end].circuit == c)
        ++end;
    // Fewer than n rows may be left in the circuit, so the rows behind move by the number really
    // erased. Later circuits keep their numbers even if this circuit loses its last row.
    auto removed = static_cast<std::int32_t>(end - pos);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos),
                   entries_.begin() + static_cast<std::ptrdiff_t>(end));
    for (std::size_t i = pos; i < entries_.size() && entries_[i].circuit == c; ++i)
        entries_[i].row -= removed;
}

} // namespace korveld::ladder
