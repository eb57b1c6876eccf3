#pragma once
// The printout of a Cross-reference dialog's result: a titled, ruled table
// of circuit labels and, for contacts and arguments, their coils or
// functions.

#include "editor/CrossReferencePrintLayout.h"

#include <QFont>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace korveld::editor::qt {

// What the view keeps of the dialog's result.
struct CrossReferencePrintData {
    std::vector<std::string> texts;
    std::string address;
    int condition = 0; // 0 contact, 1 coil, 2 argument
};

class CCrossReferencePrintJob final {
public:
    // 0, or the id of the message that says why nothing can be printed.
    [[nodiscard]] std::uint32_t Prepare(QPagedPaintDevice& device, const CrossReferencePrintData& data,
                                        const plcdef::PrintSettings& page);
    bool Print(QPagedPaintDevice& device, const std::string& title);
    void PrintPage(QPainter& painter, int page, const std::string& title);

    [[nodiscard]] int Pages() const { return layout_.pages; }
    [[nodiscard]] const CrossReferencePrintLayout& Layout() const { return layout_; }

private:
    QFont font_;
    std::string address_;
    CrossReferencePrintLayout layout_;
};

} // namespace korveld::editor::qt
