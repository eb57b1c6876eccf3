#pragma once
// The ladder editor sits below the shell and reads the run's options from its
// own globals (editor/LadderEditorGlobals.h, editor/UndoLimits.h). These are
// the only places that fill them: the command line once at start-up, the
// settings after they are loaded and whenever the option pages are applied.

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"

namespace korveld::app {

// Task number, run mode and the insert mode /OW: starts with. Before any
// document can be made (a file named on the command line opens early).
void PublishCommandLineToEditor(const CommandOptions& options);

// The undo switch and limits (off in run modes 1 and 2, a limit that was
// neither given nor read takes its default), the program-size message, the
// indirect address input, SEQ saving and the user-function switch.
void PublishSettingsToEditor(const AppSettings& settings, const CommandOptions& options);

// Edit > Enable UNDO switches the editor's copy; the settings take it back
// before they are shown on the option pages or saved.
void TakeSettingsFromEditor(AppSettings& settings, const CommandOptions& options);

} // namespace korveld::app
