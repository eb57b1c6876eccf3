// The printed link table as a PDF: its page count worked out by hand from
// the page, the margins and the print row height, and its rows read back.

#include "support/PdfText.h"
#include "support/QtTestApp.h"
#include "platform/Prompt.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CLinkTablePrint.h"

#include <QFile>
#include <QFontMetrics>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace korveld::tables::qt {
namespace {

int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

TEST(LinkTablePrint, PdfOfALinkTableHasThePagesWorkedOutByHand)
{
    testsupport::QtTestApp();
    // 150 lines of a source and one destination: one print row each.
    CLinkTable table(0);
    int half = 0;
    for (int line = 0; line < 150; ++line) {
        ASSERT_EQ(table.SetEntryTexts({0, line}, "01", "D010", half), 0);
        ASSERT_EQ(table.SetEntryTexts({2, line}, "02", "B000", half), 0);
    }
    const QString path = QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/link-table.pdf");
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    CLinkTablePrint print;
    ASSERT_TRUE(print.Prepare(pdf, table, LinkPrintSettings{}));
    // By hand: A4 is 297 mm high, the margins of 20 mm less 5 leave 267 mm,
    // 267 / 25.4 x 600 = 6307 device units. The print font is 64 units high
    // (its line height h somewhat more); a row is h + 40.
    QFont font = QFont(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(64);
    const int h = QFontMetrics(font, &pdf).height();
    ASSERT_GE(h, 64);
    ASSERT_LE(h, 80);
    const int rows = (pdf.height() - 2 * static_cast<int>(15 * 600 / 25.4)) / (h + 40);
    EXPECT_EQ(print.RowsPerPage(), rows);
    // Two heading rows per page: rows - 2 lines a page, 150 lines in all.
    const int pages = (150 + (rows - 2) - 1) / (rows - 2);
    EXPECT_EQ(pages, 3) << "54 or so rows a page, 52 of them lines";
    EXPECT_EQ(static_cast<int>(print.Pages().size()), pages);
    ASSERT_TRUE(print.Print(pdf, table, "plant.klk"));
    EXPECT_EQ(PdfPages(path), pages);
}

// Every line the table holds is printed: its number and source in the first
// columns (empty when the line has none), then its used destinations, so many
// a row, the rows after the first without the number again; unused lines and
// unused destinations take no room.
TEST(LinkTablePrint, EveryUsedLineIsPrintedWithItsSourceAndDestinations)
{
    testsupport::QtTestApp();
    CLinkTable table(0);
    int half = 0;
    // Line 0: 01 D010 to 02 B000. Line 1: no source, destination 3 only.
    // Line 2 unused. Line 3: 05 D020 and no destination. Line 4: 07 D030 to
    // as many destinations as make two rows and one more.
    ASSERT_EQ(table.SetEntryTexts({0, 0}, "01", "D010", half), 0);
    ASSERT_EQ(table.SetEntryTexts({2, 0}, "02", "B000", half), 0);
    ASSERT_EQ(table.SetEntryTexts({6, 1}, "3E", "M123", half), 0);
    ASSERT_EQ(table.SetEntryTexts({0, 3}, "05", "D020", half), 0);
    ASSERT_EQ(table.SetEntryTexts({0, 4}, "07", "D030", half), 0);

    const QString path = QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/link-table-rows.pdf");
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    CLinkTablePrint print;
    ASSERT_TRUE(print.Prepare(pdf, table, LinkPrintSettings{}));
    const int perRow = (print.Columns() - 2) / 2;
    ASSERT_GE(perRow, 2);
    std::vector<std::string> row1, row2, row3;
    for (int k = 0; k < 2 * perRow + 1; ++k) {
        char plc[4], address[8];
        std::snprintf(plc, sizeof plc, "%02X", 0x10 + k);
        std::snprintf(address, sizeof address, "B%03X", 0x100 + k);
        ASSERT_EQ(table.SetEntryTexts({2 * (k + 1), 4}, plc, address, half), 0) << k;
        (k < perRow ? row1 : k < 2 * perRow ? row2 : row3).push_back(std::string(plc) + " " + address);
    }
    ASSERT_TRUE(print.Prepare(pdf, table, LinkPrintSettings{}));
    ASSERT_TRUE(print.Print(pdf, table, "plant.klk"));

    const testsupport::PdfPageLines pages = testsupport::PdfText(path);
    ASSERT_EQ(pages.size(), 1u) << "pdftotext (poppler-utils) gave no text, or more pages than one";
    auto join = [](const std::string& head, const std::vector<std::string>& cells) {
        std::string line = head;
        for (const std::string& c : cells)
            line += (line.empty() ? "" : " ") + c;
        return line;
    };
    const std::vector<std::string> want = {
        "0 01 D010 02 B000",
        "1 3E M123",
        "3 05 D020",
        join("4 07 D030", row1),
        join("", row2),
        join("", row3),
    };
    const std::vector<std::string>& lines = pages[0];
    // The heading rows come first; the table's rows follow them in order.
    auto at = std::find(lines.begin(), lines.end(), want[0]);
    ASSERT_NE(at, lines.end()) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::vector<std::string>(at, lines.end()), want) << ::testing::PrintToString(lines);
}

// The headings of the two heading rows, read back from the PDF with their
// boxes: each inside its column, whose edges are worked out by hand ("PLC
// number" is longer than the seven characters a column holds).
TEST(LinkTablePrint, EachHeadingStaysInsideItsColumn)
{
    testsupport::QtTestApp();
    CLinkTable table(0);
    int half = 0;
    ASSERT_EQ(table.SetEntryTexts({0, 0}, "01", "D010", half), 0);
    ASSERT_EQ(table.SetEntryTexts({2, 0}, "02", "B000", half), 0);
    const QString path = QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/link-table-headings.pdf");
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    CLinkTablePrint print;
    ASSERT_TRUE(print.Prepare(pdf, table, LinkPrintSettings{}));
    ASSERT_TRUE(print.Print(pdf, table, "plant.klk"));

    // By hand, in device units: the left margin of 20 mm less 5; the number
    // column as wide as the line count's digits and 40; columns of seven
    // average characters and 40; as many pairs as fit the page.
    QFont font = QFont(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(64);
    const int a = QFontMetrics(font, &pdf).averageCharWidth();
    const int left = static_cast<int>(15 * 600 / 25.4);
    const int x0 = left + a * static_cast<int>(std::to_string(table.GetLineCount()).size()) + 40;
    const int w = 7 * a + 40;
    const int columns = print.Columns();
    ASSERT_GE(columns, 4);
    const double pt = 72.0 / 600;
    const auto edge = [&](int c) { return (x0 + c * w) * pt; };

    // pdftotext gives the words of one row in no fixed order: each is placed
    // by its middle, and must lie wholly in that column.
    std::map<std::string, int> count;
    std::vector<double> transfers;
    for (const testsupport::PdfWord& word : testsupport::PdfWords(path)) {
        SCOPED_TRACE(word.text + " at " + std::to_string(word.xMin));
        const double middle = (word.xMin + word.xMax) / 2;
        if (word.text == "PLC" || word.text == "number" || word.text == "Address") {
            const int c = static_cast<int>((middle / pt - x0) / w);
            ASSERT_GE(c, 0);
            ASSERT_LT(c, columns);
            EXPECT_EQ(c % 2, word.text == "Address" ? 1 : 0) << "column " << c;
            EXPECT_GT(word.xMin, edge(c));
            EXPECT_LT(word.xMax, edge(c + 1));
            ++count[word.text];
        } else if (word.text == "from") {
            EXPECT_GT(word.xMin, edge(0));
            EXPECT_LT(word.xMax, edge(2));
        } else if (word.text == "to") {
            EXPECT_GT(word.xMin, edge(2));
            EXPECT_LT(word.xMax, edge(columns));
        } else if (word.text == "Transfer") {
            transfers.push_back(word.xMin);
            EXPECT_LT(word.xMax, middle < edge(2) ? edge(2) : edge(columns));
            EXPECT_GT(word.xMin, middle < edge(2) ? edge(0) : edge(2));
        }
    }
    ASSERT_FALSE(count.empty()) << "pdftotext (poppler-utils) gave no text";
    EXPECT_EQ(count["PLC"], columns / 2);
    EXPECT_EQ(count["number"], columns / 2);
    EXPECT_EQ(count["Address"], columns / 2);
    EXPECT_EQ(transfers.size(), 2u);
}

TEST(LinkTablePrint, APageWithoutRoomForOneRowIsRefusedWithAMessage)
{
    testsupport::QtTestApp();
    CLinkTable table(0);
    const QString path = QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/link-table-small.pdf");
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(200, 40), QPageSize::Millimeter));
    pdf.setResolution(600);
    platform::ScopedScriptedPrompt prompt;
    CLinkTablePrint print;
    // 40 mm high with 20 mm margins: 10 mm, about two rows.
    EXPECT_FALSE(print.Prepare(pdf, table, LinkPrintSettings{}));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kLinkPageTooSmall});
}

} // namespace
} // namespace korveld::tables::qt
