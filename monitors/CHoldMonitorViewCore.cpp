/*
 * Drives the hold monitor window: editing the slots at a cursor, running a capture on the
 * controller, and scrolling. OnStartTrace sends the trigger and the held circuit numbers; each
 * reply comes back through target_ to OnPlcReply, which sends the next request, until two halves
 * per held circuit have been read into the display program. While tracing_ is set the slot
 * commands do nothing, as the replies are matched to slots by position alone. HoldMonitorRunning
 * is shared by all views and keeps them to one run at a time.
 */
#include "monitors/CHoldMonitorViewCore.h"

#include "monitors/HoldMonitorStrings.h"
#include "monitors/ReplyBytes.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"

#include <array>
#include <algorithm>

namespace korveld::monitors {

// One flag for the whole process, nonzero during a run; it is returned by reference so that the
// view that starts or ends the run can write it.
int& HoldMonitorRunning()
{
    static int running = 0;
    return running;
}

namespace {

// Bytes 1-5 of a result reply are not read; the held values follow them.
constexpr std::size_t kHeldValuesOffset = 6;

enum BlockStatus : std::uint8_t { kBlockError = 0, kBlockNotReady = 1 };

} // namespace

CHoldMonitorViewCore::CHoldMonitorViewCore(CDocHoldMonitor& doc, IHoldMonitorViewHost& host)
    : doc_(doc), host_(host), target_([this](const platform::Message& m) {
          if (m.msg != comm::kMsgRequestDone)
              return;
          // The command states are compared before and after the reply, so the host is told only
          // when one of them really changed and not on every polling answer.
          const auto inputs = [this] {
              return std::array<bool, 4>{CanSetTrigger(), CanDeleteCircuit(), CanStartTrace(), CanBreakTrace()};
          };
          const auto before = inputs();
          OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
          if (inputs() != before)
              host_.CommandStateChanged();
      })
{
}

// Requests post their results to target_, so they are cancelled and waited for before the members
// go. The shared flag is released only when this view set it; otherwise another view's run would
// look finished.
CHoldMonitorViewCore::~CHoldMonitorViewCore()
{
    if (request_)
        (void)request_->Cancel();
    (void)host_.WaitForRequests(*inFlight_);
    if (started_)
        HoldMonitorRunning() = 0;
}

void CHoldMonitorViewCore::InitialUpdate(int firstCellWidth, int rowHeight, int textHeight, int lineWidth)
{
    layout_.firstCellWidth = std::max(1, firstCellWidth);
    layout_.rowHeight = std::max(1, rowHeight);
    layout_.textHeight = std::max(0, textHeight);
    layout_.totalWidth = lineWidth + 8;
    layout_.totalHeight = kHoldMaxLines * layout_.rowHeight + 2 * layout_.textHeight;
}

void CHoldMonitorViewCore::RecalcLayout()
{
    HoldLayout& l = layout_;
    l.totalHeight = doc_.LineCount() * l.rowHeight + 2 * l.textHeight;
    const auto [w, h] = host_.ClientSize();
    l.pageWidth = w;
    l.pageHeight = h;
    // The horizontal step shrinks with the window: with a first cell of 60, a width of 130 steps
    // by 60, a width of 100 by 20 and a width of 50 by 1. The vertical step below follows the same
    // idea with the row height.
    if (w >= 2 * l.firstCellWidth)
        l.lineX = l.firstCellWidth;
    else if (w >= l.firstCellWidth)
        l.lineX = l.firstCellWidth / 3;
    else
        l.lineX = 1;
    const int third = l.rowHeight / 3;
    if (h >= 2 * l.rowHeight)
        l.lineY = l.rowHeight;
    else if (h >= 2 * third)
        l.lineY = third;
    else
        l.lineY = 1;
    // A third of a very small cell or row is 0, which would make a scroll step that never moves.
    l.lineX = std::max(1, l.lineX);
    l.lineY = std::max(1, l.lineY);
    host_.LayoutChanged();
}

void CHoldMonitorViewCore::OnUpdate()
{
    RecalcLayout();
    if (doc_.HasDisplay()) {
        // The slot count may have dropped below the cursor. The inner max keeps the upper bound at
        // 0 when there are no slots, since std::clamp needs its bounds in order.
        cursor_ = std::clamp(cursor_, 0, std::max(0, doc_.SlotCount() - 1));
        EnsureCursorVisible();
    }
}

void CHoldMonitorViewCore::SetNumberDisplay(int display)
{
    numberDisplay_ = display;
    host_.Invalidate();
}

void CHoldMonitorViewCore::ClearResults()
{
    resultsShown_ = false;
    if (ladder::CLadderProgram* p = doc_.Display())
        p->ClearMonitorState();
    host_.Invalidate();
}

// ---- slots

void CHoldMonitorViewCore::OnSetTrigger()
{
    if (tracing_)
        return;
    std::string label = doc_.TriggerLabel() == kNoTriggerLabel ? std::string() : doc_.TriggerLabel();
    int condition = doc_.TriggerCondition();
    // Asks until the text names a device or the user gives up. Only normal is tested and stored,
    // so label still holds the rejected text for the next round.
    while (host_.AskTrigger(label, condition)) {
        const std::string normal =
            plcdef::PlcConfigList().NormalizeDeviceText(label, plcdef::kSelectConnected);
        if (normal.empty()) {
            host_.SetStatus(str::kInputIllegalStatus);
            (void)platform::ShowMessage(str::kContactOnlyMessage);
            continue;
        }
        (void)doc_.SetTrigger(normal, condition != 0 ? 1 : 0);
        return;
    }
}

void CHoldMonitorViewCore::OnSetCircuitCommand()
{
    if (tracing_)
        return;
    ClearResults();
    (void)SetCircuitAtCursor();
}

// Puts a circuit chosen by the user into the cursor's slot. True only when the slot changed; a
// cancelled choice, the circuit already there or too many lines leave the display as it was, which
// OnInsert relies on.
bool CHoldMonitorViewCore::SetCircuitAtCursor()
{
    if (!doc_.HasDisplay())
        return false;
    const std::int32_t n = doc_.Controller().GetCircuitCount() - 1;
    if (n <= 0)
        return false;
    const std::int32_t current = doc_.SlotNumber(cursor_);
    std::uint32_t preset = 0;
    if (current != -1) {
        preset = static_cast<std::uint32_t>(current);
    } else if (doc_.GetHeldCount() > 0) {
        const std::int32_t before = doc_.Display()->FindCircuitNumber(cursor_);
        // Offers the circuit after the one found, but stays on the last real one: with n = 10, 4
        // offers 5 and 9 offers 9 again.
        if (before >= 0)
            preset = static_cast<std::uint32_t>(before + (before < n - 1 ? 1 : 0));
    }
    const auto chosen = host_.AskCircuit(static_cast<std::uint16_t>(std::min<std::int32_t>(n, 0xFFFF)), preset);
    if (!chosen || static_cast<std::int64_t>(*chosen) == current)
        return false;
    // The controller program's last circuit is its end, which is never held.
    const std::int32_t source = *chosen >= static_cast<std::uint32_t>(n) ? n - 1 : static_cast<std::int32_t>(*chosen);
    // The rows of a replaced circuit are taken off because it is about to go. With 10 lines,
    // replacing 3 rows by 5 gives 10 - 1 - 3 + 5 = 11, which still passes, as the limit is
    // inclusive.
    const std::int32_t lines = doc_.LineCount() - 1 - (current != -1 ? doc_.SlotRows(cursor_) : 0) +
                               doc_.Controller().GetCircuitRowCount(source);
    if (lines > kHoldMaxLines) {
        std::string text(res::LoadString(str::kTooManyLines));
        if (auto at = text.find("%1"); at != std::string::npos)
            text.replace(at, 2, std::to_string(kHoldMaxLines));
        (void)platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::None, str::kTooManyLines);
        return false;
    }
    doc_.SetCircuit(source, cursor_);
    const std::int32_t next = cursor_ + 1;
    // SetCircuit pushed the former content of the slot down to next. A replaced circuit, or an
    // empty slot made by OnInsert, is removed there. If next is the trailing empty slot, a circuit
    // was added: that slot goes once 8 are held, otherwise the cursor moves onto it for the next
    // choice.
    if (!doc_.IsTrailingEmptySlot(next)) {
        doc_.DeleteCircuit(next);
    } else if (doc_.GetHeldCount() >= static_cast<std::int32_t>(kHoldMaxCircuits)) {
        doc_.DeleteCircuit(next);
        EnsureCursorVisible();
    } else {
        cursor_ = next;
        EnsureCursorVisible();
    }
    return true;
}

void CHoldMonitorViewCore::OnInsert()
{
    if (tracing_ || !doc_.HasDisplay())
        return;
    bool inserted = false;
    // Room is made before asking, so that SetCircuitAtCursor fills the new slot instead of
    // replacing the circuit under the cursor.
    if (!doc_.IsTrailingEmptySlot(cursor_) && doc_.GetHeldCount() < static_cast<std::int32_t>(kHoldMaxCircuits)) {
        doc_.InsertEmptySlot(cursor_);
        inserted = true;
    }
    const bool set = SetCircuitAtCursor();
    if (!inserted)
        return;
    // With 8 circuits held, index 8 is the trailing empty slot, which a full monitor does not
    // keep. When nothing was chosen, the slot made above is taken out again.
    if (set && doc_.GetHeldCount() >= static_cast<std::int32_t>(kHoldMaxCircuits))
        doc_.DeleteCircuit(doc_.GetHeldCount());
    else if (!set)
        doc_.DeleteCircuit(cursor_);
}

bool CHoldMonitorViewCore::CanDeleteCircuit() const
{
    return !tracing_ && doc_.HasDisplay() && !doc_.IsTrailingEmptySlot(cursor_);
}

void CHoldMonitorViewCore::OnDeleteCircuit()
{
    if (!CanDeleteCircuit())
        return;
    ClearResults();
    const std::int32_t before = doc_.GetHeldCount();
    if (cursor_ < before) {
        doc_.DeleteCircuit(cursor_);
        // A full monitor had no trailing empty slot, so it gets one back: from 8 held, deleting
        // leaves slots 0-6 and the empty one goes in at 7. held_ has 7 entries by then, so
        // InsertEmptySlot does not add to it.
        if (before >= static_cast<std::int32_t>(kHoldMaxCircuits))
            doc_.InsertEmptySlot(before - 1);
    }
    cursor_ = std::clamp(cursor_, 0, std::max(0, doc_.SlotCount() - 1));
    host_.Invalidate();
}

// ---- capture run

bool CHoldMonitorViewCore::CanStartTrace() const
{
    // The address test shuts out kNoTrigger, which is 65535.
    return host_.CanRunOnline() && HoldMonitorRunning() == 0 && doc_.TriggerAddress() <= 65534 &&
           doc_.GetHeldCount() >= 1 && !tracing_;
}

void CHoldMonitorViewCore::OnStartTrace()
{
    if (!CanStartTrace())
        return;
    HoldMonitorRunning() = 1;
    started_ = true;
    // A break asked for in a run that then ended by reading all its halves
    // must not stop this one.
    breakRequested_ = false;
    ClearResults();
    request_.reset();
    comm::HoldTraceConfig config;
    config.trigger = doc_.TriggerAddress();
    // The slot order sent here is the order in which the blocks are later assigned to the display
    // circuits.
    for (std::int32_t s = 0; s < doc_.GetHeldCount(); ++s)
        config.words.push_back(static_cast<std::uint16_t>(doc_.SlotNumber(s)));
    config.flag = doc_.TriggerCondition();
    request_ = comm::CPlcRequest::Create(host_.Port(), target_.Id(), kTagHoldStart, inFlight_);
    request_->StartHoldTrace(config);
}

// Blocks are numbered from 1, while slots and halves count from 0. The request stays in request_
// so that it can be cancelled and its reply read.
void CHoldMonitorViewCore::RequestBlock(int block, int half)
{
    request_ = comm::CPlcRequest::Create(host_.Port(), target_.Id(), kTagHoldBlock, inFlight_);
    request_->ReadHoldTraceBlock(static_cast<std::uint8_t>(block), half != 0);
}

// Pass false when the start itself failed, since tracing_ was not yet set. Clearing started_
// matters as much as the shared flag: the destructor would otherwise release a run that another
// view began later.
void CHoldMonitorViewCore::EndRun(bool tracingOff)
{
    if (tracingOff)
        tracing_ = false;
    if (started_) {
        HoldMonitorRunning() = 0;
        ++runsEnded_;
    }
    started_ = false;
}

void CHoldMonitorViewCore::OnPlcReply(int result, std::int32_t tag)
{
    if (tag != kTagHoldStart && tag != kTagHoldBlock)
        return;
    // A data reply carries its status and five unread bytes before the held values.
    const std::shared_ptr<comm::CPlcRequest> done = std::move(request_);
    // r.data is a span, so done has to live until MonitorCircuit has read it, while request_ is
    // already free for RequestBlock to fill.
    ReplyBytes r = TakeReply(done.get(), result, 1);
    // The values are cut out with subspan(6) further down, which needs at least six bytes; a
    // shorter data reply is therefore taken again with that length asked for.
    if (tag == kTagHoldBlock && r.Good() && r.data[0] >= 2 && r.data.size() < kHeldValuesOffset)
        r = TakeReply(done.get(), result, kHeldValuesOffset);
    // "Not captured yet" is the status and its five bytes, nothing else; an
    // answer of another length is none the controller gives, and polling on
    // it would go on at the link's full speed with nothing ever shown.
    if (tag == kTagHoldBlock && r.Good() && r.data[0] == kBlockNotReady && r.data.size() != kHeldValuesOffset)
        r.result = comm::kResultBadReply;
    // While closing, a reply only releases the run: no further request, status text or message.
    if (closing_) {
        EndRun(true);
        return;
    }
    if (tag == kTagHoldStart) {
        if (r.Good()) {
            host_.RearmCommError();
            if (r.data[0] == 0) {
                host_.SetStatus(str::kTracingStatus);
                tracing_ = true;
                blockIndex_ = 0;
                RequestBlock(1, 0);
                return;
            }
            host_.SetStatus(str::kStartFailedStatus);
            (void)platform::ShowMessage(str::kStartFailedMessage);
        } else if (r.result == comm::kResultRefused) {
            host_.RearmCommError();
            host_.SetStatus(str::kCannotUseStatus);
            (void)platform::ShowMessage(str::kCannotUseMessage);
        } else {
            host_.ShowCommError();
        }
        EndRun(false);
        return;
    }
    if (!r.Good() || r.data[0] == kBlockError) {
        host_.ShowCommError();
        EndRun(true);
        return;
    }
    host_.RearmCommError();
    if (r.data[0] == kBlockNotReady) {
        // A break takes effect only while the controller is still waiting for the trigger; once
        // values arrive, the remaining halves are read to the end.
        if (breakRequested_) {
            breakRequested_ = false;
            EndRun(true);
            host_.SetStatus(str::kHoldStoppedStatus);
            return;
        }
        RequestBlock(1, 0);
        return;
    }
    if (blockIndex_ == 0)
        resultsShown_ = true;
    if (ladder::CLadderProgram* p = doc_.Display()) {
        std::size_t offset = 0;
        // blockIndex_ counts halves: 5 is the second half of slot 2, which was requested as block
        // 3, half 1.
        p->MonitorCircuit(blockIndex_ / 2, r.data.subspan(kHeldValuesOffset), offset, blockIndex_ % 2);
    }
    ++blockIndex_;
    // Three held circuits make six halves, so the run ends after index 5.
    if (blockIndex_ >= 2 * doc_.GetHeldCount()) {
        // The run is closed and blockIndex_ reset before the message is shown, so whatever is
        // handled while it is up finds the run finished.
        EndRun(true);
        host_.BringFrameToTop();
        host_.Invalidate();
        host_.SetStatus(str::kHoldFinishedStatus);
        blockIndex_ = 0;
        (void)platform::ShowMessage(str::kHoldFinishedMessage, platform::PromptButtons::Ok,
                                    platform::PromptIcon::Information);
        return;
    }
    RequestBlock(blockIndex_ / 2 + 1, blockIndex_ % 2);
}

void CHoldMonitorViewCore::CancelRequestsAndWait()
{
    // Set before the wait, so that a reply handled meanwhile cannot send a new request.
    closing_ = true;
    if (request_)
        (void)request_->Cancel();
    (void)host_.WaitForRequests(*inFlight_);
}

// ---- cursor and scrolling

void CHoldMonitorViewCore::EnsureCursorVisible()
{
    if (!doc_.HasDisplay())
        return;
    const HoldLayout& l = layout_;
    const int top = l.rowHeight * doc_.SlotFirstLine(cursor_) + l.textHeight;
    const auto [sx, sy] = host_.ScrollPosition();
    int y = sy;
    if (top < sy) {
        // The first slot scrolls to 0 rather than to its top, which keeps the margin above it in
        // view.
        y = cursor_ == 0 ? 0 : top;
    } else {
        int bottom = top + l.rowHeight * doc_.SlotRows(cursor_);
        if (cursor_ == doc_.SlotCount() - 1)
            bottom += l.textHeight;
        const int visible = host_.ClientSize().second;
        if (bottom > sy + visible) {
            // Scrolls just far enough to show the slot's bottom, but not past its top. With top
            // 200 and bottom 260, a window 100 high goes to 160; one only 40 high goes to 200, so
            // a slot taller than the window shows its beginning.
            y = std::min(bottom - visible, top);
            if (cursor_ == 0)
                y = 0;
        }
    }
    // Moving to a slot also returns the view to the left edge.
    host_.ScrollTo(0, y);
    host_.Invalidate();
}

void CHoldMonitorViewCore::KeyPressed()
{
    // During a run the status line keeps the tracing text.
    if (!tracing_)
        host_.SetStatusIdle();
}

void CHoldMonitorViewCore::CursorUp()
{
    if (cursor_ > 0)
        --cursor_;
    EnsureCursorVisible();
}

void CHoldMonitorViewCore::CursorDown()
{
    if (cursor_ < doc_.SlotCount() - 1)
        ++cursor_;
    EnsureCursorVisible();
}

void CHoldMonitorViewCore::CursorFirst()
{
    cursor_ = 0;
    EnsureCursorVisible();
}

void CHoldMonitorViewCore::CursorLast()
{
    cursor_ = std::max(0, doc_.SlotCount() - 1);
    EnsureCursorVisible();
}

void CHoldMonitorViewCore::ScrollLeftEdge()
{
    host_.ScrollTo(0, host_.ScrollPosition().second);
    host_.Invalidate();
}

void CHoldMonitorViewCore::ScrollRightEdge()
{
    host_.ScrollTo(std::max(0, layout_.totalWidth - host_.ClientSize().first), host_.ScrollPosition().second);
    host_.Invalidate();
}

void CHoldMonitorViewCore::ScrollStep(int direction)
{
    const int w = host_.ClientSize().first;
    if (layout_.totalWidth <= w)
        return;
    const auto [sx, sy] = host_.ScrollPosition();
    // The early return above guarantees an upper bound over 0. With a total width of 500, a window
    // of 300 and a step of 60, moving right from 180 stops at 200.
    host_.ScrollTo(std::clamp(sx + direction * layout_.lineX, 0, layout_.totalWidth - w), sy);
    host_.Invalidate();
}

std::int32_t CHoldMonitorViewCore::SlotAtY(int y) const
{
    const HoldLayout& l = layout_;
    const int line = (y - l.textHeight + host_.ScrollPosition().second) / std::max(1, l.rowHeight);
    if (line < 0)
        return 0;
    if (line >= doc_.LineCount())
        return std::max(0, doc_.SlotCount() - 1);
    return std::max(0, doc_.SlotOfLine(line));
}

void CHoldMonitorViewCore::Click(int y)
{
    if (!doc_.HasDisplay())
        return;
    cursor_ = SlotAtY(y);
    host_.Invalidate();
}

void CHoldMonitorViewCore::DoubleClick(int y)
{
    // The cursor moves first, because SetCircuitAtCursor works on the cursor's slot; during a run
    // the double click only moves it.
    Click(y);
    if (!tracing_)
        (void)SetCircuitAtCursor();
}

} // namespace korveld::monitors
