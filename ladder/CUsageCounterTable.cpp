/*
 * Keeps two tallies per number, contacts and output instructions, and answers from the second
 * whether an output uses the number.
 */
#include "ladder/CUsageCounterTable.h"

namespace korveld::ladder {

int CUsageCounterTable::Count(int number, int which)
{
    if (number < 0 || number >= kSize)
        return 0;
    // Every non-zero `which` counts as an output instruction.
    ++counts_[number][which == 0 ? 0 : 1];
    return 1;
}

int CUsageCounterTable::IsUsedByOutput(int number) const
{
    if (number < 0 || number >= kSize)
        return -1;
    return counts_[number][1] > 0 ? 1 : 0;
}

} // namespace korveld::ladder
