#pragma once
// Small text utilities: short file names for messages, texts fitted to a
// width, whole double-byte characters, fixed 16-byte fields, search patterns,
// modifier keys and the scaling of the ladder symbol bitmaps. Texts are 8-bit
// code-page bytes, the lead-byte test the code page's; file names, paths and
// titles are the platform's UTF-8 and have their own forms.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::plcdef {

// At most n characters of code-page text: cut to n - 2 (n - 3 where a
// double-byte character would be split) and "~1" appended; with keepExtension
// 1 the last four characters (dot and extension) are set aside first and
// appended after. n of 3 or less returns the text unchanged.
[[nodiscard]] std::string MakeShortName(std::string_view text, int n, int keepExtension);
// The text fitted into n characters: with keepExtension a file name shortened
// by MakeShortName(text, n - 4, 1); otherwise the first line, shortened with
// "..." when longer than n (n at least 5).
[[nodiscard]] std::string ShortenText(int n, std::string_view text, int keepExtension);
// The same for a UTF-8 text (a file name, a path, a title): each character
// is as wide as its bytes in the code page (two for one the page cannot
// hold), so that a name takes the room its code-page form would, and every
// cut falls between two characters.
[[nodiscard]] std::string MakeShortNameUtf8(std::string_view text, int n, int keepExtension);
[[nodiscard]] std::string ShortenTextUtf8(int n, std::string_view text, int keepExtension);
// The longest run of whole characters from position that has at most
// byteCount bytes; position advances by the bytes taken.
[[nodiscard]] std::string TakeMbcsText(std::string_view text, std::size_t& position, int byteCount);
// The bytes of a fixed 16-byte field up to its first zero byte (or all 16),
// trailing blanks removed. Only the first 16 bytes of the span are looked at.
[[nodiscard]] std::string MakeStringFromField16(std::span<const std::uint8_t> field);
// TRUE when the text matches tokens[index...]: "*m" covers at least m
// characters, "??.." exactly as many as it has, anything else is a literal
// of whole characters.
[[nodiscard]] bool MatchPatternTokens(std::string_view text, const std::vector<std::string>& tokens,
                                      std::size_t index);

[[nodiscard]] bool IsCtrlKeyDown();
[[nodiscard]] bool IsShiftKeyDown();

// A symbol bitmap is drawn 6 bitmap pixels per character column and 11 per
// text line; at a zoom other than 1.0 the two end columns keep their size.
[[nodiscard]] int ScaleBitmapWidth(int charWidth, int bitmapWidth, double zoom);
[[nodiscard]] int ScaleBitmapHeight(int charHeight, int bitmapHeight);
// 1.0, 1.5, 2.0 for text size codes 3, 4, 5; 1.0 otherwise.
[[nodiscard]] double GetZoomScale(int sizeCode);
// 1, 2, 4, 6, 8 for codes 1 to 5; 0 otherwise.
[[nodiscard]] int GetSizeMultiplier(int sizeCode);

} // namespace korveld::plcdef
