/*
 * Sets up the contact table from its built-in rows and names the two codes that stay present
 * whatever a configuration file picks.
 */
#include "plcdef/CContactDetectTable.h"

#include "plcdef/BuiltInOperandRows.h"

namespace korveld::plcdef {

namespace {

constexpr std::int32_t kAlways[] = {CONTACT_CODE_SPACE1, CONTACT_CODE_SPACE2};

const TableSpec& Spec()
{
    static const TableSpec spec{TableKind::Contact, BuiltInContactRows(), CONTACT_CODE_COUNT, CONTACT_CODE_A, kAlways};
    return spec;
}

} // namespace

CContactDetectTable::CContactDetectTable() : CDescriptorTable(Spec()) {}

} // namespace korveld::plcdef
