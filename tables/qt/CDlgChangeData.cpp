/*
 * Edits one byte or word in the number format chosen by the mode. The constructor shows the
 * current value and its range, Run starts the dialog or a substitute for it, and accept closes it
 * only once ParseChangeData takes the text. The caller then reads the result through the
 * accessors.
 */
#include "tables/qt/CDlgChangeData.h"

#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "tables/ChangeData.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace korveld::tables::qt {

namespace {
constexpr std::uint32_t kInputStatus = 65248;
constexpr std::uint32_t kInputBox = 65249;
constexpr std::uint32_t kIllegalStatus = 65250;
constexpr std::uint32_t kIllegalBox = 65251;
} // namespace

CDlgChangeData::CDlgChangeData(int mode, std::uint8_t byteValue, std::uint16_t wordValue, QWidget* parent)
    : QDialog(parent), mode_(mode), byte_(byteValue), word_(wordValue)
{
    setWindowTitle(platform::UiText(66717));
    auto* label = new QLabel(platform::UiText(66718), this);
    range_ = new QLabel(QString::fromStdString(ChangeDataRangeText(mode)), this);
    range_->setObjectName(QStringLiteral("static1164"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit1163"));
    // Bounds what can be entered to six characters, whatever the mode.
    platform::CTextLengthBound::Apply(edit_, 6);
    edit_->setText(QString::fromStdString(ChangeDataValueText(mode, byteValue, wordValue)));
    edit_->selectAll();
    label->setBuddy(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgChangeData::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgChangeData::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(edit_, 0, 1);
    grid->addWidget(range_, 1, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
}

// The one runner is shared by all dialogs of this class and is returned by reference, so callers
// install or clear it by assignment.
std::function<int(CDlgChangeData&)>& CDlgChangeData::Runner()
{
    static std::function<int(CDlgChangeData&)> runner;
    return runner;
}

// With no runner installed this is a plain exec; otherwise the runner's return value stands for
// the dialog's result.
int CDlgChangeData::Run() { return Runner() ? Runner()(*this) : exec(); }

void CDlgChangeData::accept()
{
    const std::string text = edit_->text().toStdString();
    // Past the constructor, this call is the only place where byte_ and word_ can change.
    switch (ParseChangeData(mode_, text, byte_, word_)) {
    case ChangeDataCheck::Ok: QDialog::accept(); return;
    case ChangeDataCheck::Empty:
        // Calling an empty std::function throws, so the status text is skipped when no receiver is
        // set.
        if (statusText)
            statusText(kInputStatus);
        platform::ShowMessage(kInputBox, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        break;
    case ChangeDataCheck::Illegal:
        if (statusText)
            statusText(kIllegalStatus);
        platform::ShowMessage(kIllegalBox, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
        break;
    }
    // Both refusals end here with the dialog still open, ready for another try.
    edit_->setFocus();
}

} // namespace korveld::tables::qt
