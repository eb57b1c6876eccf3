// Typed addresses and instructions placed by column and display line.
#include "ladder/CLadderProgram.h"

#include <utility>

namespace korveld::ladder {

// Turns a display line into a circuit and row, lets that circuit place the tokens, and splits it
// only on success.
int CLadderProgram::SetAddressAt(std::int32_t col, std::int32_t line, const CAddressTokenList& tokens, int& index,
                                 int mode)
{
    index = 0;
    const std::int32_t c = GetCircuitOfLine(line);
    if (std::as_const(*this).GetCircuit(c) == nullptr)
        return 3;
    // Taken before the edit, because the limit check below needs it afterwards.
    CCircuitList::Ptr kept = KeepForLowerRows(c);
    const int status = GetCircuit(c)->SetAddressAt(col, GetRowOfLine(line), tokens, index, mode);
    // Tested ahead of status, so kNoRoomForLines wins when both report failure.
    if (TakeBackPastLineLimit(c, std::move(kept)))
        return kNoRoomForLines;
    if (status != 0)
        return status;
    SplitCircuit(c);
    return 0;
}

} // namespace korveld::ladder
