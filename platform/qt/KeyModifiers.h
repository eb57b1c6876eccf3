#pragma once
// A window's own key with a modifier is that modifier alone: the menus show
// the same letter with more modifiers for other commands (Ctrl+R is Reload,
// Ctrl+Shift+R the frame's RUN), and a view that took those as its own would
// run the wrong command, or its own while the other is greyed. The keypad
// flag is no modifier the user holds.

#include <QKeyEvent>

namespace korveld::platform {

[[nodiscard]] inline bool HasOnlyModifiers(Qt::KeyboardModifiers held, Qt::KeyboardModifiers wanted)
{
    return (held & ~Qt::KeypadModifier) == wanted;
}

[[nodiscard]] inline bool OnlyCtrl(const QKeyEvent& key)
{
    return HasOnlyModifiers(key.modifiers(), Qt::ControlModifier);
}

} // namespace korveld::platform
