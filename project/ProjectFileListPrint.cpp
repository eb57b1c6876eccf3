/*
 * Works out how the printed list of a project's members falls on pages, then draws it one page at
 * a time. LayoutProjectPrint turns paper size, margins and text size into columns, rows per page
 * and a page count, and PrintProjectPage takes that layout back with a page number. Both read the
 * same shared print settings and row switches, so these must not change between the layout and the
 * last page drawn. No position is kept between pages: each call walks the tree again from its
 * start.
 */
#include "project/ProjectFileListPrint.h"

#include "platform/CodePage.h"
#include "plcdef/TextUtil.h"
#include "project/CDocProjectManager.h"
#include "project/ProjectStrings.h"
#include "res/StringTable.h"

#include <cmath>

namespace korveld::project {

// Row numbers 0-5 are shared by this switch, RowValue, the label ids counted from kPrintLabelFirst
// and the loop and lastRow in PrintProjectPage, so a new row has to be added to them all.
bool ProjectRowSwitches::On(int row) const
{
    switch (row) {
    case 0: return true;
    case 1: return path;
    case 2: return fileSize;
    case 3: return newTime;
    case 4: return writeTime;
    case 5: return comment;
    default: return false;
    }
}

ProjectRowSwitches& GetProjectRowSwitches()
{
    static ProjectRowSwitches s;
    return s;
}

int PrintedTree::NodeCount() const { return 1 + static_cast<int>(folders.size()) + FileCount(); }

int PrintedTree::FileCount() const
{
    int n = 0;
    for (const auto& f : folders)
        n += static_cast<int>(f.files.size());
    return n;
}

std::optional<ProjectPrintLayout> LayoutProjectPrint(int width, int height, double mmX, double mmY, int textHeight,
                                                     int charWidth, int nodes, int members)
{
    const plcdef::PrintSettings& ps = plcdef::GetPrintSettings();
    ProjectPrintLayout l;
    l.textHeight = textHeight;
    l.charWidth = charWidth;
    // The smallest margin the Set page dialog takes, 5 mm, comes out as offset 0. A margin of 15
    // at 10 units per millimetre gives (15 - 5) * 10 = 100.
    const auto mm = [](int margin, double unit) { return static_cast<int>(std::lround((margin - 5) * unit)); };
    l.body.left = mm(ps.marginLeft, mmX);
    l.body.right = width - mm(ps.marginRight, mmX);
    l.body.top = mm(ps.marginTop, mmY);
    l.body.bottom = height - mm(ps.marginBottom, mmY);
    if (ps.printFileName || ps.printPageNumber) {
        l.headerX = l.body.left;
        l.headerY = l.body.top;
        l.body.top += 3 * textHeight;
    }
    const int row = textHeight + 40;
    l.x1 = l.body.left + row;
    l.x2 = l.x1 + row;
    l.x3 = l.x2 + 11 * charWidth + 80;
    l.rowsPerPage = row > 0 ? (l.body.bottom - l.body.top) / row : 0;
    // Large margins can make the body height negative; that ends here too, before the page
    // division below can meet a zero.
    if (l.rowsPerPage < 2)
        return std::nullopt;
    // A file is already one node for its name row, so only the switched rows are added per member.
    // A root, 2 folders and 4 files with all five switches make 7 + 5 * 4 = 27 rows; at 10 a page,
    // (27 + 9) / 10 gives 3 pages.
    const int rows = nodes + GetProjectRowSwitches().Count() * members;
    l.lastPage = (rows + l.rowsPerPage - 1) / l.rowsPerPage;
    return l;
}

namespace {

// A null member yields empty text, so a file name with no match in the project still prints its
// labelled rows.
std::string RowValue(int row, const CDataProject* m, const CDocProjectManager& doc)
{
    if (m == nullptr)
        return {};
    const std::string path = m->Path();
    // Nothing is read behind a link out of the project folder.
    if (row >= 2 && row <= 4 && !doc.MemberLink(*m).empty())
        return {};
    switch (row) {
    case 0: return m->GetFileName();
    case 1: return m->GetFolder();
    case 2: return CDataProject::GetSizeText(path);
    case 3: return CDataProject::GetCreatedTimeText(path);
    case 4: return CDataProject::GetWrittenTimeText(path);
    default: return platform::ToUtf8(m->GetComment());
    }
}

} // namespace

void PrintProjectPage(int c, const ProjectPrintLayout& l, const PrintedTree& tree, const CDocProjectManager& doc,
                      const std::string& title, IProjectPrintCanvas& canvas)
{
    const plcdef::PrintSettings& ps = plcdef::GetPrintSettings();
    const ProjectRowSwitches& sw = GetProjectRowSwitches();
    const int left = l.body.left, right = l.body.right, top = l.body.top, bottom = l.body.bottom;
    const int H = l.textHeight, A = std::max(1, l.charWidth);
    const int row = H + 40;
    if (ps.printFileName || ps.printPageNumber)
        plcdef::PrintPageHeader(title, l.body, l.headerX, l.headerY, canvas, {c, l.lastPage});

    const auto verticals = [&](int y, std::initializer_list<int> xs) {
        for (int x : xs)
            canvas.ThickLine(x, y - 20, x, y - 20 + row);
    };
    // p is the page the walk has reached, c the one wanted. Rows before page c only move y and p;
    // drawing happens while the two are equal.
    int p = 1;
    int y = top + 20;
    if (c == 1) {
        canvas.DrawText(left + 40, y, plcdef::ShortenTextUtf8((right - left - 80) / A, tree.root, 0));
        canvas.ThickLine(left, y - 20, right, y - 20);
        verticals(y, {left, right});
    }
    // The root's row is counted on every page, drawn or not, so that each walk breaks its pages at
    // the same rows.
    y += row;
    // One row down; false when the page is finished.
    const auto advance = [&] {
        y += row;
        if (y >= bottom) {
            ++p;
            // Leaves before y is reset: the closing line of a block that ends with the page is
            // drawn at this y.
            if (p > c)
                return false;
            y = top;
        }
        return true;
    };
    const int lastRow = sw.comment ? 5 : sw.writeTime ? 4 : sw.newTime ? 3 : sw.fileSize ? 2 : sw.path ? 1 : 0;
    for (const auto& folder : tree.folders) {
        if (p == c) {
            canvas.DrawText(l.x1 + 40, y, folder.label);
            canvas.ThickLine(l.x1, y - 20, right, y - 20);
            verticals(y, {l.x1, left, right});
            // The lower edge of the folder's row, as y + H + 20 equals y - 20 + row.
            canvas.ThickLine(l.x2, y + H + 20, right, y + H + 20);
        }
        if (!advance())
            return;
        for (const auto& file : folder.files) {
            const CDataProject* member = nullptr;
            for (const auto& m : doc.GetProjectArray())
                if (m->GetFileName() == file) {
                    member = m.get();
                    break;
                }
            for (int r = 0; r <= 5; ++r) {
                if (!sw.On(r))
                    continue;
                if (p == c) {
                    const int n = (right - l.x3 - 80) / A;
                    const std::string value = plcdef::ShortenTextUtf8(n, RowValue(r, member, doc), r == 0 ? 1 : 0);
                    const std::string label(res::LoadString(str::kPrintLabelFirst + static_cast<std::uint32_t>(r)));
                    // Centres the label between x2 and x3. With a character width of 20 the column
                    // is 11 * 20 + 80 = 300 wide, so a label of 5 characters starts (300 - 100) /
                    // 2 = 100 units in.
                    canvas.DrawText(l.x2 + (l.x3 - l.x2 - static_cast<int>(label.size()) * A) / 2, y, label);
                    canvas.DrawText(l.x3 + 40, y, value);
                    verticals(y, {l.x2, l.x1, left, right});
                    canvas.ThinLine(l.x3, y - 20, l.x3, y - 20 + row);
                }
                if (!advance()) {
                    if (r == lastRow)
                        canvas.ThinLine(l.x2, y - 20, right, y - 20);
                    return;
                }
            }
            if (p == c)
                canvas.ThinLine(l.x2, y - 20, right, y - 20);
        }
    }
    if (c == l.lastPage)
        canvas.ThickLine(left, y - 20, right, y - 20);
}

} // namespace korveld::project
