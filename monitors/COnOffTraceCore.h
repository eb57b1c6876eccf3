#pragma once
// The ON/OFF trace without its window: the configuration it keeps, the start
// (0x1A) and the read of the 8 channel blocks (0x1C), each reply asking for
// the next; a stop only sets a flag that the next read reply obeys.

#include "monitors/IMonitorHost.h"
#include "monitors/TraceConfig.h"
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace korveld::monitors {

inline constexpr std::int32_t kTagTraceStart = 82;
inline constexpr std::int32_t kTagTraceBlock = 83;
inline constexpr std::size_t kTraceBlockSize = 172;
inline constexpr int kTraceMaxSamples = 80;

// 1 while some trace window runs an exchange; Start and Reload wait for it.
int& OnOffTraceRunning();

struct TraceChannelData {
    std::uint8_t status = 0;
    std::uint16_t word2 = 0;
    std::uint16_t word4 = 0;
    int count = 0; // samples stored, at most 80
    std::array<std::uint16_t, kTraceMaxSamples> samples{};
};

// Trigger index (m - offset) for the sampling byte 40 and trace point byte 43; -1 for other bytes.
[[nodiscard]] int TraceTriggerIndex(std::uint8_t sampling, std::uint8_t point, int m);

class COnOffTraceCore {
public:
    explicit COnOffTraceCore(IMonitorHost& host);
    ~COnOffTraceCore();
    COnOffTraceCore(const COnOffTraceCore&) = delete;
    COnOffTraceCore& operator=(const COnOffTraceCore&) = delete;

    // The window's side.
    std::function<void()> redraw;
    // Scroll size in character widths and text heights.
    std::function<void(int, int)> setScrollSize;
    // The connection and controller state Start and Reload need.
    std::function<bool()> canCommunicate;

    // A configuration that ended with OK: kept, and the data cleared.
    void ApplyConfiguration(const TraceDialogSettings& s, const TraceConfigBlock& block);
    [[nodiscard]] const TraceDialogSettings& Settings() const { return settings_; }
    [[nodiscard]] const TraceConfigBlock& Block() const { return block_; }

    void StartTrace();
    void Reload();
    void StopTrace() { stopRequested_ = true; }
    void OnReply(int result, std::int32_t tag);
    // Marks closing, cancels both requests and waits (bounded).
    void CancelRequestsAndWait();

    [[nodiscard]] bool CanConfigure() const { return !readRequest_; }
    [[nodiscard]] bool CanStart() const;
    [[nodiscard]] bool CanReload() const { return CanStart() && started_; }
    [[nodiscard]] bool CanStop() const { return readRequest_ != nullptr; }
    [[nodiscard]] bool AnyRequest() const { return startRequest_ || readRequest_; }

    [[nodiscard]] bool Configured() const { return configured_; }
    [[nodiscard]] bool Started() const { return started_; }
    [[nodiscard]] bool DataComplete() const { return complete_; }
    // Runs (a start with its reads, or a reload's reads) ended so far,
    // however they ended: counted as the run gives up the trace.
    [[nodiscard]] std::uint64_t RunsEnded() const { return runsEnded_; }
    [[nodiscard]] int Channel() const { return channel_; }
    [[nodiscard]] int PixelsPerSample() const { return pixelsPerSample_; }
    [[nodiscard]] const TraceChannelData& Data(int channel) const { return data_[static_cast<std::size_t>(channel)]; }
    // The sample count the grid and scroll size follow: that of the first
    // channel with a device, `none` when no channel has one.
    [[nodiscard]] int LeadingCount(int none) const;
    // The grid line that marks the trigger; -1 before a complete run.
    [[nodiscard]] int TriggerPosition() const;
    [[nodiscard]] const comm::InFlightCounter& Counter() const { return counter_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }

    // Stores one channel block as a 0x1C reply carries it; false for a
    // reply that is not one whole block. The sample count is limited to 80.
    static bool DecodeBlock(std::span<const std::uint8_t> reply, TraceChannelData& out);

private:
    void Read();
    void DecodeStartReply(int result);
    void DecodeBlockReply(int result);
    void Own();
    void Release();
    void Redraw();

    IMonitorHost& host_;
    TraceDialogSettings settings_ = DefaultTraceSettings();
    TraceConfigBlock block_{};
    std::array<TraceChannelData, kTraceChannels> data_{};
    bool configured_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool stopRequested_ = false;
    std::uint64_t runsEnded_ = 0;
    int channel_ = 0;
    int pixelsPerSample_ = 4;
    bool owner_ = false;
    bool closing_ = false;
    std::shared_ptr<comm::CPlcRequest> startRequest_;
    std::shared_ptr<comm::CPlcRequest> readRequest_;
    comm::InFlightCounter counter_ = std::make_shared<std::atomic<int>>(0);
    platform::MessageTarget target_;
};

} // namespace korveld::monitors
