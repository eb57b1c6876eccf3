#pragma once
// The Save dialog of the table windows. It opens beside the document's file,
// whatever folder the program was started from; a document that has no file
// yet starts where the user last opened or saved one.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

class QWidget;

namespace korveld::app {
class CDocument;
}

namespace korveld::tables::qt {

// What a document without a file of its own is called: its title, or, for
// a window of File > New, which has none, the name its window shows (its
// type's document name). A proposal made of it is never the bare extension,
// the name of a hidden file.
[[nodiscard]] std::string UnsavedDocumentName(const app::CDocument& doc, std::uint32_t resourceId);

// The chosen path; nullopt when the user cancelled. `filter` is the dialog's
// one name filter ("Link table (*.klk)"); `proposedName` may be empty (no
// name offered); `defaultSuffix` ("ksq") goes on a name typed without one.
[[nodiscard]] std::optional<std::string> ChooseSaveFile(QWidget* parent, const std::string& documentPath,
                                                        const std::string& proposedName, const QString& filter,
                                                        const QString& defaultSuffix = {});

} // namespace korveld::tables::qt
