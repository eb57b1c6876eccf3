/*
 * Keeps one program record per editing step and moves index_ among them for undo and redo. An edit
 * is bracketed by Begin, which adds a sharing copy and makes it current, and End, which trims the
 * oldest records; Cancel in between returns to the record before. Dropped records gather in
 * discarded_ until FreeDiscarded passes them to a freeing thread, with pending_ as the shared
 * count.
 */
#include "editor/CLadderUndoList.h"

#include <algorithm>
#include <thread>

namespace korveld::editor {

CLadderUndoList::CLadderUndoList()
{
    records_.push_back(std::make_unique<CLadderDocUndoRecord>());
}

CLadderUndoList::~CLadderUndoList() = default;

void CLadderUndoList::Discard(std::size_t at)
{
    discarded_.push_back(std::move(records_[at]));
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(at));
}

int CLadderUndoList::Begin(const UndoLimits& limits, bool monitoring)
{
    if (monitoring)
        return 0;
    if (limits.enable == 0) {
        // Only the current state is kept; the edit works on it directly.
        if (records_.size() > 1) {
            // Moving the current record out leaves a null entry, which the loop skips. The record
            // itself keeps its address, so attach need not be called again.
            auto current = std::move(records_[static_cast<std::size_t>(index_)]);
            for (auto& r : records_)
                if (r)
                    discarded_.push_back(std::move(r));
            records_.clear();
            records_.push_back(std::move(current));
            index_ = 0;
        }
        FreeDiscarded(limits);
        return 0;
    }
    // A nested Begin returns 0, and End does nothing when given 0, so the outermost pair alone
    // closes the step.
    if (stepOpen_)
        return 0;
    stepOpen_ = true;
    cancelled_ = false;

    // The redo tail, from the last record down.
    while (static_cast<std::int32_t>(records_.size()) > index_ + 1)
        Discard(records_.size() - 1);
    // Stored before the new record exists, so that Undo can bring back the state from before the
    // edit.
    if (saveState)
        saveState(Current());

    (void)ladder::CDelAllCircuitThread::WaitUntilAtMost(pending_, std::max(limits.rest, 0), waitLimit);

    // The new record shares every circuit with the one before it; the edit
    // copies the circuits it changes.
    auto record = std::make_unique<CLadderDocUndoRecord>();
    // Must come before index_ moves, since CurrentProgram() still has to mean the program being
    // copied.
    record->Program().ShareForUndo(CurrentProgram());
    records_.push_back(std::move(record));
    index_ = static_cast<std::int32_t>(records_.size() - 1);
    if (attach)
        attach(&CurrentProgram());
    FreeDiscarded(limits);
    return 1;
}

void CLadderUndoList::End(int opened, const UndoLimits& limits)
{
    if (opened == 0)
        return;
    // The current record is counted on top of the undo steps: keep 10 allows 11 records.
    const auto maxRecords = static_cast<std::size_t>(std::max(limits.keep, 0)) + 1;
    while (records_.size() > maxRecords && index_ > 0) {
        Discard(0);
        // Removing the front shifts the rest down by one, so index_ follows to stay on the same
        // record.
        --index_;
    }
    FreeDiscarded(limits);
    stepOpen_ = false;
    cancelled_ = false;
}

void CLadderUndoList::Cancel(const UndoLimits& limits)
{
    // stepOpen_ stays set after a cancel, so End must still be called with the value Begin
    // returned.
    if (limits.enable == 0 || !stepOpen_ || cancelled_ || index_ == 0)
        return;
    cancelled_ = true;
    Discard(static_cast<std::size_t>(index_));
    --index_;
    CurrentProgram().BindContext();
    if (attach)
        attach(&CurrentProgram());
}

bool CLadderUndoList::CanUndo(const UndoLimits& limits, bool monitoring, int runMode) const
{
    if (runMode == 1 || runMode == 2)
        return false;
    return index_ != 0 && !monitoring && limits.enable == 1;
}

bool CLadderUndoList::CanRedo(bool monitoring) const
{
    return index_ + 1 < static_cast<std::int32_t>(records_.size()) && !monitoring;
}

void CLadderUndoList::Restore(std::int32_t index)
{
    index_ = index;
    CurrentProgram().BindContext();
    if (attach)
        attach(&CurrentProgram());
    if (restoreState)
        restoreState(Current());
}

bool CLadderUndoList::Undo()
{
    if (index_ == 0)
        return false;
    // Saved before leaving the record, so that Redo can restore it.
    if (saveState)
        saveState(Current());
    Restore(index_ - 1);
    return true;
}

bool CLadderUndoList::Redo()
{
    if (index_ + 1 >= static_cast<std::int32_t>(records_.size()))
        return false;
    Restore(index_ + 1);
    return true;
}

void CLadderUndoList::ReattachCurrent()
{
    CurrentProgram().BindContext();
    if (attach)
        attach(&CurrentProgram());
}

void CLadderUndoList::FreeDiscarded(const UndoLimits& limits)
{
    if (discarded_.empty())
        return;
    // Records in the list and those being freed share one limit: total 20 with 11 records waits
    // until at most 9 are pending. The wait's result is ignored, so a time-out delays the edit but
    // does not stop it.
    const std::int32_t room = std::max<std::int32_t>(limits.total - Count(), 0);
    (void)ladder::CDelAllCircuitThread::WaitUntilAtMost(pending_, room, waitLimit);
    ladder::CDelAllCircuitThread::Start(std::move(discarded_), pending_);
    discarded_.clear();
}

bool CLadderUndoList::WaitForPendingFrees(std::chrono::milliseconds timeout) const
{
    return ladder::CDelAllCircuitThread::WaitUntilDone(pending_, timeout);
}

} // namespace korveld::editor
