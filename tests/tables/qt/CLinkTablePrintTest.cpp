// The printed link table as a PDF: its page count worked out by hand from
// the page, the margins and the print row height.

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

#include <filesystem>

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
