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
    // The bound of an entry whose own check reads the whole text it is given
    // (a number, a device address): as long as a line edit took before, but
    // a longer paste is refused whole. Cut to fit, a paste of leading zeros
    // or blanks became another number or address without a word.
    static constexpr std::size_t kCheckedEntryChars = 32767;

    // Bounds `edit` (which owns the bound) to `maxChars` characters.
    static void Apply(QLineEdit* edit, std::size_t maxChars, std::uint32_t messageId = kDataTooLarge);
    // The same over the edit's own check of what it may hold (`within`, which
    // the bound takes): a text that fits goes on to it, and only a text too
    // long is told.
    static void Apply(QLineEdit* edit, std::size_t maxChars, QValidator* within);
    // Whether `text` has no more than `maxChars` characters (a character
    // outside the basic plane is one, as the code page counts it).
    [[nodiscard]] static bool Fits(const QString& text, std::size_t maxChars);
    // The characters of `text` as they are stored, counted as Fits counts
    // them, each line break `lineBreakChars` of them.
    [[nodiscard]] static std::size_t StoredChars(const QString& text, std::size_t lineBreakChars = 1);

    State validate(QString& text, int& pos) const override;
    void fixup(QString& text) const override;

private:
    CTextLengthBound(QLineEdit* edit, std::size_t maxChars, std::uint32_t messageId, QValidator* within);
    void Refused();

    QLineEdit* edit_;
    std::size_t maxChars_;
    std::uint32_t messageId_;
    QValidator* within_;
    // Whether the last text refused was refused for its length.
    mutable bool tooLong_ = false;
    bool telling_ = false;
};

} // namespace korveld::platform
