#pragma once
// A ladder view's monitor mode: the read cycle of the devices its visible
// lines show (bit blocks into the register image, then the two status passes),
// force-set and force-reset of the bit at the cursor, and Change data of the
// operand at the cursor. Driven by replies: each read is sent from the
// handler of the previous one, so the controller's answers pace the cycle.
// UI thread only; the requests' workers only lower the in-flight counter and
// post 0x1405 to the view.

#include "comm/CPlcRequest.h"
#include "editor/CDocLadder.h"
#include "platform/Messages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korveld::comm {
class CPlcPort;
}

namespace korveld::editor {

inline constexpr std::int32_t kTagMonitorBits = 8;
inline constexpr std::int32_t kTagMonitorWords = 101;
inline constexpr std::int32_t kTagMonitorValues = 102;
inline constexpr std::int32_t kTagForce = 9;
inline constexpr std::int32_t kTagChangeData = 30;
inline constexpr std::uint32_t kCmdForceSet = 32805;
inline constexpr std::uint32_t kCmdForceReset = 32806;
inline constexpr std::uint32_t kCmdChangeData = 32810;
inline constexpr std::uint32_t kCmdSetReset = 33022;

// One read of the bit list holds at most this many addresses.
inline constexpr std::size_t kMonitorBlock = 255;

// The status passes' images: one byte for every address of memory area 1.
using StatusImage = std::array<std::uint8_t, 0x10000>;
StatusImage& StatusImage1();
StatusImage& StatusImage2();

// What the item at the cursor is.
enum MonitorItemKind : std::int32_t { kItemBit = 0, kItemData = 1, kItemSetCurrent = 2, kItemNone = 3 };

// The Change data dialog's input and, after OK, its result.
struct ChangeDataValues {
    int count = 0;        // in: the item's addresses; out in pair mode: 0, 2 or 4
    int radix = 0;        // 0 decimal, 1 hexadecimal
    bool pairMode = false; // a set value and a current value
    std::uint16_t value1 = 0;
    std::uint8_t byte = 0;
    std::uint16_t value2 = 1;
    bool change1 = false;
    bool change2 = false;
};

class ILadderMonitorHost {
public:
    virtual ~ILadderMonitorHost() = default;
    [[nodiscard]] virtual std::shared_ptr<comm::CPlcPort> GetPlcPort() const = 0;
    [[nodiscard]] virtual platform::TargetId ReplyTarget() const = 0;
    [[nodiscard]] virtual bool IsPlcUnidentified() const = 0;
    virtual void SetStatusText(std::uint32_t stringId) = 0;
    // Repaint without erasing.
    virtual void Invalidate() = 0;
    // The states a cycle read changed what the lines show; called with the
    // next read already sent. A view may put the paint off (the next cycle
    // asks again while the lines still differ from what it drew).
    virtual void RepaintMonitorState() { Invalidate(); }
    virtual void ShowCommError() = 0;
    // The first visible line and the lines that fit in the window.
    [[nodiscard]] virtual std::pair<int, int> VisibleLines() const = 0;
    [[nodiscard]] virtual std::pair<int, int> Cursor() const = 0;
    virtual void EnsureCursorVisible() = 0;
    [[nodiscard]] virtual int Radix() const = 0;
    [[nodiscard]] virtual bool CheckForceSetReset() const = 0;
    // Dialog 411: 0 set, 1 reset; none on Cancel.
    virtual std::optional<int> AskForceSetReset() = 0;
    // Dialog 222: false on Cancel.
    virtual bool AskChangeData(ChangeDataValues& values) = 0;
    // Waits (bounded) until the counter is 0.
    virtual void WaitForRequests(const std::atomic<int>& inFlight) = 0;
};

class CLadderMonitor {
public:
    CLadderMonitor(CDocLadder& doc, ILadderMonitorHost& host);
    ~CLadderMonitor();
    CLadderMonitor(const CLadderMonitor&) = delete;
    CLadderMonitor& operator=(const CLadderMonitor&) = delete;

    // The view's first update: the three reused requests.
    void MakeRequests();
    // 0x140B: 1 starts a cycle unless one runs, 0 clears the shown states.
    void OnStartMonitor(std::uint64_t start);
    // 0x1405.
    void OnPlcReply(int result, std::int32_t tag);
    void RefreshCursorItem();
    // Closing: no box from now on, every request cancelled, then the wait.
    void CancelRequestsAndWait();

    void OnForceSet() { Force(1); }
    void OnForceReset() { Force(0); }
    void ShowForceDialog();
    void OnEditChangeData();
    [[nodiscard]] bool CanForce() const;
    [[nodiscard]] bool CanChangeData() const;

    [[nodiscard]] bool IsBusy() const { return busy_ != 0; }
    [[nodiscard]] bool IsClosing() const { return closing_ != 0; }
    [[nodiscard]] bool HasForcePending() const { return force_ != nullptr; }
    [[nodiscard]] int ItemKind() const { return itemKind_; }
    [[nodiscard]] const std::vector<std::uint16_t>& ItemAddresses() const { return itemAddresses_; }
    [[nodiscard]] int ItemBit() const { return itemBit_; }
    [[nodiscard]] const std::vector<std::uint16_t>& BitList() const { return bitList_; }
    [[nodiscard]] int BlockCount() const { return blockCount_; }
    [[nodiscard]] const std::atomic<int>& InFlight() const { return *inFlight_; }
    // Cycles whose last status reply has been handled (for the bench).
    [[nodiscard]] std::uint64_t CyclesDone() const { return cycles_; }
    // Replies of the read cycle handled (bit blocks and both status passes).
    [[nodiscard]] std::uint64_t ReadRepliesDone() const { return readReplies_; }
    // Replies of forces and data changes handled (the one pending is over).
    [[nodiscard]] std::uint64_t ForceRepliesDone() const { return forceReplies_; }
    // Cycles that found the lines changed from what was last drawn (each
    // asked for one repaint).
    [[nodiscard]] std::uint64_t CyclesShown() const { return cyclesShown_; }
    // The view has just drawn the lines as the document holds them.
    void NoteDrawn();

private:
    void StartCycle();
    // What a pass's address list was collected from: its lines, the program
    // as it was then and the connected controller's configuration.
    struct ListKey {
        std::int32_t first = 0, last = 0, lines = -1;
        std::uint64_t program = 0;
        const void* config = nullptr;
        bool valid = false;
        bool operator==(const ListKey&) const = default;
    };
    [[nodiscard]] ListKey KeyFor(std::int32_t first, std::int32_t last) const;
    using Collect = void (CDocLadder::*)(std::vector<std::uint16_t>&, std::int32_t, std::int32_t);
    // One pass's list in use and the one collected for its next read while
    // the read before it is on its way, so that it leaves as soon as that one
    // is answered; and the bytes it last applied to the lines.
    struct Pass {
        std::vector<std::uint16_t> list;
        ListKey key;
        std::vector<std::uint16_t> next;
        ListKey nextKey;
        // The image bytes at the list's addresses when it last applied them
        // (valid with its list's key), and the bytes of this reply.
        std::vector<std::uint8_t> applied;
        ListKey appliedKey;
        std::vector<std::uint8_t> scratch;
    };
    void Prepare(Pass& p, Collect collect);
    // The list for `first`..`last`: the one in use where it was collected
    // from the same lines and program (a comparison), else the prepared one
    // where that was, else collected now.
    void TakeOrCollect(Pass& p, std::int32_t first, std::int32_t last, Collect collect);
    void DropPrepared();
    // Whether the image's bytes at the pass's addresses differ from those
    // it last applied, or the lines' states may have changed since (another
    // view, a clear, an edit, an earlier pass of this cycle); true also
    // notes the bytes as applied.
    [[nodiscard]] bool NeedsApply(Pass& p, std::span<const std::uint8_t> image, bool forced);
    // The document's monitor stamp as this monitor's own apply left it.
    void NoteStamp();
    void RequestBits();
    void RequestWords();
    void RequestValues();
    void OnMonitorBitsReply(int result);
    void OnMonitorWordsReply(int result);
    void OnMonitorValuesReply(int result);
    // Whether the cycle goes on.
    bool FinishMonitorReply(bool good);
    // Whether the lines now differ from what the view last drew.
    [[nodiscard]] bool ShownStateChanged();
    void OnForceReply(int result, bool changeData);
    void Force(int value);
    [[nodiscard]] std::pair<int, int> LineRange() const;
    [[nodiscard]] std::shared_ptr<comm::CPlcRequest> NewRequest(std::int32_t tag);
    // A reply's bytes, at most `expected` and never past what arrived; false
    // when fewer arrived than were asked for.
    [[nodiscard]] static bool ReplyComplete(const comm::CPlcRequest& r, std::size_t expected);

    CDocLadder& doc_;
    ILadderMonitorHost& host_;
    std::shared_ptr<comm::CPlcRequest> bits_;
    std::shared_ptr<comm::CPlcRequest> words_;
    std::shared_ptr<comm::CPlcRequest> values_;
    std::shared_ptr<comm::CPlcRequest> force_;
    std::int32_t itemKind_ = kItemNone;
    std::vector<std::uint16_t> itemAddresses_;
    std::uint16_t itemBit_ = 0;
    std::uint16_t itemValue1_ = 0;
    std::uint8_t itemByte_ = 0;
    std::uint16_t itemValue2_ = 0;
    std::int32_t busy_ = 0;
    Pass bitPass_, wordPass_, valuePass_;
    std::vector<std::uint16_t>& bitList_ = bitPass_.list;
    std::uint16_t blockSize_ = 0;
    std::uint16_t blockCount_ = 0;
    std::uint16_t blockIndex_ = 0;
    std::int32_t bitFirst_ = 0, bitLast_ = 0;
    std::vector<std::uint16_t>& status1_ = wordPass_.list;
    std::int32_t status1First_ = 0, status1Last_ = 0;
    std::vector<std::uint16_t>& status2_ = valuePass_.list;
    std::int32_t status2First_ = 0, status2Last_ = 0;
    // The document's monitor stamp after this monitor's last apply (or its
    // decision not to): another value means someone else changed the lines.
    std::optional<std::uint64_t> seenStamp_;
    // This cycle's bit pass applied (it resets the status texts the two
    // status passes then set), or the lines changed under it: the status
    // passes apply whatever their bytes.
    bool passesForced_ = true;
    // Something was applied since the last comparison with what the view
    // drew (the comparison at a cycle's end clears it), so the states may
    // differ from the last.
    bool cycleApplied_ = true;
    // The last comparison with what the view drew: its lines and result,
    // and whether the view drew since.
    std::pair<int, int> comparedRange_{-1, -1};
    bool comparedChanged_ = true;
    bool drawnSinceCompare_ = true;
    comm::InFlightCounter inFlight_;
    std::int32_t closing_ = 0;
    std::uint64_t cycles_ = 0;
    std::uint64_t readReplies_ = 0;
    std::uint64_t forceReplies_ = 0;
    std::uint64_t cyclesShown_ = 0;
    // The lines' monitored states as the view last drew them, and the
    // cycle's own to compare with them.
    std::string shown_;
    std::string current_;
};

} // namespace korveld::editor
