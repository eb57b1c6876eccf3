// The undo list of the ladder document: steps around edits, undo and redo.
#include "editor/CDocLadder.h"

#include "editor/LadderEditorGlobals.h"
#include "editor/UndoLimits.h"

namespace korveld::editor {

LadderDocSettings& DocSettings()
{
    static LadderDocSettings s;
    return s;
}

namespace {

// Undo is off whenever another program drives this one.
UndoLimits Limits()
{
    UndoLimits l = DocSettings().undo;
    const int mode = EditorGlobals().runMode;
    if (mode == 1 || mode == 2)
        l.enable = 0;
    return l;
}

} // namespace

int CDocLadder::BeginUndoStep()
{
    return undo_.Begin(Limits(), monitor_ != 0);
}

void CDocLadder::EndUndoStep(int opened)
{
    undo_.End(opened, Limits());
}

void CDocLadder::CancelUndoStep()
{
    undo_.Cancel(Limits());
}

void CDocLadder::FreeDiscardedUndoRecords()
{
    undo_.FreeDiscarded(Limits());
}

void CDocLadder::ReattachCurrentUndoRecord()
{
    undo_.ReattachCurrent();
}

void CDocLadder::SaveViewStates(CLadderDocUndoRecord& record)
{
    LadderDocState& s = record.state;
    s.fileKind = fileKind_;
    s.closeState = closeState_;
    s.isNew = new_;
    s.fileSave = fileSave_;
    s.inSaveAs = inSaveAs_;
    s.addressMode = addressMode_;
    s.addressMapSet = addressMapSet_;
    s.buildOk = buildOk_;
    s.fileTitle = fileTitle_;
    s.folder = folder_;
    s.programPath = programPath_;
    s.addressMapPath = addressMapPath_;
    s.commentsChanged = commentsChanged_;
    s.crossReferenceMade = crossReferenceMade_;
    s.transferSave = transferSave_;
    s.modified = modified_ ? 1 : 0;
    s.pathName = pathName_;
    s.title = title_;
    record.hasViewState = false;
    for (ILadderDocView* v : views_)
        if (v->HasState()) {
            record.viewState = v->SaveState();
            record.hasViewState = true;
        }
}

void CDocLadder::RestoreUndoRecord(const CLadderDocUndoRecord& record)
{
    // Only what belongs to the program comes back. What ties the document to
    // its file (kind, path, titles, folder, program path, the new flag, the
    // save and transfer states) stays as the last save left it: an undo after
    // Save As must never make the next Save write one form over a file of
    // another, or over the old file.
    const LadderDocState& s = record.state;
    addressMode_ = s.addressMode;
    addressMapSet_ = s.addressMapSet;
    addressMapPath_ = s.addressMapPath;
    buildOk_ = s.buildOk;
    commentsChanged_ = s.commentsChanged;
    crossReferenceMade_ = s.crossReferenceMade;
    // The program in memory now differs from every saved file.
    SetModifiedFlag(true);
    if (record.hasViewState)
        for (ILadderDocView* v : views_)
            if (v->HasState())
                v->RestoreState(record.viewState);
}

void CDocLadder::OnEditUndo()
{
    if (!CanEditUndo())
        return;
    if (undo_.Undo())
        UpdateAllViews();
}

void CDocLadder::OnEditRedo()
{
    if (!CanEditRedo())
        return;
    if (undo_.Redo())
        UpdateAllViews();
}

void CDocLadder::OnEditEnableUndo()
{
    if (!CanEditEnableUndo())
        return;
    DocSettings().undo.enable = DocSettings().undo.enable != 0 ? 0 : 1;
}

bool CDocLadder::CanEditUndo() const
{
    return undo_.CanUndo(Limits(), monitor_ != 0, EditorGlobals().runMode);
}

bool CDocLadder::CanEditRedo() const
{
    return undo_.CanRedo(monitor_ != 0);
}

bool CDocLadder::IsUndoEnabledChecked() const
{
    return DocSettings().undo.enable != 0;
}

bool CDocLadder::CanEditEnableUndo() const
{
    const int mode = EditorGlobals().runMode;
    return mode != 1 && mode != 2;
}

} // namespace korveld::editor
