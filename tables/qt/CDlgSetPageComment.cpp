/*
 * Lets the user set margins, page options and the register filter for the comment printout, on
 * copies of the stored settings. Initialise() writes the copies to the widgets and Exchange()
 * takes them back after checking the margins; OK, Print preview and Printer setup all begin with
 * Exchange(). RunSetPageComment() stores the copies only after OK or Print preview, so Cancel
 * leaves the stored settings as they were.
 */
#include "tables/qt/CDlgSetPageComment.h"

#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "tables/qt/CommentUi.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/DialogText.h"

#include <QButtonGroup>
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

using namespace comment;

namespace {
constexpr std::uint32_t kMarginRangeText = 65427;
}

CDlgSetPageComment::CDlgSetPageComment(const plcdef::PrintSettings& page, const CommentPrintFilter& filter,
                                       QWidget* parent)
    : QDialog(parent), page_(page), filter_(filter)
{
    setWindowTitle(T(str::kSetPageCaption));
    printerName = new QLabel(this);
    auto* setup = new QPushButton(T(str::kPrinterSetup), this);
    connect(setup, &QPushButton::clicked, this, &CDlgSetPageComment::OnPrinterSetup);
    auto* marginBox = new QGroupBox(T(str::kMargin), this);
    auto* form = new QFormLayout(marginBox);
    // The index ties a label to margins[i], so the order must stay left, right, top, bottom;
    // Initialise() and Exchange() rely on it.
    const std::uint32_t labels[] = {64956, 64957, 64958, 64959};
    for (std::size_t i = 0; i < 4; ++i) {
        margins[i] = new QLineEdit(marginBox);
        auto* row = new QHBoxLayout;
        row->addWidget(margins[i]);
        row->addWidget(new QLabel(T(str::kMm), marginBox));
        form->addRow(platform::BuddyLabel(labels[i], margins[i], marginBox), row);
    }
    auto* registerBox = new QGroupBox(T(str::kSpecifyRegisterBox), this);
    allRegisters = new QRadioButton(T(str::kAllRegister), registerBox);
    someRegisters = new QRadioButton(T(str::kSpecifyRegister), registerBox);
    letters = new QLineEdit(registerBox);
    platform::CTextLengthBound::Apply(letters, kMaxRegisterLetters);
    auto* group = new QButtonGroup(this);
    group->addButton(allRegisters);
    group->addButton(someRegisters);
    auto* rv = new QVBoxLayout(registerBox);
    rv->addWidget(allRegisters);
    rv->addWidget(someRegisters);
    rv->addWidget(new QLabel(T(str::kRegisterHint), registerBox));
    rv->addWidget(letters);
    // clicked() is not sent by setChecked(), so Initialise() can select a button without moving
    // the focus and has to set the enabled state of letters itself.
    connect(allRegisters, &QRadioButton::clicked, this, [this] { letters->setEnabled(false); });
    connect(someRegisters, &QRadioButton::clicked, this, [this] {
        letters->setEnabled(true);
        letters->setFocus();
    });
    fileName = new QCheckBox(T(str::kPrintFileName), this);
    pageNumber = new QCheckBox(T(str::kPrintPageNumber), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with ActionRole does not raise accepted(), so the preview needs a connection of its
    // own.
    auto* preview = buttons->addButton(T(str::kPrintPreview), QDialogButtonBox::ActionRole);
    connect(preview, &QPushButton::clicked, this, &CDlgSetPageComment::OnPrintPreview);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSetPageComment::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSetPageComment::reject);
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(printerName, 1);
    printerRow->addWidget(setup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(printerRow);
    layout->addWidget(marginBox);
    layout->addWidget(registerBox);
    layout->addWidget(fileName);
    layout->addWidget(pageNumber);
    layout->addWidget(buttons);
    Initialise();
}

// Fills the widgets from page_ and filter_, overwriting what was typed. Anything not taken over by
// Exchange() first is lost.
void CDlgSetPageComment::Initialise()
{
    printerName->setText(T(str::kPrinterName) + QLatin1Char(' ') + platform::ApplicationPrinterName());
    pageNumber->setChecked(page_.printPageNumber);
    fileName->setChecked(page_.printFileName);
    const int values[] = {page_.marginLeft, page_.marginRight, page_.marginTop, page_.marginBottom};
    for (std::size_t i = 0; i < 4; ++i)
        margins[i]->setText(QString::number(values[i]));
    letters->setText(ToQt(filter_.letters));
    (filter_.selection == 1 ? someRegisters : allRegisters)->setChecked(true);
    letters->setEnabled(filter_.selection == 1);
}

// Works on a copy: page_ and filter_ change together, and only when all four margins pass. With a
// good bottom and a bad left margin, neither is stored. The letters are taken unchecked, as
// accept() and OnPrintPreview() check them.
bool CDlgSetPageComment::Exchange()
{
    plcdef::PrintSettings next = page_;
    next.printPageNumber = pageNumber->isChecked();
    next.printFileName = fileName->isChecked();
    // Bottom, left, right, top: the order the values are taken in.
    int* targets[] = {&next.marginBottom, &next.marginLeft, &next.marginRight, &next.marginTop};
    // Pairs with targets: step 0 reads margins[3] into marginBottom, step 1 reads margins[0] into
    // marginLeft. If both are wrong, the bottom one is reported first.
    const std::size_t edits[] = {3, 0, 1, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        QLineEdit* e = margins[edits[i]];
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        // Whole numbers from 5 to 50 pass, both ends included; an empty text, 7.5 or 51 is
        // refused.
        if (!ok || v < 5 || v > 50) {
            (void)platform::ShowMessage(kMarginRangeText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            e->setFocus();
            e->selectAll();
            return false;
        }
        *targets[i] = v;
    }
    CommentPrintFilter filter;
    filter.selection = someRegisters->isChecked() ? 1 : 0;
    filter.letters = ToBytes(letters->text());
    page_ = next;
    filter_ = filter;
    return true;
}

void CDlgSetPageComment::OnPrinterSetup()
{
    if (!Exchange())
        return;
    (void)platform::RunPrinterSetup(this);
    // Reads the printer name again; the typed values survive because Exchange() has stored them in
    // page_ and filter_.
    Initialise();
}

void CDlgSetPageComment::accept()
{
    if (!Exchange())
        return;
    // The letters matter only when certain registers are chosen, so with all registers a faulty
    // text does not block OK.
    if (filter_.selection == 1 && !CheckRegisterLetters(filter_.letters)) {
        (void)platform::ShowMessage(str::kRegisterIllegal);
        letters->setFocus();
        return;
    }
    done(QDialog::Accepted);
}

void CDlgSetPageComment::OnPrintPreview()
{
    if (!Exchange())
        return;
    if (filter_.selection == 1 && !CheckRegisterLetters(filter_.letters)) {
        (void)platform::ShowMessage(str::kRegisterIllegal);
        letters->setFocus();
        return;
    }
    // Ends exec() with a code that is neither Accepted nor Rejected, which tells
    // RunSetPageComment() to store the settings and pass the preview request on.
    done(kSetPageCommentPreview);
}

int RunSetPageComment(QWidget* parent)
{
    CDlgSetPageComment dlg(plcdef::GetPrintSettings(), GetCommentPrintFilter(), parent);
    const int code = dlg.exec();
    if (code != QDialog::Accepted && code != kSetPageCommentPreview)
        return 0;
    plcdef::GetPrintSettings() = dlg.Page();
    GetCommentPrintFilter() = dlg.Filter();
    return code == QDialog::Accepted ? 1 : kSetPageCommentPreview;
}

} // namespace korveld::tables::qt
