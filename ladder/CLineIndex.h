#pragma once
// The display lines of a program: one entry (circuit index, row within the
// circuit) per row of every circuit, in program order.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korveld::ladder {

class CLineIndex {
public:
    struct Entry {
        std::int32_t circuit;
        std::int32_t row;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    // n entries {k, 0..n-1}, k one past the last entry's circuit (0 when empty).
    void AppendCircuit(std::int32_t n);
    // n entries {c, 0..n-1}.
    void AppendRows(std::int32_t c, std::int32_t n);
    [[nodiscard]] std::int32_t GetLineCount() const { return static_cast<std::int32_t>(entries_.size()); }
    // -1 for a line outside 0..count-1.
    [[nodiscard]] std::int32_t GetCircuitOfLine(std::int32_t line) const;
    [[nodiscard]] std::int32_t GetRowOfLine(std::int32_t line) const;
    // The first entry whose circuit is c or more; the count when none.
    [[nodiscard]] std::int32_t GetFirstLineOfCircuit(std::int32_t c) const;
    // n entries for a new circuit c; later circuits move up by one.
    void InsertCircuit(std::int32_t c, std::int32_t n);
    // Several new circuits from c on (rowCounts[i] rows for circuit c + i), as
    // if inserted one after the other; later circuits move up by their number.
    void InsertCircuits(std::int32_t c, const std::vector<std::int32_t>& rowCounts);
    // The entries of circuits c..c+n-1; later circuits move down by n.
    void RemoveCircuits(std::int32_t c, std::int32_t n);
    // n new rows r..r+n-1 of circuit c; its later rows move down by n.
    void InsertRows(std::int32_t c, std::int32_t r, std::int32_t n);
    // Up to n rows of circuit c from row r; its later rows move up.
    void RemoveRows(std::int32_t c, std::int32_t r, std::int32_t n);
    void Clear() { entries_.clear(); entries_.shrink_to_fit(); }
    void Reserve(std::size_t n) { entries_.reserve(n); }

    [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

} // namespace korveld::ladder
