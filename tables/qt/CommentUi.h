/*
 * Carries text between the string table, the list's code-page bytes and Qt's UTF-16, with UTF-8 as
 * the step in between. Text for display goes through T or ToQt; typed text comes back through
 * ToBytes, which replaces what the code page lacks instead of failing. FitsCommentFields and
 * ParseDevice work on the byte form, so widget text has to be converted before it reaches them.
 */
#pragma once
// What the comment editor's windows share: string-table texts, and the
// conversion between the list's code-page bytes and the widgets' texts.

#include "platform/CodePage.h"
#include "plcdef/DeviceAddress.h"
#include "res/StringTable.h"
#include "tables/CommentFiles.h"

#include <QString>
#include <cstdint>
#include <string>

namespace korveld::tables::qt::comment {

inline QString T(std::uint32_t id)
{
    // The length is passed explicitly, so the conversion does not depend on a terminating zero.
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

inline std::string Replace1(std::uint32_t id, const std::string& argument)
{
    // Works on a copy, so the table's text stays as it is. Just the first %1 is replaced: "Delete
    // %1?" with "D10" gives "Delete D10?". A text without the marker comes back unchanged, and a
    // %1 inside the argument is not expanded.
    std::string text = Text(id);
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

inline QString ToQt(const std::string& bytes) { return QString::fromStdString(platform::ToUtf8(bytes)); }

// A character the code page cannot hold becomes "?", as the system's own
// conversion of typed text does.
inline std::string ToBytes(const QString& text)
{
    // The whole text is tried first; the loop below runs when at least one character has no place
    // in the code page.
    if (auto whole = platform::FromUtf8(text.toStdString()))
        return *whole;
    std::string out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the basic plane takes two UTF-16 units. Converting them together
        // yields one "?" for the pair; split, neither half would be a valid character. A high
        // surrogate at the very end has no partner and is taken alone.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const auto one = platform::FromUtf8(text.mid(i, n).toStdString());
        out += one ? *one : std::string("?");
        // The loop header adds the other step: after a pair n is 2, so i moves on by two in all.
        i += n - 1;
    }
    return out;
}

// Whether a text of the list fits the input dialog's fields: a longer one,
// shown there, would be cut without a word.
inline bool FitsCommentFields(const std::string& bytes)
{
    // A character takes at least one byte, so a byte count within the limit settles the matter
    // without counting. Beyond it the characters decide: a text one byte over the limit that holds
    // a two-byte character is exactly at the limit and fits.
    return bytes.size() <= kMaxCommentChars || platform::CharacterCount(bytes) <= kMaxCommentChars;
}

// Device texts are parsed for any access, upper-cased, A devices allowed.
inline plcdef::CDeviceAddress ParseDevice(const std::string& text)
{
    return plcdef::ParseDeviceAddress(text, plcdef::kAnyAccess, true, true);
}

// String ids of the comment editor.
namespace str {
// These values are the keys T, Text and Replace1 look up, so a number may change only together
// with its string-table entry.
inline constexpr std::uint32_t kIllegalAddress = 63329;
inline constexpr std::uint32_t kDataTooLarge = 65470;
inline constexpr std::uint32_t kSpecifyAddress = 65630;
inline constexpr std::uint32_t kInputComment = 65631;
inline constexpr std::uint32_t kCommentExists = 65632;
inline constexpr std::uint32_t kHeaderAddress = 65740;
inline constexpr std::uint32_t kHeaderComment = 65741;
inline constexpr std::uint32_t kAddressWidth = 65742;
inline constexpr std::uint32_t kInputCaption = 65743;
inline constexpr std::uint32_t kInputAddressLabel = 65744;
inline constexpr std::uint32_t kInputCommentLabel = 65745;
inline constexpr std::uint32_t kUnavailableComment = 65746;
inline constexpr std::uint32_t kCannotFind = 65747;
inline constexpr std::uint32_t kSearchCaption = 65748;
inline constexpr std::uint32_t kFindAddress = 65749;
inline constexpr std::uint32_t kFindComment = 65750;
inline constexpr std::uint32_t kUp = 65751;
inline constexpr std::uint32_t kDown = 65752;
inline constexpr std::uint32_t kFindAddressLabel = 65753;
inline constexpr std::uint32_t kStringLabel = 65754;
inline constexpr std::uint32_t kFindButton = 65755;
inline constexpr std::uint32_t kCondition = 65756;
inline constexpr std::uint32_t kDirection = 65757;
inline constexpr std::uint32_t kReplaceCaption = 65758;
inline constexpr std::uint32_t kFindNext = 65759;
inline constexpr std::uint32_t kReplace = 65760;
inline constexpr std::uint32_t kReplaceAll = 65761;
inline constexpr std::uint32_t kClose = 65762;
inline constexpr std::uint32_t kSearchAgain = 65763;
inline constexpr std::uint32_t kDeleteQuestion = 65764;
inline constexpr std::uint32_t kReplaceNullQuestion = 65765;
inline constexpr std::uint32_t kReplaced = 65766;
inline constexpr std::uint32_t kRegisterIllegal = 65767;
inline constexpr std::uint32_t kSetPageCaption = 65768;
inline constexpr std::uint32_t kPrinterName = 65769;
inline constexpr std::uint32_t kPrinterSetup = 65770;
inline constexpr std::uint32_t kMargin = 65771;
inline constexpr std::uint32_t kSpecifyRegisterBox = 65772;
inline constexpr std::uint32_t kAllRegister = 65773;
inline constexpr std::uint32_t kSpecifyRegister = 65774;
inline constexpr std::uint32_t kRegisterHint = 65775;
inline constexpr std::uint32_t kPrintFileName = 65776;
inline constexpr std::uint32_t kPrintPageNumber = 65777;
inline constexpr std::uint32_t kPrintPreview = 65778;
inline constexpr std::uint32_t kMm = 65779;
inline constexpr std::uint32_t kNoPrinter = 65780;
inline constexpr std::uint32_t kFontHeight = 65781;
inline constexpr std::uint32_t kFindWhatLabel = 65782;
inline constexpr std::uint32_t kReplaceWithLabel = 65783;
inline constexpr std::uint32_t kSpecifySearch = 65784;
inline constexpr std::uint32_t kPageTooSmall = 65785;
} // namespace str

} // namespace korveld::tables::qt::comment
