/*
 * Shows the page settings in a dialog, checks the four margins and stores the settings back. OK,
 * Print preview and the printer row all use Exchange, which replaces the dialog's own copy only
 * when every margin passes. RunSetPageTable writes that copy to the shared settings after OK or
 * Print preview, and leaves them alone after Cancel.
 */
#include "tables/qt/CDlgSetPageTable.h"

#include "platform/Prompt.h"
#include "platform/qt/CPrinterRow.h"
#include "platform/qt/DialogText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kMarginRangeText = 65427;
}

CDlgSetPageTable::CDlgSetPageTable(const plcdef::PrintSettings& page, QWidget* parent) : QDialog(parent), page_(page)
{
    setWindowTitle(platform::UiText(64952));
    pageNumber = new QCheckBox(platform::UiText(64968), this);
    pageNumber->setChecked(page.printPageNumber);
    fileName = new QCheckBox(platform::UiText(64967), this);
    fileName->setChecked(page.printFileName);
    auto* marginBox = new QGroupBox(platform::UiText(64955), this);
    auto* form = new QFormLayout(marginBox);
    // The two arrays and margins share one order, left, right, top, bottom, and Exchange depends
    // on it.
    const std::uint32_t labels[] = {64956, 64957, 64958, 64959};
    const int values[] = {page.marginLeft, page.marginRight, page.marginTop, page.marginBottom};
    for (std::size_t i = 0; i < 4; ++i) {
        margins[i] = new QLineEdit(QString::number(values[i]), marginBox);
        auto* row = new QHBoxLayout;
        row->addWidget(margins[i]);
        row->addWidget(new QLabel(platform::UiText(64960), marginBox));
        form->addRow(platform::BuddyLabel(labels[i], margins[i], marginBox), row);
    }
    // The row gets Exchange as a callback whose false result means a margin was refused; the
    // message has been shown by then.
    auto* printer = new platform::CPrinterRow(
        65769, 65770, [this] { return Exchange(); }, QStringLiteral("static1315"), QStringLiteral("button1312"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* preview = buttons->addButton(platform::UiText(64969), QDialogButtonBox::ActionRole);
    connect(preview, &QPushButton::clicked, this, &CDlgSetPageTable::OnPrintPreview);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSetPageTable::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSetPageTable::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageNumber);
    layout->addWidget(fileName);
    layout->addWidget(marginBox);
    layout->addWidget(printer);
    layout->addWidget(buttons);
}

bool CDlgSetPageTable::Exchange()
{
    // The values are collected in a copy, so a margin refused halfway, say the top one after three
    // good ones, leaves page_ as it was.
    plcdef::PrintSettings next = page_;
    next.printPageNumber = pageNumber->isChecked();
    next.printFileName = fileName->isChecked();
    // Bottom, left, right, top: the order the values are taken in.
    int* targets[] = {&next.marginBottom, &next.marginLeft, &next.marginRight, &next.marginTop};
    // Index in margins for each target: the bottom edit, 3, is read first and the top edit, 2,
    // last.
    const std::size_t edits[] = {3, 0, 1, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        QLineEdit* e = margins[edits[i]];
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        if (!ok || v < 5 || v > 50) {
            platform::ShowMessage(kMarginRangeText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            // Focus and selection go to the refused edit, so that typing replaces its value.
            e->setFocus();
            e->selectAll();
            return false;
        }
        *targets[i] = v;
    }
    page_ = next;
    return true;
}

void CDlgSetPageTable::accept()
{
    if (Exchange())
        done(QDialog::Accepted);
}

void CDlgSetPageTable::OnPrintPreview()
{
    if (Exchange())
        done(kSetPageTablePreview);
}

int RunSetPageTable(QWidget* parent)
{
    CDlgSetPageTable dlg(plcdef::GetPrintSettings(), parent);
    const int code = dlg.exec();
    // Cancel or Esc gives QDialog::Rejected, which is 0, and ends here with the shared settings
    // untouched.
    if (code != QDialog::Accepted && code != kSetPageTablePreview)
        return 0;
    plcdef::GetPrintSettings() = dlg.Page();
    return code == QDialog::Accepted ? 1 : kSetPageTablePreview;
}

} // namespace korveld::tables::qt
