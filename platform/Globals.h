#pragma once
// Values read from the settings store at start-up and used program-wide.
// The application loads and saves them; lower layers only read them.

#include <cstdint>

namespace korveld::platform {

struct GlobalSettings {
    // Function instruction 127 (USR) and user-function transfer.
    std::int32_t EnableUserFunction = 0;
    // The optional build checks of the "Ladder editor 2" options: undefined
    // task, undefined subroutine, dual coil.
    std::int32_t AllCheckTask = 1;
    std::int32_t AllCheckSub = 1;
    std::int32_t AllCheckCoil = 1;
};

GlobalSettings& Globals();

} // namespace korveld::platform
