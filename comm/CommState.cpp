/*
 * Keeps the process-wide communication flags and settings in one object and raises the error box
 * from them. The numbers are separate atomics, while the peer's host and port and the telephone
 * number share one mutex and are copied out under it. ShowCommError works as a small state machine
 * over three flags, shown, open and again, which other code can change while its prompt is still
 * waiting.
 */
#include "comm/CommState.h"

#include "comm/CommStrings.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"

namespace korveld::comm {

CommState& State()
{
    static CommState s;
    return s;
}

void CommState::SetRemote(std::string host, int port)
{
    std::lock_guard<std::mutex> g(remoteMutex_);
    remoteHost_ = std::move(host);
    remotePort_ = port;
}

std::string CommState::RemoteHost() const
{
    std::lock_guard<std::mutex> g(remoteMutex_);
    return remoteHost_;
}

int CommState::RemotePort() const
{
    std::lock_guard<std::mutex> g(remoteMutex_);
    return remotePort_;
}

void CommState::SetTelNo(std::string number)
{
    std::lock_guard<std::mutex> g(remoteMutex_);
    telNo_ = std::move(number);
}

std::string CommState::TelNo() const
{
    std::lock_guard<std::mutex> g(remoteMutex_);
    return telNo_;
}

void CommState::Reset()
{
    stopFlag = 0;
    secondStopFlag = 0;
    disconnectFlag = 0;
    errorBoxShown = 0;
    errorBoxOpen = 0;
    errorBoxAgain = 0;
    connectCount = 0;
    retryCount = 2;
    retryWait = 0;
    tcpHeaderMode = 0;
    automaticTransferState = 1;
    for (auto& c : timeoutConstant)
        c = 5000;
    for (auto& m : timeoutMultiplier)
        m = 50;
    // Both setters take remoteMutex_ themselves, and it is not recursive, so Reset must not hold
    // it here.
    SetRemote({}, 0);
    SetTelNo({});
}

void LoadTimeoutSettings()
{
    auto& s = platform::SettingsStore();
    // The loop index ties a key name to its slot, so both name lists must keep the order of
    // TimeoutIndex.
    static const char* const kConstants[] = {"TimeoutConstantCom1", "TimeoutConstantCom2", "TimeoutConstantComEtc",
                                             "TimeoutConstantModem"};
    static const char* const kMultipliers[] = {"TimeoutMultiplierCom1", "TimeoutMultiplierCom2",
                                               "TimeoutMultiplierComEtc", "TimeoutMultiplierModem"};
    for (int i = 0; i < 4; ++i) {
        int c = s.Number(kConstants[i], 0);
        State().timeoutConstant[i] = c == 0 ? 5000 : c;
        int m = s.Number(kMultipliers[i], 0);
        State().timeoutMultiplier[i] = m == 0 ? 50 : m;
    }
    State().retryWait = s.Number("RetryWait", 0);
}

void ShowCommError(IFrameStatus* frame)
{
    CommState& st = State();
    if (st.errorBoxShown.load() != 0 || st.disconnectFlag.load() != 0)
        return;
    // While the box is up the UI thread goes on delivering replies: a good one
    // clears the flag, and the next failure is one the user has not been told
    // of. No second box goes over the first: it comes once that is answered.
    if (st.errorBoxOpen.load() != 0) {
        st.errorBoxAgain = 1;
        return;
    }
    do {
        // Cleared before the prompt opens, so a 1 found afterwards comes from a failure that
        // arrived during it.
        st.errorBoxAgain = 0;
        // Set before the prompt as well: failures that arrive meanwhile stop at the first test
        // until a good reply clears it.
        st.errorBoxShown = 1;
        if (frame != nullptr)
            frame->SetStatusText(0, kIdsCommErrorStatus);
        st.errorBoxOpen = 1;
        platform::ShowMessage(kIdsCommErrorBox, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        st.errorBoxOpen = 0;
        // In state 2 the frame gets the exit command and no further box follows. errorBoxAgain may
        // stay 1 here; the next box clears it first.
        if (st.automaticTransferState.load() == 2 && frame != nullptr) {
            (void)platform::PostMessage(frame->FrameTarget(), kMsgCommand, kIdAppExit, 0);
            return;
        }
    } while (st.errorBoxAgain.load() != 0 && st.disconnectFlag.load() == 0);
    // Drops a repeat that was still waiting when disconnecting ended the loop.
    st.errorBoxAgain = 0;
}

std::size_t GetLinkTableBufferSize(int plcKind) { return plcKind == 7 ? 0x8400 : 0x2100; }

} // namespace korveld::comm
