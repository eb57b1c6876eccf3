#pragma once
// Memory-card export: a document's file goes into the PLC folder of the
// card as PLC plus the file's own extension (PLC.ksq, PLC.kdt ...). A card
// has no drive letter here: the folder the user chooses is the card (its
// mount point, as a rule), and nothing is written outside that folder. The
// card's FAT file system ignores case, so existing names are matched without
// it. The copy is written beside its target and renamed over it, and is only
// reported complete when every byte reached the card.

#include <functional>
#include <optional>
#include <string>

namespace korveld::app {

// The folder the last choice was made in; the next choice starts there.
std::string& MemoryCardFolder();

// The card's place for a chosen folder: the folder itself (where it really
// lies, links followed), or the card above it when the folder chosen is the
// card's PLC folder.
[[nodiscard]] std::string MemoryCardDriveOf(const std::string& chosen);
// The extension of the file name itself, dot included ("" when it has none).
[[nodiscard]] std::string FileNameExtension(const std::string& path);

// The user's choice of a folder: the start folder in, the chosen one out.
using FolderChooser = std::function<std::optional<std::string>(const std::string& start)>;

// The card's place for the chosen folder; nullopt when cancelled.
[[nodiscard]] std::optional<std::string> ChooseMemoryCardDrive(const FolderChooser& choose);
// The PLC folder in the card's place (an existing one in any case), made
// after the question when missing; nullopt when the user declined or it
// could not be made. A link in its place is refused: it leads off the card.
[[nodiscard]] std::optional<std::string> EnsurePlcFolder(const std::string& drive);
// Copies the file into the PLC folder; asks before replacing a file of that
// name. True when the copy is complete.
bool CopyToMemoryCard(const std::string& source, const std::string& plcFolder);
// The three steps, then the message that the export is complete.
bool ExportToMemoryCard(const std::string& source, const FolderChooser& choose);

} // namespace korveld::app
