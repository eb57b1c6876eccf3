/*
 * Joins the product name from the string table with the build's version numbers; without that name
 * a fixed text comes back, whatever withBuild says.
 */
#include "app/startup/VersionText.h"

#include "korveld_version.h"
#include "res/StringTable.h"

namespace korveld::app {

std::string GetVersionText(bool withBuild)
{
    std::string text(res::LoadString(57344));
    if (text.empty())
        return "KORVELD-W(*) V*.**(A*)";
    text += " V" + std::to_string(KORVELD_VERSION_MAJOR) + "." + std::to_string(KORVELD_VERSION_MINOR);
    if (withBuild)
        text += "(A" + std::to_string(KORVELD_VERSION_PATCH) + ")";
    return text;
}

} // namespace korveld::app
