// File register banks printed to PDF through a QPrinter at 600 dpi, the page
// counts worked out by hand from the line pitch and the margins, the bank
// check, and the right-margin warning.

#include "support/PdfText.h"
#include "support/QtTestApp.h"

#include "plcdef/PrintPageHeader.h"
#include "platform/Prompt.h"
#include "tables/FileRegisterPrint.h"
#include "tables/qt/FileRegisterPrinter.h"

#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace korveld::tables::qt {
namespace {

int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

QString Out(const char* name) { return QString::fromLatin1(KORVELD_TEST_OUT) + QLatin1Char('/') + QLatin1String(name); }

void PreparePdf(QPrinter& printer, const QString& path, QPageSize size)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setOutputFileName(path);
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

class FileRegisterPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        saved_ = plcdef::GetPrintSettings();
        plcdef::GetPrintSettings() = {};
    }
    void TearDown() override { plcdef::GetPrintSettings() = saved_; }
    plcdef::PrintSettings saved_;
};

TEST_F(FileRegisterPdf, BanksThreeToFivePrintOnTheHandCountedPages)
{
    auto image = std::make_shared<FileRegisterImage>();
    image->fill(0);
    (*image)[3 * 256] = 0x12; // bank 3, address 00
    (*image)[3 * 256 + 1] = 0x34;
    (*image)[4 * 256] = 0x80; // bank 4, address 00
    (*image)[4 * 256 + 1] = 0x01;
    (*image)[5 * 256 + 254] = 0x00; // bank 5, address 7F
    (*image)[5 * 256 + 255] = 0xFF;
    platform::ScopedScriptedPrompt prompt;

    // A page 8 x 4 inches is 4800 x 2400 units at 600 dpi. Margins of 10 mm
    // less 5 mm are 118 units; the header takes 3 x 85: lines per page
    // (2400 - 118 - 118 - 255) / 85 = 22, so 21 rows a page. Banks 3 to 5 are
    // 384 rows: 18 full pages and 6 rows, 19 pages.
    const FileRegisterPrintJob job{image, "plant.kfr", 3, 5};
    {
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, Out("file_register_banks_3_5.pdf"), QPageSize(QSizeF(8, 4), QPageSize::Inch));
        EXPECT_EQ(CountFileRegisterPages(printer, job), 19);
        ASSERT_TRUE(PrintFileRegisters(printer, job));
    }
    EXPECT_EQ(PdfPages(Out("file_register_banks_3_5.pdf")), 19);
    EXPECT_TRUE(prompt->Shown().empty()) << "63 characters fit between the default margins";
    // The rows as the screen shows them: the label in full on a page's first
    // row and at a bank's start, else its two address digits; "%03d %03d"
    // for the bytes, "% 06d" for the word, "%04X". 21 rows a page: bank 4
    // begins with the third row of page 7, bank 5's last six rows are page 19.
    const testsupport::PdfPageLines pages = testsupport::PdfText(Out("file_register_banks_3_5.pdf"));
    ASSERT_EQ(pages.size(), 19u) << "pdftotext (poppler-utils) gave no text";
    const std::string head = "BANK F E D C B A 9 8 7 6 5 4 3 2 1 0 dcH dcL dcW HEX";
    for (const auto& page : pages) {
        ASSERT_GE(page.size(), 3u);
        EXPECT_EQ(page[1], head);
    }
    EXPECT_EQ(pages[0][0], "File Name: plant.kfr Page: 1 / 19");
    EXPECT_EQ(pages[0].size(), 2u + 21u);
    EXPECT_EQ(pages[0][2], "#003 00 018 052 04660 1234");
    EXPECT_EQ(pages[0][3], "01 000 000 00000 0000");
    EXPECT_EQ(pages[0][22], "14 000 000 00000 0000");
    EXPECT_EQ(pages[1][2], "#003 15 000 000 00000 0000");
    EXPECT_EQ(pages[6][3], "7F 000 000 00000 0000");
    EXPECT_EQ(pages[6][4], "#004 00 128 001 -32767 8001");
    EXPECT_EQ(pages[18].size(), 2u + 6u);
    EXPECT_EQ(pages[18][2], "#005 7A 000 000 00000 0000");
    EXPECT_EQ(pages[18][7], "7F 000 255 00255 00FF");
    // Page 1 as a picture to look at.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                   QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                   QStringLiteral("1"), Out("file_register_banks_3_5.pdf"),
                                                   Out("file_register_banks_3_5")});

    // All banks, without the header: (2400 - 236) / 85 = 25 lines, 24 rows:
    // 32,768 / 24 = 1365 pages and 8 rows, 1366 pages.
    plcdef::GetPrintSettings().printFileName = false;
    plcdef::GetPrintSettings().printPageNumber = false;
    {
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, Out("file_register_count.pdf"), QPageSize(QSizeF(8, 4), QPageSize::Inch));
        EXPECT_EQ(CountFileRegisterPages(printer, {image, "x", 0, 255}), 1366);
    }

    // Margins of 50 mm on a 4-inch-wide page leave less than 63 characters:
    // the warning, and the cut rows print.
    plcdef::GetPrintSettings().marginLeft = 50;
    plcdef::GetPrintSettings().marginRight = 50;
    {
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, Out("file_register_narrow.pdf"), QPageSize(QSizeF(4, 4), QPageSize::Inch));
        ASSERT_TRUE(PrintFileRegisters(printer, {image, "x", 3, 3}));
    }
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kRightMarginText});

    // A page with room for less than two lines is refused with its message.
    prompt->Clear();
    plcdef::GetPrintSettings().marginTop = 50;
    plcdef::GetPrintSettings().marginBottom = 50;
    {
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, Out("file_register_tiny.pdf"), QPageSize(QSizeF(4, 3.5), QPageSize::Inch));
        EXPECT_EQ(CountFileRegisterPages(printer, job), 0);
        EXPECT_FALSE(PrintFileRegisters(printer, job));
    }
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kTooFewRowsText});
}

TEST(FileRegisterBanks, TheBankCheckRefusesWithItsMessages)
{
    struct Case {
        int choice;
        const char* from;
        const char* to;
        bool ok;
        std::uint32_t message;
        bool fromAtFault;
        int fromBank, toBank;
    } cases[] = {
        {0, "x", "y", true, 0, false, 0, 255},
        {1, "3", "5", true, 0, false, 3, 5},
        {1, "3", "3", true, 0, false, 3, 3},
        {1, "200", "100", false, kIllegalBankText, true, 0, 0},
        {1, "256", "5", false, kSpecifyBankByIntegerText, true, 0, 0},
        {1, "A", "5", false, kSpecifyBankByIntegerText, true, 0, 0},
        {1, "0", "", false, kSpecifyBankByIntegerText, false, 0, 0},
        {1, "0", "-1", false, kSpecifyBankByIntegerText, false, 0, 0},
    };
    for (const Case& c : cases) {
        const BankRangeCheck r = CheckBankRange(c.choice, c.from, c.to);
        EXPECT_EQ(r.ok, c.ok) << c.from << "-" << c.to;
        if (c.ok) {
            EXPECT_EQ(r.fromBank, c.fromBank);
            EXPECT_EQ(r.toBank, c.toBank);
        } else {
            EXPECT_EQ(r.message, c.message) << c.from << "-" << c.to;
            EXPECT_EQ(r.fromAtFault, c.fromAtFault) << c.from << "-" << c.to;
        }
    }
}

} // namespace
} // namespace korveld::tables::qt
