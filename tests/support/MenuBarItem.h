#pragma once
// The item of a command in a window's shown menu bar, at any depth, as the
// user picks it; null when no menu shows it.

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <cstdint>

namespace korveld::testsupport {

inline QAction* MenuItemOf(QMenu& menu, std::uint32_t command)
{
    for (QAction* a : menu.actions()) {
        if (QMenu* sub = a->menu()) {
            if (QAction* in = MenuItemOf(*sub, command))
                return in;
        } else if (!a->isSeparator() && a->data().toUInt() == command) {
            return a;
        }
    }
    return nullptr;
}

inline QAction* MenuBarItem(QMenuBar& bar, std::uint32_t command)
{
    for (QAction* top : bar.actions())
        if (QMenu* m = top->menu())
            if (QAction* a = MenuItemOf(*m, command))
                return a;
    return nullptr;
}

} // namespace korveld::testsupport
