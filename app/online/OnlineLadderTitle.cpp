/*
 * Joins the program name or the untitled text, the area if one is chosen, and the online suffix
 * into a window title.
 */
#include "app/online/OnlineLadderTitle.h"

#include "app/online/OnlineStrings.h"
#include "res/StringTable.h"

namespace korveld::app {

std::string OnlineLadderTitle(const std::string& name, int area)
{
    const std::string online(res::LoadString(kIdsOnlineSuffix));
    std::string areaText;
    // An area other than 0 or 1 leaves the text empty, and the dash is then left out too.
    if (area == 0)
        areaText = std::string(res::LoadString(kIdsNormalArea));
    else if (area == 1)
        areaText = std::string(res::LoadString(kIdsExtendArea));
    if (name.empty()) {
        std::string t(res::LoadString(kIdsUntitled));
        if (!areaText.empty())
            t += " - " + areaText;
        return t + online;
    }
    std::string t = name + ".ksq";
    if (!areaText.empty())
        t += " - " + areaText;
    return t + online;
}

} // namespace korveld::app
