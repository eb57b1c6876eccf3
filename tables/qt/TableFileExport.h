#pragma once
// What the table documents share when their file is to leave the program
// (a transfer, an export to a memory card): it goes as it stands on disk.

#include "tables/qt/TableSaveQuestion.h"

#include <functional>
#include <string>

namespace korveld::tables::qt {

// True when the file on disk may go: a modified document is asked its save
// questions first (`ask`), and so is one that must be written before it can go
// (`mustSave`: new, or in a form that never goes as it is); the file goes when
// the answer saved it or lets it go as it is. Unless it was saved the modified
// flag is put back as it was.
bool SaveBeforeUse(bool& modified, bool mustSave, const std::function<SaveAnswer()>& ask);

// Copies the file to a memory card, the card's folder chosen with the folder
// browser; true when the copy is complete.
bool ExportFileToMemoryCard(const std::string& path);

} // namespace korveld::tables::qt
