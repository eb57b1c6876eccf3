#pragma once
// One state of a ladder document on its undo list: the program (the model's
// record, sharing unchanged circuits with its neighbours), the document
// state kept with it and the active view's scroll, cursor and selection.

#include "ladder/CLadderUndoRecord.h"

#include <array>
#include <cstdint>
#include <string>

namespace korveld::editor {

// The view state as the ladder view saves and restores it.
using UndoViewState = std::array<std::int32_t, 24>;

struct LadderDocState {
    std::int32_t fileKind = 0;
    std::int32_t closeState = 0;
    std::int32_t isNew = 0;
    std::int32_t fileSave = 0;
    std::int32_t inSaveAs = 0;
    std::int32_t addressMode = 0;
    std::int32_t addressMapSet = 0;
    std::int32_t buildOk = 0;
    std::string fileTitle;
    std::string folder;
    std::string programPath;
    std::string addressMapPath;
    std::int32_t commentsChanged = 0;
    std::int32_t crossReferenceMade = 0;
    std::int32_t transferSave = 0;
    std::int32_t modified = 0;
    std::string pathName;
    std::string title;
};

class CLadderDocUndoRecord final : public ladder::CLadderUndoRecord {
public:
    LadderDocState state;
    UndoViewState viewState{};
    bool hasViewState = false;
};

} // namespace korveld::editor
