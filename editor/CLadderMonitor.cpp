#include "editor/CLadderMonitor.h"

#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"
#include "tables/RegisterImage.h"

#include <algorithm>

namespace korveld::editor {

StatusImage& StatusImage1()
{
    static StatusImage image{};
    return image;
}

StatusImage& StatusImage2()
{
    static StatusImage image{};
    return image;
}

namespace {

void RearmCommError() { comm::State().errorBoxShown = 0; }

} // namespace

CLadderMonitor::CLadderMonitor(CDocLadder& doc, ILadderMonitorHost& host)
    : doc_(doc), host_(host), inFlight_(std::make_shared<std::atomic<int>>(0))
{
}

CLadderMonitor::~CLadderMonitor()
{
    // A worker still running holds its request; it must not post to a view
    // that is gone (the target is unregistered with the view anyway).
    for (auto* r : {&bits_, &words_, &values_, &force_})
        if (*r)
            (void)(*r)->Cancel();
}

std::shared_ptr<comm::CPlcRequest> CLadderMonitor::NewRequest(std::int32_t tag)
{
    return comm::CPlcRequest::Create(host_.GetPlcPort(), host_.ReplyTarget(), tag, inFlight_);
}

void CLadderMonitor::MakeRequests()
{
    if (!bits_)
        bits_ = NewRequest(kTagMonitorBits);
    if (!words_)
        words_ = NewRequest(kTagMonitorWords);
    if (!values_)
        values_ = NewRequest(kTagMonitorValues);
}

std::pair<int, int> CLadderMonitor::LineRange() const
{
    const auto [firstVisible, fit] = host_.VisibleLines();
    const int first = std::max(0, firstVisible);
    const int last = std::min(first + std::max(0, fit), doc_.GetLineCount() - 1);
    return {first, last};
}

void CLadderMonitor::OnStartMonitor(std::uint64_t start)
{
    if (start == 0) {
        doc_.ClearMonitorState();
        host_.Invalidate();
        return;
    }
    if (busy_ != 0 || closing_ != 0)
        return;
    DropPrepared(); // a new start collects afresh
    StartCycle();
}

void CLadderMonitor::RefreshCursorItem()
{
    itemAddresses_.clear();
    const auto [column, line] = host_.Cursor();
    std::int32_t bit = -1;
    itemKind_ = doc_.GetMonitorAddressAt(column, line, itemAddresses_, bit);
    itemBit_ = static_cast<std::uint16_t>(bit < 0 ? 0 : bit);
}

CLadderMonitor::ListKey CLadderMonitor::KeyFor(std::int32_t first, std::int32_t last) const
{
    const auto& configs = plcdef::PlcConfigList();
    const void* config =
        configs.HasConfig(plcdef::kSelectConnected) ? &configs.GetConfig(plcdef::kSelectConnected) : nullptr;
    return ListKey{first, last, doc_.GetLineCount(), doc_.ProgramStamp(), config, true};
}

void CLadderMonitor::Prepare(Pass& p, Collect collect)
{
    const auto [first, last] = LineRange();
    const ListKey key = KeyFor(first, last);
    // The lines and the program as they were: the list in use serves again.
    if (key == p.key || key == p.nextKey)
        return;
    p.next.clear();
    (doc_.*collect)(p.next, first, last);
    p.nextKey = key;
}

void CLadderMonitor::TakeOrCollect(Pass& p, std::int32_t first, std::int32_t last, Collect collect)
{
    // Collected one read ago for the same lines and program (an edit in
    // between shows from the next cycle on, as one made while a read is on
    // its way does).
    const ListKey key = KeyFor(first, last);
    if (key == p.key)
        return;
    if (key == p.nextKey) {
        p.list.swap(p.next);
    } else {
        p.list.clear();
        (doc_.*collect)(p.list, first, last);
    }
    p.key = key;
    p.nextKey = {};
}

void CLadderMonitor::DropPrepared()
{
    for (Pass* p : {&bitPass_, &wordPass_, &valuePass_}) {
        p->key = {};
        p->nextKey = {};
        p->appliedKey = {};
    }
    seenStamp_.reset();
    comparedChanged_ = true;
    drawnSinceCompare_ = true;
}

bool CLadderMonitor::NeedsApply(Pass& p, std::span<const std::uint8_t> image, bool forced)
{
    p.scratch.resize(p.list.size());
    for (std::size_t i = 0; i < p.list.size(); ++i)
        p.scratch[i] = p.list[i] < image.size() ? image[p.list[i]] : 0;
    // Someone else changed the lines since this monitor's last apply: each
    // pass applies its bytes again at its next reply.
    if (seenStamp_ != doc_.MonitorStamp()) {
        for (Pass* q : {&bitPass_, &wordPass_, &valuePass_})
            q->appliedKey = {};
        passesForced_ = true;
    }
    if (!forced && p.appliedKey.valid && p.appliedKey == p.key && p.scratch == p.applied)
        return false;
    p.applied.swap(p.scratch);
    p.appliedKey = p.key;
    cycleApplied_ = true;
    return true;
}

void CLadderMonitor::StartCycle()
{
    MakeRequests();
    RefreshCursorItem();
    passesForced_ = false;
    std::tie(bitFirst_, bitLast_) = LineRange();
    TakeOrCollect(bitPass_, bitFirst_, bitLast_, &CDocLadder::CollectMonitorBitAddresses);
    const std::size_t total = bitList_.size();
    blockCount_ = static_cast<std::uint16_t>(total <= kMonitorBlock ? 1 : total / kMonitorBlock + 1);
    blockIndex_ = 0;
    RequestBits();
}

void CLadderMonitor::RequestBits()
{
    busy_ = 1;
    const std::size_t from = static_cast<std::size_t>(blockIndex_) * kMonitorBlock;
    blockSize_ = static_cast<std::uint16_t>(from >= bitList_.size() ? 0
                                                                    : std::min(kMonitorBlock, bitList_.size() - from));
    bits_->SetPort(host_.GetPlcPort());
    bits_->ReadByteListFromArray(blockSize_, bitList_, std::min(from, bitList_.size()), 0);
}

void CLadderMonitor::RequestWords()
{
    if (busy_ != 0)
        return;
    busy_ = 1;
    std::tie(status1First_, status1Last_) = LineRange();
    TakeOrCollect(wordPass_, status1First_, status1Last_, &CDocLadder::CollectMonitorWordAddresses);
    words_->SetPort(host_.GetPlcPort());
    words_->ReadByteListFromArray(status1_.size(), status1_, 0, 1);
}

void CLadderMonitor::RequestValues()
{
    if (busy_ != 0)
        return;
    busy_ = 1;
    std::tie(status2First_, status2Last_) = LineRange();
    TakeOrCollect(valuePass_, status2First_, status2Last_, &CDocLadder::CollectMonitorValueAddresses);
    values_->SetPort(host_.GetPlcPort());
    values_->ReadByteListFromArray(status2_.size(), status2_, 0, 1);
}

bool CLadderMonitor::ReplyComplete(const comm::CPlcRequest& r, std::size_t expected)
{
    return expected == 0 || r.GetReplyLength() >= expected;
}

void CLadderMonitor::OnPlcReply(int result, std::int32_t tag)
{
    if (tag == kTagMonitorBits || tag == kTagMonitorWords || tag == kTagMonitorValues)
        ++readReplies_;
    switch (tag) {
    case kTagMonitorBits: OnMonitorBitsReply(result); break;
    case kTagMonitorWords: OnMonitorWordsReply(result); break;
    case kTagMonitorValues: OnMonitorValuesReply(result); break;
    case kTagForce: OnForceReply(result, false); break;
    case kTagChangeData: OnForceReply(result, true); break;
    default: break;
    }
}

void CLadderMonitor::OnMonitorBitsReply(int result)
{
    // A reply shorter than the block it answers is a bad reply: nothing of
    // it is stored.
    const bool complete = result == 0 && ReplyComplete(*bits_, blockSize_);
    bool good = complete;
    if (complete) {
        const bool unidentified = host_.IsPlcUnidentified();
        auto& image = tables::GlobalRegisterImage();
        const std::size_t from = static_cast<std::size_t>(blockIndex_) * kMonitorBlock;
        const std::uint8_t* data = bits_->GetReplyData();
        for (std::size_t i = 0; i < blockSize_ && from + i < bitList_.size(); ++i) {
            const std::uint16_t a = bitList_[from + i];
            if (a < image.size())
                image[a] = data[i];
        }
        blockIndex_ = static_cast<std::uint16_t>(blockIndex_ + 1 < blockCount_ ? blockIndex_ + 1 : 0);
        good = !unidentified;
    }
    if (!FinishMonitorReply(good))
        return;
    // The next read goes out before the states are worked out from this one:
    // the controller answers while the lines are brought up to date. The
    // bytes are in the image already, and the next read has its own buffer
    // (or, for the next block, is sent from the list, not from the reply).
    if (blockIndex_ != 0)
        RequestBits();
    else
        RequestWords();
    // Applied by what differs: the same bytes onto the same lines, left as
    // this monitor left them, give the same states.
    if (NeedsApply(bitPass_, tables::GlobalRegisterImage(), false)) {
        doc_.ApplyMonitorBits(tables::GlobalRegisterImage(), bitFirst_, bitLast_);
        passesForced_ = true;
    }
    NoteStamp();
    if (blockIndex_ == 0)
        Prepare(valuePass_, &CDocLadder::CollectMonitorValueAddresses);
}

void CLadderMonitor::OnMonitorWordsReply(int result)
{
    const bool complete = result == 0 && ReplyComplete(*words_, status1_.size());
    bool good = complete;
    const int first = status1First_, last = status1Last_;
    if (complete) {
        const bool unidentified = host_.IsPlcUnidentified();
        auto& image = StatusImage1();
        const std::uint8_t* data = words_->GetReplyData();
        for (std::size_t i = 0; i < status1_.size(); ++i)
            image[status1_[i]] = data[i];
        good = !unidentified;
    }
    if (!FinishMonitorReply(good))
        return;
    RequestValues();
    if (NeedsApply(wordPass_, StatusImage1(), passesForced_))
        doc_.ApplyMonitorWords(StatusImage1(), first, last);
    NoteStamp();
    Prepare(bitPass_, &CDocLadder::CollectMonitorBitAddresses);
}

void CLadderMonitor::OnMonitorValuesReply(int result)
{
    const bool complete = result == 0 && ReplyComplete(*values_, status2_.size());
    bool good = complete;
    const int first = status2First_, last = status2Last_;
    if (complete) {
        const bool unidentified = host_.IsPlcUnidentified();
        auto& image = StatusImage2();
        const std::uint8_t* data = values_->GetReplyData();
        for (std::size_t i = 0; i < status2_.size(); ++i)
            image[status2_[i]] = data[i];
        good = !unidentified;
    }
    if (!FinishMonitorReply(good))
        return;
    ++cycles_;
    // The next read goes first: the states are applied and the paint
    // happens while it is on its way, and the paint draws this cycle's
    // states whole (a paint between the passes would draw the bits of one
    // cycle with the status texts still being reset).
    const bool forced = passesForced_;
    StartCycle();
    if (NeedsApply(valuePass_, StatusImage2(), forced))
        doc_.ApplyMonitorValues(StatusImage2(), first, last);
    NoteStamp();
    const bool changed = ShownStateChanged();
    cycleApplied_ = false;
    if (changed) {
        ++cyclesShown_;
        host_.RepaintMonitorState();
    }
    Prepare(wordPass_, &CDocLadder::CollectMonitorWordAddresses);
}

bool CLadderMonitor::ShownStateChanged()
{
    // A repaint per reply would pace the cycle by the paints: the bit block
    // and both status passes are shown together, and an unchanged screen not
    // at all. Compared with what the view last drew, not with the state
    // before this cycle, so that neither another view's cycle on the same
    // lines nor a paint of the cleared states in between hides a change; a
    // repaint the view puts off is asked for again by the next cycle.
    // Nothing applied since the last comparison and nothing drawn: the
    // answer is the last one.
    const std::pair<int, int> range = LineRange();
    if (!cycleApplied_ && !drawnSinceCompare_ && range == comparedRange_)
        return comparedChanged_;
    current_.clear();
    doc_.AppendMonitorState(current_, range.first, range.second);
    comparedRange_ = range;
    drawnSinceCompare_ = false;
    comparedChanged_ = current_ != shown_;
    return comparedChanged_;
}

void CLadderMonitor::NoteStamp()
{
    seenStamp_ = doc_.MonitorStamp();
}

void CLadderMonitor::NoteDrawn()
{
    drawnSinceCompare_ = true;
    shown_.clear();
    if (!doc_.IsMonitoring())
        return;
    const auto [first, last] = LineRange();
    doc_.AppendMonitorState(shown_, first, last);
}

bool CLadderMonitor::FinishMonitorReply(bool good)
{
    busy_ = 0;
    const auto port = host_.GetPlcPort();
    if (port == nullptr || !port->IsConnected()) {
        doc_.SetMonitorMode(0);
        RearmCommError();
    } else if (good) {
        RearmCommError();
    } else {
        if (closing_ == 0)
            host_.ShowCommError();
        if (doc_.IsMonitoring())
            doc_.SetMonitorMode(0);
    }
    // A closing window sends nothing more, whatever the document does.
    if (doc_.IsMonitoring() && closing_ == 0)
        return true;
    bitList_.clear();
    DropPrepared();
    status1_.clear();
    status2_.clear();
    itemAddresses_.clear();
    doc_.ClearMonitorState();
    host_.Invalidate();
    return false;
}

bool CLadderMonitor::CanForce() const
{
    return doc_.IsMonitoring() && itemKind_ == kItemBit && !itemAddresses_.empty();
}

bool CLadderMonitor::CanChangeData() const
{
    const auto [column, line] = host_.Cursor();
    return column > doc_.GetCellCount(line) && doc_.IsMonitoring() && !itemAddresses_.empty();
}

void CLadderMonitor::Force(int value)
{
    host_.EnsureCursorVisible();
    if (force_ != nullptr || itemAddresses_.empty())
        return;
    if (host_.CheckForceSetReset() &&
        platform::ShowMessage(value != 0 ? str::kForceSetQuestion : str::kForceResetQuestion,
                              platform::PromptButtons::YesNo, platform::PromptIcon::Question,
                              platform::kIdNo) != platform::kIdYes)
        return;
    const std::uint16_t a = itemAddresses_.front();
    const std::uint16_t b = itemBit_;
    force_ = NewRequest(kTagForce);
    // The relay words of the timers and counters are set by bit number:
    // bits 8-15 of a word lie in its even (high) byte.
    const auto number = [a, b](std::uint16_t base, std::uint16_t offset) {
        return static_cast<std::uint16_t>(offset + (a - base) / 2 * 16 + (a % 2 == 0 ? 8 : 0) + b);
    };
    if (a >= 0x3180 && a <= 0x31BF)
        force_->SetBitByNumber(number(0x3180, 0), static_cast<std::uint8_t>(value));
    else if (a >= 0x3400 && a <= 0x343F)
        force_->SetBitByNumber(number(0x3400, 512), static_cast<std::uint8_t>(value));
    else
        force_->SetBit(a, b, value, 0);
}

void CLadderMonitor::ShowForceDialog()
{
    if (EditorGlobals().runMode == 2)
        return;
    const std::optional<int> choice = host_.AskForceSetReset();
    if (!choice)
        return;
    Force(*choice == 0 ? 1 : 0);
}

void CLadderMonitor::OnEditChangeData()
{
    host_.EnsureCursorVisible();
    if (EditorGlobals().runMode == 2 || force_ != nullptr || itemAddresses_.empty())
        return;
    ChangeDataValues v;
    v.count = static_cast<int>(itemAddresses_.size());
    v.radix = host_.Radix();
    v.pairMode = itemKind_ == kItemSetCurrent;
    const auto& image = tables::GlobalRegisterImage();
    const auto wordAt = [&image](std::uint16_t a) {
        const std::uint8_t hi = a < image.size() ? image[a] : 0;
        const std::uint8_t lo = a + 1u < image.size() ? image[a + 1u] : 0;
        return static_cast<std::uint16_t>(hi << 8 | lo);
    };
    if (v.pairMode && itemAddresses_.size() >= 4) {
        itemValue1_ = wordAt(itemAddresses_[0]);
        itemValue2_ = wordAt(itemAddresses_[2]);
        v.value1 = itemValue1_;
        v.value2 = itemValue2_;
    }
    if (!host_.AskChangeData(v))
        return;
    std::vector<std::uint8_t> data;
    if (v.pairMode) {
        if (v.count == 0)
            return;
        if (v.change1)
            itemValue1_ = v.value1;
        if (v.change2)
            itemValue2_ = v.value2;
        data = {static_cast<std::uint8_t>(itemValue1_ >> 8), static_cast<std::uint8_t>(itemValue1_),
                static_cast<std::uint8_t>(itemValue2_ >> 8), static_cast<std::uint8_t>(itemValue2_)};
    } else if (itemAddresses_.size() == 1) {
        itemByte_ = v.byte;
        data = {itemByte_, 0};
    } else {
        itemValue1_ = v.value1;
        data = {static_cast<std::uint8_t>(itemValue1_ >> 8), static_cast<std::uint8_t>(itemValue1_)};
    }
    // Every address takes the data byte of its own position.
    data.resize(std::max(data.size(), itemAddresses_.size()), 0);
    force_ = NewRequest(kTagChangeData);
    force_->WriteByteListFromArray(itemAddresses_, data, 0);
}

void CLadderMonitor::OnForceReply(int result, bool changeData)
{
    if (result == 0) {
        const bool refused = force_ != nullptr && force_->GetReplyLength() >= 1 && force_->GetReplyData()[0] != 0;
        if (refused) {
            host_.SetStatusText(changeData ? str::kChangeFailedStatus : str::kForceFailedStatus);
            if (closing_ == 0)
                platform::ShowMessage(changeData ? str::kChangeFailed : str::kForceFailed);
        } else {
            host_.SetStatusText(changeData ? str::kChangedStatus : str::kForceSucceededStatus);
        }
        RearmCommError();
    } else if (closing_ == 0) {
        host_.ShowCommError();
    }
    force_.reset();
    ++forceReplies_;
    if (!doc_.IsOnline() && EditorGlobals().offlineMonitor == 0 && doc_.IsMonitoring())
        doc_.SetMonitorMode(0);
}

void CLadderMonitor::CancelRequestsAndWait()
{
    closing_ = 1;
    for (auto* r : {&bits_, &words_, &values_, &force_})
        if (*r)
            (void)(*r)->Cancel();
    host_.WaitForRequests(*inFlight_);
}

} // namespace korveld::editor
