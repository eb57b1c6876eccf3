/*
 * Works out the page area and fonts of the table printouts and runs one painter over the chosen
 * pages. MeasureTablePrintArea turns the millimetre margins into device units, and the header line
 * is placed from its result. PrintTablePages draws no header itself: its callback has to call
 * PrintTableHeaderLine.
 */
#include "tables/qt/TablePrintArea.h"

#include "app/startup/AppSettings.h"
#include "platform/qt/ApplicationPrinter.h"
#include "res/StringTable.h"
#include "tables/qt/PainterHeaderCanvas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>

namespace korveld::tables::qt {

TablePrintArea MeasureTablePrintArea(const QPaintDevice& device, const plcdef::PrintSettings& s, int charHeight)
{
    const double perMm = device.logicalDpiX() / 25.4, perMmY = device.logicalDpiY() / 25.4;
    TablePrintArea a;
    // At 254 dpi, 10 units to the millimetre, a margin of 20 gives (20 - 5) * 10 = 150 units.
    a.left = static_cast<int>((s.marginLeft - 5) * perMm);
    a.headerTop = static_cast<int>((s.marginTop - 5) * perMmY);
    a.right = device.width() - static_cast<int>((s.marginRight - 5) * perMm);
    a.bottom = device.height() - static_cast<int>((s.marginBottom - 5) * perMmY);
    a.header = s.printFileName || s.printPageNumber;
    // With a header and a character height of 40 the list starts 120 units below headerTop,
    // without one at headerTop itself.
    a.top = a.headerTop + (a.header ? 3 * charHeight : 0);
    return a;
}

QFont TablePrintFont(int pixelHeight, bool fixedPitch)
{
    QString face = QString::fromStdString(app::Settings().FontName);
    // Qt would quietly substitute another font for a missing family, perhaps a proportional one.
    if (face.isEmpty() || !QFontDatabase::hasFamily(face))
        face = QStringLiteral("DejaVu Sans Mono");
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter);
    if (fixedPitch)
        font.setFixedPitch(true);
    font.setPixelSize(pixelHeight);
    return font;
}

void PrintTableHeaderLine(QPainter& p, const TablePrintArea& a, int charWidth, int ascent, const std::string& title,
                          int page, int pages)
{
    if (!a.header)
        return;
    PainterHeaderCanvas canvas(p, charWidth, ascent);
    const plcdef::PageRect rect{a.left, a.headerTop, a.right, a.bottom};
    plcdef::PrintPageHeader(title, rect, a.left, a.headerTop, canvas, {page, pages});
}

bool PrintTablePages(QPagedPaintDevice& device, int pages, const std::function<void(QPainter&, int index)>& drawPage)
{
    const std::vector<int> chosen = platform::PagesToPrint(device, pages);
    if (chosen.empty())
        return false;
    QPainter p;
    if (!p.begin(&device))
        return false;
    for (int page : chosen) {
        if (page != chosen.front() && !device.newPage())
            return false;
        // PagesToPrint counts pages from 1, the callback from 0.
        drawPage(p, page - 1);
    }
    return p.end();
}

QString PrintText(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QFont FitHeadingFont(const QFont& font, const QPaintDevice& device, const QString& heading, int room, int rowHeight)
{
    QFont f = font;
    // Shrinks one pixel at a time until the wrapped heading fits. The size stops at 8 even if the
    // heading is still too large there, and a font of 8 or less is returned unchanged.
    for (int px = f.pixelSize(); px > 8; f.setPixelSize(--px)) {
        const QRect need = QFontMetrics(f, &device).boundingRect(QRect(0, 0, room, rowHeight), kHeadingFlags, heading);
        if (need.width() <= room && need.height() <= rowHeight)
            break;
    }
    return f;
}

} // namespace korveld::tables::qt
