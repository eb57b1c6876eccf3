#pragma once
// The comment printout as numbers: the page area, the column line, the rows a
// page and the longest comment for a printer's page and font, the list of
// entries to print (all, or those of chosen register letters) and how a long
// comment is cut. The painter side only draws what this works out.

#include "plcdef/PrintPageHeader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::tables {

// Which entries are printed; held for the run and edited by Set page.
struct CommentPrintFilter {
    int selection = 0;   // 0 all entries, 1 only those of the letters
    std::string letters; // up to 18 register letters
};
inline constexpr std::size_t kMaxRegisterLetters = 18;

CommentPrintFilter& GetCommentPrintFilter();

// Upper-cased, each "\" turned into "$".
[[nodiscard]] std::string NormalizeRegisterLetters(std::string_view letters);
// Not empty, every letter with "000" after it a device, no letter twice.
[[nodiscard]] bool CheckRegisterLetters(std::string_view letters);
// For each letter in its order, every entry whose device text begins with it.
[[nodiscard]] std::vector<std::string> FilterCommentList(const std::vector<std::string>& list,
                                                         std::string_view letters);
// The print list the filter asks for (whole pairs only).
[[nodiscard]] std::vector<std::string> CommentPrintList(const std::vector<std::string>& list,
                                                        const CommentPrintFilter& filter);

struct CommentPrintLayout {
    int left = 0, top = 0, right = 0, bottom = 0; // printer pixels
    bool header = false;                          // the header line stands at (left, headerTop)
    int headerTop = 0;
    int charHeight = 0, charWidth = 0;
    int pitch = 0;          // a row: text height + 40
    int columnLine = 0;     // x between the two columns
    int rowsPerPage = 0;    // the title row included
    int longestComment = 0; // characters; never below 0
    int entries = 0;
    int pages = 0;

    [[nodiscard]] int EntriesPerPage() const { return rowsPerPage - 1; }
    // The first entry of a page (1-based) and how many it holds.
    [[nodiscard]] int FirstEntry(int page) const { return (page - 1) * EntriesPerPage(); }
    [[nodiscard]] int EntriesOn(int page) const;
};

// None when fewer than two rows (the title row and one entry) fit a page.
[[nodiscard]] std::optional<CommentPrintLayout> LayoutCommentPrint(int pageWidth, int pageHeight, double pixelsPerMmX,
                                                                   double pixelsPerMmY, int charHeight, int charWidth,
                                                                   const plcdef::PrintSettings& page,
                                                                   std::size_t entries);

// The comment as printed in a column of `longest` characters: whole when it
// fits, else cut to longest - 3 characters, never inside a double-byte
// character, and "..." after it.
[[nodiscard]] std::string CutComment(const std::string& comment, int longest);

} // namespace korveld::tables
