/*
 * One pass copies the text and puts in the argument, which is not scanned itself: a "%1" inside
 * the argument stays as it is.
 */
#include "editor/FormatString1.h"

#include "res/StringTable.h"

namespace korveld::editor {

std::string FormatString1(std::uint32_t id, const std::string& argument)
{
    std::string text(res::LoadString(id));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
            out += argument;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace korveld::editor
