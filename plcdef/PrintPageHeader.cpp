/*
 * Draws the optional file name and page number of a printed page, both switched by the one
 * settings object that GetPrintSettings hands to its callers.
 */
#include "plcdef/PrintPageHeader.h"

#include "plcdef/TextUtil.h"

#include <cstdio>

namespace korveld::plcdef {

PrintSettings& GetPrintSettings()
{
    static PrintSettings settings;
    return settings;
}

void PrintPageHeader(std::string_view fileName, const PageRect& area, int x, int y, IPageHeaderCanvas& canvas,
                     const PrintPageInfo& info)
{
    const PrintSettings& ps = GetPrintSettings();
    // Keeps the divisions below from dividing by zero.
    const int cw = canvas.AverageCharWidth() > 0 ? canvas.AverageCharWidth() : 1;
    char page[64];
    std::snprintf(page, sizeof page, "Page: %d / %d", info.currentPage, info.lastPage);
    const int pageLen = static_cast<int>(std::string_view(page).size());

    if (ps.printFileName) {
        std::string header = "File Name: ";
        header.append(fileName);
        // Room is counted in average characters: an area 800 wide, 8 per character, with the 11
        // characters of "Page: 1 / 9" leaves (800 - 88) / 8 = 89.
        int room = ps.printPageNumber ? (area.right - pageLen * cw - area.left) / cw : (area.right - area.left) / cw;
        int keepExtension = header.size() >= 4 && header[header.size() - 4] == '.' ? 1 : 0;
        canvas.DrawText(x, y, ShortenTextUtf8(room, header, keepExtension));
    }
    if (ps.printPageNumber)
        canvas.DrawText(area.right - pageLen * cw, y, page);
}

} // namespace korveld::plcdef
