// FUNCTION records come from controller configuration files named in KORVELD.INI.
#include "plcdef/CFunctionList.h"

#include "platform/Globals.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace korveld::plcdef;

namespace {

// The configuration reader's split of a record's text after "=": every comma
// separates, each field is trimmed of blanks, tabs read as blanks.
std::vector<std::string> SplitFields(std::string_view text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        std::string f(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        for (char& c : f)
            if (c == '\t')
                c = ' ';
        const auto b = f.find_first_not_of(' ');
        const auto e = f.find_last_not_of(' ');
        out.push_back(b == std::string::npos ? std::string() : f.substr(b, e - b + 1));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    korveld::platform::Globals().EnableUserFunction = size % 2;
    CFunctionList list;
    // One record per line, as a configuration file holds them.
    std::size_t start = 0;
    while (start <= input.size()) {
        const std::size_t nl = input.find('\n', start);
        const std::string_view line =
            input.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        (void)list.ParseLine(SplitFields(line));
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    for (std::size_t i = 0; i < list.Size(); ++i) {
        const CFunctionDef& d = list.At(i);
        // Callers index the argument records up to nArgSize.
        if (d.nArgSize < 0 || static_cast<std::size_t>(d.nArgSize) > d.ptraryArgument.size())
            std::abort();
        for (std::int32_t a = 0; a < d.nArgSize; ++a)
            (void)d.ptraryArgument[static_cast<std::size_t>(a)].strName.size();
        (void)d.InterKind(0);
        (void)d.InterKind(1);
        const CFunctionDef& found = list.FindByNumber(d.nNo);
        (void)found.strMnemonic.size();
        (void)list.FindByClass(d.nClass);
    }
    return 0;
}
