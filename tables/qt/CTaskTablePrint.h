#pragma once
// Printing the task table: a ruled four-column list (new task number, file
// name, previous task number, size) under a heading row on every page.

#include "plcdef/PrintPageHeader.h"
#include "tables/qt/TablePrintArea.h"

#include <QFont>
#include <array>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace korveld::tables::qt {

// One printed row: the texts of the four columns.
struct TaskPrintRow {
    std::string newNumber, path, previousNumber, size;
};

class CTaskTablePrint final {
public:
    // Measures the page and counts the pages; false (with the message) when
    // a page holds fewer than two rows, a heading and one task.
    bool Prepare(QPagedPaintDevice& device, std::size_t tasks, const plcdef::PrintSettings& settings);
    // Every page onto the device; nothing for a table without tasks. False
    // when the painter could not start.
    bool Print(QPagedPaintDevice& device, const std::vector<TaskPrintRow>& rows, const std::string& title);

    [[nodiscard]] int RowsPerPage() const { return rowsPerPage_; }
    [[nodiscard]] int Pages() const { return pages_; }
    [[nodiscard]] int MaxFileNameChars() const { return maxChars_; }

    // Pages for tasks at rows per page (one heading row each), rounded up.
    [[nodiscard]] static int PageCount(std::size_t tasks, int rowsPerPage);

private:
    void PrintPage(QPainter& p, const std::vector<TaskPrintRow>& rows, int page, const std::string& title);

    QFont font_;
    std::array<QFont, 4> headingFonts_;
    TablePrintArea area_;
    int charHeight_ = 0, charWidth_ = 0;
    int rowsPerPage_ = 0;
    int maxChars_ = 0;
    int pages_ = 0;
};

} // namespace korveld::tables::qt
