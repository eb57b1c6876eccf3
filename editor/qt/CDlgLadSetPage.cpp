/*
 * Edits the print settings of the ladder window on private copies and hands them back only if they
 * pass as a set. The constructor fills the controls from page_ and ladder_; OK, Print preview and
 * Printer setup all call Exchange first, which checks every entry together and replaces both
 * copies or neither. RunLadSetPage wraps this: it passes in the shared settings, runs the dialog
 * and writes the copies back unless it was cancelled.
 */
#include "editor/qt/CDlgLadSetPage.h"

#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {

// The object name built from the id is what Edit(id) later searches for, so the two formats must
// stay the same.
QLineEdit* NumberEdit(int id, int value, QWidget* parent)
{
    auto* e = new QLineEdit(QString::number(value), parent);
    e->setObjectName(QStringLiteral("edit%1").arg(id));
    return e;
}

// The width of the paper printing goes to, for the interval check.
double PaperWidthMm()
{
    // This is the full sheet, with no margins taken off.
    return platform::ApplicationPrinter().pageLayout().fullRect(QPageLayout::Millimeter).width();
}

QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

constexpr std::uint32_t kPrinterNameLabel = 65769;
constexpr std::uint32_t kPrinterSetupButton = 65770;

} // namespace

// Both settings are copied, so nothing the user does here reaches the caller's objects. Monitoring
// only switches off the preview button.
CDlgLadSetPage::CDlgLadSetPage(const plcdef::PrintSettings& page, const LadderPrintSettings& ladder, bool monitoring,
                               QWidget* parent)
    : QDialog(parent), page_(page), ladder_(ladder)
{
    setWindowTitle(Text(64952));
    pageNumber_ = new QCheckBox(Text(64968), this);
    pageNumber_->setObjectName(QStringLiteral("check1238"));
    pageNumber_->setChecked(page.printPageNumber);
    fileName_ = new QCheckBox(Text(64967), this);
    fileName_->setObjectName(QStringLiteral("check1237"));
    fileName_->setChecked(page.printFileName);

    auto* marginBox = new QGroupBox(Text(64955), this);
    auto* margins = new QGridLayout(marginBox);
    top_ = NumberEdit(1230, page.marginTop, marginBox);
    bottom_ = NumberEdit(1231, page.marginBottom, marginBox);
    left_ = NumberEdit(1232, page.marginLeft, marginBox);
    right_ = NumberEdit(1233, page.marginRight, marginBox);
    // The order of this table is the order of the rows on screen; each row gets its label, its
    // edit and the same unit text 64960.
    const struct {
        std::uint32_t label;
        QLineEdit* edit;
    } rows[] = {{64958, top_}, {64959, bottom_}, {64956, left_}, {64957, right_}};
    int r = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(Text(row.label), marginBox);
        label->setBuddy(row.edit);
        margins->addWidget(label, r, 0);
        margins->addWidget(row.edit, r, 1);
        margins->addWidget(new QLabel(Text(64960), marginBox), r, 2);
        ++r;
    }

    auto* columnBox = new QGroupBox(Text(66660), this);
    auto* columnGrid = new QGridLayout(columnBox);
    columns_ = NumberEdit(1234, ladder.columns, columnBox);
    interval_ = NumberEdit(1235, ladder.interval, columnBox);
    auto* columnLabel = new QLabel(Text(66661), columnBox);
    columnLabel->setBuddy(columns_);
    auto* intervalLabel = new QLabel(Text(66662), columnBox);
    intervalLabel->setBuddy(interval_);
    columnGrid->addWidget(columnLabel, 0, 0);
    columnGrid->addWidget(columns_, 0, 1);
    columnGrid->addWidget(intervalLabel, 1, 0);
    columnGrid->addWidget(interval_, 1, 1);
    columnGrid->addWidget(new QLabel(Text(64960), columnBox), 1, 2);

    auto* crossBox = new QGroupBox(Text(66663), this);
    auto* crossLayout = new QVBoxLayout(crossBox);
    crossReference_ = new QCheckBox(Text(66664), crossBox);
    crossReference_->setObjectName(QStringLiteral("check1241"));
    crossReference_->setChecked(ladder.withCrossReference);
    crossLayout->addWidget(crossReference_);

    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(new QLabel(Text(kPrinterNameLabel), this));
    printer_ = new QLabel(platform::ApplicationPrinterName(), this);
    printer_->setObjectName(QStringLiteral("static1239"));
    printerRow->addWidget(printer_, 1);
    auto* setup = new QPushButton(Text(kPrinterSetupButton), this);
    setup->setObjectName(QStringLiteral("button1236"));
    // Keeps this button from becoming the default one, so Enter in a number box does not open the
    // printer setup.
    setup->setAutoDefault(false);
    connect(setup, &QPushButton::clicked, this, &CDlgLadSetPage::OnPrinterSetup);
    printerRow->addWidget(setup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // A button with the action role triggers neither accepted nor rejected of the box, hence its
    // own connection below.
    preview_ = buttons->addButton(Text(64969), QDialogButtonBox::ActionRole);
    preview_->setObjectName(QStringLiteral("button1240"));
    preview_->setEnabled(!monitoring);
    connect(preview_, &QPushButton::clicked, this, &CDlgLadSetPage::OnPrintPreview);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgLadSetPage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgLadSetPage::reject);

    auto* switches = new QHBoxLayout;
    switches->addWidget(fileName_);
    switches->addWidget(pageNumber_);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(marginBox);
    boxes->addWidget(columnBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addLayout(boxes);
    layout->addWidget(crossBox);
    layout->addLayout(printerRow);
    layout->addWidget(buttons);
}

// The search goes down through the group boxes, which are the parents of the edits. An id outside
// 1230 to 1235 gives null.
QLineEdit* CDlgLadSetPage::Edit(int id) const
{
    return findChild<QLineEdit*>(QStringLiteral("edit%1").arg(id));
}

// Hands the entries over as raw text, so that number parsing and range checks are left to
// CheckLadderSetPage. On failure it shows the message, then selects the entry at fault for
// retyping, and page_ and ladder_ keep their values.
bool CDlgLadSetPage::Exchange()
{
    LadderSetPageTexts texts;
    texts.printPageNumber = pageNumber_->isChecked();
    texts.columns = columns_->text().toStdString();
    texts.printFileName = fileName_->isChecked();
    texts.interval = interval_->text().toStdString();
    texts.bottom = bottom_->text().toStdString();
    texts.left = left_->text().toStdString();
    texts.right = right_->text().toStdString();
    texts.top = top_->text().toStdString();
    texts.withCrossReference = crossReference_->isChecked();
    // The paper width is asked for at each check, so a paper chosen in the printer setup counts
    // from the next check on.
    const LadderSetPageCheck check = CheckLadderSetPage(texts, page_, ladder_, PaperWidthMm());
    if (!check.Ok()) {
        platform::ShowMessage(check.message, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        QLineEdit* at = nullptr;
        switch (check.field) {
        case LadderSetPageField::Columns: at = columns_; break;
        case LadderSetPageField::Interval: at = interval_; break;
        case LadderSetPageField::Bottom: at = bottom_; break;
        case LadderSetPageField::Left: at = left_; break;
        case LadderSetPageField::Right: at = right_; break;
        case LadderSetPageField::Top: at = top_; break;
        case LadderSetPageField::None: break;
        }
        // Stays null when the check names no field; then only the message is shown.
        if (at != nullptr) {
            at->setFocus();
            at->selectAll();
        }
        return false;
    }
    // Both parts are taken from the same check, so they always fit each other.
    page_ = check.page;
    ladder_ = check.ladder;
    return true;
}

void CDlgLadSetPage::accept()
{
    if (Exchange())
        done(QDialog::Accepted);
}

// Entries that pass are stored in the copies before the setup opens, but a later Cancel still
// drops them.
void CDlgLadSetPage::OnPrinterSetup()
{
    if (!Exchange())
        return;
    (void)platform::RunPrinterSetup(this);
    // The name is read again whatever the setup answered, which does no harm if the printer is the
    // same.
    printer_->setText(platform::ApplicationPrinterName());
}

void CDlgLadSetPage::OnPrintPreview()
{
    // The button state is tested here too, because this method is public and can be called without
    // a click, which would get past the monitoring lock.
    if (preview_->isEnabled() && Exchange())
        done(kLadSetPagePreview);
}

// Cancel ends exec() with 0 and leaves the shared settings as they were. Preview saves them just
// as OK does, so with 1240 the caller can print from the new values at once.
int RunLadSetPage(bool monitoring, QWidget* parent)
{
    CDlgLadSetPage dlg(plcdef::GetPrintSettings(), GetLadderPrintSettings(), monitoring, parent);
    const int code = dlg.exec();
    if (code != QDialog::Accepted && code != kLadSetPagePreview)
        return 0;
    // Both getters return references, so these assignments change the shared settings themselves.
    plcdef::GetPrintSettings() = dlg.Page();
    GetLadderPrintSettings() = dlg.Ladder();
    return code == QDialog::Accepted ? 1 : kLadSetPagePreview;
}

} // namespace korveld::editor::qt
