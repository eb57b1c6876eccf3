/*
 * Converts text between the program's code page and UTF-8 with iconv, and walks code-page bytes
 * character by character with a table of lead bytes. The page's name and its table are shared by
 * the whole program behind one mutex. Conversions copy the name under the lock and run iconv
 * outside it, while the byte walks hold the lock until they end. The mutex is not recursive, so
 * code that holds it must not call a function here that takes it, such as CodePageName.
 */
#include "platform/CodePage.h"

#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace korveld::platform {

namespace {

// "The character "%1" cannot be stored ..."
constexpr std::uint32_t kOutsideCodePage = 64929;

// While ready is false, lead has not been worked out for name yet; ReadyState does that at the
// first need.
struct CodePageState {
    std::string name{kDefaultCodePage};
    std::array<bool, 256> lead{};
    bool ready = false;
};

// Made at the first call, so it also works for callers that run during static initialization.
std::mutex& Lock()
{
    static std::mutex m;
    return m;
}

CodePageState& State()
{
    static CodePageState s;
    return s;
}

// A byte is a lead byte when it alone is an incomplete character of the page:
// iconv stops with EINVAL on it, while a complete character converts.
bool ComputeLeadBytes(const std::string& name, std::array<bool, 256>& lead)
{
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    for (int b = 0; b < 256; ++b) {
        // Puts the descriptor back in its initial state, so that one byte's outcome cannot affect
        // the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(b)};
        char out[16];
        char* pin = in;
        char* pout = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
        // In CP932, 0x81 alone is incomplete and gives true; "A" converts and gives false. A byte
        // that is invalid in itself fails with another errno and gives false as well.
        lead[static_cast<size_t>(b)] = (r == static_cast<size_t>(-1) && errno == EINVAL);
    }
    iconv_close(cd);
    return true;
}

// The caller must hold Lock(), and keep it for as long as it uses the returned reference.
CodePageState& ReadyState()
{
    auto& s = State();
    if (!s.ready) {
        // If iconv does not know the page, each byte counts as one character. The state is still
        // marked ready, so iconv is not asked again at each call.
        if (!ComputeLeadBytes(s.name, s.lead))
            s.lead.fill(false);
        s.ready = true;
    }
    return s;
}

// Gives nullopt when iconv lacks the pair of encodings, or when `replace` is false and some input
// does not convert. With `replace`, each byte that is skipped becomes one '?'.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, bool replace)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    std::string out;
    // The size of the text: a long one is not held at three times its size.
    out.reserve(in.size());
    char* pin = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buf[256];
    while (inLeft > 0) {
        char* pout = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
        // Appended before the error is looked at, because iconv may have converted part of the
        // text before it stopped.
        out.append(buf, static_cast<size_t>(pout - buf));
        if (r == static_cast<size_t>(-1)) {
            // Only buf is full: pin and inLeft already stand after the converted part, so the loop
            // goes on from there.
            if (errno == E2BIG)
                continue;
            if (!replace) {
                iconv_close(cd);
                return std::nullopt;
            }
            // One byte is passed over and conversion starts afresh at the next. A lone CP932 lead
            // byte 0x81 at the end of the text becomes a single '?'.
            out.push_back('?');
            ++pin;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

bool SetCodePage(std::string_view name)
{
    std::array<bool, 256> lead{};
    std::string n(name);
    // The table is built in a local before the lock is taken, so an unknown name changes nothing
    // and other threads do not wait for the 256 conversions.
    if (!ComputeLeadBytes(n, lead))
        return false;
    std::lock_guard<std::mutex> g(Lock());
    auto& s = State();
    s.name = n;
    s.lead = lead;
    s.ready = true;
    return true;
}

std::string CodePageName()
{
    std::lock_guard<std::mutex> g(Lock());
    return State().name;
}

bool IsLeadByte(unsigned char byte)
{
    std::lock_guard<std::mutex> g(Lock());
    return ReadyState().lead[byte];
}

std::size_t CharacterCount(std::string_view bytes)
{
    std::lock_guard<std::mutex> g(Lock());
    const auto& lead = ReadyState().lead;
    std::size_t n = 0;
    // A lead byte takes the next byte with it: 0x82 0xA0 0x41 in CP932 counts as 2. A lead byte at
    // the very end counts as one character.
    for (std::size_t i = 0; i < bytes.size(); ++i, ++n)
        if (lead[static_cast<unsigned char>(bytes[i])] && i + 1 < bytes.size())
            ++i;
    return n;
}

std::string_view LeadingCharacters(std::string_view bytes, std::size_t count)
{
    // A character takes at least one byte, so a text of no more than `count` bytes fits whole and
    // needs no walk.
    if (bytes.size() <= count)
        return bytes;
    std::lock_guard<std::mutex> g(Lock());
    const auto& lead = ReadyState().lead;
    std::size_t at = 0;
    // `count` limits characters, not bytes: one character of 0x82 0xA0 0x41 is two bytes. The
    // result is a view into the caller's bytes and lives no longer than they do.
    for (std::size_t n = 0; n < count && at < bytes.size(); ++n)
        at += lead[static_cast<unsigned char>(bytes[at])] && at + 1 < bytes.size() ? 2 : 1;
    return bytes.substr(0, at);
}

std::size_t FindCharacters(std::string_view text, std::string_view what, std::size_t from)
{
    constexpr auto npos = std::string_view::npos;
    if (what.empty() || from > text.size())
        return npos;
    std::lock_guard<std::mutex> g(Lock());
    const auto& lead = ReadyState().lead;
    // A lead byte at the very end stands alone, as CharacterCount counts it.
    const auto width = [&](std::size_t at) -> std::size_t {
        return lead[static_cast<unsigned char>(text[at])] && at + 1 < text.size() ? 2 : 1;
    };
    std::size_t at = from; // always between two characters
    for (;;) {
        // The plain byte search proposes a place and the walk from `at` checks it. Looking for "A"
        // (0x41) in 0x83 0x41 0x41, the first hit is byte 1, but the walk steps from 0 to 2, so
        // the search resumes there and returns 2.
        const std::size_t hit = text.find(what, at);
        if (hit == npos)
            return npos;
        while (at < hit)
            at += width(at);
        if (at != hit)
            continue; // the bytes begin inside a character: on from the next one
        // The match must end between characters too: a lone 0x83 is not found in 0x83 0x41,
        // because the character there runs one byte past the match.
        std::size_t end = hit;
        while (end < hit + what.size())
            end += width(end);
        if (end == hit + what.size())
            return hit;
        at += width(at);
    }
}

std::size_t ReplaceCharacters(std::string& text, std::string_view what, std::string_view with)
{
    std::string out;
    std::size_t count = 0;
    std::size_t done = 0;
    // Each search runs on the unchanged text from just after the last match. Replacing "A" by "AA"
    // in "AxA" thus gives "AAxAA" and 2, and does not loop on its own output.
    for (std::size_t at = FindCharacters(text, what); at != std::string::npos; at = FindCharacters(text, what, done)) {
        out.append(text, done, at - done);
        out.append(with);
        done = at + what.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(text, done);
    // The text is assigned only now, so `what` and `with` may be views into it.
    text = std::move(out);
    return count;
}

std::string UpperCaseCharacters(std::string_view text)
{
    std::string s(text);
    std::lock_guard<std::mutex> g(Lock());
    const auto& lead = ReadyState().lead;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Steps over the trail byte, which may lie between 'a' and 'z': 0x83 0x61 must stay as it
        // is.
        if (lead[static_cast<unsigned char>(s[i])] && i + 1 < s.size())
            ++i;
        else if (s[i] >= 'a' && s[i] <= 'z')
            s[i] = static_cast<char>(s[i] - 'a' + 'A');
    }
    return s;
}

std::string ToUtf8(std::string_view bytes)
{
    std::string name = CodePageName();
    // With replacement on, Convert fails only when iconv cannot open the page; the result is then
    // empty.
    return Convert("UTF-8", name.c_str(), bytes, true).value_or(std::string());
}

std::optional<std::string> ToUtf8Exact(std::string_view bytes)
{
    std::string name = CodePageName();
    return Convert("UTF-8", name.c_str(), bytes, false);
}

std::optional<std::string> FromUtf8(std::string_view utf8)
{
    std::string name = CodePageName();
    return Convert(name.c_str(), "UTF-8", utf8, false);
}

namespace {

// The bytes of the UTF-8 character at `at`; 0 when none begins there (a
// stray continuation byte, an overlong or cut-off sequence, a surrogate).
std::size_t Utf8Length(std::string_view s, std::size_t at)
{
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[at + i]); };
    const unsigned char lead = b(0);
    if (lead < 0x80)
        return 1;
    // Bytes 0x80 to 0xC1 and those above 0xF4 begin no character: they are continuation bytes,
    // overlong forms or values beyond Unicode.
    const std::size_t n = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                          : lead >= 0xF0 && lead <= 0xF4                                  ? 4
                                                                                          : 0;
    if (n == 0 || s.size() - at < n)
        return 0;
    for (std::size_t i = 1; i < n; ++i)
        if ((b(i) & 0xC0) != 0x80)
            return 0;
    // Some lead bytes narrow the range of the second: after 0xE0 and 0xF0 a low one would be
    // overlong, after 0xED a high one is a surrogate, and after 0xF4 a high one passes U+10FFFF.
    // So 0xE3 0x81 0x82 gives 3, but 0xED 0xA0 0x80 gives 0.
    const unsigned char second = b(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return n;
}

// Walks the UTF-8 characters of a text that does not convert whole: each
// one's code-page bytes, or nullopt for one the page cannot hold. Stops when
// `each` returns false.
template <typename Each>
void ForEachCharacter(const std::string& page, std::string_view utf8, Each each)
{
    std::size_t at = 0;
    while (at < utf8.size()) {
        // A byte that begins no character is handed on by itself, so the walk moves forward on
        // malformed input too.
        const std::size_t n = std::max<std::size_t>(1, Utf8Length(utf8, at));
        const std::string_view one = utf8.substr(at, n);
        if (!each(one, Convert(page.c_str(), "UTF-8", one, false)))
            return;
        at += n;
    }
}

} // namespace

bool IsUtf8(std::string_view bytes)
{
    // Plain ASCII and empty input pass as well, so true alone does not rule out code-page bytes.
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t n = Utf8Length(bytes, at);
        if (n == 0)
            return false;
        at += n;
    }
    return true;
}

std::vector<CharacterWidth> Utf8Characters(std::string_view utf8)
{
    std::vector<CharacterWidth> out;
    // Pure ASCII, the empty text included, is answered without iconv or the lock.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(utf8.size(), CharacterWidth{1, 1});
        return out;
    }
    const std::string page = CodePageName();
    std::array<bool, 256> lead{};
    {
        std::lock_guard<std::mutex> g(Lock());
        lead = ReadyState().lead;
    }
    // Mostly the whole text converts: each character's width is then read
    // off its bytes in the page, and the page is asked once.
    if (const auto bytes = Convert(page.c_str(), "UTF-8", utf8, false)) {
        std::size_t j = 0;
        // Steps through both encodings side by side: "A" followed by 0xE3 0x81 0x82 gives {1, 1}
        // and {3, 2} in CP932.
        for (std::size_t at = 0; at < utf8.size() && j < bytes->size();) {
            const std::size_t n = std::max<std::size_t>(1, Utf8Length(utf8, at));
            const std::size_t w = lead[static_cast<unsigned char>((*bytes)[j])] && j + 1 < bytes->size() ? 2 : 1;
            out.push_back({n, w});
            at += n;
            j += w;
        }
        std::size_t taken = 0;
        for (const CharacterWidth& c : out)
            taken += c.bytes;
        // Both texts must be used up exactly. Otherwise the characters did not pair off one to
        // one, and the widths are worked out singly below.
        if (taken == utf8.size() && j == bytes->size())
            return out;
        out.clear();
    }
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t n = Utf8Length(utf8, at);
        if (n <= 1) {
            out.push_back({1, 1});
            ++at;
            continue;
        }
        const auto one = Convert(page.c_str(), "UTF-8", utf8.substr(at, n), false);
        // Width 1 needs exactly one byte in the page: a half-width katakana in CP932 gives {3, 1}.
        // A character the page lacks gets 2.
        out.push_back({n, one && one->size() == 1 ? std::size_t{1} : std::size_t{2}});
        at += n;
    }
    return out;
}

std::string FromUtf8Replacing(std::string_view utf8)
{
    const std::string page = CodePageName();
    // The whole text is tried first because the walk below opens a converter for each character.
    if (auto whole = Convert(page.c_str(), "UTF-8", utf8, false))
        return *whole;
    std::string out;
    ForEachCharacter(page, utf8, [&](std::string_view, const std::optional<std::string>& bytes) {
        out += bytes ? *bytes : std::string("?");
        return true;
    });
    return out;
}

std::string FirstCharacterOutsideCodePage(std::string_view utf8)
{
    const std::string page = CodePageName();
    if (Convert(page.c_str(), "UTF-8", utf8, false))
        return {};
    std::string bad;
    ForEachCharacter(page, utf8, [&](std::string_view one, const std::optional<std::string>& bytes) {
        if (bytes)
            return true;
        bad = one;
        // Ends the walk, so the first character that fails is the one reported.
        return false;
    });
    return bad;
}

std::optional<std::string> TypedTextToCodePage(std::string_view utf8)
{
    if (auto bytes = FromUtf8(utf8))
        return bytes;
    std::string text(res::LoadString(kOutsideCodePage));
    const std::string bad = FirstCharacterOutsideCodePage(utf8);
    // '?' stands in when the whole text fails to convert but no single character does.
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, bad.empty() ? std::string("?") : bad);
    if (const auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, CodePageName());
    (void)ShowText(text, PromptButtons::Ok, PromptIcon::Warning, kOutsideCodePage);
    return std::nullopt;
}

} // namespace korveld::platform
