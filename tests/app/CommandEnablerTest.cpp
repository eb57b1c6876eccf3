/*
 * Checks which commands are on for a given state of the controller connection. A constant table
 * runs the bare decision over restriction class, controller kind and connection. The second test
 * asks by command id about a whole frame state and changes that state step by step, so each
 * expectation depends on the assignments before it and the order of lines matters.
 */
#include "app/CommandEnabler.h"
#include "app/CommandUpdate.h"
#include "res/Resources.h"

#include <gtest/gtest.h>

namespace korveld::app {
namespace {

// Rows are filled by position, so the order of these fields is the order in the table. For
// example, {2, 5, true, false, 1, 0, false} says that class 2 is off for an identified controller
// of kind 5, while the row with kind 4 is on.
struct Row {
    // Kind 12 on a live connection means a controller not yet identified.
    int restriction, kind;
    bool connected, pollFailed;
    // With need 0 a class 0 command is on only while there is no connection; class 3, once
    // connected, goes by the last poll instead. An allow of 1 lets an unidentified controller
    // pass, except for class 5, which stays off.
    int need, allow;
    bool expected;
};

// class x controller kind x connected x last poll failed, with the need and
// allow arguments the callers use.
constexpr Row kRows[] = {
    // Not connected: everything that needs the connection is off; "not connected" commands on.
    {0, 12, false, false, 1, 0, false}, {0, 12, false, false, 0, 0, true}, {1, 12, false, false, 1, 0, false},
    {2, 12, false, false, 1, 0, false}, {3, 12, false, false, 1, 0, false}, {3, 12, false, true, 1, 0, false},
    {4, 12, false, false, 1, 0, false}, {5, 7, false, false, 1, 0, false}, {0, 0, true, false, 0, 0, false},
    // Connected, not identified: only allowUnknown passes; class 3 follows the connection.
    {0, 12, true, false, 1, 0, false}, {0, 12, true, false, 1, 1, true}, {1, 12, true, false, 1, 0, false},
    {1, 12, true, false, 1, 1, true}, {2, 12, true, false, 1, 1, true}, {4, 12, true, false, 1, 1, true},
    {5, 12, true, false, 1, 1, false}, {3, 12, true, false, 1, 0, true}, {3, 12, true, true, 1, 0, false},
    {3, 12, true, true, 1, 1, true},
    // Connected and identified.
    {0, 0, true, false, 1, 0, true}, {1, 0, true, false, 1, 0, true}, {1, 3, true, false, 1, 0, false},
    {1, 4, true, false, 1, 0, false}, {1, 5, true, false, 1, 0, false}, {1, 6, true, false, 1, 0, true},
    {2, 5, true, false, 1, 0, false}, {2, 4, true, false, 1, 0, true}, {4, 3, true, false, 1, 0, false},
    {4, 4, true, false, 1, 0, false}, {4, 5, true, false, 1, 0, true}, {5, 7, true, false, 1, 0, true},
    {5, 6, true, false, 1, 0, false}, {5, 8, true, true, 1, 0, false}, {3, 5, true, true, 1, 0, true},
    {3, 5, true, false, 0, 0, true}, {3, 5, true, true, 0, 0, false}, {9, 5, true, false, 1, 0, true},
    {0, 9, true, true, 1, 0, true},
};

TEST(CommandEnabler, Table)
{
    for (const auto& r : kRows) {
        SCOPED_TRACE(testing::Message() << "class " << r.restriction << " kind " << r.kind << " connected "
                                        << r.connected << " pollFailed " << r.pollFailed << " need " << r.need
                                        << " allow " << r.allow);
        // ControllerState takes the connection before the kind, the other way round from Row.
        ControllerState s{r.connected, r.kind, r.pollFailed};
        EXPECT_EQ(CommandEnabler::IsCommandEnabled(s, r.restriction, r.need, r.allow), r.expected);
    }
}

TEST(FrameCommandUi, RunModeAndStateRules)
{
    using namespace res::cmd;
    FrameUiState s;
    EXPECT_TRUE(FrameCommandUi(kCommConnect, s)->enabled);
    EXPECT_TRUE(FrameCommandUi(kCommOption, s)->enabled);
    EXPECT_FALSE(FrameCommandUi(kFileTransfer, s)->enabled);
    EXPECT_TRUE(FrameCommandUi(kHelpIndex, s)->enabled);
    EXPECT_TRUE(*FrameCommandUi(kViewStatusBar, s)->checked);
    s.runMode = 1;
    EXPECT_FALSE(FrameCommandUi(kCommConnect, s)->enabled);
    EXPECT_FALSE(FrameCommandUi(kHelpIndex, s)->enabled);
    EXPECT_TRUE(FrameCommandUi(kViewStatusBar, s)->enabled);
    s.statusBarSwitch = 0;
    EXPECT_FALSE(FrameCommandUi(kViewStatusBar, s)->enabled);
    s.runMode = 2;
    // The status bar's switch is on again, yet the user message bar stays off in run mode 2.
    s.statusBarSwitch = 1;
    EXPECT_FALSE(FrameCommandUi(kViewUserMessageBar, s)->enabled);

    // A new state, so the run mode set above no longer plays a part.
    FrameUiState c;
    c.controller = {true, 7, false};
    c.plcModel = 5;
    EXPECT_TRUE(FrameCommandUi(kFileTransferEio, c)->enabled);
    EXPECT_TRUE(FrameCommandUi(kAreaClearAll, c)->enabled);
    EXPECT_FALSE(FrameCommandUi(kAreaClearLink, c)->enabled) << "model 5 has no link area clear";
    c.plcModel = 12;
    EXPECT_TRUE(FrameCommandUi(kAreaClearEio, c)->enabled);
    c.runState = 1;
    EXPECT_FALSE(FrameCommandUi(kAreaClearAll, c)->enabled);
    // In run state 1 clearing the error is off only while no error flag is set; the area clears
    // are off regardless of that flag here.
    EXPECT_FALSE(FrameCommandUi(kOpClearError, c)->enabled);
    c.errorFlags = 1;
    EXPECT_TRUE(FrameCommandUi(kOpClearError, c)->enabled);
    EXPECT_FALSE(FrameCommandUi(kBaud9600, c)->enabled);
    // The baud choices need the connection closed, and the check mark follows the requested rate:
    // 38400 marks 33028 and not its neighbour.
    c.controller.connected = false;
    c.requestedBaud = 38400;
    EXPECT_TRUE(FrameCommandUi(33028, c)->enabled);
    EXPECT_TRUE(*FrameCommandUi(33028, c)->checked);
    EXPECT_FALSE(*FrameCommandUi(33029, c)->checked);
    // A command without a rule here gives an empty result, so the arrow and star used above are
    // valid only for ids that have one.
    EXPECT_FALSE(FrameCommandUi(kFileNew, c).has_value());
}

} // namespace
} // namespace korveld::app
