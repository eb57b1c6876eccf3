/*
 * Dials a number through an AT modem and hands the open line to the controller port. Connect opens
 * and initialises the modem, sends the dial command and shows the modal window, while a watcher
 * thread reads the modem's answers and later watches for loss of carrier. The watcher changes no
 * call state itself: it posts events to a message target, and ModemLineCallback turns them into
 * port state, status texts and prompts. Each event carries the call number, so those of a dropped
 * call are ignored. The watcher must be stopped before the modem is dialled again, hung up or
 * closed.
 */
#include "comm/CModemLine.h"

#include "comm/CPlcPort.h"
#include "comm/CommStrings.h"
#include "comm/IModemConnectWindow.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"


namespace korveld::comm {

namespace {

std::atomic<IFrameStatus*>& UiFrame()
{
    static std::atomic<IFrameStatus*> f{nullptr};
    return f;
}
std::atomic<IModemConnectWindow*>& UiWindow()
{
    static std::atomic<IModemConnectWindow*> w{nullptr};
    return w;
}

constexpr auto kDialWait = std::chrono::seconds(60);

} // namespace

// Stores plain pointers that nothing here deletes. Either may be null, and the users test for it;
// the owner must pass null before destroying the frame or the window.
void SetModemUi(IFrameStatus* frame, IModemConnectWindow* window)
{
    UiFrame() = frame;
    UiWindow() = window;
}

// Accepts or refuses the number as a whole and removes nothing: "0,123#" passes, "01-23" and an
// empty text do not. Since CR and letters are refused, a number can't bring a second command into
// the dial line.
bool IsDialableNumber(const std::string& number)
{
    if (number.empty())
        return false;
    for (char c : number)
        if (!((c >= '0' && c <= '9') || c == ',' || c == '#' || c == '*'))
            return false;
    return true;
}

CModemLine::CModemLine(CPlcPort& port) : port_(port) {}

// The watcher thread works on this object, so it has to be joined before the members go away.
CModemLine::~CModemLine() { (void)ModemLineShutdown(); }

void CModemLine::Status(int pane, std::uint32_t id)
{
    if (IFrameStatus* f = UiFrame().load())
        f->SetStatusText(pane, id);
}

int CModemLine::ModemLineOpen(platform::TargetId window)
{
    // Taken over even when the line is already open, so that results go to the window of the
    // latest call.
    window_ = window;
    if (lineInitialised_)
        return 1;
    modem_ = platform::AtModem::Open(port_.DevicePath(), port_.GetBaudRate());
    if (!modem_)
        return 0;
    std::string init = platform::SettingsStore().Text("ModemInit", "ATZ");
    // A setting, but still one command line: no CR or LF may split it.
    std::erase_if(init, [](char c) { return c == '\r' || c == '\n'; });
    // One second to send the command and three for its final reply. On failure modem_ is dropped
    // again, so the next attempt opens the device afresh.
    if (!modem_->Command(init, platform::DeadlineAfter(std::chrono::seconds(1))) ||
        modem_->WaitFinal(platform::DeadlineAfter(std::chrono::seconds(3)), nullptr) != platform::ModemReply::Ok) {
        modem_.reset();
        return 0;
    }
    ModemFindDevice();
    target_ = std::make_unique<platform::MessageTarget>(
        [this](const platform::Message& m) { ModemLineCallback(static_cast<int>(m.msg), static_cast<int>(m.wParam), m.lParam); });
    lineInitialised_ = true;
    return 1;
}

void CModemLine::ModemFindDevice() { lineName_ = modem_ ? modem_->Device() : std::string(); }

int CModemLine::ModemDial()
{
    // The number in the shared state comes first; the stored setting is used only when that one is
    // empty.
    telNo_ = State().TelNo();
    if (telNo_.empty())
        telNo_ = platform::SettingsStore().Text("TelNo", "");
    if (ModemTranslateAddress() == 0)
        return 0;
    return ModemMakeCall();
}

int CModemLine::ModemTranslateAddress()
{
    if (!IsDialableNumber(telNo_))
        return 0;
    dialable_ = telNo_;
    return 1;
}

int CModemLine::ModemMakeCall()
{
    // Checked again right here: whatever reaches ATDT is digits , # * only.
    if (!modem_ || !IsDialableNumber(dialable_)) {
        FreeCallBuffers();
        return 0;
    }
    // The old watcher reads from the same modem and could take the replies to this dial. Assigning
    // a new thread to a watcher_ that is still joinable would also end the program.
    StopWatcher();
    if (!modem_->Command("ATDT" + dialable_, platform::DeadlineAfter(std::chrono::seconds(2)))) {
        FreeCallBuffers();
        return 0;
    }
    callAllocated_ = true;
    // A new number for each call makes events still queued from an earlier one stale. The stop
    // token must exist before the thread starts, because Watch fetches it first.
    std::int64_t id = ++callId_;
    watcherStop_ = std::make_unique<platform::CancelToken>();
    watcher_ = std::thread([this, id] { Watch(id); });
    return 1;
}

void CModemLine::PostEvent(int message, int param, std::int64_t callId)
{
    if (target_)
        (void)platform::PostMessage(target_->Id(), static_cast<std::uint32_t>(message),
                                    static_cast<std::uint64_t>(param), callId);
}

// Runs on the watcher thread in two phases: first it waits for the outcome of the dial, then it
// watches the connected line until told to stop. It reports one final outcome at most and posts
// nothing when stopped by the token.
void CModemLine::Watch(std::int64_t callId)
{
    const platform::CancelToken* stop = watcherStop_.get();
    PostEvent(kLineCallState, kCallProceeding, callId);
    // One deadline for the whole dial, not for each line: a modem that keeps sending other text
    // still runs out after 60 seconds.
    auto deadline = platform::DeadlineAfter(kDialWait);
    for (;;) {
        auto line = modem_->ReadLine(deadline, stop);
        if (!line) {
            if (!stop->IsSignalled())
                PostEvent(kLineCallState, kCallDisconnected, callId);
            return;
        }
        platform::ModemReply r = platform::ClassifyModemReply(*line);
        if (r == platform::ModemReply::Connect) {
            PostEvent(kLineCallState, kCallConnected, callId);
            break;
        }
        // An error reply means the modem did not take the dial command, so it goes out as a failed
        // request, which is handled without hanging up. The replies tested below count as a lost
        // call and do hang up.
        if (r == platform::ModemReply::Error) {
            PostEvent(kLineReply, 1, callId);
            return;
        }
        if (r == platform::ModemReply::NoCarrier || r == platform::ModemReply::Busy ||
            r == platform::ModemReply::NoAnswer || r == platform::ModemReply::NoDialtone) {
            PostEvent(kLineCallState, kCallDisconnected, callId);
            return;
        }
    }
    // Connected: watch the carrier between exchanges. DCD where the line has
    // it; otherwise the modem's "NO CARRIER" arriving while no exchange reads.
    std::string tail;
    // A line that has reported no carrier from the start may simply not carry the signal; only a
    // fall from 1 to 0 counts as a loss.
    bool sawCarrier = false;
    while (!stop->IsSignalled()) {
        {
            // Only tries the lock: while an exchange holds the port, this round is skipped, so the
            // watcher neither delays it nor eats its reply bytes. The lock is released before the
            // 30 ms pause.
            std::unique_lock<std::mutex> lk(port_.GetMutex(), std::try_to_lock);
            if (lk.owns_lock()) {
                int dcd = modem_->CarrierDetect();
                if (dcd == 1)
                    sawCarrier = true;
                if (dcd == 0 && sawCarrier) {
                    PostEvent(kLineCallState, kCallDisconnected, callId);
                    return;
                }
                platform::IoResult io = platform::IoResult::Ok;
                tail += modem_->ReadAvailable(platform::DeadlineAfter(std::chrono::milliseconds(20)), stop, &io);
                if (io == platform::IoResult::Closed || tail.find("NO CARRIER") != std::string::npos) {
                    PostEvent(kLineCallState, kCallDisconnected, callId);
                    return;
                }
                // "NO CARRIER" has 10 characters and may arrive in pieces, such as "NO CAR" and
                // then "RIER". The last 16 characters are enough to join them without letting the
                // text grow.
                if (tail.size() > 16)
                    tail.erase(0, tail.size() - 16);
            }
        }
        (void)platform::CancelToken::Poll(stop, nullptr, 0, 30);
    }
}

// Signal, join, then release: the thread holds a plain pointer to the token, so freeing it earlier
// would leave that pointer dangling. Does nothing without a watcher, and must not be called from
// the watcher itself, which can't join its own thread.
void CModemLine::StopWatcher()
{
    if (watcherStop_)
        watcherStop_->Signal();
    if (watcher_.joinable())
        watcher_.join();
    watcherStop_.reset();
}

void CModemLine::ModemLineCallback(int message, int param, std::int64_t callId)
{
    if (callId != callId_.load())
        return; // an event of a call dropped meanwhile
    IModemConnectWindow* win = UiWindow().load();
    if (message == kLineCallState) {
        switch (param) {
        case kCallConnected: {
            Status(0, kIdsConnected);
            Status(3, kIdsConnectPane);
            if (win != nullptr) {
                win->EnableBreak(false);
                win->ShowConnected();
                // Connect hangs up only on a result of 1, so ending the window with 2 keeps the
                // call.
                if (win->IsShown())
                    win->End(2);
            }
            // A repeated connect event of the same call must not set up the port again.
            if (handleObtained_)
                return;
            handleObtained_ = true;
            auto link = modem_ ? modem_->Link() : nullptr;
            if (!link || !link->IsOpen()) {
                // Cleared before ModemDrop, which would otherwise withdraw a handle that the port
                // was never given.
                handleObtained_ = false;
                platform::ShowMessage(kIdsNoModemHandle, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
                // Without the tty the call is of no use: hang up and say so.
                (void)ModemDrop();
                FreeCallBuffers();
                port_.SetConnected(false);
                (void)platform::PostMessage(window_, kMsgConnectResult, 0, 0);
                return;
            }
            // The handle and the modem timeouts are in place before the port is marked connected.
            port_.SetHandle(link);
            port_.SetTimeoutMultiplier(State().timeoutMultiplier[kTimeoutModem]);
            port_.SetTimeoutConstant(State().timeoutConstant[kTimeoutModem]);
            port_.SetConnected(true);
            (void)platform::PostMessage(window_, kMsgConnectResult, 1, 0);
            return;
        }
        case kCallProceeding:
            Status(0, kIdsCalling);
            if (win != nullptr) {
                win->EnableBreak(true);
                win->ShowCalling();
            }
            return;
        case kCallIdle: callAllocated_ = false; return;
        case kCallDisconnected: FailurePath(true); return;
        default: return;
        }
    }
    if (message == kLineReply && param != 0)
        FailurePath(false);
}

// Common end of a failed dial and a lost line. With hangUp the port disconnects; without it, for a
// refused dial command, only the watcher is stopped and the port marked as not connected.
void CModemLine::FailurePath(bool hangUp)
{
    IModemConnectWindow* win = UiWindow().load();
    Status(0, kIdsConnectFailed);
    Status(3, kIdsDisconnectPane);
    Status(4, kIdsDashes);
    Status(5, kIdsLongDashes);
    // Remembered before the window is ended, since it later decides the prompt: a window still up
    // means the dial failed (retry or cancel), none means an established line was lost (yes or
    // no). Either way a reconnect is only posted, not started from here.
    bool shown = win != nullptr && win->IsShown();
    if (shown)
        win->End(2);
    if (hangUp) {
        port_.SetConnected(true);
        (void)port_.Disconnect();
    } else {
        StopWatcher();
        port_.SetConnected(false);
    }
    FreeCallBuffers();
    if (shown) {
        if (platform::ShowMessage(kIdsModemConnectFailed, platform::PromptButtons::RetryCancel,
                                  platform::PromptIcon::Warning) == platform::kIdRetry)
            (void)platform::PostMessage(window_, kMsgConnectAgain, 0, 0);
    } else {
        if (platform::ShowMessage(kIdsLineDisconnected, platform::PromptButtons::YesNo,
                                  platform::PromptIcon::Question) == platform::kIdYes)
            (void)platform::PostMessage(window_, kMsgConnectAgain, 0, 0);
    }
}

// With the number gone, ModemMakeCall refuses to dial until ModemTranslateAddress has filled it
// again.
void CModemLine::FreeCallBuffers() { dialable_.clear(); }

// The watcher is stopped first so that the hang-up has the modem to itself, and the port loses its
// handle before the line goes down. Returns 1 only when the modem confirms; without a modem it
// returns 0.
int CModemLine::ModemDrop()
{
    StopWatcher();
    ++callId_; // later events of this call are stale
    if (handleObtained_) {
        port_.SetHandle(nullptr);
        handleObtained_ = false;
    }
    callAllocated_ = false;
    if (!modem_)
        return 0;
    // The setting is in milliseconds, and a negative value counts as 0.
    int guard = platform::SettingsStore().Number("ModemGuardTime", 1000);
    return modem_->HangUp(std::chrono::milliseconds(guard < 0 ? 0 : guard)) ? 1 : 0;
}

ModemLineSettings ReadModemLineSettings()
{
    return {ModemDevicePath(), platform::SettingsStore().Text("ModemInit", "ATZ")};
}

// Returns 0 when the line was never initialised, and 1 when the dialog is cancelled or changes
// nothing. Otherwise the settings are read back, so 1 means that they were really stored.
int CModemLine::ModemLineConfig(const std::function<bool(ModemLineSettings&)>& dialog)
{
    if (!lineInitialised_)
        return 0;
    const ModemLineSettings before = ReadModemLineSettings();
    ModemLineSettings s = before;
    if (!dialog || !dialog(s) || s == before)
        return 1;
    // One command line, as the line sends it.
    std::erase_if(s.init, [](char c) { return c == '\r' || c == '\n'; });
    platform::SettingsStore().WriteText("ModemDevice", s.device);
    platform::SettingsStore().WriteText("ModemInit", s.init);
    // Only an idle line is closed, so that the next ModemLineOpen uses the new device and init
    // text. During a call the new values are stored and the open line goes on with the old ones.
    if (!callAllocated_ && !handleObtained_)
        (void)ModemLineShutdown();
    return ReadModemLineSettings() == s ? 1 : 0;
}

int CModemLine::ModemLineShutdown()
{
    if (!lineInitialised_)
        return 1;
    // The watcher uses both modem_ and target_, so it must have ended before either is released.
    StopWatcher();
    if (handleObtained_) {
        port_.SetHandle(nullptr);
        handleObtained_ = false;
    }
    modem_.reset(); // closing the tty drops DTR
    target_.reset();
    lineInitialised_ = false;
    window_ = 0;
    return 1;
}

// A return of 1 means that dialling began, not that the line is up: the outcome reaches the window
// as kMsgConnectResult. If the modem can't be opened or the number can't be dialled, 0 is posted
// at once.
int CModemLine::Connect(platform::TargetId window)
{
    if (ModemLineOpen(window) != 0 && ModemDial() != 0) {
        Status(0, kIdsModemCommStart);
        Status(3, kIdsConnecting);
        int end = 2;
        // A copy, because a failure handled while the window is up clears dialable_.
        std::string number = dialable_;
        if (IModemConnectWindow* win = UiWindow().load())
            end = win->RunModal(lineName_, number);
        // Only a result of 1 breaks off the call. Without a window the value stays 2 and the dial
        // goes on unattended.
        if (end == 1) {
            port_.SetConnected(true);
            (void)port_.Disconnect();
            FreeCallBuffers();
            Status(0, kIdsDisconnected);
            Status(3, kIdsDisconnectPane);
            Status(4, kIdsDashes);
        }
        return 1;
    }
    (void)platform::PostMessage(window, kMsgConnectResult, 0, 0);
    return 0;
}

} // namespace korveld::comm
