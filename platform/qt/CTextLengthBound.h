#pragma once
// What a line edit over a stored text takes: no more characters than the
// file or image that keeps the text reads back. A typed character, a paste,
// a drop or an input method's text that would make the edit longer is
// refused whole, the edit keeps what it held, and the user is told as soon
// as the event that brought the text is over. (A line edit's own maximum
// length cuts a paste to fit without a word.)

#include <QValidator>

#include <cstddef>
#include <cstdint>

class QLineEdit;

namespace korveld::platform {

class CTextLengthBound final : public QValidator {
public:
    // "Data size is too large.", the text the grids refuse a paste with.
    static constexpr std::uint32_t kDataTooLarge = 65470;

    // Bounds `edit` (which owns the bound) to `maxChars` characters.
    static void Apply(QLineEdit* edit, std::size_t maxChars, std::uint32_t messageId = kDataTooLarge);
    // Whether `text` has no more than `maxChars` characters (a character
    // outside the basic plane is one, as the code page counts it).
    [[nodiscard]] static bool Fits(const QString& text, std::size_t maxChars);

    State validate(QString& text, int& pos) const override;

private:
    CTextLengthBound(QLineEdit* edit, std::size_t maxChars, std::uint32_t messageId);
    void Refused();

    QLineEdit* edit_;
    std::size_t maxChars_;
    std::uint32_t messageId_;
    bool telling_ = false;
};

} // namespace korveld::platform
