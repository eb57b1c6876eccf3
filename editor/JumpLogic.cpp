/*
 * Supplies the range text and the number parsing for the jump dialog; a parsed number is not
 * compared with count_ here.
 */
#include "editor/JumpLogic.h"

#include "editor/EditorStrings.h"
#include "res/StringTable.h"

#include <cctype>
#include <cstdio>

namespace korveld::editor {

std::string JumpLogic::RangeText() const
{
    const std::string format(res::LoadString(str::kJumpRange));
    char buf[32];
    std::snprintf(buf, sizeof buf, format.c_str(), static_cast<int>(count_) - 1);
    return buf;
}

std::optional<std::uint32_t> JumpLogic::ParseCircuit(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t e = text.size();
    while (e > i && text[e - 1] == ' ')
        --e;
    // At most ten characters remain, leading zeros included, so v cannot overflow its 64 bits.
    if (i == e || e - i > 10)
        return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t k = i; k < e; ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k])))
            return std::nullopt;
        v = v * 10 + static_cast<unsigned>(text[k] - '0');
    }
    // Ten digits can still exceed 32 bits: 4294967295 passes, 4294967296 does not.
    if (v > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(v);
}

} // namespace korveld::editor
