#pragma once
// How much text a program holds: the bounds its editor program file (.kld)
// is read against and its editing and comment import keep to.

#include "platform/CodePage.h"

#include <cstddef>
#include <string_view>

namespace korveld::ladder {

// The longest text of a program, in code-page characters: an address text,
// a circuit label or comment, a device text or comment. What the ladder's
// entries take (the comment dialog's, and a line edit's own maximum for the
// address entries); an editor program with a longer text is refused whole:
// drawing, copying and listing such a text holds the windows up for as long
// as it is long.
inline constexpr std::size_t kMaxProgramTextChars = 32767;

// Whether a text is one the editor program's reader takes back.
[[nodiscard]] inline bool FitsProgramText(std::string_view text)
{
    return text.size() <= kMaxProgramTextChars || platform::CharacterCount(text) <= kMaxProgramTextChars;
}

// The most device comments a program holds: its comment export writes them
// all into one comment list, which holds 65,533 entries (the comment
// editor's 16-bit row count less its header row and the empty row after the
// last entry).
inline constexpr std::size_t kMaxDeviceComments = 65533;

} // namespace korveld::ladder
