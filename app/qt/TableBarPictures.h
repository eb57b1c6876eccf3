#pragma once
// Pictures of the table, list and monitor windows' tool bars: print, print
// preview, transfer, the display kinds, set and reset, the line and entry
// commands, sort, the list layouts, the trace and composition commands; a
// command the ladder bars share (write to PLC, reload, jump, copy, paste)
// has the ladder bar's picture. Drawn here, or the desktop theme's where it
// has one for the command; made when a button is first painted.

#include <QIcon>
#include <QString>

#include <cstdint>

namespace korveld::app {

// The picture of one of those commands; a null icon for other commands.
[[nodiscard]] QIcon TableBarPicture(std::uint32_t command);

// A register or device kind's button: its letters ("D", "X/Y", "ExT/C") on
// a register tag.
[[nodiscard]] QIcon RegisterLetterPicture(const QString& letters);

} // namespace korveld::app
