#pragma once
// The main frame's live link to the controller: opening and closing the
// connection, the connect chain (baud probe, password state and log-in, baud
// change, link information, identification), the status poll on timer 1, the
// online commands of the frame and the one dispatcher of their replies. It
// owns the frame's 18 request slots and their in-flight counter; every
// request it starts reports to its own message target. Headless: the window
// side is an IFrameView.
//
// The class is spread by concern:
//   FrameLink.cpp           slots, messages, timer, the reply table
//   FrameLink_Connect.cpp   Connect, Disconnect, baud probe, link info, identification
//   FrameLink_Status.cpp    status poll, user message read, information blocks
//   FrameLink_Commands.cpp  Run, Stop, Clear error, Change I/O, Clear user message,
//                           PLC link info, Area clear
//   FrameLink_Password.cpp  password state, log-in, Set password, Delete ladder
//   FrameLink_Baud.cpp      the baud rate change after connecting

#include "app/CommandEnabler.h"
#include "comm/CPlcRequest.h"
#include "platform/Messages.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace korveld::comm {
class CPlcPort;
}

namespace korveld::app {

inline constexpr int kLinkRequestSlots = 18;
inline constexpr std::uint32_t kStatusTimerId = 1;
inline constexpr std::uint32_t kMsgBlockRead = 0x1407;

// The password state the controller told (the General option page reads it):
// 0 log-in needed, 1 free or ladder deleted, 2 locked, 3 none known.
int& PasswordState();

// The two constants the password answer shares with the controller; settings
// PasswordMask and PasswordAddend (the controller's own values must be set there).
struct PasswordConstants {
    std::uint8_t mask = 0x07;
    std::uint8_t addend = 0x5A;
};
[[nodiscard]] PasswordConstants LoadPasswordConstants();
// The 16 answer bytes for a challenge and password number.
[[nodiscard]] std::array<std::uint8_t, 16> ComputePasswordAnswer(const std::array<std::uint8_t, 16>& challenge,
                                                                 std::uint16_t number, PasswordConstants k);

// Kind and model from an identification text (the ordered rules).
struct PlcIdentity {
    std::int32_t kind = 0;
    std::int32_t model = 10;
};
[[nodiscard]] PlcIdentity IdentifyText(const std::string& text);
// Pane 1's string id and the connected configuration's name for kind and model
// (0 for the pane: the empty text; empty name: none).
struct ModelPane {
    std::uint32_t paneId = 0;
    std::string configName;
};
[[nodiscard]] ModelPane ModelPaneOf(std::int32_t kind, std::int32_t model, bool emptyText);

// One row of the status text table.
struct StatusRow {
    int bit = 0; // bit of the 32-bit error flags (error word in the high half)
    std::uint32_t paneText = 0;
    std::uint32_t clearText = 0;
    int errorNumber = 0;
};
[[nodiscard]] const std::array<StatusRow, 26>& StatusRows();
// The first row at or after `from` whose bit is set; -1 when none.
[[nodiscard]] int FindStatusRow(std::uint32_t flags, int from = 0);

// "%4sH(% 06d)" of a hexadecimal code taken as a signed 16-bit number.
[[nodiscard]] std::string UserMessageText(const std::string& code);

// The log-in and set texts: decimal 1 to 65534 after trimming blanks and leading zeros.
[[nodiscard]] std::optional<std::uint16_t> ParsePasswordText(const std::string& text);

// The link information the last reply gave.
struct LinkInfo {
    std::uint8_t station = 0;
    std::uint8_t count = 0;
    std::array<std::uint8_t, 64> stations{};
};
// Takes a reply over; the count is clamped to the bytes that came and to 64.
void TakeLinkInfo(LinkInfo& info, const std::uint8_t* data, std::size_t n);

class COnlineOperation;

class IFrameView {
public:
    virtual ~IFrameView() = default;
    virtual void SetStatusString(int pane, const std::string& text) = 0;
    [[nodiscard]] virtual std::string GetStatusText(int pane) const = 0;
    virtual void SetUserMessage(const std::string& text) = 0;
    // The controller state changed (command enabling).
    virtual void ControllerChanged() {}
    virtual void Beep() {}
    // The log-in dialog: the text entered, nullopt on Cancel. Never logged.
    virtual std::optional<std::string> AskPassword() = 0;
    // The open General option page, when there is one, shows the password state again.
    virtual void RefreshGeneralPage() {}
    // The frame window (0x1408 in the driven modes, the exit command).
    [[nodiscard]] virtual platform::TargetId FrameTarget() const = 0;
};

class FrameLink {
public:
    FrameLink(IFrameView& view, int runMode, bool controllingSet);
    ~FrameLink();
    FrameLink(const FrameLink&) = delete;
    FrameLink& operator=(const FrameLink&) = delete;

    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }

    // Connection.
    void OnConnect();
    void OnDisconnect();
    void OnConnectResult(bool connected);
    // The port opened its connection afresh by itself and logged in on it
    // (or could not: the frame connects again, as Connect does).
    void OnLinkReopened(bool loggedIn, int passwordState);
    void IdentifyPlcModel();
    void OnTimer(std::uint32_t id);
    void OnRequestDone(int result, std::int32_t tag);

    // Online commands.
    void OnPlcRun();
    void OnPlcStop();
    void OnClearError();
    void OnChangeIO();
    void OnClearUserMessage();
    void ReadUserMessage();
    void ShowUserMessage(const std::string& code);
    void OnViewPlcLinkInfo();
    // View > Error info: reads the status (tag 12) and hands its reply to showErrorInfo.
    void OnViewErrorInfo();
    std::function<void(std::span<const std::uint8_t>)> showErrorInfo;
    // The open error information dialog: shown again and its status read anew
    // when a Change I/O ends.
    std::function<void()> errorInfoRefresh;
    // area 0, 2-7 as the Area clear items send it; question: the string id.
    void OnAreaClear(std::uint8_t area, std::uint32_t question);
    // Information blocks 0 and 1 for another window (it gets 0x1407).
    void ReadCompositionModules(platform::TargetId window);
    void ReadXyModuleTypes(platform::TargetId window);
    // Password and baud.
    void SetPlcPassword(std::uint16_t number);
    void DeleteLadderProgram();
    void SetRequestedBaud(std::int32_t baud) { requestedBaud_ = baud; }
    [[nodiscard]] std::int32_t RequestedBaud() const { return requestedBaud_; }
    // A good identification read in automatic transfer state 2 (the driven
    // transfer starts from it).
    std::function<void()> onIdentifiedForAutoTransfer;
    // The station the link info dialog chose (PLC link info).
    std::function<std::optional<std::uint8_t>(const LinkInfo&)> chooseStation;

    // The frame's online read/write: its replies come through this link's
    // dispatcher (it uses this link's target and in-flight counter).
    void SetOnlineOperation(COnlineOperation* op) { online_ = op; }
    // The communication error box of the frame (once until a request succeeds).
    void ShowCommError() { CommError(); }

    // Shut-down and disconnect: cancels every running request of the slots and
    // waits (bounded) until their workers have ended; true when they did.
    bool CancelAndWaitRequests(std::chrono::milliseconds limit);
    void KillStatusTimer();

    // State.
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> GetPlcPort() const { return port_; }
    void SetPlcPort(std::shared_ptr<comm::CPlcPort> port) { port_ = std::move(port); }
    [[nodiscard]] bool IsConnected() const;
    [[nodiscard]] std::int32_t GetConnectWay() const { return connectWay_; }
    void SetConnectWay(std::int32_t way) { connectWay_ = way; }
    [[nodiscard]] std::string GetTelNo() const { return telNo_; }
    void SetTelNo(const std::string& telNo);
    [[nodiscard]] std::int32_t PlcKind() const { return plcKind_; }
    [[nodiscard]] std::int32_t PlcModel() const { return plcModel_; }
    [[nodiscard]] std::int32_t RunState() const { return runState_; }
    [[nodiscard]] bool LastPollFailed() const { return lastPollFailed_; }
    [[nodiscard]] std::uint32_t ErrorFlags() const { return errorFlags_; }
    [[nodiscard]] bool UserMessagePresent() const { return userMessagePresent_; }
    [[nodiscard]] const std::string& IdentificationText() const { return identText_; }
    void SetIdentificationText(const std::string& t) { identText_ = t; }
    [[nodiscard]] const LinkInfo& GetLinkInfo() const { return linkInfo_; }
    [[nodiscard]] bool LinkInfoUnavailable() const { return linkInfoUnavailable_; }
    [[nodiscard]] const std::array<std::uint8_t, 128>& CompositionModules() const { return compositionModules_; }
    [[nodiscard]] std::uint16_t CompositionWord() const { return compositionWord_; }
    [[nodiscard]] bool StatusTimerRunning() const { return timerRunning_; }
    // Replies of the status poll handled so far, failed ones too.
    [[nodiscard]] std::uint64_t StatusRepliesDone() const { return statusReplies_; }
    // Replies of the identification reads (the last step of the connect and
    // of the link information's chains) handled so far, failed ones too.
    [[nodiscard]] std::uint64_t IdentificationRepliesDone() const { return identificationReplies_; }
    // Connections that found no controller at any of the port's rates.
    [[nodiscard]] std::uint64_t BaudProbesFailed() const { return probesFailed_; }
    // Replies of the information block reads handled so far, block 0 (the
    // composition) or 1 (the X/Y module types), failed ones too.
    [[nodiscard]] std::uint64_t BlockReadsDone(int block) const { return blockReadsDone_[block == 0 ? 0 : 1]; }

    std::array<std::shared_ptr<comm::CPlcRequest>, kLinkRequestSlots>& Slots() { return slots_; }
    [[nodiscard]] const comm::InFlightCounter& Counter() const { return counter_; }

private:
    // The frame's request slots: one request of each kind runs at a time.
    static constexpr int kSlotRunStop = 0;
    static constexpr int kSlotChangeIo = 1;
    static constexpr int kSlotLinkInfo = 2;
    static constexpr int kSlotErrorStatus = 3;
    static constexpr int kSlotErrorClear = 4;
    static constexpr int kSlotComposition = 5;
    static constexpr int kSlotXy = 6;
    static constexpr int kSlotStatus = 7;
    static constexpr int kSlotUserRead = 8;
    static constexpr int kSlotUserClear = 9;
    static constexpr int kSlotIdent = 11;
    static constexpr int kSlotBackup = 12;
    static constexpr int kSlotProbe = 14;
    static constexpr int kSlotBaud = 15;
    static constexpr int kSlotAreaClear = 16;
    static constexpr int kSlotPassword = 17;

    // Every reply of the frame's own requests goes to the handler its tag
    // names in the table of FindReplyRoute (FrameLink.cpp); a new request
    // kind is one row there.
    using ReplyHandler = void (FrameLink::*)(int result, std::int32_t tag);
    struct ReplyRoute {
        std::int32_t tag;
        ReplyHandler handle;
    };
    [[nodiscard]] static const ReplyRoute* FindReplyRoute(std::int32_t tag);

    [[nodiscard]] static std::string Str(std::uint32_t id);
    [[nodiscard]] static std::string Hex2(unsigned v);

    // Shared by the files of the class (FrameLink.cpp).
    void OnMessage(const platform::Message& m);
    std::shared_ptr<comm::CPlcRequest> NewRequest(int slot, std::int32_t tag);
    void Free(int slot) { slots_[static_cast<std::size_t>(slot)].reset(); }
    [[nodiscard]] bool Busy(int slot) const { return slots_[static_cast<std::size_t>(slot)] != nullptr; }
    [[nodiscard]] const std::uint8_t* Reply(int slot) const;
    [[nodiscard]] std::size_t ReplyLength(int slot) const;
    // A one-byte answer: 0 accepted, 1 refused, -1 failed; the slot is freed.
    int OneByteReply(int slot, int result);
    void CommError();
    void PostExit();
    void StartTimer(int ms);
    void Pane(int pane, std::uint32_t id);

    // Connect chain (FrameLink_Connect.cpp).
    void RequestLinkInfo();
    void OnLinkInfoReply(int result, std::int32_t tag);
    void ReadPlcIdentification(std::int32_t tag = 90);
    bool OnIdentificationRead(int result, int slot);
    void OnIdentificationReply(int result, std::int32_t tag);
    void Identified();
    void ProbeBaudRate();
    void OnProbeReply(int result, std::int32_t tag);
    void RestoreAfterProbe(bool restoreBaud);

    // Status poll and information reads (FrameLink_Status.cpp).
    void PollPlcStatus();
    bool OnStatusReply(int result);
    void OnStatusPollReply(int result, std::int32_t tag);
    void DecodeStatus(const std::uint8_t* d);
    void OnUserMessageReply(int result, std::int32_t tag);
    void OnBlockRead(int result, std::int32_t tag);

    // Password (FrameLink_Password.cpp).
    void RequestPasswordState();
    void OnPasswordState(int result, std::int32_t tag);
    void ContinueChain();
    void AskPassword();
    // The port readies a connection it opens afresh as this connect did:
    // the password state asked, and logged in with this answer when `logIn`.
    void KeepLogInForReopen(bool logIn);
    void RequestChallenge(std::int32_t tag);
    void OnChallenge(int result, std::int32_t tag);
    void OnLoginAnswer(int result, std::int32_t tag);
    void OnSetAnswer(int result, std::int32_t tag);
    void EndFailedPasswordSet();
    void OnLadderDelete(int result, std::int32_t tag);

    // Baud change (FrameLink_Baud.cpp).
    void OnBaudIdentReply(int result, std::int32_t tag);
    void StartBaudChange();
    void SpeedBit(bool rateCodeFollows);
    void OnRateCodeRead(int result, std::int32_t tag);
    void OnRateCodeWritten(int result, std::int32_t tag);
    void OnSpeedBitBeforeCode(int result, std::int32_t tag);
    void OnBaudWritten(int result, std::int32_t tag);
    void ReportBaud();

    // Online commands (FrameLink_Commands.cpp).
    void SendRunStop(std::uint8_t mode, std::uint32_t question);
    void OnRunStopReply(int result, std::int32_t tag);
    void OnErrorStatusReply(int result, std::int32_t tag);
    void OnErrorInfoStatusReply(int result, std::int32_t tag);
    void ErrorWalkStep(bool first);
    void SendErrorClear(int row, bool viaChangeIo);
    void OnErrorClearReply(int result, std::int32_t tag);
    void OnBackupClearReply(int result, std::int32_t tag);
    void OnChangeIoReply(int result, std::int32_t tag);
    void OnChangeIoEndReply(int result, std::int32_t tag);
    void ChangeIoEnd();
    void OnUserClearReply(int result, std::int32_t tag);
    void OnStationSelectReply(int result, std::int32_t tag);
    void OnLinkInfoViewReply(int result, std::int32_t tag);
    void OnLinkInfoIdentReply(int result, std::int32_t tag);
    void OnAreaClearReply(int result, std::int32_t tag);

    IFrameView& view_;
    COnlineOperation* online_ = nullptr;
    int runMode_;
    bool controllingSet_;
    platform::MessageTarget target_;
    std::shared_ptr<comm::CPlcPort> port_;
    std::array<std::shared_ptr<comm::CPlcRequest>, kLinkRequestSlots> slots_{};
    std::array<std::uint64_t, 2> blockReadsDone_{};
    std::uint64_t statusReplies_ = 0;
    std::uint64_t probesFailed_ = 0;
    std::uint64_t identificationReplies_ = 0;
    comm::InFlightCounter counter_;

    std::int32_t connectWay_ = 0;
    std::string telNo_;
    std::int32_t plcKind_ = kPlcKindNone;
    std::int32_t plcModel_ = kPlcModelNone;
    std::int32_t runState_ = 0;
    std::uint32_t errorFlags_ = 0;
    std::uint32_t prevErrorFlags_ = 0;
    bool lastPollFailed_ = false;
    bool prevPollFailed_ = false;
    bool userMessagePresent_ = false;
    std::string identText_ = "Unconnected";
    std::string storedIdentText_;
    LinkInfo linkInfo_;
    bool linkInfoUnavailable_ = true;
    std::uint8_t chosenStation_ = 0;
    std::array<std::uint8_t, 128> compositionModules_{};
    std::uint16_t compositionWord_ = 0;
    platform::TargetId compositionWaiter_ = 0;
    platform::TargetId xyWaiter_ = 0;
    bool timerRunning_ = false;

    int probeIndex_ = 100;
    int savedBaud_ = 9600;
    int savedRetry_ = 2;
    int savedRetryWait_ = 0;
    std::int32_t requestedBaud_ = -1;
    std::int32_t firstAskedBaud_ = -1;
    std::int32_t currentBaud_ = 0;
    std::uint8_t rateByte_ = 0;
    int passwordPurpose_ = 0;
    std::array<std::uint8_t, 16> challenge_{};
    std::uint16_t passwordNumber_ = 0;
    // A password setting runs (from SetPlcPassword to its log-in answer): the
    // poll is not restarted meanwhile. Its challenge may wait for the status reply.
    bool passwordSetPending_ = false;
    bool challengeOnStatus_ = false;
    int errorRow_ = 0;
    bool bitAfterCode_ = false;
};

} // namespace korveld::app
