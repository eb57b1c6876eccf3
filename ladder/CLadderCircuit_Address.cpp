// Placing typed addresses and instructions into one circuit.
#include "ladder/CLadderCircuit.h"

namespace korveld::ladder {

namespace {
constexpr int kNeedsLowerParts = 6;
constexpr int kNoAddress = 3;
} // namespace

int CLadderCircuit::SetAddressAt(std::int32_t col, std::int32_t r, const CAddressTokenList& tokens, int& index,
                                 int mode)
{
    index = 0;
    CLadderRow* row = r >= 0 ? GetRow(static_cast<std::size_t>(r)) : nullptr;
    if (row == nullptr || col < 0)
        return kNoAddress;
    const auto boxColumn = static_cast<std::int32_t>(row->GetCellCount());
    if (col < boxColumn)
        return row->GetCell(static_cast<std::size_t>(col))->SetAddress(tokens, index, mode);
    if (col > boxColumn)
        return kNoAddress;
    const int status = row->Box()->SetInstruction(tokens, index, mode);
    if (status != kNeedsLowerParts)
        return status;
    return MakeLowerParts(static_cast<std::size_t>(r));
}

int CLadderCircuit::MakeLowerParts(std::size_t r)
{
    int more = 0;
    do {
        InsertRows(r + 1, 1, CLadderRow::kBoxSpace, false);
        more = GetRow(r)->Box()->ExtendBelow();
        ++r;
    } while (more == 1 && r < rows_.size());
    return more;
}

} // namespace korveld::ladder
