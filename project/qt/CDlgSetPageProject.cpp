/*
 * Shows and changes the page settings of the printed project list. The widgets are only a working
 * copy: LoadSettings fills them from the shared print settings and row switches, and StoreSettings
 * writes them back. The constructor calls neither, so the caller has to load before showing the
 * dialog and store after it closes with OK or print preview. Those two buttons close the dialog
 * only once Validate has passed, which StoreSettings depends on.
 */
#include "project/qt/CDlgSetPageProject.h"

#include "plcdef/PrintPageHeader.h"
#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"
#include "project/ProjectFileListPrint.h"
#include "project/ProjectStrings.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korveld::project::qt {

namespace {
constexpr std::uint32_t kOk = 66750;
QString Q(std::uint32_t id) { return QString::fromStdString(std::string(res::LoadString(id))); }
} // namespace

CDlgSetPageProject::CDlgSetPageProject(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSetPageProject"));
    setWindowTitle(Q(str::kSetPageCaption));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Q(str::kPrinterName), this), 0, 0);
    printer_ = new QLabel(this);
    printer_->setObjectName(QStringLiteral("id1347"));
    grid->addWidget(printer_, 1, 0, 1, 3);
    auto* setup = new QPushButton(Q(str::kPrinterSetup), this);
    setup->setObjectName(QStringLiteral("id1346"));
    // Keeps Enter in a margin field from opening the printer setup; it goes to OK, the default
    // button.
    setup->setAutoDefault(false);
    grid->addWidget(setup, 0, 2);
    connect(setup, &QPushButton::clicked, this, [this] {
        // The setup does not open while a margin is wrong; the user is sent to that field first.
        if (!Validate())
            return;
        (void)platform::RunPrinterSetup(this);
        // Read again whatever the setup returned, so the label follows the application's printer
        // and not the button pressed.
        printer_->setText(platform::ApplicationPrinterName());
    });

    auto* margin = new QGroupBox(Q(str::kMargin), this);
    auto* mg = new QGridLayout(margin);
    // Builds one margin field of three grid cells: label, edit box and unit. That is why the
    // second pair, top and bottom, starts at column 3.
    const auto edit = [&](std::uint32_t label, int r, int c, const char* name) {
        auto* e = new QLineEdit(margin);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(50);
        auto* l = new QLabel(Q(label), margin);
        // Lets a shortcut letter in the label move the focus to its edit box.
        l->setBuddy(e);
        mg->addWidget(l, r, c);
        mg->addWidget(e, r, c + 1);
        mg->addWidget(new QLabel(Q(str::kMm), margin), r, c + 2);
        return e;
    };
    left_ = edit(str::kLeft, 0, 0, "id1342");
    right_ = edit(str::kRight, 1, 0, "id1343");
    top_ = edit(str::kTop, 0, 3, "id1344");
    bottom_ = edit(str::kBottom, 1, 3, "id1345");
    grid->addWidget(margin, 2, 0, 1, 3);

    auto* detail = new QGroupBox(Q(str::kDetail), this);
    auto* dg = new QGridLayout(detail);
    path_ = new QCheckBox(Q(str::kRowPath), detail);
    size_ = new QCheckBox(Q(str::kRowSize), detail);
    newTime_ = new QCheckBox(Q(str::kRowNewTime), detail);
    writeTime_ = new QCheckBox(Q(str::kRowWriteTime), detail);
    comment_ = new QCheckBox(Q(str::kRowComment), detail);
    dg->addWidget(path_, 0, 0);
    dg->addWidget(size_, 0, 1);
    dg->addWidget(newTime_, 1, 0);
    dg->addWidget(writeTime_, 1, 1);
    dg->addWidget(comment_, 2, 0);
    grid->addWidget(detail, 3, 0, 1, 3);
    fileName_ = new QCheckBox(Q(str::kPrintFileName), this);
    pageNumber_ = new QCheckBox(Q(str::kPrintPageNumber), this);
    grid->addWidget(fileName_, 4, 0);
    grid->addWidget(pageNumber_, 4, 1);

    auto* preview = new QPushButton(Q(str::kPrintPreview), this);
    auto* ok = new QPushButton(Q(kOk), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(Q(str::kCancel), this);
    grid->addWidget(preview, 5, 0);
    grid->addWidget(ok, 5, 1);
    grid->addWidget(cancel, 5, 2);
    // Goes through Validate and not straight to accept, so OK cannot close the dialog over a bad
    // margin. Cancel skips the check.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Validate())
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(preview, &QPushButton::clicked, this, [this] {
        if (Validate())
            done(kPrintPreview);
    });
    printer_->setText(platform::ApplicationPrinterName());
}

// Margins appear as whole millimetres, the form Validate and StoreSettings read back. Edits made
// in the fields before this call are overwritten.
void CDlgSetPageProject::LoadSettings()
{
    const plcdef::PrintSettings& ps = plcdef::GetPrintSettings();
    const ProjectRowSwitches& sw = GetProjectRowSwitches();
    left_->setText(QString::number(ps.marginLeft));
    right_->setText(QString::number(ps.marginRight));
    top_->setText(QString::number(ps.marginTop));
    bottom_->setText(QString::number(ps.marginBottom));
    path_->setChecked(sw.path);
    size_->setChecked(sw.fileSize);
    newTime_->setChecked(sw.newTime);
    writeTime_->setChecked(sw.writeTime);
    comment_->setChecked(sw.comment);
    fileName_->setChecked(ps.printFileName);
    pageNumber_->setChecked(ps.printPageNumber);
}

bool CDlgSetPageProject::Validate()
{
    // Checks in the order left, right, top, bottom and stops at the first bad field, so one
    // message appears at a time and the focus goes to the field it concerns.
    for (QLineEdit* e : {left_, right_, top_, bottom_}) {
        bool ok = false;
        const int v = e->text().trimmed().toInt(&ok);
        // " 12 " passes, as the spaces are trimmed; "12.5", "4", "51" and an empty field fail. The
        // lower limit matches LayoutProjectPrint, which takes 5 off each margin: a smaller one
        // would put the body off the page's start.
        if (!ok || v < 5 || v > 50) {
            platform::ShowMessage(str::kMarginRange, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
            e->setFocus();
            e->selectAll();
            return false;
        }
    }
    return true;
}

// Call only after Validate returned true: toInt is not checked here and gives 0 for text that is
// no number, which the layout would turn into a negative offset.
void CDlgSetPageProject::StoreSettings() const
{
    plcdef::PrintSettings& ps = plcdef::GetPrintSettings();
    // These references lead to the objects the layout and the page drawing read, so the new values
    // hold from the next layout on.
    ProjectRowSwitches& sw = GetProjectRowSwitches();
    ps.marginLeft = left_->text().trimmed().toInt();
    ps.marginRight = right_->text().trimmed().toInt();
    ps.marginTop = top_->text().trimmed().toInt();
    ps.marginBottom = bottom_->text().trimmed().toInt();
    sw.path = path_->isChecked();
    sw.fileSize = size_->isChecked();
    sw.newTime = newTime_->isChecked();
    sw.writeTime = writeTime_->isChecked();
    sw.comment = comment_->isChecked();
    ps.printFileName = fileName_->isChecked();
    ps.printPageNumber = pageNumber_->isChecked();
}

} // namespace korveld::project::qt
