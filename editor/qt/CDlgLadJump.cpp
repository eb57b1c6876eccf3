/*
 * Keeps the circuit number in a JumpLogic and uses the edit as a view of it. exec() and the step
 * buttons write the number into the edit, and only OK parses the typed text back. The range,
 * number and title are filled in by exec(), so the caller must set them first. A step changes the
 * kept number at once, even if Cancel follows, so the caller has to look at the result of exec().
 */
#include "editor/qt/CDlgLadJump.h"

#include "editor/EditorStrings.h"
#include "platform/Prompt.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace korveld::editor::qt {

namespace {
constexpr std::uint32_t kCircuitLabel = 66630;
constexpr std::uint32_t kFirst = 66680;
constexpr std::uint32_t kPrevious = 66681;
constexpr std::uint32_t kNext = 66682;
constexpr std::uint32_t kLast = 66683;
} // namespace

CDlgLadJump::CDlgLadJump(std::uint16_t count, QWidget* parent) : QDialog(parent), logic_(count)
{
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kJumpCaption)));
    auto* grid = new QGridLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("circuit"));
    grid->addWidget(platform::BuddyLabel(kCircuitLabel, edit_, this), 0, 0);
    range_ = new QLabel(this);
    range_->setObjectName(QStringLiteral("range"));
    grid->addWidget(range_, 0, 1);
    grid->addWidget(edit_, 1, 0, 1, 2);
    const std::uint32_t texts[] = {kFirst, kPrevious, kNext, kLast};
    // Runs parallel to texts, and the shared index is also the one Button() takes, so all three
    // orders must stay the same.
    void (JumpLogic::*steps[])() = {&JumpLogic::First, &JumpLogic::Previous, &JumpLogic::Next, &JumpLogic::Last};
    auto* row = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        buttons_[i] = new QPushButton(platform::UiText(texts[i]), this);
        // Push buttons in a QDialog are auto-default, so Enter could otherwise press a step button
        // instead of OK.
        buttons_[i]->setAutoDefault(false);
        row->addWidget(buttons_[i]);
        auto step = steps[i];
        connect(buttons_[i], &QPushButton::clicked, this, [this, step] { Step(step); });
    }
    grid->addLayout(row, 2, 0, 1, 2);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadJump::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadJump::reject);
    grid->addWidget(box, 3, 0, 1, 2);
}

int CDlgLadJump::exec()
{
    range_->setText(QString::fromStdString(logic_.RangeText()));
    edit_->setText(QString::number(logic_.circuit));
    if (!title_.empty())
        setWindowTitle(QString::fromStdString(title_));
    return QDialog::exec();
}

// The buttons work on the number kept, not on what is typed and not taken over.
void CDlgLadJump::Step(void (JumpLogic::*step)())
{
    (logic_.*step)();
    edit_->setText(QString::number(logic_.circuit));
    edit_->setFocus();
}

void CDlgLadJump::accept()
{
    const auto v = JumpLogic::ParseCircuit(edit_->text().toStdString());
    // Text that does not parse leaves the kept number untouched and the dialog open.
    if (!v) {
        platform::ShowMessage(str::kUnsignedNumber);
        edit_->setFocus();
        return;
    }
    logic_.circuit = *v;
    QDialog::accept();
}

} // namespace korveld::editor::qt
