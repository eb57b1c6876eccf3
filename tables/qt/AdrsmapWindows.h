#pragma once
// The address map windows as the shell knows them: the .kam document type,
// the file-less check results type, the opener of a results window after a
// check, and the editor's commands and tool bar 155.

namespace korveld::tables::qt {

class CDocAdrsmapEditor;
class CDocAdrsmapError;

void RegisterAdrsmapTemplates();

// After a check: any results window of the map closes; with errors a new
// one lists them, otherwise (for a map with pairs) "No error" is shown.
// Null when no results window was opened.
CDocAdrsmapError* OpenAddressMapErrors(CDocAdrsmapEditor& map);
// Closes one results window (its document told first, so that nothing is
// closed twice).
void CloseResultsWindow(CDocAdrsmapError& results);

} // namespace korveld::tables::qt
