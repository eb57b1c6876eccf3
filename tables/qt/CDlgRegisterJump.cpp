/*
 * Asks for a device address and keeps it parsed. The edit starts with the cursor's address as
 * text, selected so that typing replaces it; OK parses the text and closes the dialog only on
 * success, and Address() then gives the result.
 */
#include "tables/qt/CDlgRegisterJump.h"

#include "platform/Prompt.h"
#include "platform/qt/DialogText.h"
#include "tables/RegisterJump.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kIllegalAddress = 63329;
}

CDlgRegisterJump::CDlgRegisterJump(const std::string& deviceText, int bit, const std::string& suffix, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(platform::UiText(66722));
    auto* label = new QLabel(platform::UiText(66723), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit1162"));
    // The limit applies to setText() below too, so a longer starting text would be cut to its
    // first four characters.
    edit_->setMaxLength(4);
    edit_->setText(QString::fromStdString(JumpDialogText(deviceText, bit, suffix)));
    edit_->selectAll();
    label->setBuddy(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgRegisterJump::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgRegisterJump::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CDlgRegisterJump::accept()
{
    const auto parsed = ParseJumpText(edit_->text().toStdString());
    if (!parsed) {
        platform::ShowMessage(kIllegalAddress, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        edit_->setFocus();
        return;
    }
    // Stored only after a successful parse; after Cancel or a refused text address_ still has its
    // default value.
    address_ = *parsed;
    QDialog::accept();
}

} // namespace korveld::tables::qt
