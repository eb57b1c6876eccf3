#include "tables/qt/RegisterPrintSheet.h"

#include "app/startup/AppSettings.h"
#include "platform/Prompt.h"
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

bool WarnRegisterPrint(const RegisterPrintLayout* layout)
{
    if (layout == nullptr) {
        platform::ShowMessage(kTooFewRowsText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        return false;
    }
    if (layout->rightMarginShort)
        platform::ShowMessage(kRightMarginText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return true;
}

RegisterPrintPages PagesToPrint(const QPrinter& printer, int pages)
{
    RegisterPrintPages range{1, pages};
    if (printer.fromPage() > 0) {
        range.first = std::max(1, printer.fromPage());
        range.last = std::min(pages, std::max(range.first, printer.toPage()));
    }
    return range;
}

void PrintRegisterHeaderLine(QPainter& p, const RegisterPrintLayout& l, const RegisterPrintMetrics& m,
                             const std::string& title, int page)
{
    if (!l.header)
        return;
    PainterHeaderCanvas canvas(p, m.cw, m.ascent);
    plcdef::PrintPageHeader(title, l.area, l.headerX, l.headerY, canvas, {page, l.pages});
}

} // namespace korveld::tables::qt
