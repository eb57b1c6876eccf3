#pragma once
// Answers a print dialog as the tests print: into a PDF file on A4 without
// margins, every page or the pages `from` to `to` (from 1), stored in the
// printer as the dialog's page range stores them. done() keeps the printer
// as set here: on a machine with a printer installed, accept() would send
// the job to it.

#include <QAbstractButton>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QString>

namespace korveld::testsupport {

inline bool AnswerPrintDialog(QWidget* modal, const QString& pdf, int from = 0, int to = 0)
{
    auto* dlg = qobject_cast<QPrintDialog*>(modal);
    if (dlg == nullptr)
        return false;
    QPrinter* printer = dlg->printer();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (from > 0) {
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(from, to);
    }
    dlg->done(QDialog::Accepted);
    return true;
}

// True when the print dialog opened offering every page.
inline bool OffersAllPages(const QPrintDialog& dlg)
{
    const auto* all = dlg.findChild<QAbstractButton*>(QStringLiteral("printAll"));
    return dlg.printer()->printRange() == QPrinter::AllPages && dlg.printer()->pageRanges().isEmpty() &&
           all != nullptr && all->isChecked();
}

} // namespace korveld::testsupport
