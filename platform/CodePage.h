#pragma once
// Texts from files and the controller stay 8-bit bytes in the program's code
// page end to end. This module converts them to and from UTF-8 for display and
// input, and answers the double-byte lead-byte test for that code page.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::platform {

// The default code page: the double-byte page the controller texts use.
inline constexpr std::string_view kDefaultCodePage = "CP932";

// Selects the code page (an iconv name, "CP932" say). False, and the page
// unchanged, when iconv does not know it.
bool SetCodePage(std::string_view name);
[[nodiscard]] std::string CodePageName();

// True when the byte opens a double-byte character in the current code page.
[[nodiscard]] bool IsLeadByte(unsigned char byte);

// The characters of code-page bytes: a lead byte and the byte after it are
// one character, as a line edit counts them.
[[nodiscard]] std::size_t CharacterCount(std::string_view bytes);
// The first `count` characters of code-page bytes, all of them when they are
// fewer; a double-byte character is never cut.
[[nodiscard]] std::string_view LeadingCharacters(std::string_view bytes, std::size_t count);

// Where `what` first occurs in `text` from byte `from` on (a character
// boundary), as whole characters: the match starts and ends between two
// characters, so that "A" is never found in the trail byte of a double-byte
// character. npos when there is none or `what` is empty.
[[nodiscard]] std::size_t FindCharacters(std::string_view text, std::string_view what, std::size_t from = 0);
// Every occurrence FindCharacters finds, left to right, replaced by `with`;
// the text put in is not searched again. How many were replaced.
std::size_t ReplaceCharacters(std::string& text, std::string_view what, std::string_view with);
// The single-byte letters in upper case; a double-byte character stays as it
// is, though its trail byte may have the value of a lower-case letter.
[[nodiscard]] std::string UpperCaseCharacters(std::string_view text);

// Code-page bytes to UTF-8 for display; a byte that does not convert shows as '?'.
[[nodiscard]] std::string ToUtf8(std::string_view bytes);
// Code-page bytes to UTF-8 when every byte is part of a character of the
// page; nullopt otherwise (a name that must find its file again).
[[nodiscard]] std::optional<std::string> ToUtf8Exact(std::string_view bytes);
// True when the bytes are UTF-8 text (a name from the file system or input),
// not code-page bytes kept as they were read.
[[nodiscard]] bool IsUtf8(std::string_view bytes);

// One character of a UTF-8 text: the bytes it takes there, and the width the
// code page gives it, its bytes in the page (1 or 2; 2 for a character the
// page cannot hold). A name is measured and cut as the controller's fields
// and the old widths count it, without losing the characters the page lacks.
struct CharacterWidth {
    std::size_t bytes;
    std::size_t width;
};
// The characters of a UTF-8 text, in order; a byte that begins no UTF-8
// character is one of its own, of width 1.
[[nodiscard]] std::vector<CharacterWidth> Utf8Characters(std::string_view utf8);

// UTF-8 input to code-page bytes; nullopt when the code page cannot hold it.
[[nodiscard]] std::optional<std::string> FromUtf8(std::string_view utf8);

// UTF-8 to code-page bytes for output only (a file's name in a program title
// the controller shows): a character the code page cannot hold becomes '?'.
[[nodiscard]] std::string FromUtf8Replacing(std::string_view utf8);

// The first character of a UTF-8 text that the code page cannot hold (as
// UTF-8); empty when it holds them all.
[[nodiscard]] std::string FirstCharacterOutsideCodePage(std::string_view utf8);

// Typed text to code-page bytes for a text that is stored. When the code page
// cannot hold a character, the user is told which one and why, and nullopt
// comes back: the caller keeps its dialog open.
[[nodiscard]] std::optional<std::string> TypedTextToCodePage(std::string_view utf8);

} // namespace korveld::platform
