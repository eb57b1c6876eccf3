#pragma once
// Values read from the settings store at start-up and used program-wide.
// The application loads and saves them; lower layers only read them.

#include <cstdint>

namespace korveld::platform {

struct GlobalSettings {
    // Function instruction 127 (USR) and user-function transfer.
    std::int32_t EnableUserFunction = 0;
};

GlobalSettings& Globals();

} // namespace korveld::platform
