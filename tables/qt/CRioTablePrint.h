#pragma once
// Printing the remote I/O table: the 32 channels as one ruled list of five
// columns (ch, IN address, Word, OUT address, Word), the title row repeated
// on every page, in printer units with the table font 64 units high.

#include "plcdef/PrintPageHeader.h"
#include "tables/RioTable.h"
#include "tables/qt/TablePrintArea.h"

#include <QFont>
#include <array>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace korveld::tables::qt {

class CRioTablePrint final {
public:
    // Measures the page; false (with a message) when fewer than two rows fit.
    bool Prepare(QPagedPaintDevice& device, const plcdef::PrintSettings& settings);
    // Every page onto the device; false when the painter could not start.
    bool Print(QPagedPaintDevice& device, const std::vector<std::array<std::string, 5>>& lines,
               const std::string& title);

    [[nodiscard]] int LinesPerPage() const { return linesPerPage_; }
    [[nodiscard]] const std::vector<RioPrintPage>& Pages() const { return pages_; }
    [[nodiscard]] const std::array<int, 6>& ColumnEdges() const { return x_; }

private:
    void PrintPage(QPainter& p, const std::vector<std::array<std::string, 5>>& lines, std::size_t index,
                   const std::string& title);

    QFont font_;
    TablePrintArea area_;
    int charHeight_ = 0, charWidth_ = 0;
    int linesPerPage_ = 0;
    std::array<int, 6> x_{};
    std::vector<RioPrintPage> pages_;
};

} // namespace korveld::tables::qt
