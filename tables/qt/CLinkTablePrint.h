#pragma once
// Printing the link table: the used lines as a ruled list, one block per
// line with its number, its source and its used destinations, several
// destinations per printed row.

#include "tables/LinkTablePrintPages.h"
#include "tables/qt/TablePrintArea.h"

#include <QFont>
#include <array>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace korveld::tables::qt {

// The shared page settings with the link table's own defaults: 20 mm all
// round, no header line.
struct LinkPrintSettings : plcdef::PrintSettings {
    LinkPrintSettings() : plcdef::PrintSettings{false, false, 20, 20, 20, 20} {}
};

class CLinkTablePrint final {
public:
    // Measures the page and splits the table; false (with a message when the
    // page is too small for a source, one destination and one row) when
    // nothing can be printed.
    bool Prepare(QPagedPaintDevice& device, const CLinkTable& table, const LinkPrintSettings& settings);
    // Every page onto the device; false when the painter could not start.
    bool Print(QPagedPaintDevice& device, const CLinkTable& table, const std::string& title);

    [[nodiscard]] const std::vector<LinkPrintPage>& Pages() const { return pages_; }
    [[nodiscard]] int RowsPerPage() const { return rowsPerPage_; }
    [[nodiscard]] int Columns() const { return columns_; }

private:
    void PrintPage(QPainter& p, const CLinkTable& table, std::size_t index, const std::string& title);

    QFont font_;
    // "Transfer from", "Transfer to", "PLC number", "Address".
    std::array<QFont, 4> headingFonts_;
    TablePrintArea area_;
    int charHeight_ = 0, charWidth_ = 0;
    int labelRight_ = 0;
    int columns_ = 0;
    int rowsPerPage_ = 0;
    std::vector<LinkPrintPage> pages_;
};

} // namespace korveld::tables::qt
