/*
 * Takes a bank and an address as typed and turns them into a row of the file register editor.
 * CheckFileRegisterJump judges both texts together, and accept either stores its row and closes or
 * shows its message and stays open. Callers start the dialog through Run and read Row afterwards.
 */
#include "tables/qt/CDlgFileRegisterJump.h"

#include "platform/Prompt.h"
#include "platform/qt/DialogText.h"
#include "tables/FileRegisterLayout.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korveld::tables::qt {

CDlgFileRegisterJump::CDlgFileRegisterJump(const std::string& bank, const std::string& address, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(platform::UiText(66719));
    bankEdit = new QLineEdit(QString::fromStdString(bank), this);
    bankEdit->setObjectName(QStringLiteral("edit1182"));
    addressEdit = new QLineEdit(QString::fromStdString(address), this);
    addressEdit->setObjectName(QStringLiteral("edit1183"));
    auto* form = new QFormLayout;
    form->addRow(platform::UiText(66720), bankEdit);
    form->addRow(platform::UiText(66721), addressEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgFileRegisterJump::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgFileRegisterJump::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// The function-local static is shared by all dialogs of this class and returned by reference, so
// assigning to it changes what each later Run does. While it is empty, Run falls back to exec.
std::function<int(CDlgFileRegisterJump&)>& CDlgFileRegisterJump::Runner()
{
    static std::function<int(CDlgFileRegisterJump&)> runner;
    return runner;
}

int CDlgFileRegisterJump::Run() { return Runner() ? Runner()(*this) : exec(); }

void CDlgFileRegisterJump::accept()
{
    const FileRegisterJumpCheck r =
        CheckFileRegisterJump(bankEdit->text().toStdString(), addressEdit->text().toStdString());
    if (!r.ok) {
        platform::ShowMessage(r.message, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        (r.bankAtFault ? bankEdit : addressEdit)->setFocus();
        return;
    }
    // Set only after a passed check. Until then Row returns 0, so its value means something only
    // when the dialog was accepted.
    row_ = r.row;
    QDialog::accept();
}

} // namespace korveld::tables::qt
