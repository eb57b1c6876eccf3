/*
 * Reads the controller's error status, picks an item from it and sends the kind of clear that item
 * needs. Each request kind has its own slot, filled by Send and emptied by OnReply, so one of each
 * can be out at a time. Every answered clear, refused or not, leads to a new status request, and
 * its reply refreshes the items and the selection. StopAndWait ends this cycle through closing_.
 */
#include "monitors/CPlcErrorInfoCore.h"

#include "monitors/MonitorStrings.h"
#include "monitors/ReplyBytes.h"
#include "platform/Prompt.h"

namespace korveld::monitors {

namespace {
constexpr std::size_t kErrorStatusSize = 20;
}

CPlcErrorInfoCore::CPlcErrorInfoCore(IMonitorHost& host)
    : host_(host), target_([this](const platform::Message& m) {
          if (m.msg == comm::kMsgRequestDone)
              OnReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
      })
{
}

CPlcErrorInfoCore::~CPlcErrorInfoCore() = default;

void CPlcErrorInfoCore::DecodeErrorStatus(std::span<const std::uint8_t> reply)
{
    // Bytes past the first 20 are ignored and a shorter reply is passed on as it is. The namespace
    // is spelled out because the member of the same name hides the free function.
    status_ = monitors::DecodeErrorStatus(reply.first(std::min(reply.size(), kErrorStatusSize)));
    // Each new status replaces the selection made through Select.
    selected_ = SelectErrorItem(status_);
}

// Returns the slot by reference so that callers can fill or empty it. Any unlisted tag gets
// program_r_, which is why OnReply filters tags first.
std::shared_ptr<comm::CPlcRequest>& CPlcErrorInfoCore::Slot(std::int32_t tag)
{
    switch (tag) {
    case kTagErrorStatus: return status_r_;
    case kTagErrorClear: return clear_r_;
    case kTagErrorChangeIo: return changeIo_r_;
    default: return program_r_;
    }
}

void CPlcErrorInfoCore::Send(std::int32_t tag, const std::function<void(comm::CPlcRequest&)>& build)
{
    auto& slot = Slot(tag);
    // A second request with the same tag is dropped, not queued, while the first is out.
    if (slot || closing_)
        return;
    slot = comm::CPlcRequest::Create(host_.Port(), target_.Id(), tag, counter_);
    build(*slot);
}

void CPlcErrorInfoCore::RequestErrorStatus()
{
    Send(kTagErrorStatus, [](comm::CPlcRequest& r) { r.ReadStatus(); });
}

void CPlcErrorInfoCore::ClearSelected()
{
    if (selected_ < 0 || selected_ >= kErrorItems)
        return;
    const ErrorItem& it = ErrorItems()[static_cast<std::size_t>(selected_)];
    switch (it.clear) {
    case ClearKind::ChangeIo: Send(kTagErrorChangeIo, [](comm::CPlcRequest& r) { r.ChangeIo(0); }); break;
    case ClearKind::ClearProgram:
        // Only a Yes answer sends the clear. Send tests closing_ after the prompt, so an answer
        // given once closing has begun sends nothing.
        if (platform::ShowMessage(str::kClearBackupQuestion, platform::PromptButtons::YesNo,
                                  platform::PromptIcon::Question, platform::kIdNo) == platform::kIdYes)
            Send(kTagErrorClearProgram, [](comm::CPlcRequest& r) { r.ClearArea(2); });
        break;
    case ClearKind::ErrorNumber:
        Send(kTagErrorClear, [n = it.number](comm::CPlcRequest& r) { r.ClearError(static_cast<std::uint8_t>(n)); });
        break;
    }
}

void CPlcErrorInfoCore::OnReply(int result, std::int32_t tag)
{
    if (tag != kTagErrorStatus && tag != kTagErrorClear && tag != kTagErrorChangeIo && tag != kTagErrorClearProgram)
        return;
    // Frees the slot for the next request, while done keeps the reply bytes alive until the
    // function returns.
    auto done = std::move(Slot(tag));
    if (closing_)
        return;
    const ReplyBytes r = TakeReply(done.get(), result, tag == kTagErrorStatus ? kErrorStatusSize : 1);
    if (!r.Good()) {
        // A status that cannot be read leaves the items as they were.
        host_.ShowCommError();
        return;
    }
    host_.RearmCommError();
    if (tag == kTagErrorStatus) {
        DecodeErrorStatus(r.data);
        if (showItems)
            showItems();
        ++statusesShown_;
        return;
    }
    // A refused clear, the program clear of a backup data error included.
    const bool refused = tag == kTagErrorClearProgram ? r.data[0] != 0 : r.data[0] == 1;
    if (refused) {
        host_.SetStatus(0, str::kErrorClearFailed);
        platform::ShowMessage(str::kErrorClearFailed);
    }
    RequestErrorStatus();
}

void CPlcErrorInfoCore::StopAndWait()
{
    // Set first so that late replies send nothing; all four slots are then cancelled before the
    // single wait.
    closing_ = true;
    for (auto* r : {&status_r_, &clear_r_, &changeIo_r_, &program_r_})
        if (*r)
            (void)(*r)->Cancel();
    (void)host_.WaitForRequests(*counter_);
}

} // namespace korveld::monitors
