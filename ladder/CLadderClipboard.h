#pragma once
// The program's own clipboard of ladder rows (never the system clipboard):
// one for the whole run, shared by every open ladder document, so rows
// copied in one document can be pasted into another after the first closes.
// A copied row belongs to no program (no header values, counters or
// comments, online flag 0) and has every link down cleared; pasting makes
// new rows from it with the destination's context.

#include "ladder/CLadderRow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace korveld::ladder {

class CLadderClipboard {
public:
    CLadderClipboard() = default;
    ~CLadderClipboard() = default;
    CLadderClipboard(const CLadderClipboard&) = delete;
    CLadderClipboard& operator=(const CLadderClipboard&) = delete;

    // The one clipboard of the run.
    [[nodiscard]] static CLadderClipboard& Global();

    void RemoveAll() { rows_.clear(); }
    // Appends a copy of the row.
    void AddRow(const CLadderRow& row);
    [[nodiscard]] std::int32_t GetSize() const { return static_cast<std::int32_t>(rows_.size()); }
    // 0 .. size - 1.
    [[nodiscard]] const CLadderRow* GetAt(std::int32_t index) const;

private:
    std::vector<std::unique_ptr<CLadderRow>> rows_;
};

} // namespace korveld::ladder
