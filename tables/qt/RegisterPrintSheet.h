#pragma once
// What the register and file register printouts share on the printer: the
// font and its measures, the whole sheet the layout places its margins on,
// and the run over the pages: the warnings before it, the page range and the
// header line.

#include "tables/RegisterPrint.h"

#include <QFont>
#include <functional>
#include <string>

class QPainter;
class QPrinter;

namespace korveld::tables::qt {

struct RegisterPrintMetrics {
    QFont font;
    int cw = 1;
    int lh = kPrinterFontHeight;
    int ascent = kPrinterFontHeight;
};

struct RegisterPrintSheet {
    int width = 0;
    int height = 0;
    double unitsPerMm = 1.0;
};

[[nodiscard]] RegisterPrintMetrics MeasureRegisterPrint(QPrinter& printer);
// Switches the printer to the full sheet: the layout takes the margins off itself.
[[nodiscard]] RegisterPrintSheet FullRegisterPrintSheet(QPrinter& printer);
// The printer's page range (every page when none was chosen), each page
// with its header line and then `drawPage`. False, with the message, when
// there is no layout, or when the painter could not start; a row cut at the
// right margin is warned of and printed.
bool PrintRegisterPages(QPrinter& printer, const RegisterPrintLayout* layout, const RegisterPrintMetrics& m,
                        const std::string& title, const std::function<void(QPainter&, int page)>& drawPage);

} // namespace korveld::tables::qt
