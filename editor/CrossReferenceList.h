#pragma once
// The rows of the cross-reference list window: every contact, coil or
// function argument of a register class in a ladder program, ordered by the
// controller's memory address, the circuits of one address merged, and the
// grid they are shown in (hidden key columns included).

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::ladder {
class CLadderProgram;
}
namespace korveld::platform {
class GridCells;
}

namespace korveld::editor {

class CrossReferenceList {
public:
    enum Kind : int { kContact = 0, kCoil = 1, kArgument = 2 };
    static constexpr int kClassCount = 22;
    static constexpr int kClassFunctions = 20; // FL,FE
    static constexpr int kClassMsMr = 21;
    // A merged row holds at most this many circuits (or functions).
    static constexpr int kJoinedMost = 12;

    [[nodiscard]] static int ColumnCount(int kind);
    [[nodiscard]] static std::string Pattern(int registerClass);
    [[nodiscard]] static std::string ClassName(int registerClass);
    [[nodiscard]] static std::string KindName(int kind);
    // Whether the dialog lets the class be chosen for the kind.
    [[nodiscard]] static bool ClassAllowed(int kind, int registerClass);

    // Searches the program. `selector` chooses the configuration (1 the
    // connected controller's, 0 the built-in default).
    void Build(const ladder::CLadderProgram& program, int kind, int registerClass, int selector);

    [[nodiscard]] int Kind() const { return kind_; }
    // Data rows in their order, ColumnCount(kind) texts each.
    [[nodiscard]] const std::vector<std::vector<std::string>>& Rows() const { return rows_; }
    // The grid's shape, headers, widths, alignment, merging and rows; the
    // current cell (1, 1) when there are rows.
    void Fill(platform::GridCells& grid) const;
    // The circuit label a jump from the row goes to (the first circuit of a
    // coil row); empty when none.
    [[nodiscard]] std::string JumpLabel(int dataRow) const;

private:
    void Finish();

    int kind_ = kContact;
    std::vector<std::vector<std::string>> rows_;
};

// True when `entry` is one of the comma-separated entries of `joined`.
[[nodiscard]] bool IsJoined(const std::string& joined, const std::string& entry);

} // namespace korveld::editor
