#pragma once
// The .eio file side of an extended I/O table set, as the main frame needs it
// for its transfers and Verify: 16 lines "IO" or "XY", each ended by CR LF.
// It stands in for the table editor's document where no editor has put its
// own in (the file operations need no document, and no window is shown).

#include "app/TableEditorServices.h"

#include <string>

namespace korveld::app {

class ExtendedIoTableFile final : public IExtendedIoDocument {
public:
    void SetOnlineData(const std::uint8_t (&)[16]) override {}
    // Creates or truncates the file: line i "IO" when byte i is 1, else "XY".
    bool WriteTableFile(const std::string& path, const std::uint8_t (&slots)[16]) override;
    // Up to 16 entries by the reading rules (trimmed, upper-cased, empty and
    // other lines skipped), then 0; false when the file cannot be opened.
    bool ReadTableFile(const std::string& path, std::uint8_t (&slots)[16]) override;
    // True when every entry of the file is I/O exactly where the byte is 1.
    [[nodiscard]] bool CompareTableFile(const std::string& path, const std::uint8_t (&slots)[16]) override;
};

} // namespace korveld::app
