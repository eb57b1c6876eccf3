/*
 * Measures the printer font, switches the printer to its full sheet and runs a painter over the
 * chosen pages. A caller first takes the metrics and the sheet, builds a layout from them, then
 * hands that layout to PrintRegisterPages, which puts up the messages, draws the header and calls
 * back for the body. Metrics and layout must come from the same printer, since both are in its
 * device units.
 */
#include "tables/qt/RegisterPrintSheet.h"

#include "app/startup/AppSettings.h"
#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"
#include "tables/qt/PainterHeaderCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace korveld::tables::qt {

RegisterPrintMetrics MeasureRegisterPrint(QPrinter& printer)
{
    RegisterPrintMetrics m;
    m.font = QFont(QString::fromStdString(app::Settings().FontName), -1);
    m.font.setStyleHint(QFont::TypeWriter);
    m.font.setFixedPitch(true);
    m.font.setPixelSize(kPrinterFontHeight);
    const QFontMetrics fm(m.font, &printer);
    // At least 1, so that a font reporting no width cannot put all columns on top of each other.
    m.cw = std::max(1, fm.averageCharWidth());
    m.lh = kPrinterFontHeight;
    m.ascent = fm.ascent();
    return m;
}

RegisterPrintSheet FullRegisterPrintSheet(QPrinter& printer)
{
    printer.setFullPage(true);
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    return {page.width(), page.height(), printer.resolution() / 25.4};
}

bool PrintRegisterPages(QPrinter& printer, const RegisterPrintLayout* layout, const RegisterPrintMetrics& m,
                        const std::string& title, const std::function<void(QPainter&, int page)>& drawPage)
{
    if (layout == nullptr) {
        platform::ShowMessage(kTooFewRowsText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return false;
    }
    const RegisterPrintLayout& l = *layout;
    if (l.rightMarginShort)
        platform::ShowMessage(kRightMarginText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);

    const std::vector<int> chosen = platform::PagesToPrint(printer, l.pages);
    if (chosen.empty())
        return false;
    QPainter p;
    if (!p.begin(&printer))
        return false;
    p.setFont(m.font);
    p.setPen(Qt::black);
    for (int page : chosen) {
        // The painter starts on the first chosen page, so newPage comes before the later ones
        // only; calling it for the first would leave a blank sheet.
        if (page != chosen.front() && !printer.newPage())
            return false;
        if (l.header) {
            PainterHeaderCanvas canvas(p, m.cw, m.ascent);
            plcdef::PrintPageHeader(title, l.area, l.headerX, l.headerY, canvas, {page, l.pages});
        }
        drawPage(p, page);
    }
    return p.end();
}

} // namespace korveld::tables::qt
