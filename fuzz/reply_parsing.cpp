// Replies as a controller (or anything on the line) may send them, through
// every transport's framing: the pure codecs, and the whole worker exchange
// on a scripted serial line, a TCP stream with and without the 12-byte
// prefix, and a card mailbox.
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "comm/FrameCodec.h"
#include "platform/LoopbackLink.h"
#include "platform/MemoryWindow.h"
#include "platform/Settings.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace korveld;
using namespace korveld::comm;

namespace {

// A card window whose card answers every request with the fuzz bytes.
class FuzzCard final : public platform::IMemoryWindow {
public:
    FuzzCard(std::vector<std::uint8_t> reply, std::uint8_t status) : reply_(std::move(reply)), status_(status) {}
    bool Read(std::size_t offset, std::uint8_t* out, std::size_t n) override
    {
        // Comparing n with the room left, after offset is known to be inside, avoids a sum offset
        // + n that could wrap round.
        if (offset > mem_.size() || n > mem_.size() - offset)
            return false;
        std::copy_n(mem_.begin() + static_cast<std::ptrdiff_t>(offset), n, out);
        return true;
    }
    bool Write(std::size_t offset, const std::uint8_t* data, std::size_t n) override
    {
        if (offset > mem_.size() || n > mem_.size() - offset)
            return false;
        std::copy_n(data, n, mem_.begin() + static_cast<std::ptrdiff_t>(offset));
        // A single 0x02 written to offset 0 makes the card answer within the same call: the reply
        // goes in from byte 3, cut to the window, and the status into byte 1. A single 0x03 there
        // clears the status again.
        if (offset == 0 && n == 1 && data[0] == 0x02) {
            // An empty reply's data() may be null; iterators copy nothing.
            const std::size_t k = std::min(reply_.size(), mem_.size() - 3);
            std::copy_n(reply_.begin(), k, mem_.begin() + 3);
            mem_[1] = status_;
        } else if (offset == 0 && n == 1 && data[0] == 0x03) {
            mem_[1] = 0;
        }
        return true;
    }

private:
    std::vector<std::uint8_t> mem_ = std::vector<std::uint8_t>(platform::kCardWindowSize, 0);
    std::vector<std::uint8_t> reply_;
    std::uint8_t status_;
};

// Copies the request's tag, lengths and command into a worker before Run(), then checks the
// outcome: a result from 0 to 4 and a reply no longer than kMaxReplyData.
void Exchange(const std::shared_ptr<CPlcPort>& port, const std::shared_ptr<CPlcRequest>& req)
{
    CCommThread worker;
    worker.SetPort(port);
    worker.SetRequest(req);
    worker.SetTag(req->GetTag());
    worker.SetSendLength(static_cast<std::uint16_t>(req->SendBytes().size()));
    worker.SetExpectedTotal(req->GetExpectedTotal());
    worker.SetExpectedDataLength(req->GetExpectedDataLength());
    worker.SetCommand(req->GetCommand());
    worker.Run();
    int r = worker.Result();
    if (r < 0 || r > 4 || req->GetReplyLength() > kMaxReplyData)
        std::abort();
    // An expected length of 0 sets no demand. Otherwise a finished exchange must have delivered
    // the expected or the alternate length.
    if (r == kResultDone && req->GetExpectedDataLength() != 0 &&
        req->GetReplyLength() != req->GetExpectedDataLength() && req->GetReplyLength() != req->GetAlternateDataLength())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first four bytes choose the transport, the count and the request; whatever follows is
    // the reply, which may be empty.
    if (size < 4)
        return 0;
    // The initializer of a static runs once per process, so these settings are made on the first
    // input that is long enough and stay for all later ones.
    static bool once = [] {
        platform::SettingsStore().WriteText("ComDevice1", "/nonexistent/fuzz-tty");
        State().retryWait = 0;
        return true;
    }();
    (void)once;
    const std::uint8_t mode = data[0] % 5;
    // The two bytes are read high byte first and reduced to 0 to 599: 0x03 0x00 is 768 and gives
    // 168.
    const std::uint16_t count = static_cast<std::uint16_t>((data[1] << 8 | data[2]) % 600);
    const std::uint8_t which = data[3];
    std::vector<std::uint8_t> reply(data + 4, data + size);

    // The pure codecs first.
    ReplyExpectation e{static_cast<std::uint8_t>(which), count, static_cast<std::uint16_t>(count & 0xFFFE),
                       (which & 1) != 0};
    (void)CheckReplyHeader(reply, e);
    // The same bytes are decoded with and without a prefix. A reply reported as done must have its
    // header and data wholly inside the buffer.
    for (std::size_t prefix : {std::size_t{0}, kTcpHeaderSize}) {
        ReplyDecode d = DecodeStreamReply(reply, prefix, e);
        if (d.status == ReplyStatus::Done && d.frameOffset + kFrameHeaderSize + d.dataLength > reply.size())
            std::abort();
    }

    std::shared_ptr<CPlcPort> port;
    if (mode == 0) {
        port = std::make_shared<CPlcPort>("COM1");
    } else if (mode <= 3) {
        port = std::make_shared<CPlcPort>("TCPIP");
        // Modes 1 to 3 become header modes 0 to 2.
        State().tcpHeaderMode = mode - 1;
    } else {
        port = std::make_shared<CPlcPort>("ISA1");
        port->SetCardWindow(std::make_unique<FuzzCard>(reply, (which & 0x80) != 0 ? 3 : 5));
    }
    port->SetTimeoutConstant(0);
    port->SetTimeoutMultiplier(0);
    if (mode != 4) {
        // The link's callback keeps its own copy of the reply and feeds it again after every write
        // longer than one byte, so a repeated frame gets the same answer.
        port->SetHandle(std::make_shared<platform::LoopbackLink>(
            [reply](platform::LoopbackLink& link, std::span<const std::uint8_t> written) {
                if (written.size() > 1) // the frame, not the ENQ before it
                    link.Feed(reply);
            }));
    }
    auto req = CPlcRequest::Create(port, 0, (which & 0x40) != 0 ? 117 : 1, nullptr);
    // Exchange() runs the worker itself, so the request must not start on its own.
    req->SetAutoStart(false);
    // The low two bits choose the request while bit 0x40 chooses 117 or 1 above: 0x42 gives
    // ReadLinkInfo with 117.
    switch (which % 4) {
    case 0: req->ReadMemory(0x1801, count, 0); break;
    case 1: req->ReadStatus(); break;
    case 2: req->ReadLinkInfo(); break;
    default: req->QueryPasswordState(); break;
    }
    Exchange(port, req);
    // The header mode is shared state that only the TCP modes set, so it goes back to 0 lest the
    // next input inherit it.
    State().tcpHeaderMode = 0;
    return 0;
}
