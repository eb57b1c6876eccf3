#pragma once
// What the register and file register printouts share on the printer: the
// font and its measures, the whole sheet the layout places its margins on,
// the warnings before a job, the page range and the header line.

#include "tables/RegisterPrint.h"

#include <QFont>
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

struct RegisterPrintPages {
    int first = 1;
    int last = 1;
};

[[nodiscard]] RegisterPrintMetrics MeasureRegisterPrint(QPrinter& printer);
// Switches the printer to the full sheet: the layout takes the margins off itself.
[[nodiscard]] RegisterPrintSheet FullRegisterPrintSheet(QPrinter& printer);
// False, with the message, when nothing can be printed; a row cut at the
// right margin is warned of and printed.
bool WarnRegisterPrint(const RegisterPrintLayout* layout);
// The printer's page range inside the layout's pages, every page when none was chosen.
[[nodiscard]] RegisterPrintPages PagesToPrint(const QPrinter& printer, int pages);
void PrintRegisterHeaderLine(QPainter& p, const RegisterPrintLayout& l, const RegisterPrintMetrics& m,
                             const std::string& title, int page);

} // namespace korveld::tables::qt
