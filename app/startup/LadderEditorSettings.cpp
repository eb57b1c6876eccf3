#include "app/startup/LadderEditorSettings.h"

#include "editor/LadderEditorGlobals.h"
#include "editor/UndoLimits.h"
#include "platform/Globals.h"

namespace korveld::app {

namespace {

// -1: neither on the command line nor read (the driven run modes read none).
std::int32_t LimitOr(std::int32_t value, std::int32_t fallback)
{
    return value == -1 ? fallback : value;
}

} // namespace

void PublishCommandLineToEditor(const CommandOptions& o)
{
    editor::LadderEditorGlobals& g = editor::EditorGlobals();
    g.taskNumber = o.taskNumber;
    g.runMode = o.runMode;
    g.insertMode = o.ladderInsertMode;
}

void PublishSettingsToEditor(const AppSettings& s, const CommandOptions& o)
{
    const editor::UndoLimits defaults;
    editor::LadderDocSettings& d = editor::DocSettings();
    d.undo.enable = o.IsDriven() ? 0 : s.EnableLadderUndo;
    d.undo.keep = LimitOr(s.LadderUndo, defaults.keep);
    d.undo.total = LimitOr(s.LadderUndoTotal, defaults.total);
    d.undo.rest = LimitOr(s.LadderUndoRest, defaults.rest);
    d.dispSeqSize = s.DispSeqSize;

    editor::LadderEditorGlobals& g = editor::EditorGlobals();
    g.runMode = o.runMode;
    g.enableIndirectInput = s.EnableIndirectInput;
    g.enableSeqSave = s.EnableSeqSave;
    // The instruction lists and the transfer read it from the platform's globals.
    platform::Globals().EnableUserFunction = s.EnableUserFunction;
    // The build's optional checks read them from there too.
    platform::Globals().AllCheckTask = s.AllCheckTask;
    platform::Globals().AllCheckSub = s.AllCheckSub;
    platform::Globals().AllCheckCoil = s.AllCheckCoil;
}

void TakeSettingsFromEditor(AppSettings& s, const CommandOptions& o)
{
    // The driven run modes keep undo off and never store the switch.
    if (!o.IsDriven())
        s.EnableLadderUndo = editor::DocSettings().undo.enable;
}

} // namespace korveld::app
