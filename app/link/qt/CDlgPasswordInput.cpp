/*
 * Asks for one line of text and hands it back as typed; nothing is checked here, so OK on an empty
 * field also closes the dialog as accepted and Password() then returns an empty string.
 */
#include "app/link/qt/CDlgPasswordInput.h"

#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korveld::app {

CDlgPasswordInput::CDlgPasswordInput(QWidget* parent) : QDialog(parent), edit_(new QLineEdit(this))
{
    setWindowTitle(QString::fromUtf8(res::LoadString(64353).data()));
    setObjectName(QStringLiteral("Dialog414"));
    edit_->setObjectName(QStringLiteral("Edit1734"));
    edit_->setEchoMode(QLineEdit::NoEcho);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(edit_);
    l->addWidget(box);
}

// This runs before Qt deletes the child widgets, so edit_ still exists here.
CDlgPasswordInput::~CDlgPasswordInput() { edit_->clear(); }

std::string CDlgPasswordInput::Password() const { return edit_->text().toStdString(); }

} // namespace korveld::app
