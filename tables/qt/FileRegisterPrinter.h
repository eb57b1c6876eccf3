#pragma once
// Prints a file register image through a QPrinter (print, preview, PDF) from
// a copy taken when the job was asked for.

#include "tables/FileRegisterImage.h"

#include <memory>
#include <string>

class QPrinter;

namespace korveld::tables::qt {

struct FileRegisterPrintJob {
    std::shared_ptr<const FileRegisterImage> image;
    std::string title;
    int fromBank = 0;
    int toBank = 255;
};

// Prints every page (or the printer's page range). False, with the message
// shown, when fewer than two lines fit on a page; a row wider than the
// margins leave is printed cut after its warning.
bool PrintFileRegisters(QPrinter& printer, const FileRegisterPrintJob& job);
// Pages the job gives on that printer (0 when it cannot print).
[[nodiscard]] int CountFileRegisterPages(QPrinter& printer, const FileRegisterPrintJob& job);

} // namespace korveld::tables::qt
