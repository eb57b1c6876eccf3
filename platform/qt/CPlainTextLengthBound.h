#pragma once
// What an edit of several lines over a stored text takes: no more characters
// than the file that keeps the text reads back, a line break counting as the
// characters it is stored as (CR LF: two). A key, a paste, a drop or an input
// method's text that would make the text longer is refused whole: the edit
// keeps what it held, and the user is told once the event that brought the
// text is over, as platform::CTextLengthBound does for a line edit.

#include "platform/qt/CTextLengthBound.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>

class QPlainTextEdit;

namespace korveld::platform {

class CPlainTextLengthBound final : public QObject {
public:
    // "Data size is too large."
    static constexpr std::uint32_t kDataTooLarge = CTextLengthBound::kDataTooLarge;

    // Bounds `edit` (which owns the bound) to `maxChars` characters, each line
    // break `lineBreakChars` of them. The edit's text when this is called is
    // the one a refused change leaves.
    static void Apply(QPlainTextEdit* edit, std::size_t maxChars, std::size_t lineBreakChars,
                      std::uint32_t messageId = kDataTooLarge);
private:
    CPlainTextLengthBound(QPlainTextEdit* edit, std::size_t maxChars, std::size_t lineBreakChars,
                          std::uint32_t messageId);
    void OnChange(int position);
    void Refused();

    QPlainTextEdit* edit_;
    std::size_t maxChars_;
    std::size_t lineBreakChars_;
    std::uint32_t messageId_;
    QString kept_;
    bool restoring_ = false;
    bool telling_ = false;
};

} // namespace korveld::platform
