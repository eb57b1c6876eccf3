/*
 * Fills the replace dialog from a ReplaceDialogData and reads it back when a text passes its
 * checks. SetData loads the controls; Replace and Replace all both go through Finish, which runs
 * CheckTexts, converts the two texts to the code page, writes data_ and ends the dialog with the
 * code of the pressed button. Cancel or a failed check leaves data_ as SetData stored it, so
 * Data() holds the user's entries only after an accepting code.
 */
#include "editor/qt/CDlgLadReplace.h"

#include "editor/EditorStrings.h"
#include "ladder/ProgramTextLimits.h"
#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

CDlgLadReplace::CDlgLadReplace(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kReplaceCaption)));
    auto* grid = new QGridLayout(this);
    replace_ = new QLineEdit(this);
    replace_->setObjectName(QStringLiteral("edit1202"));
    replacement_ = new QLineEdit(this);
    replacement_->setObjectName(QStringLiteral("edit1158"));
    // A name kept as typed is a text of the editor program.
    platform::CTextLengthBound::Apply(replacement_, ladder::kMaxProgramTextChars);
    auto* l1 = new QLabel(platform::UiText(66631), this);
    l1->setBuddy(replace_);
    auto* l2 = new QLabel(platform::UiText(66632), this);
    l2->setBuddy(replacement_);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(replace_, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(replacement_, 1, 1);
    contacts_ = new QCheckBox(platform::UiText(66633), this);
    coils_ = new QCheckBox(platform::UiText(66634), this);
    arguments_ = new QCheckBox(platform::UiText(66635), this);
    check_ = new QCheckBox(platform::UiText(66636), this);
    grid->addWidget(contacts_, 2, 0);
    grid->addWidget(coils_, 3, 0);
    grid->addWidget(arguments_, 4, 0);
    grid->addWidget(check_, 5, 0);
    auto* direction = new QGroupBox(platform::UiText(66637), this);
    auto* radios = new QVBoxLayout(direction);
    up_ = new QRadioButton(platform::UiText(66638), direction);
    down_ = new QRadioButton(platform::UiText(66639), direction);
    radios->addWidget(up_);
    radios->addWidget(down_);
    grid->addWidget(direction, 2, 1, 3, 1);
    auto* buttons = new QVBoxLayout;
    replaceButton_ = new QPushButton(platform::UiText(66640), this);
    replaceAllButton_ = new QPushButton(platform::UiText(66641), this);
    auto* cancel = new QPushButton(platform::UiText(66642), this);
    // Enter in either edit then presses Replace, not Replace all.
    replaceButton_->setDefault(true);
    for (QPushButton* b : {replaceButton_, replaceAllButton_, cancel})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 6, 1);
    // Both buttons end in Finish instead of accept(), because the result code is the only thing
    // that tells the caller which of them was pressed.
    connect(replaceButton_, &QPushButton::clicked, this, [this] { Finish(QDialog::Accepted); });
    connect(replaceAllButton_, &QPushButton::clicked, this, [this] { Finish(ILadderSearchDialogs::kReplaceAll); });
    connect(cancel, &QPushButton::clicked, this, &CDlgLadReplace::reject);
    // Shows the default data, so controls and data_ agree even if the caller sets nothing. It has
    // to come last, since SetData touches controls built above.
    SetData(data_);
}

void CDlgLadReplace::SetData(const ReplaceDialogData& data)
{
    data_ = data;
    replace_->setText(QString::fromStdString(platform::ToUtf8(data.replaceText)));
    replacement_->setText(QString::fromStdString(platform::ToUtf8(data.replacementText)));
    contacts_->setChecked(data.contacts != 0);
    coils_->setChecked(data.coils != 0);
    arguments_->setChecked(data.arguments != 0);
    check_->setChecked(data.check != 0);
    (data.down != 0 ? down_ : up_)->setChecked(true);
}

// Tests the trimmed texts, the one to replace first, and stops at the first that fails. A text of
// spaces counts as empty and only gets the focus; one such as "X*" also brings up the wild card
// message.
bool CDlgLadReplace::CheckTexts()
{
    for (QLineEdit* e : {replace_, replacement_}) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) {
            e->setFocus();
            return false;
        }
        if (t.contains(QLatin1Char('*')) || t.contains(QLatin1Char('?'))) {
            e->setFocus();
            platform::ShowMessage(str::kReplaceWildCard);
            return false;
        }
    }
    return true;
}

// Converts both texts before it stores either. If the second cannot be converted, data_ still
// holds the old pair and the dialog stays open with the focus on the edit at fault.
void CDlgLadReplace::Finish(int code)
{
    if (!CheckTexts())
        return;
    // The texts are matched with the program's and stored in it (a name in
    // logical address mode as typed): in the code page, a character it
    // cannot hold named and the dialog kept.
    const std::optional<std::string> from = platform::TypedTextToCodePage(replace_->text().trimmed().toStdString());
    if (!from) {
        replace_->setFocus();
        return;
    }
    const std::optional<std::string> to = platform::TypedTextToCodePage(replacement_->text().trimmed().toStdString());
    if (!to) {
        replacement_->setFocus();
        return;
    }
    // Nothing below can fail, so data_ changes as a whole or not at all.
    data_.replaceText = *from;
    data_.replacementText = *to;
    data_.contacts = contacts_->isChecked() ? 1 : 0;
    data_.coils = coils_->isChecked() ? 1 : 0;
    data_.arguments = arguments_->isChecked() ? 1 : 0;
    data_.check = check_->isChecked() ? 1 : 0;
    data_.down = down_->isChecked() ? 1 : 0;
    done(code);
}

} // namespace korveld::editor::qt
