#pragma once
// What every object of a program hands down to the objects made under it:
// the program's own header values, usage counters and device comments, and
// the online flag as it stood when the object was made. The three pointers
// live in the program (LadderRefs), so a child keeps one pointer to them plus
// its own online flag; copies made for another program take that program's
// context, never the source's.

#include <cstdint>

namespace korveld::ladder {

class CHeaderValues;
class CUsageCounterTable;
class CDeviceCommentList;

struct LadderRefs {
    CHeaderValues* headerValues = nullptr;
    CUsageCounterTable* counters = nullptr;
    CDeviceCommentList* comments = nullptr;
};

struct LadderContext {
    const LadderRefs* refs = nullptr;
    std::uint32_t online = 0;

    // Configuration selector of lookups: 1 connected controller, 0 default.
    [[nodiscard]] std::uint32_t Selector() const { return online != 0 ? 1u : 0u; }
};

// A position in a program: cursor column (0-10 cells, 11 output box, 12 + k
// operand k) and display line.
struct LadderPosition {
    std::int32_t column = 0;
    std::int32_t line = 0;
    friend bool operator==(const LadderPosition&, const LadderPosition&) = default;
};

} // namespace korveld::ladder
