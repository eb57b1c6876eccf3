/*
 * Asks for a trigger contact and a rising or falling condition. The caller sets the public label
 * and condition, runs exec() and reads them back after an accept. exec() copies them into the
 * controls and accept() copies them out, converting the label between the code page and the edit's
 * Unicode text. Cancelling leaves both as the caller set them.
 */
#include "monitors/qt/CDlgSetTrigger.h"

#include "monitors/HoldMonitorStrings.h"
#include "monitors/qt/FrameMonitorHost.h"
#include "platform/CodePage.h"
#include "platform/qt/CTextLengthBound.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::monitors::qt {

CDlgSetTrigger::CDlgSetTrigger(QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)), up_(new QRadioButton(Text(str::kTriggerUpRadio), this)),
      down_(new QRadioButton(Text(str::kTriggerDownRadio), this))
{
    setObjectName(QStringLiteral("Dialog212"));
    setWindowTitle(Text(str::kSetTriggerTitle));
    edit_->setObjectName(QStringLiteral("Edit1448"));
    platform::CTextLengthBound::Apply(edit_, platform::CTextLengthBound::kCheckedEntryChars);
    up_->setObjectName(QStringLiteral("Radio1450"));
    down_->setObjectName(QStringLiteral("Radio1452"));
    // The ids match the values of condition: 0 for up, 1 for down.
    group_ = new QButtonGroup(this);
    group_->addButton(up_, 0);
    group_->addButton(down_, 1);
    auto* label = new QLabel(Text(str::kTriggerContact), this);
    label->setBuddy(edit_);
    auto* box = new QGroupBox(Text(str::kConditionGroup), this);
    auto* radios = new QVBoxLayout(box);
    radios->addWidget(up_);
    radios->addWidget(down_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("Button1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Button2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSetTrigger::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSetTrigger::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addWidget(box);
    all->addWidget(buttons);
}

// The controls are loaded on each run, so one dialog object can be used repeatedly, and text left
// from a cancelled run is replaced. Showing the dialog by other means would skip this loading.
int CDlgSetTrigger::exec()
{
    edit_->setText(QString::fromStdString(platform::ToUtf8(label)));
    // Radios of one group: none checked until the stored condition names one.
    group_->setExclusive(false);
    // With condition at -1 both radios end up unchecked, which an exclusive group would not allow
    // once one had been checked.
    up_->setChecked(condition == 0);
    down_->setChecked(condition == 1);
    group_->setExclusive(true);
    edit_->setFocus();
    edit_->selectAll();
    return QDialog::exec();
}

void CDlgSetTrigger::accept()
{
    // A character the code page cannot hold is not taken: the user is told
    // which, and the typed text stays in the edit.
    auto bytes = platform::TypedTextToCodePage(edit_->text().toStdString());
    // Returning without QDialog::accept() keeps the dialog open, with label and condition still
    // unchanged.
    if (!bytes) {
        edit_->setFocus();
        return;
    }
    label = std::move(*bytes);
    // With neither radio checked the result is -1, and the dialog is accepted all the same.
    condition = up_->isChecked() ? 0 : down_->isChecked() ? 1 : -1;
    QDialog::accept();
}

} // namespace korveld::monitors::qt
