#pragma once
// The keyboard state of the modifier keys, as the GUI last saw it. The GUI
// installs a provider; without one no key is held (headless tools, tests).

#include <functional>

namespace korveld::platform {

enum class ModifierKey { Ctrl, Shift };

using KeyStateProvider = std::function<bool(ModifierKey)>;

// Installs the provider (empty: no key is held) and returns the previous one.
KeyStateProvider SetKeyStateProvider(KeyStateProvider provider);
[[nodiscard]] bool IsModifierKeyDown(ModifierKey key);

} // namespace korveld::platform
