#pragma once
// Where a file dialog opens: beside the document's file, whatever folder the
// program was started from. A document without a file of its own (a new one,
// an online window) starts where the user last opened or saved a file.

#include <QString>

#include <string>

namespace korveld::app {

// That folder as an absolute path; empty when there is nothing to go by
// (the dialog then opens in the working folder).
[[nodiscard]] std::string DialogFolder(const std::string& documentPath);

// The dialog's start: the proposed name in that folder, the folder alone
// for no name. A proposal that names a folder of its own keeps it.
[[nodiscard]] QString DialogStart(const std::string& documentPath, const std::string& proposedName);

} // namespace korveld::app
