/*
 * Checks how program arguments become a CommandOptions value: switches such as /MD:2 set fields,
 * and other arguments are kept as files. A table pairs argument lists with checks of the parsed
 * value, and separate tests cover window placement and number limits. Parsing does not limit the
 * placement; ClampFramePlacement is a later step that needs the desktop's bounds.
 */
#include "app/startup/CommandOptions.h"

#include <gtest/gtest.h>

#include <array>

namespace korveld::app {
namespace {

// The check is a function rather than an expected value because each case looks at different
// fields; the name appears in the trace when one fails.
struct Case {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const CommandOptions&)> check;
};

TEST(CommandOptions, Table)
{
    // The task number is cut to 16 bits before its range of 0 to 255 is tested: 65537 is 0x10001
    // and gives task 1, whereas 256 survives the cut, is out of range and gives kNoTask.
    const Case cases[] = {
        {"lower case selects run mode 2", {"/md:2"}, [](const CommandOptions& o) { EXPECT_EQ(o.runMode, 2); }},
        {"no number gives 0", {"/MD:"}, [](const CommandOptions& o) { EXPECT_EQ(o.runMode, 0); }},
        {"unknown option changes nothing", {"/XX:5"},
         [](const CommandOptions& o) {
             CommandOptions d;
             d.hasOptions = true;
             EXPECT_EQ(o.runMode, d.runMode);
             EXPECT_EQ(o.taskNumber, d.taskNumber);
             EXPECT_EQ(o.frameX, -1);
             EXPECT_TRUE(o.files.empty());
         }},
        {"TNO 0", {"/TNO:0"}, [](const CommandOptions& o) { EXPECT_EQ(o.taskNumber, 0); }},
        {"TNO 255", {"/tno:255"}, [](const CommandOptions& o) { EXPECT_EQ(o.taskNumber, 255); }},
        {"TNO 256 none", {"/TNO:256"}, [](const CommandOptions& o) { EXPECT_EQ(o.taskNumber, kNoTask); }},
        {"TNO -1 none", {"/TNO:-1"}, [](const CommandOptions& o) { EXPECT_EQ(o.taskNumber, kNoTask); }},
        {"TNO keeps the low 16 bits", {"/TNO:65537"}, [](const CommandOptions& o) { EXPECT_EQ(o.taskNumber, 1); }},
        {"OW 1 overwrite", {"/OW:1"}, [](const CommandOptions& o) { EXPECT_EQ(o.ladderInsertMode, 0); }},
        {"OW 0 keeps insert", {"/OW:0"}, [](const CommandOptions& o) { EXPECT_EQ(o.ladderInsertMode, 1); }},
        {"later overrides earlier", {"/MD:1", "/PX:5", "/MD:2", "/PX:7"},
         [](const CommandOptions& o) {
             // An override works per option: the second /MD replaces only the first /MD, and
             // likewise for /PX.
             EXPECT_EQ(o.runMode, 2);
             EXPECT_EQ(o.frameX, 7);
         }},
        {"value trimmed, digits up to first other char", {"/CX: 640px ", "/CY:\t-3x"},
         [](const CommandOptions& o) {
             // Blanks and tabs around the value go first, then reading stops at the first
             // character that is no digit, so "640px" gives 640 and "-3x" gives -3.
             EXPECT_EQ(o.frameWidth, 640);
             EXPECT_EQ(o.frameHeight, -3);
         }},
        {"IP text kept upper case", {"/ip: plc.local "}, [](const CommandOptions& o) { EXPECT_EQ(o.remoteIp, "PLC.LOCAL"); }},
        {"all switches", {"/WD:7", "/PT:502", "/CI:1", "/CP:1", "/SB:0", "/UB:0", "/LM:3", "/LT:4", "/LR:2", "/PY:9"},
         [](const CommandOptions& o) {
             EXPECT_EQ(o.controllingFd, 7);
             EXPECT_EQ(o.remotePort, 502);
             EXPECT_EQ(o.tcpHeader, 1);
             EXPECT_EQ(o.keepCaption, 1);
             EXPECT_EQ(o.statusBarSwitch, 0);
             EXPECT_EQ(o.userBarSwitch, 0);
             EXPECT_EQ(o.ladderUndo, 3);
             EXPECT_EQ(o.ladderUndoTotal, 4);
             EXPECT_EQ(o.ladderUndoRest, 2);
             EXPECT_EQ(o.frameY, 9);
         }},
        {".ksq arms the driven write", {"prog.KsQ"},
         [](const CommandOptions& o) {
             // State 0 is armed and 1 is not. The ending is matched without regard to case, but
             // the file name is kept as typed, unlike the /IP text.
             EXPECT_EQ(o.autoTransferState, 0);
             ASSERT_EQ(o.files.size(), 1u);
             EXPECT_EQ(o.files[0], "prog.KsQ");
             EXPECT_FALSE(o.hasOptions);
         }},
        {".ksq.bak does not", {"a.ksq.bak"}, [](const CommandOptions& o) { EXPECT_EQ(o.autoTransferState, 1); }},
        {"only .ksq does not", {".ksq"}, [](const CommandOptions& o) { EXPECT_EQ(o.autoTransferState, 1); }},
        {"absolute path is a file", {"/home/u/a.ksq"},
         [](const CommandOptions& o) {
             // A leading slash alone does not make an option: this path goes to the files, and its
             // ending still arms the write.
             EXPECT_FALSE(o.hasOptions);
             ASSERT_EQ(o.files.size(), 1u);
             EXPECT_EQ(o.autoTransferState, 0);
         }},
        {"folder dot is not the extension", {"/x/.ksq"}, [](const CommandOptions& o) { EXPECT_EQ(o.autoTransferState, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(ParseCommandOptions(c.args));
    }
}

TEST(CommandOptions, PlacementNeedsAllFour)
{
    // A given 0 counts as placed, so the test for a missing value cannot be a test for zero;
    // fields not given hold -1.
    EXPECT_FALSE(ParseCommandOptions({"/PX:1", "/PY:2", "/CX:3"}).HasFramePlacement());
    EXPECT_TRUE(ParseCommandOptions({"/PX:0", "/PY:0", "/CX:0", "/CY:0"}).HasFramePlacement());
}

// Onto a desktop of 1920 x 1080 whose left screen starts at -1280: a place
// past an edge moves to it, a size larger than the desktop shrinks to it, a
// value not given (below 0) stays.
TEST(CommandOptions, PlacementIsBroughtOntoTheScreen)
{
    const struct {
        std::vector<std::string> args;
        // In the order x, y, width, height.
        std::array<std::int32_t, 4> placed;
    } cases[] = {
        {{"/PX:10", "/PY:20", "/CX:300", "/CY:200"}, {10, 20, 300, 200}},
        {{"/PX:2147483647", "/PY:2147483647", "/CX:2147483647", "/CY:2147483647"}, {639, 1079, 1920, 1080}},
        {{"/PX:639", "/PY:1079", "/CX:1920", "/CY:1080"}, {639, 1079, 1920, 1080}},
        {{"/PX:640", "/PY:1080", "/CX:1921", "/CY:1081"}, {639, 1079, 1920, 1080}},
        {{"/PX:-5", "/CX:5000"}, {-5, -1, 1920, -1}},
    };
    for (const auto& c : cases) {
        CommandOptions o = ParseCommandOptions(c.args);
        // The last allowed x is -1280 + 1920 - 1 = 639 and the last y is 0 + 1080 - 1 = 1079.
        // Position and size are limited separately, so x 639 with width 1920 is left as it is
        // although the frame reaches past the edge.
        ClampFramePlacement(o, -1280, 0, 1920, 1080);
        EXPECT_EQ((std::array<std::int32_t, 4>{o.frameX, o.frameY, o.frameWidth, o.frameHeight}), c.placed)
            << c.args.front();
    }
}

TEST(CommandOptions, NumbersSaturate)
{
    EXPECT_EQ(OptionNumber("99999999999"), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minimum cannot
    // be written as one negated int literal.
    EXPECT_EQ(OptionNumber("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(OptionNumber("+12"), 12);
    // A sign without digits counts as no number and gives 0, as the empty value of /MD: does.
    EXPECT_EQ(OptionNumber("-"), 0);
}

} // namespace
} // namespace korveld::app
