// Typed addresses and instructions placed by column and display line.
#include "ladder/CLadderProgram.h"

namespace korveld::ladder {

int CLadderProgram::SetAddressAt(std::int32_t col, std::int32_t line, const CAddressTokenList& tokens, int& index,
                                 int mode)
{
    index = 0;
    const std::int32_t c = GetCircuitOfLine(line);
    CLadderCircuit* circuit = GetCircuit(c);
    if (circuit == nullptr)
        return 3;
    const int status = circuit->SetAddressAt(col, GetRowOfLine(line), tokens, index, mode);
    if (status != 0)
        return status;
    SplitCircuit(c);
    return 0;
}

} // namespace korveld::ladder
