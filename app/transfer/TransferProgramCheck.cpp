/*
 * Parses a program image in a ladder document that lives for one call; any load result but 1 skips
 * the check.
 */
#include "app/transfer/TransferProgramCheck.h"

#include "editor/CDocLadder.h"

namespace korveld::app {

comm::ProgramCheck CheckTransferProgram(std::span<const std::uint8_t> image, std::uint32_t limitWords)
{
    comm::ProgramCheck result;
    editor::CDocLadder doc;
    result.load = doc.LoadProgramImage(image);
    if (result.load == 1)
        result.check = doc.CheckProgram(limitWords);
    return result;
}

} // namespace korveld::app
