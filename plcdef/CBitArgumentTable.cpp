/*
 * Builds the bit operand table from its built-in rows, with an empty list where other tables name
 * always-present codes.
 */
#include "plcdef/CBitArgumentTable.h"

#include "plcdef/BuiltInOperandRows.h"

namespace korveld::plcdef {

namespace {

const TableSpec& Spec()
{
    static const TableSpec spec{TableKind::Bit, BuiltInBitRows(), BIT_ARG_CODE_COUNT, BIT_ARG_CODE_A, {}};
    return spec;
}

} // namespace

CBitArgumentTable::CBitArgumentTable() : CDescriptorTable(Spec()) {}

} // namespace korveld::plcdef
