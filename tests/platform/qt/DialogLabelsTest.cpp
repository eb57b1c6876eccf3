// The printer set-up as it is built: its labels take their access keys
// ("File name (&F):" beside its browse button included).
#include "support/LabelMnemonics.h"
#include "support/QtTestApp.h"

#include "platform/qt/CDlgPrinterSetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>

#include <gtest/gtest.h>

namespace korveld::platform {
namespace {

TEST(PrinterSetupLabels, EveryAccessKeyNamesItsField)
{
    testsupport::QtTestApp();
    QPrinter printer;
    CDlgPrinterSetup dlg(printer, nullptr);
    EXPECT_EQ(testsupport::LabelsShowingAmpersand(dlg), "");
    const QLineEdit* file = dlg.findChild<QLineEdit*>(QStringLiteral("pdfFile"));
    ASSERT_NE(file, nullptr);
    bool named = false;
    for (const QLabel* l : dlg.findChildren<QLabel*>())
        named = named || (l->buddy() == file && l->text() == QStringLiteral("File name (&F):"));
    EXPECT_TRUE(named);
}

} // namespace
} // namespace korveld::platform
