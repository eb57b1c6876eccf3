#pragma once
// Pictures of the ladder tool bars' edit, search, mode and transfer buttons:
// the desktop icon theme's where it has one for the command (cut, copy,
// paste, find, jump, reload), our own drawings otherwise and where the theme
// lacks it. An icon is cheap to make: the theme is looked up and a picture
// drawn only when a button is first painted, so bars that are never shown
// cost nothing at start-up.

#include <QIcon>
#include <cstdint>

namespace korveld::app {

// The picture of a ladder tool bar command; a null icon for other commands.
[[nodiscard]] QIcon LadderBarPicture(std::uint32_t command);

} // namespace korveld::app
