#include "ladder/CLadderCircuit.h"

#include "ladder/CLadderRow.h"

namespace korveld::ladder {

void CLadderCircuit::SetReferenceList(std::size_t row, std::size_t column, const std::vector<std::uint16_t>& list)
{
    CLadderRow* r = GetRow(row);
    if (r == nullptr)
        return;
    if (column < r->GetCellCount()) {
        CContactCell& cell = *r->GetCell(column);
        // An empty list costs a cell nothing unless it had one before.
        if (!list.empty() || !cell.References().empty())
            cell.MutableReferences() = list;
        return;
    }
    if (COutputBox* box = r->Box(); box != nullptr && (!list.empty() || !box->References().empty()))
        box->MutableReferences() = list;
}

} // namespace korveld::ladder
