#pragma once
// The extended I/O table set's file side as the main frame uses it for its
// transfers and Verify where no editor window is involved: the table model's
// .eio reading, writing and comparing (no window is shown).

#include "app/TableEditorServices.h"
#include "tables/CExtendedIoTable.h"

#include <string>

namespace korveld::app {

class ExtendedIoTableModel final : public IExtendedIoDocument {
public:
    void SetOnlineData(const std::uint8_t (&)[16]) override {}
    bool WriteTableFile(const std::string& path, const std::uint8_t (&bytes)[16]) override
    {
        return tables::CExtendedIoTable::WriteTableFile(path, bytes);
    }
    bool ReadTableFile(const std::string& path, std::uint8_t (&bytes)[16]) override
    {
        return tables::CExtendedIoTable::ReadTableFile(path, bytes);
    }
    [[nodiscard]] bool CompareTableFile(const std::string& path, const std::uint8_t (&bytes)[16]) override
    {
        return tables::CExtendedIoTable::CompareTableFile(path, bytes);
    }
};

} // namespace korveld::app
