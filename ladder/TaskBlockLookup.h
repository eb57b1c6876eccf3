#pragma once
// Finding a task's part of a program: it begins with the task label (TNO,
// function 75) and ends with the task end (TEN, function 80), each with the
// task number as its operand.

#include "ladder/CLadderProgram.h"

#include <cstdint>
#include <string>

namespace korveld::ladder {

// Nonzero when a line holds both the instruction (the pattern, "?" standing
// for any one character) and an operand of the number; the first such line
// from the top is stored in `line`, which is left alone otherwise.
int FindFunctionByOperand(const CLadderProgram& program, const std::string& pattern, std::int32_t number,
                          std::int32_t& line);
// The task label of the task.
int FindTaskStart(const CLadderProgram& program, std::int32_t task, std::int32_t& line);
// The task end of the task.
int FindTaskEnd(const CLadderProgram& program, std::int32_t task, std::int32_t& line);

} // namespace korveld::ladder
