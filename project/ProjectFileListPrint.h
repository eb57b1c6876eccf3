#pragma once
// The printed file list of a project: a framed list drawn like the tree (the
// project name, each kind folder and one block of rows per member), laid out
// over pages in printer device units.

#include "plcdef/PrintPageHeader.h"

#include <optional>
#include <string>
#include <vector>

namespace korveld::project {

class CDocProjectManager;

// Which detail rows a file block has (the file name row always prints); held
// for the whole run, like the margins.
struct ProjectRowSwitches {
    bool path = true;
    bool fileSize = true;
    bool newTime = true;
    bool writeTime = true;
    bool comment = true;
    [[nodiscard]] int Count() const { return path + fileSize + newTime + writeTime + comment; }
    [[nodiscard]] bool On(int row) const;
};
ProjectRowSwitches& GetProjectRowSwitches();

struct ProjectPrintLayout {
    plcdef::PageRect body;
    int headerX = 0;
    int headerY = 0;
    int x1 = 0; // folder column
    int x2 = 0; // label column
    int x3 = 0; // value column
    int textHeight = 0;
    int charWidth = 0;
    int rowsPerPage = 0;
    int lastPage = 0;
};

// The page of width by height device units with mmX / mmY device units per
// millimetre, for a tree of that many nodes and members. Nullopt when fewer
// than 2 rows fit on a page.
[[nodiscard]] std::optional<ProjectPrintLayout> LayoutProjectPrint(int width, int height, double mmX, double mmY,
                                                                   int textHeight, int charWidth, int nodes,
                                                                   int members);

class IProjectPrintCanvas : public plcdef::IPageHeaderCanvas {
public:
    // Solid black, 5 device units wide.
    virtual void ThickLine(int x1, int y1, int x2, int y2) = 0;
    virtual void ThinLine(int x1, int y1, int x2, int y2) = 0;
};

// The tree as shown: the root's text, the folders in order and their files
// in order (the platform's texts, as the members' names). The canvas gets
// UTF-8 text: the names as they are, the comments converted from the code page.
struct PrintedTree {
    struct Folder {
        std::string label;
        std::vector<std::string> files;
    };
    std::string root;
    std::vector<Folder> folders;
    [[nodiscard]] int NodeCount() const;
    [[nodiscard]] int FileCount() const;
};

// Draws page c (1-based) of the list.
void PrintProjectPage(int page, const ProjectPrintLayout& layout, const PrintedTree& tree,
                      const CDocProjectManager& doc, const std::string& title, IProjectPrintCanvas& canvas);

} // namespace korveld::project
