/*
 * Answers, for a command id and a snapshot of the frame's state, whether the item is enabled and
 * whether it carries a check mark. FrameCommandUi looks in the fixed-argument table first, then in
 * a switch for commands that need more state, then in the baud rate range, and returns nullopt
 * when nothing matches. Many rules go through CommandEnabler, while the area clearing and baud
 * items read the state directly.
 */
#include "app/CommandUpdate.h"

#include "res/Resources.h"

namespace korveld::app {

namespace {

using namespace res::cmd;

// A row's arguments go to IsCommandEnabled unchanged; a command listed in the table never reaches
// the switch in FrameCommandUi.
struct Call {
    std::uint32_t command;
    int restriction, needConnection, allowUnknown;
};

// Commands that follow IsCommandEnabled with fixed arguments.
constexpr Call kCalls[] = {
    {kFileTransfer, 0, 1, 0},     {kFileVerify, 0, 1, 0},          {kFileTransferEio, 5, 1, 0},
    {kCommOption, 0, 0, 0},       {kViewSystemComposition, 0, 1, 0}, {kViewUpdateLatest, 0, 1, 0},
    {kViewErrorInfo, 3, 1, 0},    {kOpRun, 0, 1, 0},               {kOpStop, 0, 1, 0},
    {kOpChangeIo, 1, 1, 0},       {kToolLadder, 0, 1, 0},          {kToolRegister, 0, 1, 0},
    {kToolLinkTable, 1, 1, 0},    {kToolRioTable, 2, 1, 0},        {kToolFileRegister, 2, 1, 0},
    {kToolHoldMonitor, 2, 1, 0},  {kToolKeepRegister, 2, 1, 0},    {kToolOnOffTrace, 2, 1, 0},
    {kToolPlcCalendar, 2, 1, 0},  {kToolIndirectMonitor, 0, 1, 0}, {kToolExtendedIo, 5, 1, 0},
};

// Indexed by the command's distance from kBaud9600, so the order must follow the command ids: the
// id two above kBaud9600 means 38400.
constexpr std::int32_t kBaudOfItem[] = {9600, 19200, 38400, 57600, 115200};

bool IsModelIn(std::int32_t m, std::initializer_list<std::int32_t> list)
{
    for (auto x : list)
        if (x == m)
            return true;
    return false;
}

} // namespace

std::optional<CommandUi> FrameCommandUi(std::uint32_t command, const FrameUiState& s)
{
    const auto& c = s.controller;
    auto enabled = [&c](int r, int n, int a) { return CommandEnabler::IsCommandEnabled(c, r, n, a); };
    for (const auto& call : kCalls)
        if (call.command == command)
            return CommandUi{enabled(call.restriction, call.needConnection, call.allowUnknown), {}};

    // Clearing an area needs a connected controller whose run state is 0; in RUN it stays disabled
    // whatever the model.
    const bool stopped = c.connected && s.runState == 0;
    switch (command) {
    case kCommConnect: return CommandUi{s.runMode != 1 && enabled(0, 0, 0), {}};
    case kCommDisconnect: return CommandUi{s.runMode != 1 && enabled(0, 1, 1), {}};
    case kViewUserMessageBar:
        // Run mode 2 disables the item in any case, mode 1 only when the switch is 0. A disabled
        // item gets no check state at all, not an unchecked one.
        if (s.runMode == 2 || (s.runMode == 1 && s.userBarSwitch == 0))
            return CommandUi{false, {}};
        return CommandUi{true, s.userBarVisible};
    case kViewStatusBar:
        if (s.runMode == 2 || (s.runMode == 1 && s.statusBarSwitch == 0))
            return CommandUi{false, {}};
        return CommandUi{true, s.statusBarVisible};
    case kViewToolBar: return CommandUi{true, s.mainToolBarVisible};
    case kViewToolBarFileRegister: return CommandUi{true, s.fileRegisterBarVisible};
    case kViewStyle1: return CommandUi{enabled(0, 1, 0), s.compositionColumns == 1};
    case kViewStyle2: return CommandUi{enabled(0, 1, 0), s.compositionColumns == 2};
    case kViewStyle4: return CommandUi{enabled(0, 1, 0), s.compositionColumns == 4};
    // With enablePlcLink above 0, class 4 applies and still allows kind 5; otherwise class 1
    // refuses that kind too.
    case kViewPlcLinkInfo: return CommandUi{s.enablePlcLink > 0 ? enabled(4, 1, 0) : enabled(1, 1, 0), {}};
    case kOpClearError: return CommandUi{s.errorFlags != 0 && enabled(3, 1, 0), {}};
    case kOpClearUserMessage: return CommandUi{s.userMessagePresent && enabled(2, 1, 0), {}};
    case kAreaClearAll:
    case kAreaClearSeq:
    case kAreaClearData: return CommandUi{stopped, {}};
    case kAreaClearFileReg:
    case kAreaClearLink:
    case kAreaClearRio:
        return CommandUi{stopped && IsModelIn(s.plcModel, {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 13, 14, 16}), {}};
    case kAreaClearEio: return CommandUi{stopped && IsModelIn(s.plcModel, {0, 1, 2, 3, 4, 12, 16}), {}};
    case kHelpIndex: return CommandUi{s.runMode == 0, {}};
    default: break;
    }
    // The range test must come before the table is indexed. The rate can be chosen only while
    // disconnected, but the check mark shows in either state; a requestedBaud of -1 checks none.
    if (command >= kBaud9600 && command <= kBaud115200)
        return CommandUi{!c.connected, s.requestedBaud == kBaudOfItem[command - kBaud9600]};
    return std::nullopt;
}

// Returns a reference to a static, so an assignment by one caller is seen by later ones.
std::int32_t& CompositionColumns()
{
    static std::int32_t columns = 2;
    return columns;
}

} // namespace korveld::app
