#pragma once
// One request to the controller: the frame, the reply it expects, the window
// that gets 0x1405 (wParam result, lParam tag) and the requester's in-flight
// counter. Requests are shared (std::shared_ptr): the worker keeps its request
// and port alive until it has reported, whatever the requester does meanwhile.

#include "comm/FrameCodec.h"
#include "platform/Messages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace korveld::comm {

class CPlcPort;
class CCommThread;

inline constexpr std::uint32_t kMsgRequestDone = 0x1405;

using InFlightCounter = std::shared_ptr<std::atomic<int>>;

// The ON/OFF trace set-up: 16 words (sent high byte first) and 12 bytes as they are.
struct OnOffTraceConfig {
    std::array<std::uint16_t, 16> words{};
    std::array<std::uint8_t, 12> tail{};
};

// The hold monitor's trace set-up.
struct HoldTraceConfig {
    std::uint16_t trigger = 0;
    std::vector<std::uint16_t> words; // the held addresses
    int flag = 0;                     // 0: trigger on the rising edge
};

class CPlcRequest : public std::enable_shared_from_this<CPlcRequest> {
public:
    // Use Create: Start needs the request to be shared.
    CPlcRequest(std::shared_ptr<CPlcPort> port, platform::TargetId replyWindow, std::int32_t tag,
                InFlightCounter counter);
    ~CPlcRequest();
    CPlcRequest(const CPlcRequest&) = delete;
    CPlcRequest& operator=(const CPlcRequest&) = delete;

    static std::shared_ptr<CPlcRequest> Create(std::shared_ptr<CPlcPort> port, platform::TargetId replyWindow,
                                               std::int32_t tag, InFlightCounter counter);

    void SetPort(std::shared_ptr<CPlcPort> port);
    [[nodiscard]] std::shared_ptr<CPlcPort> GetPort() const;
    void SetTag(std::int32_t tag) { tag_ = tag; }
    [[nodiscard]] std::int32_t GetTag() const { return tag_; }

    // Frame building. BeginFrame returns the position where the data follows.
    std::size_t BeginFrame(std::uint8_t command, std::uint16_t n);
    void AppendData(std::size_t position, const std::uint8_t* bytes, std::size_t n);
    void SetReplyLength(std::uint16_t n);
    // Runs the exchange on a worker of its own; returns at once.
    void Start();
    // The reply data after the echoed 3-byte header.
    [[nodiscard]] const std::uint8_t* GetReplyData() const { return receive_.data() + kFrameHeaderSize; }
    // The reply's data length as it arrived (an odd read may answer with the even count).
    [[nodiscard]] std::size_t GetReplyLength() const { return replyLength_.load(); }
    // True when the cancel took effect: the request will not reach its window.
    // False when no worker runs or its reply is already on its way.
    bool Cancel();
    // The worker's report: clears the worker and posts 0x1405.
    void NotifyDone(int result, std::int32_t tag);

    // A send-only request reports 0 on a serial line once its frame is written,
    // without reading a reply.
    void SetSendOnly(bool on) { sendOnly_ = on; }
    [[nodiscard]] bool IsSendOnly() const { return sendOnly_; }

    // Builders: one per command. Each writes the frame and the expected reply
    // and starts the exchange.
    void ReadProgram(std::uint16_t address, std::uint16_t count);
    void ReadMemory(std::uint16_t address, std::uint16_t count, std::uint8_t area);
    void ReadByteList(std::size_t n, std::span<const std::uint16_t> addresses, std::uint8_t area);
    void ReadByteListFromArray(std::size_t n, std::span<const std::uint16_t> words, std::size_t first,
                               std::uint8_t area);
    void WriteProgram(std::uint16_t address, std::span<const std::uint8_t> data);
    void WriteMemory(std::uint16_t address, std::span<const std::uint8_t> data, std::uint8_t area);
    void WriteByteList(std::span<const std::uint16_t> addresses, std::span<const std::uint8_t> values, std::size_t n,
                       std::uint8_t area);
    void WriteByteListFromArray(std::span<const std::uint16_t> words, std::span<const std::uint8_t> values,
                                std::uint8_t area);
    void SetBit(std::uint16_t address, int bit, int value, std::uint8_t area);
    void ReadInfoBlock(std::uint8_t block);
    void ReadStatus();
    void SetBitByNumber(std::uint16_t number, std::uint8_t value);
    void SetRunStop(std::uint8_t mode);
    void ClearArea(std::uint8_t kind);
    void CommitWrite();
    void ClearError(std::uint8_t number);
    void ClearUserMessage(std::uint8_t value);
    void StartOnOffTrace(const OnOffTraceConfig& config);
    void ReadOnOffTraceBlock(int block);
    void StartHoldTrace(const HoldTraceConfig& config);
    void ReadHoldTraceBlock(std::uint8_t block, bool half);
    void WriteCalendar(int year, int month, int day, int hour, int minute, int second);
    void ReadCalendar();
    void ReadRemoteIoTable();
    void WriteRemoteIoTable(std::span<const std::uint16_t> table);
    void LoadFromMemoryCard(std::uint8_t item);
    void SaveToMemoryCard(std::uint8_t item);
    void BeginRunChange();
    void EndRunChange();
    void SelectArea(std::uint8_t extend);
    void ChangeIo(std::uint8_t value);
    void SelectLinkStation(std::uint8_t station);
    void ReadLinkInfo();
    void SelectProgramPage(std::uint8_t page, std::uint8_t value);
    void WriteExtendedIo(std::span<const std::uint8_t> bytes);
    void ReadExtendedIo();
    void FinishAreaWrite(std::uint8_t area);
    void ReadUserFunctionInfo();
    void SetUserFunctionSize(std::uint32_t size);
    void QueryPasswordState();
    void ReadPasswordChallenge();
    void SendPasswordAnswer(std::span<const std::uint8_t, 17> answer);
    void DeleteLadder();

    // What the worker and the tests see of the frame.
    [[nodiscard]] std::span<const std::uint8_t> SendBytes() const { return {send_.data(), sendLength_}; }
    [[nodiscard]] std::uint16_t GetExpectedTotal() const { return expectedTotal_; }
    [[nodiscard]] std::uint16_t GetExpectedDataLength() const { return expectedData_; }
    [[nodiscard]] std::uint16_t GetAlternateDataLength() const { return alternateData_; }
    [[nodiscard]] std::uint8_t GetCommand() const { return command_; }
    // The frame did not fit the buffer (too many items): the exchange reports 3 unsent.
    [[nodiscard]] bool IsOverflowed() const { return overflow_; }
    // The 0x80 requests and the user-function requests (tags 117-119) take an
    // empty reply as the controller's answer.
    [[nodiscard]] bool EmptyReplyIsAnswer() const;
    [[nodiscard]] bool IsRunning() const;

    // Worker side (under the port's mutex).
    std::array<std::uint8_t, kFrameBufferSize>& ReceiveBuffer() { return receive_; }
    void SetReplyLengthReceived(std::size_t m) { replyLength_ = m; }
    void DetachWorker(const CCommThread* worker);

    // Without the builder's Start: for tests that look at frames only.
    void SetAutoStart(bool on) { autoStart_ = on; }

private:
    void Finish(); // the builders' last step: Start unless auto-start is off
    // A frame of at most a few fixed bytes.
    void Simple(std::uint8_t command, const std::uint8_t* data, std::size_t n, std::uint16_t reply);
    void AppendWordsHighFirst(std::size_t& pos, std::span<const std::uint8_t> data);

    std::shared_ptr<CPlcPort> port_;
    platform::TargetId replyWindow_;
    std::int32_t tag_;
    InFlightCounter counter_;
    std::uint8_t command_ = 0;
    std::array<std::uint8_t, kFrameBufferSize> send_{};
    std::size_t sendLength_ = 0;
    std::array<std::uint8_t, kFrameBufferSize> receive_{};
    std::uint16_t expectedTotal_ = 0;
    std::uint16_t expectedData_ = 0;
    std::uint16_t alternateData_ = 0;
    std::atomic<std::size_t> replyLength_{0};
    bool sendOnly_ = false;
    bool overflow_ = false;
    bool autoStart_ = true;
    mutable std::mutex workerMutex_;
    std::shared_ptr<CCommThread> worker_;
};

} // namespace korveld::comm
