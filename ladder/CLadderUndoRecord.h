#pragma once
// One undo step of the ladder document: a program (sharing circuits with the
// records beside it), followed by the document state the editor keeps with
// it (the editor derives from this and adds its fields, which are freed
// before the program).

#include "ladder/CLadderProgram.h"

namespace korveld::ladder {

class CLadderUndoRecord {
public:
    CLadderUndoRecord() = default;
    virtual ~CLadderUndoRecord() = default;
    CLadderUndoRecord(const CLadderUndoRecord&) = delete;
    CLadderUndoRecord& operator=(const CLadderUndoRecord&) = delete;

    [[nodiscard]] CLadderProgram& Program() { return program_; }
    [[nodiscard]] const CLadderProgram& Program() const { return program_; }

private:
    CLadderProgram program_;
};

} // namespace korveld::ladder
