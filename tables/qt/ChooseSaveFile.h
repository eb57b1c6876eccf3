#pragma once
// The Save dialog of the table windows. It opens beside the document's file,
// whatever folder the program was started from; a document that has no file
// yet starts where the user last opened or saved one.

#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace korveld::tables::qt {

// The chosen path; nullopt when the user cancelled. `filter` is the dialog's
// one name filter ("Link table (*.klk)"); `proposedName` may be empty (no
// name offered); `defaultSuffix` ("ksq") goes on a name typed without one.
[[nodiscard]] std::optional<std::string> ChooseSaveFile(QWidget* parent, const std::string& documentPath,
                                                        const std::string& proposedName, const QString& filter,
                                                        const QString& defaultSuffix = {});

} // namespace korveld::tables::qt
