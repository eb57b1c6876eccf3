#pragma once
// The version line of the About box, from the build's own version numbers:
// product name, " V", major "." minor, and with the build "(A" patch ")".

#include <string>

namespace korveld::app {

[[nodiscard]] std::string GetVersionText(bool withBuild);

} // namespace korveld::app
