/*
 * Keeps one QPrinter for the process, made on first use, and lends it by reference to the set-up
 * dialog, the print dialog and the preview, so that a choice made in one is seen by the others.
 * Printing and preview first clear the page range the printer remembers. PagesToPrint then reads
 * back from the device what the print dialog set.
 */
#include "platform/qt/ApplicationPrinter.h"

#include "platform/qt/CDlgPrinterSetup.h"
#include "res/StringTable.h"

#include <QPageRanges>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace korveld::platform {

namespace {

constexpr std::uint32_t kPdfPrinter = 66403;

std::unique_ptr<QPrinter>& Printer()
{
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The printer keeps the range a print dialog chose: cleared, the next job
// and a preview take all pages.
void ChooseAllPages(QPrinter& p)
{
    p.setPrintRange(QPrinter::AllPages);
    p.setPageRanges(QPageRanges());
}

} // namespace

QPrinter& ApplicationPrinter()
{
    // A reference to the shared pointer, so the assignment below fills the one all callers use.
    std::unique_ptr<QPrinter>& p = Printer();
    if (!p) {
        // The desktop's default printer, else the first installed one, else
        // the PDF printer.
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull() && !QPrinterInfo::availablePrinters().isEmpty())
            info = QPrinterInfo::availablePrinters().front();
        p = info.isNull() ? std::make_unique<QPrinter>(QPrinter::HighResolution)
                          : std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        if (info.isNull())
            p->setOutputFormat(QPrinter::PdfFormat);
        p->setResolution(kPrintResolution);
    }
    return *p;
}

QString ApplicationPrinterName()
{
    QPrinter& p = ApplicationPrinter();
    if (p.outputFormat() != QPrinter::PdfFormat)
        return p.printerName();
    // Without a file the plain name is shown; with one it follows in brackets.
    if (p.outputFileName().isEmpty())
        return Text(kPdfPrinter);
    return QStringLiteral("%1 (%2)").arg(Text(kPdfPrinter), p.outputFileName());
}

bool RunPrinterSetup(QWidget* parent)
{
    CDlgPrinterSetup dlg(ApplicationPrinter(), parent);
    return dlg.exec() == QDialog::Accepted;
}

bool RunPrintDialog(QWidget* parent, int pages)
{
    QPrinter& p = ApplicationPrinter();
    ChooseAllPages(p);
    QPrintDialog dialog(&p, parent);
    if (pages > 0)
        dialog.setMinMax(1, pages);
    const bool print = dialog.exec() == QDialog::Accepted;
    // Another printer chosen there keeps the jobs' resolution.
    p.setResolution(kPrintResolution);
    return print;
}

void RunPrintPreview(QWidget* parent, const std::function<void(QPrinter&)>& paint, const QString& objectName)
{
    QPrinter& printer = ApplicationPrinter();
    ChooseAllPages(printer);
    // The dialog works on the shared printer itself, so settings changed in the preview outlast
    // it.
    QPrintPreviewDialog dlg(&printer, parent);
    if (!objectName.isEmpty())
        dlg.setObjectName(objectName);
    // paint is captured by reference; it outlives the connection, since exec() returns before this
    // function does.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&paint](QPrinter* p) { paint(*p); });
    (void)dlg.exec();
    // A print from the preview may have chosen pages; the next job starts afresh.
    ChooseAllPages(printer);
}

std::vector<int> PagesToPrint(const QPagedPaintDevice& device, int pages)
{
    const QPageRanges ranges = device.pageRanges();
    const auto* printer = dynamic_cast<const QPrinter*>(&device);
    // A QPrinter counts its ranges only in PageRange mode; another device has just the ranges to
    // go by. With 2-3 chosen of 5 pages the result is 2, 3; in AllPages mode it is 1 to 5.
    const bool all = ranges.isEmpty() || (printer != nullptr && printer->printRange() != QPrinter::PageRange);
    std::vector<int> out;
    for (int page = 1; page <= pages; ++page)
        if (all || ranges.contains(page))
            out.push_back(page);
    return out;
}

// References got from ApplicationPrinter() before this dangle afterwards; the next call there
// makes a new printer.
void ResetApplicationPrinter() { Printer().reset(); }

} // namespace korveld::platform
