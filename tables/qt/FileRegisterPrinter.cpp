/*
 * Counts and prints the pages of a file register image, with a bit pattern and the values of one
 * word on each row. Counting and printing take the same path through MeasureRegisterPrint and
 * Layout, so they agree on the page count for the same printer and job. PrintRegisterPages drives
 * the pages and calls back for the content of each.
 */
#include "tables/qt/FileRegisterPrinter.h"

#include "tables/FileRegisterLayout.h"
#include "tables/FileRegisterPrint.h"
#include "tables/qt/RegisterPrintSheet.h"

#include <QPainter>
#include <QPrinter>

#include <optional>

namespace korveld::tables::qt {

namespace {

std::optional<RegisterPrintLayout> Layout(QPrinter& printer, const FileRegisterPrintJob& job,
                                          const RegisterPrintMetrics& m)
{
    // The character size in m must be measured on this same printer, since it is set against the
    // sheet's size in the printer's units.
    const RegisterPrintSheet sheet = FullRegisterPrintSheet(printer);
    return LayoutFileRegisterPrint(job.fromBank, job.toBank, sheet.width, sheet.height, sheet.unitsPerMm, m.lh, m.cw,
                                   plcdef::GetPrintSettings());
}

} // namespace

int CountFileRegisterPages(QPrinter& printer, const FileRegisterPrintJob& job)
{
    const auto l = Layout(printer, job, MeasureRegisterPrint(printer));
    return l ? l->pages : 0;
}

bool PrintFileRegisters(QPrinter& printer, const FileRegisterPrintJob& job)
{
    const RegisterPrintMetrics m = MeasureRegisterPrint(printer);
    const auto layout = Layout(printer, job, m);
    // The page callback dereferences both layout and image unchecked, so if either is missing a
    // null layout is handed on instead.
    const RegisterPrintLayout* printable = layout && job.image ? &*layout : nullptr;
    return PrintRegisterPages(printer, printable, m, job.title, [&](QPainter& p, int page) {
        const RegisterPrintLayout& l = *printable;
        const FileRegisterImage& img = *job.image;
        // Each character is placed in its own cell of width m.cw, so columns line up whatever the
        // glyph widths. y is the top of the line; adding the ascent gives the baseline drawText
        // expects.
        auto text = [&](int x, int y, const std::string& s) {
            for (std::size_t i = 0; i < s.size(); ++i)
                if (s[i] != ' ')
                    p.drawText(x + static_cast<int>(i) * m.cw, y + m.ascent, QString(QLatin1Char(s[i])));
        };
        const int x0 = l.area.left;
        int y = l.area.top;
        const std::string head = FileRegisterHeaderText();
        text(x0, y, head);
        text(x0 + static_cast<int>(head.size()) * m.cw + m.cw / 2, y, "HEX");
        y += m.lh;
        const PageRows rows = RowsOfPage(l, page);
        for (int i = 0; i < rows.count; ++i, y += m.lh) {
            const int word = rows.first + i;
            // The rows of a page can reach past the end of the image; stopping here keeps the byte
            // index below in range.
            if (word >= kFileRegisterWords)
                break;
            const auto a = static_cast<std::size_t>(word) * 2;
            text(x0 + m.cw, y, FileRegisterRowLabel(word, i == 0));
            // A word is two bytes, high byte first: word 3 is bytes 6 and 7, and 0x12, 0x34 make
            // 0x1234.
            const auto value = static_cast<std::uint16_t>((img[a] << 8) | img[a + 1]);
            for (int c = 0; c < 16; ++c) {
                // Box c begins 9 + 2c cells from the left margin: bit 15 at cell 9, bit 0 at cell
                // 39, just before the values at cell 40. The width of m.cw - 2 keeps a box inside
                // its cell.
                const QRect box(x0 + 8 * m.cw + 2 * m.cw * c + m.cw, y + m.lh / 4, m.cw - 2, m.lh / 2);
                p.setBrush(Qt::NoBrush);
                p.drawRect(box);
                // The highest bit is leftmost, so 0x8001 fills the first and the last box.
                if ((value >> (15 - c)) & 1)
                    p.fillRect(box, Qt::black);
            }
            text(x0 + 40 * m.cw, y, FileRegisterRowValues(img[a], img[a + 1]));
        }
    });
}

} // namespace korveld::tables::qt
