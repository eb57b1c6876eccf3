/*
 * Runs a trace as a chain of requests: StartTrace sends the configuration block, an accepted reply
 * leads to the first channel read, and each read reply repeats the channel, moves to the next or
 * ends the run. Reload enters the same chain at the read. Replies come as messages to target_ and
 * pass through OnReply to the decoder for their tag. A flag shared by the whole process, taken by
 * Own and given back by Release, makes CanStart false in every trace core meanwhile, so each path
 * that ends the chain has to reach Release.
 */
#include "monitors/COnOffTraceCore.h"

#include "comm/FrameCodec.h"
#include "monitors/ReplyBytes.h"
#include "monitors/TraceStrings.h"
#include "platform/Prompt.h"

#include <algorithm>

namespace korveld::monitors {

int& OnOffTraceRunning()
{
    static int running = 0;
    return running;
}

// The offset depends on the sampling group (1, 2-3 or 4-6) and the point 1-3. Sampling 3 with
// point 2 and m = 80 gives 80 - 38 = 42.
int TraceTriggerIndex(std::uint8_t sampling, std::uint8_t point, int m)
{
    static constexpr int kOffsets[3][3] = {{2, 19, 10}, {2, 38, 20}, {4, 76, 40}};
    int row = -1;
    if (sampling == 1)
        row = 0;
    else if (sampling == 2 || sampling == 3)
        row = 1;
    else if (sampling >= 4 && sampling <= 6)
        row = 2;
    if (row < 0 || point < 1 || point > 3)
        return -1;
    return m - kOffsets[row][point - 1];
}

COnOffTraceCore::COnOffTraceCore(IMonitorHost& host)
    : host_(host), target_([this](const platform::Message& m) {
          if (m.msg != comm::kMsgRequestDone)
              return;
          // The answers depend on the shared flag and a callback as well as on members, so all
          // four are compared around the reply. The host hears of a change only, not of every
          // block in a run.
          const auto inputs = [this] {
              return std::array<bool, 4>{CanConfigure(), CanStart(), CanReload(), CanStop()};
          };
          const auto before = inputs();
          OnReply(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
          if (inputs() != before)
              host_.CommandStateChanged();
      })
{
}

COnOffTraceCore::~COnOffTraceCore()
{
    // A core destroyed in mid-run would otherwise leave the flag at 1 and keep CanStart false
    // everywhere.
    if (owner_)
        OnOffTraceRunning() = 0;
}

void COnOffTraceCore::Redraw()
{
    if (redraw)
        redraw();
}

void COnOffTraceCore::Own()
{
    owner_ = true;
    OnOffTraceRunning() = 1;
}

void COnOffTraceCore::Release()
{
    // The test counts a run once and keeps a core that owns nothing from clearing the flag of
    // another.
    if (owner_) {
        OnOffTraceRunning() = 0;
        ++runsEnded_;
    }
    owner_ = false;
}

void COnOffTraceCore::ApplyConfiguration(const TraceDialogSettings& s, const TraceConfigBlock& block)
{
    settings_ = s;
    block_ = block;
    configured_ = true;
    started_ = false;
    complete_ = false;
    data_ = {};
    pixelsPerSample_ = s.sampling == 0 ? 4 : (s.sampling == 1 || s.sampling == 2) ? 2 : 1;
    // This is the size for no samples: (0 * pixels + 9) * 2 = 18, the same sum DecodeBlockReply
    // uses.
    if (setScrollSize)
        setScrollSize(18, 31);
    Redraw();
}

bool COnOffTraceCore::CanStart() const
{
    return (!canCommunicate || canCommunicate()) && OnOffTraceRunning() == 0 && configured_ && !AnyRequest();
}

int COnOffTraceCore::LeadingCount(int none) const
{
    for (int i = 0; i < kTraceChannels; ++i)
        if (block_.tail[static_cast<std::size_t>(i)] != kTraceKindNone)
            return data_[static_cast<std::size_t>(i)].count;
    return none;
}

int COnOffTraceCore::TriggerPosition() const
{
    if (!started_ || !complete_)
        return -1;
    // 32 stands in when no channel has a device; a device with count 0 is taken as a full 80.
    // Sampling 1 and point 1 then give 80 - 2 - 1 = 77.
    int m = LeadingCount(32);
    if (m == 0)
        m = kTraceMaxSamples;
    return TraceTriggerIndex(block_.tail[8], block_.tail[11], m) - 1;
}

// Tests neither the configuration nor the shared flag, so the caller has to ask CanStart first.
void COnOffTraceCore::StartTrace()
{
    Redraw();
    if (startRequest_ || closing_)
        return;
    // A stop left from an earlier run must not end this one at its first reply.
    stopRequested_ = false;
    Own();
    startRequest_ = comm::CPlcRequest::Create(host_.Port(), target_.Id(), kTagTraceStart, counter_);
    startRequest_->StartOnOffTrace(block_);
}

void COnOffTraceCore::Reload()
{
    stopRequested_ = false;
    Read();
}

void COnOffTraceCore::Read()
{
    Redraw();
    if (readRequest_ || closing_)
        return;
    Own();
    readRequest_ = comm::CPlcRequest::Create(host_.Port(), target_.Id(), kTagTraceBlock, counter_);
    readRequest_->ReadOnOffTraceBlock(channel_);
}

void COnOffTraceCore::OnReply(int result, std::int32_t tag)
{
    if (tag == kTagTraceStart && startRequest_)
        DecodeStartReply(result);
    else if (tag == kTagTraceBlock && readRequest_)
        DecodeBlockReply(result);
}

void COnOffTraceCore::DecodeStartReply(int result)
{
    const ReplyBytes r = TakeReply(startRequest_.get(), result, 1);
    // Worked out before the reset, since the reply bytes belong to the request.
    const bool accepted = r.Good() && r.data[0] == 0;
    startRequest_.reset();
    if (r.Good() || r.result == comm::kResultRefused)
        host_.RearmCommError();
    if (closing_) {
        Release();
        return;
    }
    if (accepted) {
        started_ = true;
        Redraw();
        // The reads belong to the same run, so the flag is kept rather than released here.
        Read();
        return;
    }
    if (r.Good()) {
        host_.SetStatus(0, str::kTraceConfigFailed);
        platform::ShowMessage(str::kTraceConfigFailed);
    } else if (r.result == comm::kResultRefused) {
        host_.SetStatus(0, str::kTraceCannotUse);
        platform::ShowMessage(str::kTraceCannotUse);
    } else {
        host_.ShowCommError();
    }
    Release();
}

// The 172 bytes are a 12-byte head and 80 words, high byte first: 01 2C is 300. The exact size
// test keeps every index in range, as the last sample lies in bytes 170 and 171.
bool COnOffTraceCore::DecodeBlock(std::span<const std::uint8_t> reply, TraceChannelData& out)
{
    if (reply.size() != kTraceBlockSize)
        return false;
    auto word = [&reply](std::size_t at) { return static_cast<std::uint16_t>(reply[at] << 8 | reply[at + 1]); };
    out = {};
    out.status = reply[0];
    out.word2 = word(2);
    out.word4 = word(4);
    // The block has room for 80 samples; a larger count is held to them.
    out.count = static_cast<int>(std::min<std::size_t>(word(10), kTraceMaxSamples));
    for (int k = 0; k < out.count; ++k)
        out.samples[static_cast<std::size_t>(k)] = word(12 + 2 * static_cast<std::size_t>(k));
    return true;
}

void COnOffTraceCore::DecodeBlockReply(int result)
{
    ReplyBytes r = TakeReply(readRequest_.get(), result, 1);
    // A block that holds data is whole or a bad reply (a short one would lose
    // its samples unseen); "not ready" needs no more than its status byte.
    TraceChannelData block;
    if (r.Good() && r.data[0] == 2 && !DecodeBlock(r.data, block))
        r.result = comm::kResultBadReply;
    const bool ready = r.Good() && r.data[0] == 2;
    // The reply bytes go with the request.
    readRequest_.reset();
    if (!r.Good()) {
        if (!closing_)
            host_.ShowCommError();
        Release();
        return;
    }
    host_.RearmCommError();
    if (closing_) {
        Release();
        return;
    }
    if (ready)
        data_[static_cast<std::size_t>(channel_)] = block;
    // Tested before the stop flag, so a stop during the last block still gives a complete run.
    // With 80 samples at 4 pixels the width is (320 + 9) * 2 = 658.
    if (ready && channel_ == kTraceChannels - 1) {
        complete_ = true;
        if (setScrollSize)
            setScrollSize((LeadingCount(32) * pixelsPerSample_ + 9) * 2, 31);
        channel_ = 0;
        Redraw();
        Release();
        return;
    }
    if (stopRequested_) {
        stopRequested_ = false;
        channel_ = 0;
        Redraw();
        Release();
        return;
    }
    // A block that is not ready leaves channel_ alone, so the next read asks for the same channel
    // again.
    if (ready)
        ++channel_;
    Read();
}

void COnOffTraceCore::CancelRequestsAndWait()
{
    // Set before cancelling, so that a reply arriving during the wait releases the trace instead
    // of sending the next read.
    closing_ = true;
    if (startRequest_)
        (void)startRequest_->Cancel();
    if (readRequest_)
        (void)readRequest_->Cancel();
    (void)host_.WaitForRequests(*counter_);
}

} // namespace korveld::monitors
