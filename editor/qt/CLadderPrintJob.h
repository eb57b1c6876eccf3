#pragma once
// One printout of a ladder program: the layout for the device, the blocks
// the document splits the program into, and the pages drawn in columns at
// the layout's magnification with the header line above.

#include "editor/LadderPrintLayout.h"
#include "ladder/CLadderGeometry.h"
#include "ladder/LadderPrintTypes.h"

#include <QFont>

#include <cstdint>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace korveld::editor {
class CDocLadder;
class ILadderViewHost;
}

namespace korveld::editor::qt {

class CLadderPrintJob final {
public:
    // `font` is the view's; `codes` its drawing options.
    CLadderPrintJob(CDocLadder& doc, const QFont& font, const ladder::LadderSizeCodes& codes, int radix);

    // Lays the program out for the device: 0, or the id of the message that
    // says why nothing can be printed. With the cross reference on, the
    // program is renumbered and its cross reference made first.
    [[nodiscard]] std::uint32_t Prepare(QPagedPaintDevice& device, const plcdef::PrintSettings& page,
                                        const LadderPrintSettings& settings);
    // Every page of the last preparation; false when the painter could not start.
    bool Print(QPagedPaintDevice& device, const std::string& title);
    // One page (from 1) onto a painter on the prepared device.
    void PrintPage(QPainter& painter, int page, const std::string& title);

    // Where the making of the cross reference shows its progress.
    void SetStatusHost(ILadderViewHost* host) { host_ = host; }

    [[nodiscard]] int Pages() const { return pages_; }
    [[nodiscard]] int Blocks() const { return static_cast<int>(blocks_.size()); }
    [[nodiscard]] const LadderPrintLayout& Layout() const { return layout_; }

private:
    CDocLadder& doc_;
    QFont font_;
    ladder::LadderSizeCodes codes_;
    int radix_;
    plcdef::PrintSettings page_;
    LadderPrintLayout layout_;
    std::vector<ladder::LadderPageEntry> blocks_;
    int pages_ = 0;
    ILadderViewHost* host_ = nullptr;
};

} // namespace korveld::editor::qt
