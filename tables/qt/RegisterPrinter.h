#pragma once
// Prints a register image through a QPrinter (print, preview, PDF) at the
// printer's resolution, one job from a copy of the image taken when the job
// was asked for, so that a running read cycle cannot change a page between
// the preview's repaints.

#include "tables/RegisterImage.h"
#include "tables/RegisterLayout.h"

#include <string>

class QPrinter;

namespace korveld::tables::qt {

struct RegisterPrintJob {
    int kind = kKindBit;
    RegisterImage image{};
    std::string title;
    bool online = false;
};

// Copies the document's image and the print range into a job.
[[nodiscard]] RegisterPrintJob MakePrintJob(int kind, const RegisterImage& image, const std::string& title,
                                            bool online);
// Prints every page (or the printer's page range). False, with the message
// shown, when fewer than two lines fit on a page or the range is illegal.
bool PrintRegisters(QPrinter& printer, const RegisterPrintJob& job);
// Pages the job gives on that printer (0 when it cannot print).
[[nodiscard]] int CountRegisterPages(QPrinter& printer, const RegisterPrintJob& job);

} // namespace korveld::tables::qt
