#pragma once
// The main frame's online operation: one read (0x1408) or write (0x1409) of
// an editor's data at a time, run as a chain of requests driven by their
// replies, with a progress window and a finish code. The finish that comes
// while the progress window is still open is deferred until 0x1406; the
// follow-ups that need both the data and the closed window (verify compare,
// hold monitor check) run on whichever of the two comes second.

#include "app/online/OnlineHost.h"
#include "app/online/OnlineReadChain.h"
#include "app/online/OnlineWriteChain.h"
#include "comm/CPlcRequest.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korveld::app {

inline constexpr std::uint32_t kMsgReadFromPlc = 0x1408;
inline constexpr std::uint32_t kMsgWriteToPlc = 0x1409;
inline constexpr std::uint32_t kMsgProgressEnd = 0x1406;

// Kinds of 0x1408 / 0x1409 and of a finish.
enum OnlineKind : int { kOnlineRio = 0, kOnlineLadder = 1, kOnlineLink = 2, kOnlineHold = 3, kOnlineExtendedIo = 5 };

// Finish codes of an online operation.
enum OnlineFinish : int {
    kFinishDone = 0,
    kFinishCommError = 1,
    kFinishStopped = 4,
    kFinishStoppedQuiet = 5,
    kFinishRunStopFailed = 6,
    kFinishWriteFailed = 7,
    kFinishAreaChangeFailed = 8,
    // Shows nothing: the caller has already told the user why.
    kFinishSilent = 9,
    kFinishCannotOpenFile = 11,
    kFinishPaused = 12,
    kFinishNotNow = 13,
    kFinishDataError = 14,
    kFinishSizeOver = 15,
};

inline constexpr int kNoDeferredCode = 17;
inline constexpr int kNoDeferredKind = 6;

struct OnlineState {
    int kind = 0;               // the running operation's kind
    int writeOption = 0;
    int direction = 0;          // program pages: 0 read, 1 write
    bool twoPages = false;
    std::uint32_t pageBase = 0; // 0 or 0x10000
    std::uint32_t size = 0;     // program bytes
    std::uint16_t lastBlock = 0;
    std::uint16_t lastBytes = 0; // 0: the last block is full
    int block = 0;
    std::uint16_t sizeWord = 0;
    std::vector<std::uint8_t> image;        // the image being read
    std::vector<std::uint8_t> programImage; // the image to write
    std::vector<std::uint8_t> linkBuffer;   // words low byte first
    std::size_t linkTotal = 0;
    std::size_t linkRemaining = 0;
    std::uint16_t linkChunk = 0;
    bool fileSidePending = false;
    std::vector<std::uint8_t> programFromController;
    std::vector<std::uint8_t> linkCompareCopy;
    bool compareLatch = false;
    bool holdRead = false;
    bool holdLatch = false;
    int holdLoadResult = kHoldLoadDone;
    int programArea = -1;       // 0 normal, 1 extend, -1 not chosen
    std::string extendedIoFileName;
    std::string linkTableFileName;
    bool reportAtProgressEnd = false;
    int deferredCode = kNoDeferredCode;
    int deferredKind = kNoDeferredKind;
    bool runChange = false;
    bool taskNotFound = false;
    std::vector<std::uint8_t> extendedIoImage;
    bool progressRunning = false;
};

class COnlineOperation {
public:
    COnlineOperation(IOnlineHost& host, platform::TargetId replyWindow, comm::InFlightCounter counter);
    ~COnlineOperation();
    COnlineOperation(const COnlineOperation&) = delete;
    COnlineOperation& operator=(const COnlineOperation&) = delete;

    // 0x1408 and 0x1409.
    void OnReadFromPlc(int kind);
    void OnWriteToPlc(int kind, int writeOption);
    // 0x1405 of a request of this operation; false when the tag is not its own.
    bool OnRequestDone(int result, std::int32_t tag);
    void FinishOnline(int code, int kind);
    // The progress window's Cancel reached the frame through another reply:
    // the operation ends as a stopped one (its own request is dropped).
    void OnStopped();
    // Shut-down and disconnect: the running request is told to stop; the
    // operation's state stays for the reply that still comes.
    void CancelRequest();
    // The connection was closed under the operation: a request it cancelled
    // never reports, so the chain ends here (as a failed exchange).
    void OnLinkClosed();
    // The chain waits for the reply of its request.
    [[nodiscard]] bool AwaitsReply() const { return request_ != nullptr; }
    // True for the tags the operation's chains use (they never collide with
    // the frame's other requests).
    [[nodiscard]] static bool IsOnlineTag(std::int32_t tag);
    // 0x1406.
    void OnProgressEnd();

    // Hand-overs of the ladder and extended I/O documents and the Transfer dialog.
    void SetProgramImage(std::span<const std::uint8_t> image);
    void FreeProgramImage();
    void SetExtendedIOData(std::span<const std::uint8_t> slots);
    void SetExtendedIOFileName(std::string name) { state_.extendedIoFileName = std::move(name); }
    void SetLinkTableFileName(std::string name) { state_.linkTableFileName = std::move(name); }
    // Verify asks for the data to go to a comparison.
    void SetFileSideReadPending(bool on) { state_.fileSidePending = on; }
    // Verify and the driven read-back: the data go to a comparison, whose
    // latch with the progress window's end starts open.
    void ArmFileSideRead()
    {
        state_.fileSidePending = true;
        state_.compareLatch = false;
    }

    // Kinds 0-6 only take remote I/O address codes below 0x3600.
    [[nodiscard]] static bool IsRioTableForPlc(std::span<const std::uint8_t, 256> table, int plcKind);

    // Busy until the finish has run: a finish deferred to 0x1406 still frees
    // the state, so nothing may start before it (a handed image would go).
    [[nodiscard]] bool IsBusy() const
    {
        return request_ != nullptr || state_.progressRunning || state_.deferredCode != kNoDeferredCode ||
               state_.deferredKind != kNoDeferredKind;
    }
    // Operations whose finish has run: the one a caller started is told
    // from those that ran before it.
    [[nodiscard]] std::uint64_t Finishes() const { return finishes_; }
    [[nodiscard]] const OnlineState& State() const { return state_; }
    // The running or last chain: when its first request went out and its
    // last reply came, and how many replies it had (what the user waits for
    // on the link, apart from the window).
    struct ChainTimes {
        std::chrono::steady_clock::time_point firstRequest{};
        std::chrono::steady_clock::time_point lastReply{};
        int replies = 0;
    };
    [[nodiscard]] const ChainTimes& Times() const { return times_; }
    [[nodiscard]] const std::vector<std::uint8_t>& ProgramFromController() const
    {
        return state_.programFromController;
    }

    // For the chains.
    OnlineState& Mutable() { return state_; }
    IOnlineHost& Host() { return host_; }
    // A new request in the operation's slot; its builder starts it.
    comm::CPlcRequest& NewRequest(std::int32_t tag);
    void StartProgress(std::uint32_t directionId, const std::string& area, const std::string& file);
    void PassCompareLatch();
    void PassHoldLatch();

private:
    void ReportByCode(int code, int kind);

    IOnlineHost& host_;
    platform::TargetId replyWindow_;
    comm::InFlightCounter counter_;
    OnlineState state_;
    ChainTimes times_;
    std::uint64_t finishes_ = 0;
    std::shared_ptr<comm::CPlcRequest> request_;
    OnlineReadChain read_;
    OnlineWriteChain write_;
};

// The file text of the progress window for a file: the name after the last
// separator, shortened to 16 characters.
[[nodiscard]] std::string ProgressFileText(const std::string& path);

} // namespace korveld::app
