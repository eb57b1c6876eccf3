// Every number parser and text utility on arbitrary bytes: no crash, no
// overflow, and the parsers' results stay within their ranges.
#include "platform/CodePage.h"
#include "plcdef/NumberText.h"
#include "plcdef/TextUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace korveld::plcdef;
namespace platform = korveld::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::uint8_t b = 0;
    std::uint16_t w = 0;
    (void)ParseDecimalByte(b, text);
    (void)ParseHexByte(b, text);
    // An accepted decimal word must have had at least one digit in its text, so empty or blank
    // input may not pass as a number.
    if (ParseDecimalWord(w, text) && text.find_first_of("0123456789") == std::string_view::npos)
        std::abort();
    if (ParseHexInRange(w, text, 0x7F) && w > 0x7F)
        std::abort();
    (void)ParseDecimalInRange(w, text, -7, 7);
    (void)ParseNumberText(text);
    (void)ParseConstantText(text, w, 0);
    (void)ParseConstantText(text, w, 1);
    (void)TrimLeadingZeros(text);
    (void)GetQuotedText(text);
    // n runs from 0 to 39, and is 0 for empty input because data[0] does not exist then.
    const int n = size > 0 ? data[0] % 40 : 0;
    if (MakeShortName(text, n, 1).size() > text.size() + 2)
        std::abort();
    (void)MakeShortName(text, n, 0);
    (void)ShortenText(n, text, 0);
    (void)ShortenText(n, text, 1);
    // A name cut as UTF-8 stays UTF-8.
    if (platform::IsUtf8(text) &&
        (!platform::IsUtf8(MakeShortNameUtf8(text, n, 1)) || !platform::IsUtf8(ShortenTextUtf8(n, text, 0))))
        std::abort();
    // The modulus is size + 1 so that pos can also be the very end of the text: ten bytes give 0
    // to 10.
    std::size_t pos = size > 1 ? data[1] % (size + 1) : 0;
    const std::size_t before = pos;
    std::string taken = TakeMbcsText(text, pos, n);
    // pos must move by exactly the bytes taken, and never by more than n.
    if (pos - before != taken.size() || taken.size() > static_cast<std::size_t>(n))
        std::abort();
    std::vector<std::string> tokens;
    std::string cur;
    // Blanks in the first 24 bytes separate the tokens, and two in a row give an empty one. The
    // next 32 bytes at most are the pattern.
    for (char c : text.substr(0, 24)) {
        if (c == ' ') {
            tokens.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    // The last token is added even when empty, so the list has at least one entry.
    tokens.push_back(cur);
    (void)MatchPatternTokens(text.substr(text.size() > 24 ? 24 : text.size(), 32), tokens, 0);
    return 0;
}
