/*
 * Finds the line where a function stands with a given number, by searching the program for the
 * function pattern and the five-digit operand together; the task lookups only supply their
 * patterns.
 */
#include "ladder/TaskBlockLookup.h"

#include <cstdio>
#include <vector>

namespace korveld::ladder {

int FindFunctionByOperand(const CLadderProgram& program, const std::string& pattern, std::int32_t number,
                          std::int32_t& line)
{
    // Five digits with leading zeros, so that task 3 is never taken for
    // task 30 or 300.
    char digits[16];
    // The number is cut to 16 signed bits first, so 3 is searched as "00003" and 65535 as "-0001".
    std::snprintf(digits, sizeof digits, "%05d", static_cast<int>(static_cast<std::int16_t>(number)));
    const std::vector<std::string> texts{pattern, digits};
    LadderPosition position{0, 0};
    const int found = program.FindAll(position, texts, true, true, false);
    if (found == 0)
        return 0;
    line = position.line;
    return found;
}

int FindTaskStart(const CLadderProgram& program, std::int32_t task, std::int32_t& line)
{
    return FindFunctionByOperand(program, "F?075", task, line);
}

int FindTaskEnd(const CLadderProgram& program, std::int32_t task, std::int32_t& line)
{
    return FindFunctionByOperand(program, "F?080", task, line);
}

} // namespace korveld::ladder
