/*
 * Carries a remote channel's input and output ranges between table cells and dialog fields.
 * RioPresetFromCells fills the fields, RioRangeLabel shows the resulting end address,
 * CheckRioInput looks for a reason to refuse, and RioCellsAfterInput builds the new cells.
 * RioCellsFromInput does no checking of its own, so fields should have passed CheckRioInput first.
 * Addresses are handled as word numbers 0 to 127, written as a hex digit and an octal digit.
 */
#include "tables/RioInputData.h"

#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"
#include "tables/RioTable.h"
#include "tables/RioTableStrings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace korveld::tables {
namespace {

// Reads leading digits only: "12a" is 12, and an empty text or one that starts with another
// character is 0. The cap of 1000000 prevents overflow on long input and keeps the end address in
// RioRangeLabel within its 16-byte buffer.
int Number(const std::string& s)
{
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        v = std::min(v * 10 + (c - '0'), 1000000L);
    }
    return static_cast<int>(v);
}

// A character that is no hex digit counts as 0, so this cannot tell a bad address;
// RioNormalizeStart has to do that.
int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const int u = std::toupper(static_cast<unsigned char>(c));
    return u >= 'A' && u <= 'F' ? u - 'A' + 10 : 0;
}

// An empty text stays empty, which callers use as the sign of an unused side.
std::string Padded(const std::string& digits) { return digits.size() == 1 ? "0" + digits : digits; }

// The start word of a one- or two-character address.
int StartWord(const std::string& digits)
{
    const std::string d = Padded(digits);
    if (d.size() < 2)
        return 0;
    // "F7" is 15 * 8 + 7 = 127, the last word. The second character is not checked here.
    return Hex(d[0]) * 8 + (d[1] - '0');
}

char Letter(bool in, int kind) { return in ? (kind == 0 ? 'X' : 'I') : (kind == 0 ? 'Y' : 'O'); }

std::string Digits(const std::string& range) { return range.size() >= 3 ? range.substr(1, 2) : std::string(); }

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

RioInputFields RioPresetFromCells(const RioChannelCells& cells)
{
    // A range kept by its raw code has no words to offer: the dialog starts
    // that side empty.
    std::uint16_t code = 0;
    const bool rawIn = ParseRioRawRangeText(cells.inRange, code);
    const bool rawOut = ParseRioRawRangeText(cells.outRange, code);
    RioInputFields f;
    // The input range decides the kind; the output range is asked only when the input is empty or
    // a raw code. If neither qualifies, the kind keeps its default.
    if (!cells.inRange.empty() && !rawIn)
        f.kind = cells.inRange[0] == 'X' ? 0 : 1;
    else if (!cells.outRange.empty() && !rawOut)
        f.kind = cells.outRange[0] == 'Y' ? 0 : 1;
    if (!rawIn) {
        f.inAddress = Digits(cells.inRange);
        f.inWords = cells.inWords;
    }
    if (!rawOut) {
        f.outAddress = Digits(cells.outRange);
        f.outWords = cells.outWords;
    }
    return f;
}

std::string RioNormalizeStart(const std::string& digits, bool in, int kind, int selector)
{
    // Builds a word address such as "X10W" for the parser. Callers take an empty result as an
    // illegal address.
    return plcdef::PlcConfigList().NormalizeValueTextUpper(std::string(1, Letter(in, kind)) + digits + "W", selector);
}

std::string RioRangeLabel(const std::string& digits, const std::string& words, bool in, int kind, int selector)
{
    const std::string d = Padded(digits);
    const int n = Number(words);
    if (d.empty() || words.empty() || n <= 1 || RioNormalizeStart(d, in, kind, selector).empty())
        return "W";
    // The label follows the start address's own "W". Its end word is not
    // wrapped into the 16 word groups: a range past the last word reads so
    // ("XF7W~X115W"), and OK refuses it.
    const int end = StartWord(d) + n - 1;
    char tail[16];
    std::snprintf(tail, sizeof tail, "%X%dW", end / 8, end % 8);
    return "W" + std::string(res::LoadString(str::kRioTilde)) + Letter(in, kind) + tail;
}

std::optional<RioInputRefusal> CheckRioInput(const RioInputFields& f, int selector)
{
    using F = RioInputFocus;
    // Half-filled sides are refused before any value is examined, so below a side with an address
    // also has a word count. Two empty sides pass.
    if (f.inAddress.empty() && !f.inWords.empty())
        return RioInputRefusal{str::kRioSpecifyAddress, F::InAddress};
    if (!f.inAddress.empty() && f.inWords.empty())
        return RioInputRefusal{str::kRioSpecifyWords, F::InWords};
    if (f.outAddress.empty() && !f.outWords.empty())
        return RioInputRefusal{str::kRioSpecifyAddress, F::OutAddress};
    if (!f.outAddress.empty() && f.outWords.empty())
        return RioInputRefusal{str::kRioSpecifyWords, F::OutWords};
    // The members refer to the strings of f, which outlive the loop. Input comes first, so its
    // errors are reported before those of the output.
    const struct {
        const std::string& address;
        const std::string& words;
        bool in;
        F addressFocus, wordsFocus;
    } sides[2] = {{f.inAddress, f.inWords, true, F::InAddress, F::InWords},
                  {f.outAddress, f.outWords, false, F::OutAddress, F::OutWords}};
    for (const auto& s : sides) {
        if (s.address.empty())
            continue;
        // The address has to be accepted before StartWord is used on it below, as StartWord does
        // not reject bad characters.
        if (RioNormalizeStart(Padded(s.address), s.in, f.kind, selector).empty())
            return RioInputRefusal{str::kRioIllegalAddress, s.addressFocus};
        const int n = Number(s.words);
        if (n < 1 || n > 15)
            return RioInputRefusal{str::kRioWordsIllegal, s.wordsFocus};
        // Start "F0" is word 120: 8 words end at 127 and pass, 9 words are refused.
        if (StartWord(s.address) + n - 1 > 127)
            return RioInputRefusal{str::kRioExceedsLimit, s.wordsFocus};
    }
    // Each side alone may have up to 15 words, but together at most 16: 15 and 1 pass, 15 and 2 do
    // not.
    if (!f.inWords.empty() && !f.outWords.empty() && Number(f.inWords) + Number(f.outWords) > 16)
        return RioInputRefusal{str::kRioWordsOver16, F::InWords};
    return std::nullopt;
}

RioChannelCells RioCellsAfterInput(const RioChannelCells& before, const RioInputFields& preset,
                                   const RioInputFields& result)
{
    RioChannelCells after = RioCellsFromInput(result);
    // A range known only by its raw code has no fields of its own in the
    // dialog: left empty there, and the kind left as it was, it stays.
    std::uint16_t code = 0;
    // Once the kind has changed, a raw range is no longer carried over, and the cells hold what
    // the fields gave.
    if (result.kind == preset.kind) {
        // Any text typed into either field of the side replaces the raw range.
        if (ParseRioRawRangeText(before.inRange, code) && result.inAddress.empty() && result.inWords.empty()) {
            after.inRange = before.inRange;
            after.inWords = before.inWords;
        }
        if (ParseRioRawRangeText(before.outRange, code) && result.outAddress.empty() && result.outWords.empty()) {
            after.outRange = before.outRange;
            after.outWords = before.outWords;
        }
    }
    return after;
}

RioChannelCells RioCellsFromInput(const RioInputFields& fields)
{
    RioChannelCells c;
    // range and count refer to the cells of c, so the loop writes straight into the result. A side
    // without an address is skipped and its cells stay untouched.
    const struct {
        std::string address;
        const std::string& words;
        bool in;
        std::string& range;
        std::string& count;
    } sides[2] = {{Upper(fields.inAddress), fields.inWords, true, c.inRange, c.inWords},
                  {Upper(fields.outAddress), fields.outWords, false, c.outRange, c.outWords}};
    for (const auto& s : sides) {
        if (s.address.empty())
            continue;
        const std::string d = Padded(s.address);
        std::string words = s.words;
        // A count with a leading zero is cut to its last character: "05" becomes "5".
        if (!words.empty() && words[0] == '0')
            words = words.substr(words.size() - 1);
        // The count is what the table stores of the text, its leading
        // digits ("1x" is 1), and what the channel reads back as.
        const int count = Number(words);
        // Address "1" with words "05" and kind 0 passes 'X', start word 1 and count 5, and the
        // count cell becomes "5".
        s.range = RioRangeText(Letter(s.in, fields.kind), StartWord(d), count);
        s.count = std::to_string(count);
    }
    return c;
}

} // namespace korveld::tables
