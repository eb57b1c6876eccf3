#include "plcdef/TextUtil.h"

#include "platform/CodePage.h"
#include "platform/Keyboard.h"

#include <algorithm>
#include <cstdlib>
#include <span>

namespace korveld::plcdef {

namespace {

// The characters of code-page bytes with their widths, as the UTF-8 ones are
// given: a double-byte character takes two bytes and is two wide.
std::vector<platform::CharacterWidth> CodePageCharacters(std::string_view text)
{
    std::vector<platform::CharacterWidth> out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t w =
            platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back({w, w});
        i += w;
    }
    return out;
}

std::size_t WidthOf(std::span<const platform::CharacterWidth> chars)
{
    std::size_t w = 0;
    for (const platform::CharacterWidth& c : chars)
        w += c.width;
    return w;
}

std::size_t BytesOf(std::span<const platform::CharacterWidth> chars)
{
    std::size_t n = 0;
    for (const platform::CharacterWidth& c : chars)
        n += c.bytes;
    return n;
}

// MakeShortName over the text's characters: the width counts as the code
// page's bytes do, and every cut falls between two characters.
std::string ShortName(std::string_view text, std::span<const platform::CharacterWidth> chars, int n,
                      int keepExtension)
{
    if (n <= 3)
        return std::string(text);
    std::span<const platform::CharacterWidth> rest = chars;
    std::string_view extension;
    if (keepExtension == 1) {
        // A text shorter than its extension is kept whole.
        const std::size_t e = std::min<std::size_t>(4, rest.size());
        extension = text.substr(text.size() - BytesOf(rest.last(e)));
        rest = rest.first(rest.size() - e);
    }
    const std::string_view restText = text.substr(0, text.size() - extension.size());
    const auto limit = static_cast<std::size_t>(n);
    std::string out;
    if (WidthOf(rest) > limit) {
        std::size_t width = 0, bytes = 0;
        for (const platform::CharacterWidth& c : rest) {
            if (width + c.width > limit - 2)
                break;
            width += c.width;
            bytes += c.bytes;
        }
        out.assign(restText.substr(0, bytes));
        out += "~1";
    } else {
        out.assign(restText);
    }
    out += extension;
    return out;
}

std::string Shortened(int n, std::string_view text, int keepExtension,
                      std::vector<platform::CharacterWidth> (*characters)(std::string_view))
{
    if (keepExtension != 0)
        return ShortName(text, characters(text), n - 4, 1);
    const std::string_view line = text.substr(0, text.find('\r'));
    const std::vector<platform::CharacterWidth> chars = characters(line);
    if (n < 5 || WidthOf(chars) <= static_cast<std::size_t>(n))
        return std::string(line);
    std::string s = ShortName(line, chars, n - 1, 0);
    s.resize(s.size() - 2); // the "~1"
    s += "...";
    return s;
}

} // namespace

std::string MakeShortName(std::string_view text, int n, int keepExtension)
{
    return ShortName(text, CodePageCharacters(text), n, keepExtension);
}

std::string ShortenText(int n, std::string_view text, int keepExtension)
{
    return Shortened(n, text, keepExtension, &CodePageCharacters);
}

std::string MakeShortNameUtf8(std::string_view text, int n, int keepExtension)
{
    return ShortName(text, platform::Utf8Characters(text), n, keepExtension);
}

std::string ShortenTextUtf8(int n, std::string_view text, int keepExtension)
{
    return Shortened(n, text, keepExtension, &platform::Utf8Characters);
}

std::string TakeMbcsText(std::string_view text, std::size_t& position, int byteCount)
{
    if (byteCount < 1 || position >= text.size())
        return {};
    const std::size_t start = position;
    const std::size_t limit = static_cast<std::size_t>(byteCount);
    std::size_t i = start;
    while (i < text.size()) {
        std::size_t w = platform::IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        if (i + w > text.size())
            w = text.size() - i; // a lead byte at the very end stands alone
        if (i + w - start > limit)
            break;
        i += w;
    }
    position = i;
    return std::string(text.substr(start, i - start));
}

std::string MakeStringFromField16(std::span<const std::uint8_t> field)
{
    std::size_t n = field.size() < 16 ? field.size() : 16;
    std::string s;
    for (std::size_t i = 0; i < n && field[i] != 0; ++i)
        s.push_back(static_cast<char>(field[i]));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool MatchPatternTokens(std::string_view text, const std::vector<std::string>& tokens, std::size_t index)
{
    // The characters of the text at which the tokens so far can end, walked
    // token by token: O(text length x pattern length) whatever the stars, as
    // trying every split of the text at every star is exponential in them.
    // The text can be used up only by the last token: a match that reaches
    // its end with tokens still to come fails, stars included. A token
    // begins and ends between two characters, and "?" counts characters, so
    // that a letter never matches the trail byte of a double-byte one.
    std::vector<std::size_t> starts; // the byte offset of each character, then the text's end
    for (std::size_t i = 0; i < text.size();) {
        starts.push_back(i);
        i += platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    const std::size_t n = starts.size();
    starts.push_back(text.size());
    if (index >= tokens.size())
        return n == 0;
    std::vector<char> at(n + 1, 0);
    std::vector<char> next(n + 1, 0);
    at[0] = 1;
    for (std::size_t t = index; t < tokens.size(); ++t) {
        at[n] = 0;
        std::fill(next.begin(), next.end(), 0);
        const std::string& token = tokens[t];
        bool any = false;
        if (!token.empty() && token.front() == '*') {
            std::size_t m = 0;
            for (std::size_t i = 1; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
                m = m * 10 + static_cast<std::size_t>(token[i] - '0');
                if (m > n)
                    return false; // covers more than there is
            }
            // A star covers at least m characters from the first position
            // reached; every later end is then reached too.
            std::size_t first = 0;
            while (first < n && !at[first])
                ++first;
            for (std::size_t q = first + m; first < n && q <= n; ++q) {
                next[q] = 1;
                any = true;
            }
        } else if (!token.empty() && token.front() == '?') {
            const std::size_t len = token.size();
            for (std::size_t p = 0; p < n && len <= n - p; ++p) {
                if (at[p]) {
                    next[p + len] = 1;
                    any = true;
                }
            }
        } else {
            const std::size_t len = token.size();
            for (std::size_t p = 0; p < n; ++p) {
                const std::size_t from = starts[p];
                if (!at[p] || len > text.size() - from || text.compare(from, len, token) != 0)
                    continue;
                // The match must end between two characters too.
                const auto end = std::lower_bound(starts.begin() + static_cast<std::ptrdiff_t>(p), starts.end(),
                                                  from + len);
                if (end != starts.end() && *end == from + len) {
                    next[static_cast<std::size_t>(end - starts.begin())] = 1;
                    any = true;
                }
            }
        }
        if (!any)
            return false;
        at.swap(next);
    }
    return at[n] != 0;
}

bool IsCtrlKeyDown() { return platform::IsModifierKeyDown(platform::ModifierKey::Ctrl); }
bool IsShiftKeyDown() { return platform::IsModifierKeyDown(platform::ModifierKey::Shift); }

int ScaleBitmapWidth(int charWidth, int bitmapWidth, double zoom)
{
    const int q = bitmapWidth / 6;
    if (zoom == 1.0)
        return q * charWidth;
    return static_cast<int>((q - 2) * charWidth * zoom + 2 * charWidth);
}

int ScaleBitmapHeight(int charHeight, int bitmapHeight) { return (bitmapHeight / 11) * charHeight; }

double GetZoomScale(int sizeCode)
{
    switch (sizeCode) {
    case 4: return 1.5;
    case 5: return 2.0;
    default: return 1.0;
    }
}

int GetSizeMultiplier(int sizeCode)
{
    switch (sizeCode) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 6;
    case 5: return 8;
    default: return 0;
    }
}

} // namespace korveld::plcdef
