/*
 * Holds the one program-wide settings object, built on first use.
 */
#include "platform/Globals.h"

namespace korveld::platform {

GlobalSettings& Globals()
{
    static GlobalSettings g;
    return g;
}

} // namespace korveld::platform
