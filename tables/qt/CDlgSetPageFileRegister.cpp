/*
 * Edits margins, page options and a bank range for printing file registers. The constructor copies
 * the given settings and fills the widgets from them; Exchange() takes the widgets back into page_
 * and range_, and CheckBanks() then judges the stored range. OK and Print preview run both in that
 * order and differ only in the result code. Run() shows the dialog modally unless a function is
 * set in Runner().
 */
#include "tables/qt/CDlgSetPageFileRegister.h"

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

CDlgSetPageFileRegister::CDlgSetPageFileRegister(const plcdef::PrintSettings& page,
                                                 const FileRegisterPrintRange& range, QWidget* parent)
    : QDialog(parent), page_(page), range_(range)
{
    setWindowTitle(platform::UiText(64952));
    auto* marginBox = new QGroupBox(platform::UiText(64955), this);
    auto* form = new QFormLayout(marginBox);
    // Labels, values and margins share one index, left, right, top, bottom; Exchange() reads the
    // edits by these positions.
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

    auto* bankBox = new QGroupBox(platform::UiText(66703), this);
    all = new QRadioButton(platform::UiText(66704), bankBox);
    specify = new QRadioButton(platform::UiText(66705), bankBox);
    fromEdit = new QLineEdit(QString::fromStdString(range.from), bankBox);
    toEdit = new QLineEdit(QString::fromStdString(range.to), bankBox);
    auto* bl = new QVBoxLayout(bankBox);
    bl->addWidget(all);
    bl->addWidget(specify);
    auto* ft = new QHBoxLayout;
    ft->addWidget(new QLabel(platform::UiText(63318), bankBox));
    ft->addWidget(fromEdit);
    ft->addWidget(new QLabel(platform::UiText(63319), bankBox));
    ft->addWidget(toEdit);
    bl->addLayout(ft);
    auto enable = [this](bool on) {
        fromEdit->setEnabled(on);
        toEdit->setEnabled(on);
    };
    (range.choice == 1 ? specify : all)->setChecked(true);
    // Needed because setChecked() does not send clicked(), the signal the connections below listen
    // to.
    enable(range.choice == 1);
    connect(all, &QRadioButton::clicked, this, [enable] { enable(false); });
    connect(specify, &QRadioButton::clicked, this, [enable] { enable(true); });

    // The row gets Exchange() as its callback: a call stores the typed values, or reports the
    // faulty margin and returns false. The banks are not checked by this callback.
    auto* printer = new platform::CPrinterRow(
        65769, 66413, [this] { return Exchange(); }, QStringLiteral("static1326"), QStringLiteral("button1294"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* preview = buttons->addButton(platform::UiText(64969), QDialogButtonBox::ActionRole);
    connect(preview, &QPushButton::clicked, this, &CDlgSetPageFileRegister::OnPrintPreview);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSetPageFileRegister::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSetPageFileRegister::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(marginBox);
    layout->addWidget(fileName);
    layout->addWidget(pageNumber);
    layout->addWidget(bankBox);
    layout->addWidget(printer);
    layout->addWidget(buttons);
}

// One function shared by every instance, empty until assigned through the returned reference.
// Being a local static, it is built on the first call.
std::function<int(CDlgSetPageFileRegister&)>& CDlgSetPageFileRegister::Runner()
{
    static std::function<int(CDlgSetPageFileRegister&)> runner;
    return runner;
}

// A set runner replaces exec(), and what it returns is passed on as the result.
int CDlgSetPageFileRegister::Run() { return Runner() ? Runner()(*this) : exec(); }

// Writes a margin to page_ as soon as it passes, so after a refusal the earlier ones are already
// stored. The dialog stays open and the next call takes all four again; page_ and range_ are
// complete only after true.
bool CDlgSetPageFileRegister::Exchange()
{
    // Bottom, top, left, right: the order the values are taken in.
    int* targets[] = {&page_.marginBottom, &page_.marginTop, &page_.marginLeft, &page_.marginRight};
    // Pairs with targets: step 0 reads margins[3] into marginBottom, step 1 reads margins[2] into
    // marginTop. With top and left both wrong, top is reported first.
    const int edits[] = {3, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        QLineEdit* e = margins[static_cast<std::size_t>(edits[i])];
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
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
    range_.choice = specify->isChecked() ? 1 : 0;
    range_.from = fromEdit->text().toStdString();
    range_.to = toEdit->text().toStdString();
    return true;
}

bool CDlgSetPageFileRegister::CheckBanks()
{
    // Uses the texts in range_, so Exchange() must have run. The result stays in banks_ after a
    // refusal too and is replaced by the next check.
    banks_ = CheckBankRange(range_.choice, range_.from, range_.to);
    if (!banks_.ok) {
        platform::ShowMessage(banks_.message, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        (banks_.fromAtFault ? fromEdit : toEdit)->setFocus();
        return false;
    }
    return true;
}

void CDlgSetPageFileRegister::accept()
{
    // The margins come first, and a refused margin skips the bank check, so one click gives one
    // message at most.
    if (Exchange() && CheckBanks())
        done(QDialog::Accepted);
}

void CDlgSetPageFileRegister::OnPrintPreview()
{
    if (Exchange() && CheckBanks())
        done(kSetPageFileRegisterPreview);
}

} // namespace korveld::tables::qt
