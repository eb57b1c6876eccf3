/*
 * Takes a number typed twice and keeps it once both entries parse and agree. The OK button runs
 * accept(), which either stores the number and closes or shows a message and leaves the dialog
 * open, while Cancel goes straight to QDialog::reject. Password() therefore stays without a value
 * until accept() has passed.
 */
#include "app/link/qt/CDlgPasswordSet.h"

#include "app/link/FrameLink.h"
#include "platform/Prompt.h"
#include "platform/qt/DialogText.h"
#include "platform/qt/CTextLengthBound.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korveld::app {

CDlgPasswordSet::CDlgPasswordSet(QWidget* parent)
    : QDialog(parent), password_(new QLineEdit(this)), check_(new QLineEdit(this))
{
    setObjectName(QStringLiteral("Dialog415"));
    setWindowTitle(QString::fromUtf8(res::LoadString(64353).data()));
    password_->setObjectName(QStringLiteral("Edit1739"));
    check_->setObjectName(QStringLiteral("Edit1738"));
    for (QLineEdit* e : {password_, check_})
        platform::CTextLengthBound::Apply(e, platform::CTextLengthBound::kCheckedEntryChars);
    password_->setEchoMode(QLineEdit::NoEcho);
    check_->setEchoMode(QLineEdit::NoEcho);
    auto* box = new QDialogButtonBox(this);
    box->addButton(platform::UiText(66520), QDialogButtonBox::AcceptRole);
    box->addButton(QDialogButtonBox::Cancel);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgPasswordSet::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* f = new QFormLayout(this);
    f->addRow(platform::UiText(66521), password_);
    f->addRow(platform::UiText(66522), check_);
    f->addRow(box);
}

CDlgPasswordSet::~CDlgPasswordSet()
{
    password_->clear();
    check_->clear();
}

void CDlgPasswordSet::accept()
{
    // The first entry is parsed and reported before the second is looked at, so when neither
    // parses the focus goes to the first.
    const auto a = ParsePasswordText(password_->text().toStdString());
    if (!a) {
        platform::ShowMessage(64348);
        password_->setFocus();
        return;
    }
    const auto b = ParsePasswordText(check_->text().toStdString());
    if (!b) {
        platform::ShowMessage(64348);
        check_->setFocus();
        return;
    }
    // The parsed numbers are compared, not the texts, so two spellings that parse to the same
    // number count as equal.
    if (*a != *b) {
        platform::ShowMessage(64349);
        password_->setFocus();
        return;
    }
    number_ = *a;
    QDialog::accept();
}

} // namespace korveld::app
