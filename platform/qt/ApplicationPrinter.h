#pragma once
// The application's one printer. File > Printer setup and the Set page
// dialogs' "Printer setup (&C)..." choose it, the Set page dialogs show it as
// "Printer name:", and every print and print preview of the program uses it;
// the print dialog's choice stays with it too. With no printer installed it
// is Qt's PDF printer. Jobs are laid out at 600 dpi whatever the printer, so
// that printer units keep one size on paper and in PDF.

#include <QString>
#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace korveld::platform {

inline constexpr int kPrintResolution = 600;

// Made on first use (start-up does not look for printers).
[[nodiscard]] QPrinter& ApplicationPrinter();
// The name "Printer name:" shows: the printer's, or "PDF file" with the
// file chosen for it.
[[nodiscard]] QString ApplicationPrinterName();
// The printer set-up dialog on the application's printer; true on OK.
bool RunPrinterSetup(QWidget* parent);
// File > Print's print dialog on the application's printer, offering all
// pages (1 to `pages` when the job knows its count); true when the user chose
// to print. Every print starts from all pages, whatever the last one chose.
bool RunPrintDialog(QWidget* parent, int pages = 0);
// The print preview of the application's printer; `paint` draws the pages
// each time the preview asks for them. A preview shows the whole document.
void RunPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint,
                     const QString& objectName = QString());
// The pages (from 1) of a job of `pages` pages that go onto the device: those
// the print dialog chose, or every page when it chose no range.
[[nodiscard]] std::vector<int> PagesToPrint(const QPagedPaintDevice& device, int pages);
// Back to the printer a new run starts with (tests that change it).
void ResetApplicationPrinter();

} // namespace korveld::platform
