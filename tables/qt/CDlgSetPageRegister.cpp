/*
 * Builds the register editor's Set page dialog, checks what was typed and hands it back to the
 * shared print settings. The dialog works on its own copy of the page settings. OK and Print
 * preview first take the controls over through Exchange, then have the address range checked by
 * CheckRange, which relies on the choice Exchange has just stored. RunSetPageRegister copies the
 * result to the shared settings and range only when the dialog ended through one of those two
 * buttons.
 */
#include "tables/qt/CDlgSetPageRegister.h"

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
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kMarginRangeText = 65427;
}

CDlgSetPageRegister::CDlgSetPageRegister(const plcdef::PrintSettings& page, const RegisterPrintRange& range,
                                         bool wordOnly, QWidget* parent)
    : QDialog(parent), page_(page), choice_(range.choice), wordOnly_(wordOnly)
{
    setWindowTitle(platform::UiText(64952));
    auto* marginBox = new QGroupBox(platform::UiText(64955), this);
    auto* form = new QFormLayout(marginBox);
    // Labels and values run left, right, top, bottom, the order of margins. Exchange picks the
    // edits by these indexes, so a change of order here must be made there too.
    const std::uint32_t labels[] = {64956, 64957, 64958, 64959};
    const int values[] = {page.marginLeft, page.marginRight, page.marginTop, page.marginBottom};
    for (int i = 0; i < 4; ++i) {
        margins[static_cast<std::size_t>(i)] = new QLineEdit(QString::number(values[i]), marginBox);
        auto* row = new QHBoxLayout;
        row->addWidget(margins[static_cast<std::size_t>(i)]);
        row->addWidget(new QLabel(platform::UiText(64960), marginBox));
        form->addRow(platform::BuddyLabel(labels[i], margins[static_cast<std::size_t>(i)], marginBox), row);
    }
    fileName = new QCheckBox(platform::UiText(64967), this);
    fileName->setChecked(page.printFileName);
    pageNumber = new QCheckBox(platform::UiText(64968), this);
    pageNumber->setChecked(page.printPageNumber);

    auto* rangeBox = new QGroupBox(platform::UiText(66700), this);
    all = new QRadioButton(platform::UiText(66701), rangeBox);
    specify = new QRadioButton(platform::UiText(66702), rangeBox);
    fromEdit = new QLineEdit(QString::fromStdString(range.from), rangeBox);
    toEdit = new QLineEdit(QString::fromStdString(range.to), rangeBox);
    auto* rl = new QVBoxLayout(rangeBox);
    rl->addWidget(all);
    rl->addWidget(specify);
    auto* ft = new QHBoxLayout;
    ft->addWidget(new QLabel(platform::UiText(63318), rangeBox));
    ft->addWidget(fromEdit);
    ft->addWidget(new QLabel(platform::UiText(63319), rangeBox));
    ft->addWidget(toEdit);
    rl->addLayout(ft);
    auto enable = [this](bool on) {
        fromEdit->setEnabled(on);
        toEdit->setEnabled(on);
    };
    (choice_ == 1 ? specify : all)->setChecked(true);
    // setChecked does not emit clicked, and only clicked is connected below, so the edits get
    // their first state here.
    enable(choice_ == 1);
    connect(all, &QRadioButton::clicked, this, [enable] { enable(false); });
    connect(specify, &QRadioButton::clicked, this, [enable] { enable(true); });

    auto* printer = new platform::CPrinterRow(
        65769, 65770, [this] { return Exchange(); }, QStringLiteral("static1316"), QStringLiteral("button1313"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ActionRole makes the button box emit neither accepted nor rejected, so Print
    // preview needs its own connection and ends the dialog itself.
    auto* preview = buttons->addButton(platform::UiText(64969), QDialogButtonBox::ActionRole);
    connect(preview, &QPushButton::clicked, this, &CDlgSetPageRegister::OnPrintPreview);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSetPageRegister::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSetPageRegister::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(marginBox);
    layout->addWidget(fileName);
    layout->addWidget(pageNumber);
    layout->addWidget(rangeBox);
    layout->addWidget(printer);
    layout->addWidget(buttons);
}

QString CDlgSetPageRegister::FromEditText() const { return fromEdit->text(); }
QString CDlgSetPageRegister::ToEditText() const { return toEdit->text(); }

bool CDlgSetPageRegister::Exchange()
{
    // Bottom, left, right, top: the order the values are taken in.
    int* targets[] = {&page_.marginBottom, &page_.marginLeft, &page_.marginRight, &page_.marginTop};
    // Each entry is the index in margins of the edit for the target at the same place: i = 0 reads
    // margins[3] into marginBottom, i = 1 reads margins[0] into marginLeft. With several margins
    // wrong, the first in this order is the one reported.
    const int edits[] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* e = margins[static_cast<std::size_t>(edits[i])];
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        // 5 and 50 themselves pass; 4, 51, an empty edit and 12.5 are refused, the last two
        // because toInt fails.
        if (!ok || v < 5 || v > 50) {
            platform::ShowMessage(kMarginRangeText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            e->setFocus();
            e->selectAll();
            return false;
        }
        *targets[i] = v;
    }
    page_.printFileName = fileName->isChecked();
    page_.printPageNumber = pageNumber->isChecked();
    choice_ = specify->isChecked() ? 1 : 0;
    return true;
}

bool CDlgSetPageRegister::CheckRange()
{
    // The result is kept whole, as RunSetPageRegister later reads the checked texts from it.
    range_ = CheckPrintRange(choice_, fromEdit->text().toStdString(), toEdit->text().toStdString(), wordOnly_);
    if (!range_.ok) {
        platform::ShowMessage(range_.message, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        (range_.fromAtFault ? fromEdit : toEdit)->setFocus();
        return false;
    }
    return true;
}

void CDlgSetPageRegister::accept()
{
    // A refused margin ends the test at once, so the user gets one message at a time.
    if (Exchange() && CheckRange())
        done(QDialog::Accepted);
}

void CDlgSetPageRegister::OnPrintPreview()
{
    if (Exchange() && CheckRange())
        done(kSetPagePreview);
}

int RunSetPageRegister(bool wordOnly, QWidget* parent)
{
    RegisterPrintRange& range = GetRegisterPrintRange();
    CDlgSetPageRegister dlg(plcdef::GetPrintSettings(), range, wordOnly, parent);
    const int code = dlg.exec();
    if (code != QDialog::Accepted && code != kSetPagePreview)
        return 0;
    plcdef::GetPrintSettings() = dlg.Page();
    range.choice = dlg.Choice();
    // With choice 0 the typed texts are stored as they stand, so the edits can show them again
    // next time; otherwise the texts come from the range check.
    if (dlg.Choice() == 0) {
        range.from = dlg.FromEditText().toStdString();
        range.to = dlg.ToEditText().toStdString();
    } else {
        range.from = dlg.Range().fromText;
        range.to = dlg.Range().toText;
    }
    return code == QDialog::Accepted ? 1 : kSetPagePreview;
}

} // namespace korveld::tables::qt
