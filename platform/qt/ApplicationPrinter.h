#pragma once
// The application's one printer. File > Printer setup and the Set page
// dialogs' "Printer setup (&C)..." choose it, the Set page dialogs show it as
// "Printer name:", and every print and print preview of the program uses it;
// the print dialog's choice stays with it too. With no printer installed it
// is Qt's PDF printer. Jobs are laid out at 600 dpi whatever the printer, so
// that printer units keep one size on paper and in PDF.

#include <QString>
#include <functional>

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
// File > Print's print dialog on the application's printer; true when the
// user chose to print.
bool RunPrintDialog(QWidget* parent);
// The print preview of the application's printer; `paint` draws the pages
// each time the preview asks for them.
void RunPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint,
                     const QString& objectName = QString());
// Back to the printer a new run starts with (tests that change it).
void ResetApplicationPrinter();

} // namespace korveld::platform
