#pragma once
// The command line of the program: options of the form /XY:value (any case)
// set by a controlling program, and file names.

#include <cstdint>
#include <string>
#include <vector>

namespace korveld::app {

inline constexpr std::uint16_t kNoTask = 0xFFFF;

struct CommandOptions {
    std::int32_t runMode = 0;           // /MD:
    std::int32_t controllingFd = 0;     // /WD: an inherited descriptor of the controlling program
    std::string remoteIp;               // /IP: (upper case, as the copy is)
    std::int32_t remotePort = 0;        // /PT:
    std::int32_t tcpHeader = 0;         // /CI:
    std::int32_t frameX = -1;           // /PX:
    std::int32_t frameY = -1;           // /PY:
    std::int32_t frameWidth = -1;       // /CX:
    std::int32_t frameHeight = -1;      // /CY:
    std::int32_t keepCaption = 0;       // /CP:
    std::int32_t statusBarSwitch = 1;   // /SB:
    std::int32_t userBarSwitch = 1;     // /UB:
    std::uint16_t taskNumber = kNoTask; // /TNO:
    std::int32_t ladderUndo = -1;       // /LM:
    std::int32_t ladderUndoTotal = -1;  // /LT:
    std::int32_t ladderUndoRest = -1;   // /LR:
    std::int32_t ladderInsertMode = 1;  // 1 insert; /OW:1 makes it 0 (overwrite)
    // 1 normal; 0 after a .ksq file argument (arms the one write-on-open);
    // 2 while an automatic transfer runs.
    std::int32_t autoTransferState = 1;
    std::vector<std::string> files;     // file arguments, as given
    bool hasOptions = false;            // any argument in option form

    [[nodiscard]] bool HasFramePlacement() const
    {
        return frameX >= 0 && frameY >= 0 && frameWidth >= 0 && frameHeight >= 0;
    }
    [[nodiscard]] bool IsDriven() const { return runMode == 1 || runMode == 2; }
    bool operator==(const CommandOptions&) const = default;
};

// Reads the arguments after the program name; never fails. Malformed and
// unknown options are ignored; a later option overrides an earlier one.
[[nodiscard]] CommandOptions ParseCommandOptions(const std::vector<std::string>& args);

// Decimal number as the options read it: optional sign, digits up to the first
// other character; no digits give 0. Saturates at the 32-bit range.
[[nodiscard]] std::int32_t OptionNumber(const std::string& text);

// Brings the frame placement onto the screen (the desktop's left, top,
// width and height) before anything works with it: a position past the
// right or bottom edge moves to that edge, a size larger than the screen
// shrinks to it. A value below 0 (not given) stays.
void ClampFramePlacement(CommandOptions& options, int left, int top, int width, int height);

// The options of this run (written once at start-up).
CommandOptions& CommandLine();

} // namespace korveld::app
