/*
 * Asks what to search for and how, and hands the answers back through public members; the search
 * itself is left to the caller. The caller fills strFindText, nCondition and nDirection before the
 * dialog is first shown, showEvent copies them into the controls, and accept copies the controls
 * back. OnCondition keeps the direction box and the label in step with the chosen condition.
 */
#include "tables/qt/CDlgCommentSearch.h"

#include "platform/Prompt.h"
#include "tables/qt/CommentUi.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::tables::qt {

using namespace comment;

CDlgCommentSearch::CDlgCommentSearch(QWidget* parent)
    : QDialog(parent),
      edit(new QLineEdit(this)),
      findAddress(new QRadioButton(T(str::kFindAddress), this)),
      findComment(new QRadioButton(T(str::kFindComment), this)),
      up(new QRadioButton(T(str::kUp), this)),
      down(new QRadioButton(T(str::kDown), this)),
      direction(new QGroupBox(T(str::kDirection), this)),
      label(new QLabel(this))
{
    setWindowTitle(T(str::kSearchCaption));
    auto* condition = new QGroupBox(T(str::kCondition), this);
    auto* cv = new QVBoxLayout(condition);
    cv->addWidget(findAddress);
    cv->addWidget(findComment);
    auto* dv = new QVBoxLayout(direction);
    dv->addWidget(up);
    dv->addWidget(down);
    // Each pair has its own group, so choosing a direction never clears the condition.
    auto* conditions = new QButtonGroup(this);
    conditions->addButton(findAddress);
    conditions->addButton(findComment);
    auto* directions = new QButtonGroup(this);
    directions->addButton(up);
    directions->addButton(down);
    // The clicked signal comes from the user and not from setChecked, which is why showEvent calls
    // OnCondition itself after presetting the buttons.
    connect(findAddress, &QRadioButton::clicked, this, &CDlgCommentSearch::OnCondition);
    connect(findComment, &QRadioButton::clicked, this, &CDlgCommentSearch::OnCondition);
    label->setBuddy(edit);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(T(str::kFindButton), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgCommentSearch::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(edit);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(condition);
    boxes->addWidget(direction);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(boxes);
    v->addWidget(buttons);
}

void CDlgCommentSearch::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show loads the members. A later show of the same object keeps what the
    // controls hold, and members changed in between are not picked up.
    if (shown_)
        return;
    shown_ = true;
    edit->setText(ToQt(strFindText));
    edit->selectAll();
    (nCondition == 0 ? findAddress : findComment)->setChecked(nCondition == 0 || nCondition == 1);
    // A direction other than 0 or 1, such as the initial -1, leaves both buttons unchecked.
    if (nDirection == 0 || nDirection == 1)
        (nDirection == 0 ? up : down)->setChecked(true);
    OnCondition();
    edit->setFocus();
}

void CDlgCommentSearch::OnCondition()
{
    // A search by device has no direction, so the box and both its buttons are disabled. With
    // neither condition chosen the dialog behaves as for comments.
    const bool byAddress = findAddress->isChecked();
    direction->setEnabled(!byAddress);
    up->setEnabled(!byAddress);
    down->setEnabled(!byAddress);
    label->setText(T(byAddress ? str::kFindAddressLabel : str::kStringLabel));
}

void CDlgCommentSearch::accept()
{
    auto typed = platform::TypedTextToCodePage(edit->text().toStdString());
    if (!typed) {
        edit->setFocus();
        return;
    }
    // The members are written before the checks below, so after a refusal they already hold the
    // refused input. They count as a checked answer only once the dialog has been accepted.
    strFindText = std::move(*typed);
    nCondition = findAddress->isChecked() ? 0 : findComment->isChecked() ? 1 : -1;
    nDirection = up->isChecked() ? 0 : down->isChecked() ? 1 : -1;
    if (strFindText.empty()) {
        (void)platform::ShowMessage(str::kSpecifySearch);
        edit->setFocus();
        return;
    }
    if (nCondition == 0 && !ParseDevice(strFindText).IsValid()) {
        (void)platform::ShowMessage(str::kIllegalAddress);
        edit->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace korveld::tables::qt
