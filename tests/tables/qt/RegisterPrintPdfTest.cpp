// Register ranges printed to PDF through a QPrinter at 600 dpi, the page
// counts worked out by hand from the line pitch and the margins; the page
// set-up dialog driven as a user does.

#include "support/QtTestApp.h"

#include "plcdef/PrintPageHeader.h"
#include "platform/Prompt.h"
#include "tables/RegisterPrint.h"
#include "tables/qt/CDlgSetPageRegister.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "tables/qt/RegisterPrinter.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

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

class RegisterPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        savedPage_ = plcdef::GetPrintSettings();
        savedRange_ = GetRegisterPrintRange();
        plcdef::GetPrintSettings() = {};
    }
    void TearDown() override
    {
        plcdef::GetPrintSettings() = savedPage_;
        GetRegisterPrintRange() = savedRange_;
    }
    plcdef::PrintSettings savedPage_;
    RegisterPrintRange savedRange_;
};

TEST_F(RegisterPdf, RangesPrintOnTheHandCountedPages)
{
    RegisterImage image{};
    image[0] = 0x12;
    image[1] = 0x34;
    platform::ScopedScriptedPrompt prompt;

    // D000 to D17F in the bit view: 256 rows. A4 is 7016 units high at
    // 600 dpi; margins 10 mm less 5 mm are 118 units; the header takes
    // 3 x 85, so (7016 - 118 - 118 - 255) / 85 = 76 lines, 75 rows a page:
    // 75 + 75 + 75 + 31 = 4 pages.
    GetRegisterPrintRange() = {1, "D000", "D17F"};
    {
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, Out("register_bits.pdf"), QPageSize(QPageSize::A4));
        EXPECT_EQ(CountRegisterPages(printer, MakePrintJob(kKindBit, image, "plant.kdt", false)), 4);
        ASSERT_TRUE(PrintRegisters(printer, MakePrintJob(kKindBit, image, "plant.kdt", false)));
    }
    EXPECT_EQ(PdfPages(Out("register_bits.pdf")), 4);

    // All addresses in the hexadecimal view without the header: 1792 rows,
    // (7016 - 236) / 85 = 79 lines, 78 rows a page: 23 pages.
    plcdef::GetPrintSettings().printFileName = false;
    plcdef::GetPrintSettings().printPageNumber = false;
    GetRegisterPrintRange() = {};
    {
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, Out("register_hex_all.pdf"), QPageSize(QPageSize::A4));
        ASSERT_TRUE(PrintRegisters(printer, MakePrintJob(kKindHex, image, "plant.kdt", false)));
    }
    EXPECT_EQ(PdfPages(Out("register_hex_all.pdf")), 23);
    EXPECT_TRUE(prompt->Shown().empty());

    // A page of 25 mm leaves one line below the header: refused with a
    // message, nothing printed.
    plcdef::GetPrintSettings() = {};
    {
        QPrinter printer(QPrinter::HighResolution);
        PreparePdf(printer, Out("register_tiny.pdf"),
                   QPageSize(QSizeF(120, 25), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        EXPECT_FALSE(PrintRegisters(printer, MakePrintJob(kKindBit, image, "plant.kdt", false)));
    }
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kTooFewRowsText});
}

// The header line of each page carries the file name and the page number,
// each only while its option is on; the rows move up when both are off.
TEST_F(RegisterPdf, HeaderLineFollowsItsOptions)
{
    RegisterImage image{};
    platform::ScopedScriptedPrompt prompt;
    GetRegisterPrintRange() = {1, "D000", "D17F"};
    struct Case {
        bool fileName, pageNumber;
        int pages;
    };
    // 256 rows: 75 a page with the header (4 pages), 78 without (4 pages).
    const Case cases[] = {{true, true, 4}, {true, false, 4}, {false, true, 4}, {false, false, 4}};
    for (const Case& c : cases) {
        plcdef::GetPrintSettings().printFileName = c.fileName;
        plcdef::GetPrintSettings().printPageNumber = c.pageNumber;
        const QString path = Out("register_header.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            PreparePdf(printer, path, QPageSize(QPageSize::A4));
            ASSERT_TRUE(PrintRegisters(printer, MakePrintJob(kKindBit, image, "plant.kdt", false)));
        }
        EXPECT_EQ(PdfPages(path), c.pages);
        const QString text = testsupport::PdfRawText(path);
        ASSERT_FALSE(text.isEmpty()) << testsupport::kNoPdfText;
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), c.pages) << c.fileName << c.pageNumber;
        for (int i = 0; i < c.pages; ++i) {
            const QString first = pages[i].trimmed().section(QLatin1Char('\n'), 0, 0);
            EXPECT_EQ(first.contains(QStringLiteral("File Name: plant.kdt")), c.fileName) << first.toStdString();
            EXPECT_EQ(first.contains(QStringLiteral("Page: %1 / %2").arg(i + 1).arg(c.pages)), c.pageNumber)
                << first.toStdString();
            if (!c.fileName && !c.pageNumber)
                EXPECT_FALSE(first.contains(QStringLiteral("File Name")) || first.contains(QStringLiteral("Page:")));
        }
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_F(RegisterPdf, PageSetUpDialogChecksMarginsAndRange)
{
    platform::ScopedScriptedPrompt prompt;
    CDlgSetPageRegister dlg(plcdef::GetPrintSettings(), GetRegisterPrintRange(), true, nullptr);
    EXPECT_FALSE(dlg.fromEdit->isEnabled()) << "all addresses: the edits are off";
    dlg.specify->click();
    EXPECT_TRUE(dlg.fromEdit->isEnabled());

    // A margin of 51 is refused before the range is looked at.
    dlg.margins[0]->setText(QStringLiteral("51"));
    dlg.fromEdit->setText(QStringLiteral("D020"));
    dlg.toEdit->setText(QStringLiteral("D010"));
    dlg.accept();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65427});
    EXPECT_EQ(dlg.result(), 0);

    dlg.margins[0]->setText(QStringLiteral("50"));
    prompt->Clear();
    dlg.accept();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIllegalAddressText});

    dlg.fromEdit->setText(QStringLiteral("D000"));
    dlg.toEdit->setText(QStringLiteral("R10L"));
    prompt->Clear();
    dlg.accept();
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kSpecifyByWordText}) << "a word view prints words";

    dlg.fromEdit->setText(QStringLiteral("D010"));
    dlg.toEdit->setText(QStringLiteral("D01F"));
    prompt->Clear();
    dlg.OnPrintPreview();
    EXPECT_TRUE(prompt->Shown().empty());
    EXPECT_EQ(dlg.result(), kSetPagePreview);
    EXPECT_EQ(dlg.Range().end, 0x3Fu);
    EXPECT_EQ(dlg.Page().marginLeft, 50);
}

TEST_F(RegisterPdf, TablePageSetUpKeepsOrStoresTheSixValues)
{
    platform::ScopedScriptedPrompt prompt;
    // 4 and 51 cannot be confirmed, 5 and 50 can; Cancel changes nothing.
    const std::pair<const char*, bool> cases[] = {{"4", false}, {"51", false}, {"x", false}, {"5", true}, {"50", true}};
    for (const auto& [text, ok] : cases) {
        CDlgSetPageTable dlg(plcdef::GetPrintSettings(), nullptr);
        dlg.margins[2]->setText(QString::fromLatin1(text));
        prompt->Clear();
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, ok) << text;
        EXPECT_EQ(prompt->Shown().size(), ok ? 0u : 1u) << text;
    }
    // Through the caller: Print preview stores the values first.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CDlgSetPageTable*>(w); dlg != nullptr && dlg->isVisible()) {
                dlg->margins[0]->setText(QStringLiteral("30"));
                dlg->fileName->setChecked(false);
                dlg->OnPrintPreview();
            }
    });
    EXPECT_EQ(RunSetPageTable(nullptr), kSetPageTablePreview);
    EXPECT_EQ(plcdef::GetPrintSettings().marginLeft, 30);
    EXPECT_FALSE(plcdef::GetPrintSettings().printFileName);
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<CDlgSetPageTable*>(w); dlg != nullptr && dlg->isVisible()) {
                dlg->margins[0]->setText(QStringLiteral("40"));
                dlg->reject();
            }
    });
    EXPECT_EQ(RunSetPageTable(nullptr), 0);
    EXPECT_EQ(plcdef::GetPrintSettings().marginLeft, 30) << "Cancel keeps the settings";
}

} // namespace
} // namespace korveld::tables::qt
