#include "platform/qt/CPlainTextLengthBound.h"

#include "platform/Prompt.h"

#include <QMetaObject>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace korveld::platform {

CPlainTextLengthBound::CPlainTextLengthBound(QPlainTextEdit* edit, std::size_t maxChars, std::size_t lineBreakChars,
                                             std::uint32_t messageId)
    : QObject(edit), edit_(edit), maxChars_(maxChars), lineBreakChars_(lineBreakChars), messageId_(messageId),
      kept_(edit->toPlainText())
{
    // The document tells where a change began once it is made: a longer text
    // is put back at once, before the edit draws or anything reads it.
    connect(edit->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int) { OnChange(position); });
}

void CPlainTextLengthBound::Apply(QPlainTextEdit* edit, std::size_t maxChars, std::size_t lineBreakChars,
                                  std::uint32_t messageId)
{
    new CPlainTextLengthBound(edit, maxChars, lineBreakChars, messageId);
}

void CPlainTextLengthBound::OnChange(int position)
{
    if (restoring_)
        return;
    QString now = edit_->toPlainText();
    if (CTextLengthBound::StoredChars(now, lineBreakChars_) <= maxChars_) {
        kept_ = std::move(now);
        return;
    }
    restoring_ = true;
    edit_->setPlainText(kept_);
    QTextCursor at = edit_->textCursor();
    at.setPosition(std::min(position, static_cast<int>(kept_.size())));
    edit_->setTextCursor(at);
    restoring_ = false;
    Refused();
}

void CPlainTextLengthBound::Refused()
{
    // From inside the key or paste that brought the text: the box comes after.
    if (telling_)
        return;
    telling_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            telling_ = false;
            (void)ShowMessage(messageId_);
            edit_->setFocus();
        },
        Qt::QueuedConnection);
}

} // namespace korveld::platform
