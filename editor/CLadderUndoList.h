#pragma once
// The undo list of a ladder document: one program per step, each sharing
// with its neighbours the circuits no edit between them changed, and an
// index through them. Undo and redo only move the index and
// make that record current. Records that fall out of the list are freed on
// low-priority threads; the three limits bound how many copies are alive.

#include "editor/CLadderDocUndoRecord.h"
#include "editor/UndoLimits.h"
#include "ladder/CDelAllCircuitThread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace korveld::editor {

class CLadderUndoList {
public:
    // The list starts with one record holding an empty program.
    CLadderUndoList();
    // The records of the list are deleted at once; records already handed to
    // freeing threads stay theirs.
    ~CLadderUndoList();
    CLadderUndoList(const CLadderUndoList&) = delete;
    CLadderUndoList& operator=(const CLadderUndoList&) = delete;

    // The document's side: make a program current, store its state (and the
    // active view's) into a record, and bring a record's state back.
    std::function<void(ladder::CLadderProgram*)> attach;
    std::function<void(CLadderDocUndoRecord&)> saveState;
    std::function<void(const CLadderDocUndoRecord&)> restoreState;

    [[nodiscard]] CLadderDocUndoRecord& Current() { return *records_[static_cast<std::size_t>(index_)]; }
    [[nodiscard]] ladder::CLadderProgram& CurrentProgram() { return Current().Program(); }
    [[nodiscard]] std::int32_t Index() const { return index_; }
    [[nodiscard]] std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
    [[nodiscard]] bool StepOpen() const { return stepOpen_; }
    [[nodiscard]] std::int32_t PendingFrees() const { return pending_->load(std::memory_order_acquire); }
    [[nodiscard]] std::size_t DiscardedCount() const { return discarded_.size(); }

    // 1 when a step was opened (the current program is then a fresh record), 0
    // in monitor mode, with undo off, or when a step is already open.
    int Begin(const UndoLimits& limits, bool monitoring);
    void End(int opened, const UndoLimits& limits);
    // Drops the step's copy after a refused edit. Once per step: a second
    // call (an inner edit refused as well) leaves the older records alone.
    void Cancel(const UndoLimits& limits);

    [[nodiscard]] bool CanUndo(const UndoLimits& limits, bool monitoring, int runMode) const;
    [[nodiscard]] bool CanRedo(bool monitoring) const;
    bool Undo();
    bool Redo();
    void ReattachCurrent();

    // Hands the discarded records to a freeing thread.
    void FreeDiscarded(const UndoLimits& limits);
    // Waits until no record is being freed; false at the time-out.
    bool WaitForPendingFrees(std::chrono::milliseconds timeout) const;

    // How long each wait for freeing threads may last: they bound memory, and
    // must never hang the editor when a thread is slow to be scheduled.
    std::chrono::milliseconds waitLimit{3000};

private:
    void Discard(std::size_t at);
    void Restore(std::int32_t index);

    std::vector<std::unique_ptr<CLadderDocUndoRecord>> records_;
    std::vector<std::unique_ptr<ladder::CLadderUndoRecord>> discarded_;
    ladder::CDelAllCircuitThread::Counter pending_ = std::make_shared<std::atomic<std::int32_t>>(0);
    std::int32_t index_ = 0;
    bool stepOpen_ = false;
    bool cancelled_ = false;
};

} // namespace korveld::editor
