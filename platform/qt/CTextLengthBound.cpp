#include "platform/qt/CTextLengthBound.h"

#include "platform/Prompt.h"

#include <QLineEdit>
#include <QMetaObject>

#include <limits>

namespace korveld::platform {

CTextLengthBound::CTextLengthBound(QLineEdit* edit, std::size_t maxChars, std::uint32_t messageId, QValidator* within)
    : QValidator(edit), edit_(edit), maxChars_(maxChars), messageId_(messageId), within_(within)
{
    if (within_ != nullptr)
        within_->setParent(this);
    connect(edit, &QLineEdit::inputRejected, this, &CTextLengthBound::Refused);
}

void CTextLengthBound::Apply(QLineEdit* edit, std::size_t maxChars, std::uint32_t messageId)
{
    // Nothing is cut before the bound sees it: a line edit takes 32,767
    // characters of its own unless told otherwise.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new CTextLengthBound(edit, maxChars, messageId, nullptr));
}

void CTextLengthBound::Apply(QLineEdit* edit, std::size_t maxChars, QValidator* within)
{
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new CTextLengthBound(edit, maxChars, kDataTooLarge, within));
}

bool CTextLengthBound::Fits(const QString& text, std::size_t maxChars)
{
    return static_cast<std::size_t>(text.size()) <= maxChars || StoredChars(text) <= maxChars;
}

std::size_t CTextLengthBound::StoredChars(const QString& text, std::size_t lineBreakChars)
{
    std::size_t chars = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        chars += text.at(i) == QLatin1Char('\n') ? lineBreakChars : 1;
    }
    return chars;
}

QValidator::State CTextLengthBound::validate(QString& text, int& pos) const
{
    tooLong_ = !Fits(text, maxChars_);
    if (tooLong_)
        return Invalid;
    return within_ != nullptr ? within_->validate(text, pos) : Acceptable;
}

void CTextLengthBound::fixup(QString& text) const
{
    if (within_ != nullptr)
        within_->fixup(text);
}

void CTextLengthBound::Refused()
{
    // The edit tells of a refused change before it puts its text back, and
    // from inside the key or paste that brought it: the box comes after.
    // What the edit's own check refused it refuses as it always did.
    if (telling_ || !tooLong_)
        return;
    telling_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            telling_ = false;
            // A text the program set that is already too long is not the
            // user's refused entry; what takes it refuses it there.
            if (!Fits(edit_->text(), maxChars_))
                return;
            (void)ShowMessage(messageId_);
            edit_->setFocus();
        },
        Qt::QueuedConnection);
}

} // namespace korveld::platform
