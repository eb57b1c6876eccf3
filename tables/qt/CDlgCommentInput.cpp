/*
 * Edits the device address and comment of one row. The caller fills the public strings before the
 * dialog is shown; the first show copies them into the edits, and accept converts the edits back
 * and checks them. A refusal goes through Refuse, which shows the message and returns the focus to
 * the edit at fault.
 */
#include "tables/qt/CDlgCommentInput.h"

#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "tables/qt/CommentUi.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace korveld::tables::qt {

using namespace comment;

CDlgCommentInput::CDlgCommentInput(QWidget* parent)
    : QDialog(parent), address(new QLineEdit(this)), comment(new QLineEdit(this))
{
    setWindowTitle(T(str::kInputCaption));
    auto* form = new QFormLayout;
    form->addRow(T(str::kInputAddressLabel), address);
    form->addRow(T(str::kInputCommentLabel), comment);
    comment->setMinimumWidth(320);
    // The longest texts the editor holds; its paste and replace take no longer.
    platform::CTextLengthBound::Apply(address, kMaxCommentChars, str::kDataTooLarge);
    platform::CTextLengthBound::Apply(comment, kMaxCommentChars, str::kDataTooLarge);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgCommentInput::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
    address->installEventFilter(this);
}

void CDlgCommentInput::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The strings are loaded on the first show only, so a later show keeps what the user has
    // typed.
    if (shown_)
        return;
    shown_ = true;
    // Kept apart because accept overwrites strAddress, while the duplicate check needs the address
    // the row had at the start.
    strOriginalAddress = strAddress;
    address->setText(ToQt(strAddress));
    comment->setText(ToQt(strComment));
    address->setFocus();
    // If setFocus above already delivered a FocusIn, the event filter has cleared the flag and
    // queued the move; otherwise the move is made here.
    if (bFocusComment) {
        bFocusComment = false;
        comment->setFocus();
    }
}

bool CDlgCommentInput::eventFilter(QObject* watched, QEvent* event)
{
    // Opened from the comment column, the dialog starts on the comment.
    if (watched == address && event->type() == QEvent::FocusIn && bFocusComment) {
        bFocusComment = false;
        // The zero timer lets the address edit finish its own focus event before the focus moves
        // on. With comment as context, the call is dropped if that edit is destroyed first.
        QTimer::singleShot(0, comment, [c = comment] { c->setFocus(); });
    }
    return QDialog::eventFilter(watched, event);
}

// Takes the finished text beside its id because the duplicate message has the device text filled
// in first.
void CDlgCommentInput::Refuse(std::uint32_t id, const std::string& text, QLineEdit* focus)
{
    (void)platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::None, id);
    focus->setFocus();
}

void CDlgCommentInput::accept()
{
    // A character the code page cannot hold is not taken: the user is told
    // which, and the edit stays open.
    auto typedAddress = platform::TypedTextToCodePage(address->text().toStdString());
    if (!typedAddress) {
        address->setFocus();
        return;
    }
    auto typedComment = platform::TypedTextToCodePage(comment->text().toStdString());
    if (!typedComment) {
        comment->setFocus();
        return;
    }
    // Stored before the checks, so the strings are a valid result only when the dialog was
    // accepted.
    strAddress = std::move(*typedAddress);
    strComment = std::move(*typedComment);
    // Two empty texts are a valid answer and skip the checks; after this, at most one of them is
    // empty.
    if (strAddress.empty() && strComment.empty()) {
        QDialog::accept();
        return;
    }
    if (strAddress.empty())
        return Refuse(str::kSpecifyAddress, Text(str::kSpecifyAddress), address);
    if (strComment.empty())
        return Refuse(str::kInputComment, Text(str::kInputComment), comment);
    const plcdef::CDeviceAddress a = ParseDevice(strAddress);
    if (!a.IsValid())
        return Refuse(str::kIllegalAddress, Text(str::kIllegalAddress), address);
    // Addresses sit at the even places (0, 2, 4 for three rows), hence the step of two. Without a
    // list there is no duplicate check.
    if (pstraryComment != nullptr)
        for (std::size_t i = 0; i < pstraryComment->size(); i += 2)
            if (!plcdef::CheckDuplicateDevice(a.text, (*pstraryComment)[i], strOriginalAddress))
                return Refuse(str::kCommentExists, Replace1(str::kCommentExists, a.text), address);
    QDialog::accept();
}

} // namespace korveld::tables::qt
