#pragma once
// What the main frame answers when the Transfer dialog asks it to load and
// check a program file before sending it: the comm layer cannot reach the
// ladder document itself.

#include "comm/CDlgTransfer.h"

#include <cstdint>
#include <span>

namespace korveld::app {

// Loads the image into a bare ladder document (the one the dialog keeps for
// the check only), runs the program check with the limit in words and
// deletes the document. The check runs only after a load result of 1.
[[nodiscard]] comm::ProgramCheck CheckTransferProgram(std::span<const std::uint8_t> image, std::uint32_t limitWords);

} // namespace korveld::app
