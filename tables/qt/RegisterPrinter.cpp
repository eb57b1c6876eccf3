/*
 * Prints a job's register bytes as rows of bits or of words. Layout checks the print range and
 * places the rows on the sheet; the page count and the print both go through it, so they agree for
 * the same printer and settings. PrintRegisters then passes a drawing callback to
 * PrintRegisterPages, which runs it for each chosen page. The range is fetched anew at each call
 * and is not held in the job.
 */
#include "tables/qt/RegisterPrinter.h"

#include "plcdef/OperandKind.h"
#include "tables/RegisterPrint.h"
#include "tables/qt/RegisterPrintSheet.h"

#include <QPainter>
#include <QPrinter>

#include <optional>

namespace korveld::tables::qt {

namespace {

// start and end are written only when the range check passes; for a refused range they keep the
// caller's values and no layout is returned.
std::optional<RegisterPrintLayout> Layout(QPrinter& printer, const RegisterPrintJob& job, const RegisterPrintMetrics& m,
                                          std::uint32_t& start, std::uint32_t& end)
{
    const RegisterPrintRange& pr = GetRegisterPrintRange();
    const RangeCheck rc = CheckPrintRange(pr.choice, pr.from, pr.to, false);
    if (!rc.ok)
        return std::nullopt;
    start = rc.start;
    end = rc.end;
    const RegisterPrintSheet sheet = FullRegisterPrintSheet(printer);
    return LayoutRegisterPrint(job.kind, start, end, sheet.width, sheet.height, sheet.unitsPerMm, m.lh, m.cw,
                               plcdef::GetPrintSettings());
}

std::string AddressOf(const RegisterPrintJob& job, std::uint32_t address)
{
    // An offline image is labelled from the address alone; online, the module types are looked up
    // as well.
    if (!job.online)
        return FormatRowAddress(address);
    return FormatRowAddress(
        address, [](int r, int s) { return plcdef::GetXyModuleType(r, s); },
        [](int r, int s) { return plcdef::GetIoModuleType(r, s); });
}

} // namespace

RegisterPrintJob MakePrintJob(int kind, const RegisterImage& image, const std::string& title, bool online)
{
    RegisterPrintJob job;
    job.kind = kind;
    job.image = image;
    job.title = title;
    job.online = online;
    return job;
}

int CountRegisterPages(QPrinter& printer, const RegisterPrintJob& job)
{
    std::uint32_t start = 0, end = 0;
    const auto l = Layout(printer, job, MeasureRegisterPrint(printer), start, end);
    return l ? l->pages : 0;
}

bool PrintRegisters(QPrinter& printer, const RegisterPrintJob& job)
{
    const RegisterPrintMetrics m = MeasureRegisterPrint(printer);
    std::uint32_t start = 0, end = 0;
    const auto layout = Layout(printer, job, m, start, end);
    // A missing layout goes on as null, so that PrintRegisterPages shows the message and returns
    // before the callback could dereference it.
    const RegisterPrintLayout* printable = layout ? &*layout : nullptr;
    return PrintRegisterPages(printer, printable, m, job.title, [&](QPainter& p, int page) {
        const RegisterPrintLayout& l = *printable;
        const RegisterImage& img = job.image;
        auto text = [&](int x, int y, const std::string& s) { p.drawText(x, y + m.ascent, QString::fromStdString(s)); };
        const int x0 = l.area.left;
        int y = l.area.top;
        if (job.kind == kKindBit) {
            const std::string head = BitHeaderText();
            text(x0, y, head + "HEX ");
        } else {
            text(x0, y, WordHeaderText());
        }
        y += m.lh;
        const PageRows rows = RowsOfPage(l, page);
        for (int i = 0; i < rows.count; ++i, y += m.lh) {
            const int row = rows.first + i;
            if (job.kind == kKindBit) {
                // A bit row is one word of two bytes: row 3 reads bytes 6 and 7. The page ends
                // early where the image does.
                const auto a = static_cast<std::uint32_t>(row) * 2;
                if (a + 1 >= img.size())
                    break;
                const std::string at = AddressOf(job, a);
                const bool reserved = at == "Res.";
                text(x0 + m.cw, y, at);
                // High byte first: 0x12 and 0x34 give 0x1234.
                const std::uint16_t word = static_cast<std::uint16_t>((img[a] << 8) | img[a + 1]);
                for (int c = 0; c < 16; ++c) {
                    // Each bit takes two character widths, after five for the address: with cw 10,
                    // columns 0 and 1 have boxes at x0 + 60 and x0 + 80, each 8 wide. The sixteen
                    // end at 37 widths, where the values start.
                    const QRect box(x0 + 5 * m.cw + 2 * m.cw * c + m.cw, y + m.lh / 4, m.cw - 2, m.lh / 2);
                    p.setBrush(Qt::NoBrush);
                    p.drawRect(box);
                    if (reserved) {
                        p.drawLine(box.topLeft(), box.bottomRight());
                        p.drawLine(box.topRight(), box.bottomLeft());
                    } else if ((word >> GetBit(c)) & 1) {
                        p.fillRect(box, Qt::black);
                    }
                }
                text(x0 + 37 * m.cw, y, BitRowValues(img[a], img[a + 1], reserved));
                continue;
            }
            const auto a = static_cast<std::uint32_t>(row) * kWordsPerRow * 2;
            // The row's last byte must lie inside the image, else the page stops here.
            if (a + 15 >= img.size())
                break;
            const std::string at = AddressOf(job, a);
            text(x0 + m.cw, y, at);
            std::string line = job.kind == kKindHex ? "" : " ";
            for (int j = 0; j < kWordsPerRow; ++j) {
                const std::uint32_t w = a + static_cast<std::uint32_t>(j) * 2;
                // Starred cells are printed even outside the chosen range: a whole reserved row,
                // and the last word of row A10.
                const bool starred = at == "Res." || (at == "A10 " && j == kWordsPerRow - 1);
                if (!starred && !WordPrinted(l, start, end, page, row, j)) {
                    // Blanks hold the place of a word outside the range, so that the words after
                    // it stay in their columns.
                    line += "       ";
                    continue;
                }
                line += WordCellText(job.kind, static_cast<std::uint16_t>((img[w] << 8) | img[w + 1]), starred);
            }
            text(x0 + 5 * m.cw, y, line);
        }
    });
}

} // namespace korveld::tables::qt
