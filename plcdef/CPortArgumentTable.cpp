/*
 * Supplies the port operand table with its spec, built on first use and kept for the program's
 * life.
 */
#include "plcdef/CPortArgumentTable.h"

#include "plcdef/BuiltInOperandRows.h"

namespace korveld::plcdef {

namespace {

const TableSpec& Spec()
{
    static const TableSpec spec{TableKind::Port, BuiltInPortRows(), PORT_ARG_CODE_COUNT, -1, {}};
    return spec;
}

} // namespace

CPortArgumentTable::CPortArgumentTable() : CDescriptorTable(Spec()) {}

} // namespace korveld::plcdef
