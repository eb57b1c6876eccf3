#pragma once
// One task of a program edited on its own: the circuits strictly between the
// task's start marker (F?075) and end marker (F?080) form the task part,
// followed by the program's END circuit. The whole program is held apart and
// the task part is merged back into it at every build; faults the build finds
// in the whole program are translated to positions in the task part.

#include "ladder/CLadderProgram.h"
#include "ladder/LadderContext.h"

#include <cstdint>
#include <memory>
#include <string>

namespace korveld::editor {

class CLadderTaskPart {
public:
    // Looks for the task's markers in the program; when both are there and
    // in order, the whole program is copied apart and the program is cut
    // down to the task part. False (program unchanged) otherwise.
    bool Locate(ladder::CLadderProgram& program, std::uint16_t task);

    [[nodiscard]] bool Active() const { return whole_ != nullptr; }
    [[nodiscard]] ladder::CLadderProgram* Whole() const { return whole_.get(); }
    [[nodiscard]] std::int32_t FirstLine() const { return firstLine_; }
    [[nodiscard]] std::int32_t LastLine() const { return lastLine_; }

    // The task's own end marker inside the task part: its line, -1 when none.
    [[nodiscard]] std::int32_t FindEndMarkerInPart(const ladder::CLadderProgram& part) const;
    // Replaces the task's circuits of the whole program by those of the part
    // (all but its END circuit) and seeks the end marker again. False, and
    // nothing merged, when the whole program would have more lines than the
    // editor holds.
    bool Merge(const ladder::CLadderProgram& part);
    // The most lines the part may have for its merge to stay within them:
    // what the whole program's lines outside the task leave, and the part's
    // END line, which is not merged.
    [[nodiscard]] std::int32_t PartLineLimit() const { return partLineLimit_; }

    // A line of the whole program strictly inside the task, as a line of the
    // task part; false for any other line.
    [[nodiscard]] bool MapLine(std::int32_t wholeLine, std::int32_t& partLine) const;
    // Statuses 8, 12, 16: the definition in the part with the operand of the
    // box at the reported position of the whole program.
    [[nodiscard]] bool LocateRepeatedDefinition(const ladder::CLadderProgram& part, const std::string& name,
                                                ladder::LadderPosition& position) const;
    // Status 17: the first coil of the part with the device of the reported coil.
    [[nodiscard]] bool LocateRepeatedCoil(const ladder::CLadderProgram& part, ladder::LadderPosition& position) const;
    // Status 11. Sets `taskFault` when the fault is the task's own (the part
    // holds a marker of its own, or the fault lies inside the task).
    [[nodiscard]] bool LocateTaskEndError(const ladder::CLadderProgram& part, ladder::LadderPosition& position,
                                          bool& taskFault) const;

private:
    // The whole program's lines strictly between the task's markers.
    [[nodiscard]] std::int32_t InnerLines() const;

    std::unique_ptr<ladder::CLadderProgram> whole_;
    std::uint16_t task_ = 0;
    std::int32_t firstLine_ = -1;
    std::int32_t lastLine_ = -1;
    std::int32_t partLineLimit_ = ladder::kMaxProgramLines;
};

} // namespace korveld::editor
