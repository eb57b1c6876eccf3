/*
 * Switches the serial rate in a chain of two requests: Run connects and reads the speed byte,
 * OnPlcReply derives the new rate from bit 7 and sends the bit write, and Finish moves the port to
 * that rate and disconnects. Replies arrive as messages at target_. A non-null request_ marks a
 * step still waiting for its reply, and closing_ keeps the chain from starting another one.
 */
#include "app/link/ConfigurationBaudSwitch.h"

#include "app/link/FrameLink.h"
#include "app/link/RequestWait.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <array>

namespace korveld::app {

namespace {
constexpr std::uint32_t kIdsCannotUseNow = 64345;
constexpr std::uint32_t kIdsChangedTo19200 = 64346;
constexpr std::uint32_t kIdsChangedTo9600 = 64347;

class FrameStatus final : public comm::IFrameStatus {
public:
    explicit FrameStatus(IFrameView& v) : v_(v) {}
    void SetStatusText(int pane, std::uint32_t id) override { v_.SetStatusString(pane, std::string(res::LoadString(id))); }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return v_.FrameTarget(); }

private:
    IFrameView& v_;
};
} // namespace

ConfigurationBaudSwitch::ConfigurationBaudSwitch(IFrameView* frame)
    : frame_(frame), counter_(std::make_shared<std::atomic<int>>(0)),
      target_([this](const platform::Message& m) {
          if (m.msg == comm::kMsgRequestDone)
              OnPlcReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
      })
{
}

ConfigurationBaudSwitch::~ConfigurationBaudSwitch()
{
    // Only cancels; the bounded wait for the worker is done in Close.
    if (request_)
        (void)request_->Cancel();
}

void ConfigurationBaudSwitch::Run(int kind, std::shared_ptr<comm::CPlcPort> port)
{
    if (kind < 0 || kind > 2 || port == nullptr || closing_) {
        platform::ShowMessage(kIdsCannotUseNow);
        return;
    }
    port_ = std::move(port);
    // A failed open shows as the read's failure: one error box, not two.
    (void)port_->Connect(target_.Id());
    if (request_)
        return;
    request_ = comm::CPlcRequest::Create(port_, target_.Id(), kTagBaudRead, counter_);
    const std::array<std::uint16_t, 1> address{kBaudSpeedAddress};
    request_->ReadByteList(1, address, 0);
}

void ConfigurationBaudSwitch::OnPlcReply(int result, std::int32_t tag)
{
    // A reply message that comes after the chain has let its request go is dropped here.
    if (!request_ || !port_)
        return;
    if (tag == kTagBaudRead) {
        if (result != 0) {
            request_.reset();
            (void)port_->Disconnect();
            if (closing_)
                return;
            if (frame_ != nullptr) {
                FrameStatus s(*frame_);
                comm::ShowCommError(&s);
            } else {
                comm::ShowCommError(nullptr);
            }
            return;
        }
        comm::State().errorBoxShown = 0;
        // The new value is the inverse of bit 7: a byte of 0x05 gives 1 (to 19200), 0x85 gives 0
        // (to 9600). The same value is written to the bit below, which is what makes this a
        // toggle.
        newBaud_ = (request_->GetReplyData()[0] & 0x80) == 0 ? 1 : 0;
        if (closing_) {
            // Nothing changed yet: a closing dialog starts no further request.
            request_.reset();
            (void)port_->Disconnect();
            return;
        }
        // This assignment drops the finished read, so its reply byte has to be taken before it.
        request_ = comm::CPlcRequest::Create(port_, target_.Id(), kTagBaudSetBit, counter_);
        request_->SetBit(kBaudSpeedAddress, 7, newBaud_, 0);
        return;
    }
    if (tag == kTagBaudSetBit)
        Finish();
}

void ConfigurationBaudSwitch::Finish()
{
    // Whatever the reply: the controller may already talk at the new rate.
    request_.reset();
    port_->ClearCommError();
    // The status text and the message box appear only when the port took the new rate; the
    // disconnect follows either way.
    if (port_->SetBaudRate(newBaud_ == 1 ? 19200 : 9600)) {
        const std::uint32_t id = newBaud_ == 1 ? kIdsChangedTo19200 : kIdsChangedTo9600;
        if (frame_ != nullptr)
            frame_->SetStatusString(0, std::string(res::LoadString(id)));
        platform::ShowMessage(id, platform::PromptButtons::Ok, platform::PromptIcon::Information);
    }
    (void)port_->Disconnect();
}

void ConfigurationBaudSwitch::Close()
{
    // Set before the cancel, so that a read reply handled from here on ends the chain instead of
    // sending the bit write.
    closing_ = true;
    if (request_)
        (void)request_->Cancel();
    (void)WaitForRequests(*counter_, ShellEvent());
}

} // namespace korveld::app
