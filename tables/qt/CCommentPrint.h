#pragma once
// Printing the comment list: a ruled table of device texts and comments, a
// title row on every page, the shared header line when it is switched on.

#include "plcdef/PrintPageHeader.h"
#include "tables/CommentPrintLayout.h"

#include <QFont>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace korveld::tables::qt {

class CCommentPrint final {
public:
    // Measures the page; false, with a message, when fewer than two rows fit.
    bool Prepare(QPagedPaintDevice& device, std::vector<std::string> printList, const plcdef::PrintSettings& page);
    // Every page; false when the painter could not start.
    bool Print(QPagedPaintDevice& device, const std::string& title);

    [[nodiscard]] const CommentPrintLayout& Layout() const { return layout_; }

private:
    void PrintPage(QPainter& p, int page, const std::string& title);

    plcdef::PrintSettings page_;
    std::vector<std::string> list_;
    QFont font_;
    int ascent_ = 0;
    CommentPrintLayout layout_;
};

} // namespace korveld::tables::qt
