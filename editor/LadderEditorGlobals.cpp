/*
 * Holds the one shared instance, built on the first call of EditorGlobals.
 */
#include "editor/LadderEditorGlobals.h"

namespace korveld::editor {

LadderEditorGlobals& EditorGlobals()
{
    static LadderEditorGlobals g;
    return g;
}

} // namespace korveld::editor
