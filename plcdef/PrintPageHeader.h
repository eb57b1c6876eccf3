#pragma once
// The header line of a printed page: the file name at the left, the page
// number at the right edge of the page area.

#include <string>
#include <string_view>

namespace korveld::plcdef {

// The page set-up values shared by every printout, held for the whole run and
// never saved. Margins in millimetres.
struct PrintSettings {
    bool printFileName = true;
    bool printPageNumber = true;
    int marginTop = 10;
    int marginBottom = 10;
    int marginLeft = 25;
    int marginRight = 10;
};

PrintSettings& GetPrintSettings();

// What the header needs of the printer's device context. The header's text
// is UTF-8: a document's title is its file's name.
class IPageHeaderCanvas {
public:
    virtual ~IPageHeaderCanvas() = default;
    [[nodiscard]] virtual int AverageCharWidth() const = 0;
    virtual void DrawText(int x, int y, const std::string& text) = 0;
};

struct PageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct PrintPageInfo {
    int currentPage = 1;
    int lastPage = 1;
};

// `fileName` is the document's title, UTF-8.
void PrintPageHeader(std::string_view fileName, const PageRect& area, int x, int y, IPageHeaderCanvas& canvas,
                     const PrintPageInfo& info);

} // namespace korveld::plcdef
