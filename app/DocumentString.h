#pragma once
// A document type's document string: seven parts separated by "\n" (window
// title, document name, new-file name, filter name, filter extension, shell
// file-type id, shell file-type name). Missing parts are empty.

#include <string>
#include <string_view>

namespace korveld::app {

struct DocumentString {
    std::string windowTitle;
    std::string docName;
    std::string fileNewName;
    std::string filterName;
    std::string filterExt; // ".ksq"
    std::string regFileTypeId;
    std::string regFileTypeName;

    [[nodiscard]] static DocumentString Parse(std::string_view text);
    // Offered by File > New.
    [[nodiscard]] bool OfferedByFileNew() const { return !fileNewName.empty(); }
    // Offered by the open dialog and registered with the desktop.
    [[nodiscard]] bool OfferedByOpen() const { return !filterName.empty(); }
    // The extension matches the file's (case does not matter).
    [[nodiscard]] bool MatchesPath(std::string_view path) const;
};

} // namespace korveld::app
