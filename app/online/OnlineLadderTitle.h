#pragma once
// The title of the online ladder window opened for a program read from the controller.

#include <string>

namespace korveld::app {

// For a program name (empty: "(Untitled)") and a program area (0 normal,
// 1 extend, -1 not chosen).
[[nodiscard]] std::string OnlineLadderTitle(const std::string& name, int area);

} // namespace korveld::app
