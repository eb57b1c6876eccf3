#pragma once
// The Save As dialog of the table windows. It opens beside the document's
// file, whatever folder the program was started from; a document that has
// no file yet starts in the working folder.

#include <QString>
#include <optional>
#include <string>

class QWidget;

namespace korveld::tables::qt {

// The chosen path; nullopt when the user cancelled. `filter` is the dialog's
// one name filter ("Link table (*.klk)").
[[nodiscard]] std::optional<std::string> ChooseSaveFile(QWidget* parent, const std::string& documentPath,
                                                        const std::string& proposedName, const QString& filter);

} // namespace korveld::tables::qt
