/*
 * Keeps one process-wide callback that answers modifier-key queries; while it is empty every query
 * answers false, so callers need no check themselves.
 */
#include "platform/Keyboard.h"

#include <utility>

namespace korveld::platform {

namespace {

KeyStateProvider& Slot()
{
    static KeyStateProvider provider;
    return provider;
}

} // namespace

KeyStateProvider SetKeyStateProvider(KeyStateProvider provider)
{
    auto old = std::move(Slot());
    Slot() = std::move(provider);
    return old;
}

bool IsModifierKeyDown(ModifierKey key)
{
    const auto& p = Slot();
    return p ? p(key) : false;
}

} // namespace korveld::platform
