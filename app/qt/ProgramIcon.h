#pragma once
// The program's icon: the main frame's window icon and the About box's
// picture. Drawn here, a rung of ladder between its two rails.

#include <QIcon>

namespace korveld::app {

[[nodiscard]] QIcon ProgramIcon();

} // namespace korveld::app
