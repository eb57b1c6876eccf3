#pragma once
// The checks a ladder program must pass before it becomes a program image, and
// the resolving of every element into the build target's codes that the
// encoder writes from. The ladder document shows the message of the status and
// puts its cursor on the position.

#include <cstdint>
#include <functional>
#include <string>

namespace korveld::ladder {

class CLadderProgram;

// (column, display line): column 0-10 a contact cell, 11 the output box, 12 + k
// operand k of the instruction. (-1, -1): the check found nothing.
struct CheckPosition {
    int column = -1;
    int line = -1;

    [[nodiscard]] bool Found() const { return column >= 0; }
    friend bool operator==(const CheckPosition&, const CheckPosition&) = default;
};

// Check and build statuses; the numbers are the ones the document's messages
// and the transfer's finish codes are keyed on (6, 9 and 13 never occur).
enum CheckStatus : int {
    kCheckPassed = 0,
    kCheckAddressNotRegistered = 1,   // 62566
    kCheckTooManyLines = 2,           // 62567
    kCheckDisconnected = 3,           // 62568
    kCheckSeparated = 4,              // 62569
    kCheckAddressIllegal = 5,         // 62570, encoding failed
    kCheckLabelUndefined = 7,         // 62572
    kCheckLabelRepeated = 8,          // 62573
    kCheckTaskUndefined = 10,         // 62575
    kCheckTaskEndUndefined = 11,      // 62576
    kCheckTaskRepeated = 12,          // 62577
    kCheckSubroutineUndefined = 14,   // 62579
    kCheckSubroutineEndUndefined = 15,// 62580
    kCheckSubroutineRepeated = 16,    // 62581
    kCheckCoilRepeated = 17,          // 62582
    kCheckProgramTooLarge = 18,       // 62583
    kCheckNotReplaced = 19,           // 62586
};

// The string id of a status's message; 0 for 0 and the unused numbers.
[[nodiscard]] std::uint32_t CheckStatusStringId(int status);

struct CheckResult {
    int status = kCheckPassed;
    CheckPosition position;
};

// The address map of a logical-address build: the value of the first key/value
// pair whose key equals the text exactly, or null when no pair has that key.
// An empty function means "no map".
using AddressMap = std::function<const std::string*(const std::string& key)>;

// The optional checks of a build (the settings AllCheckTask, AllCheckSub,
// AllCheckCoil of the "Ladder editor 2" options).
struct BuildCheckOptions {
    bool checkTasksDefined = true;
    bool checkSubroutinesDefined = true;
    bool checkDualCoils = true;

    // Reads the three settings from the settings store (default on).
    [[nodiscard]] static BuildCheckOptions FromSettings();
};

class CProgramChecks {
public:
    // The circuit-walking checks; each returns the position of the first problem.
    [[nodiscard]] static CheckPosition CheckAddressesEntered(const CLadderProgram& program);
    [[nodiscard]] static CheckPosition CheckCircuitLineCount(const CLadderProgram& program);
    // Sets the flow marks of the cells and boxes it visits.
    [[nodiscard]] static CheckPosition CheckCircuitConnected(CLadderProgram& program);
    [[nodiscard]] static CheckPosition CheckCircuitSeparated(const CLadderProgram& program);

    // Definition checks over function instructions, by instruction class.
    [[nodiscard]] static CheckPosition CheckLabelsDefined(const CLadderProgram& program, int selector);
    [[nodiscard]] static CheckPosition CheckLabelsUnique(const CLadderProgram& program, int stop, int selector);
    [[nodiscard]] static CheckPosition CheckTasksDefined(const CLadderProgram& program, int selector);
    [[nodiscard]] static CheckPosition CheckTaskEnds(const CLadderProgram& program, int selector);
    [[nodiscard]] static CheckPosition CheckTasksUnique(const CLadderProgram& program, int stop, int selector);
    [[nodiscard]] static CheckPosition CheckSubroutinesDefined(const CLadderProgram& program, int selector);
    [[nodiscard]] static CheckPosition CheckSubroutineEnds(const CLadderProgram& program, int selector);
    [[nodiscard]] static CheckPosition CheckSubroutinesUnique(const CLadderProgram& program, int stop, int selector);

    // Fills the build fields of every cell, box and operand in the build
    // target's configuration (selector 2); the encoder writes from them only.
    [[nodiscard]] static CheckPosition ResolveForBuild(CLadderProgram& program, const AddressMap& map);
    // Needs ResolveForBuild to have run (build codes of the target).
    [[nodiscard]] static CheckPosition CheckDualCoils(const CLadderProgram& program, int selector);

    // The check sequence of a build, before it encodes: statuses 1, 2, 3, 4,
    // 7, 8, (10), 11, 12, (14), 15, 16, 19, (17). The first failing check ends
    // the run with its status and position; 0 with (-1, -1) when all pass.
    [[nodiscard]] static CheckResult RunBuildChecks(CLadderProgram& program, const AddressMap& map,
                                                    const BuildCheckOptions& options);

    // The checks of a program about to be sent: 2, 3, 4, 7, 8, 11, 12, 15, 16,
    // then ResolveForBuild without a map (a failure gives 19: a program that
    // does not resolve is never encoded or sent), then an encoding into a
    // scratch buffer (5 on failure) and the size test: more code words than
    // `limitWords` give 18. The image is not kept.
    [[nodiscard]] static CheckResult CheckProgram(CLadderProgram& program, std::uint32_t limitWords);
};

} // namespace korveld::ladder
