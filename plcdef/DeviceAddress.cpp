/*
 * Translates between device texts and two separate numberings: controller byte addresses with
 * instruction bit numbers, and the address codes of DOS comment files. Typed text is first
 * normalised to four characters, then split into an area of kDeviceAreas and a word index, from
 * which the address or bit number is computed. The reverse path looks a code up in kCodeRanges and
 * formats the letter and index found. The two numberings order their bytes differently, so their
 * results must not be mixed.
 */
#include "plcdef/DeviceAddress.h"

#include "plcdef/DeviceMemoryMap.h"
#include "plcdef/NumberText.h"

#include <array>

namespace korveld::plcdef {

namespace {

// Device texts are 8-bit code-page text; only ASCII letters change case.
constexpr char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperText(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = Upper(c);
    return out;
}

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    }
    return true;
}

constexpr int OctalValue(char c)
{
    return (c >= '0' && c <= '7') ? c - '0' : -1;
}

constexpr bool IsViewLetter(char upper)
{
    return upper == 'W' || upper == 'H' || upper == 'L';
}

// Together these two sets hold the letters of kDeviceAreas, split by kind. A letter added to that
// table must also be added here, or ParseDeviceAddress refuses it in its checked access modes.
constexpr std::string_view kRegisterLetters = "BDMPQUV";
constexpr std::string_view kBitLetters = "$?ACEGHIJKLNORSTXYZ\\";

bool IsIn(std::string_view set, char c)
{
    return c != '\0' && set.find(c) != std::string_view::npos;
}

// A normalised four-character text split into its area and word.
struct DeviceWord {
    // Points into the constant kDeviceAreas table, so it needs no release and stays valid.
    const DeviceArea* area = nullptr;
    int word = 0;
    char last = 0; // upper-cased
};

// Reads the letter, a hex digit and an octal digit; the last character is passed on unchecked
// because its meaning depends on the area. On failure out keeps its old contents.
bool SplitDeviceText(std::string_view norm, DeviceWord& out)
{
    if (norm.size() != 4)
        return false;
    const int first = HexDigitValue(norm[1]);
    const int second = OctalValue(norm[2]);
    if (first < 0 || second < 0)
        return false;
    const DeviceArea* area = FindDeviceArea(Upper(norm[0]), first);
    if (area == nullptr)
        return false;
    // The index counts from the area's first digit: T52F falls in the row starting at 4, giving (5
    // - 4) * 8 + 2 = 10. The limit check then refuses A17x, whose word 15 lies past the A maximum
    // of 14.
    const int word = (first - area->firstMin) * 8 + second;
    if (word > area->maxWord)
        return false;
    out.area = area;
    out.word = word;
    out.last = Upper(norm[3]);
    return true;
}

// What one step of a code stands for: a bit, a byte view, a whole register or a word view.
enum class CodeView : std::uint8_t { Bit, Byte, Register, Word };

// A range has no stored end; it stops where the next one starts. The lookup therefore needs the
// table sorted by start.
struct CodeRange {
    std::uint16_t start;
    char letter;
    CodeView view;
};

// The DOS comment file's device address codes, contiguous from 0; the last range
// runs to 0xFFFF.
constexpr std::array<CodeRange, 31> kCodeRanges{{
    {.start = 0x0000, .letter = 'Z', .view = CodeView::Bit},
    {.start = 0x0800, .letter = 'R', .view = CodeView::Bit},
    {.start = 0x0C00, .letter = '$', .view = CodeView::Bit},
    {.start = 0x1000, .letter = 'L', .view = CodeView::Bit},
    {.start = 0x1080, .letter = 'S', .view = CodeView::Bit},
    {.start = 0x1100, .letter = 'E', .view = CodeView::Bit},
    {.start = 0x1500, .letter = 'A', .view = CodeView::Bit},
    {.start = 0x1600, .letter = 'G', .view = CodeView::Bit},
    {.start = 0x1E00, .letter = 'H', .view = CodeView::Bit},
    {.start = 0x2600, .letter = 'Z', .view = CodeView::Byte},
    {.start = 0x2700, .letter = 'R', .view = CodeView::Byte},
    {.start = 0x2780, .letter = '$', .view = CodeView::Byte},
    {.start = 0x2800, .letter = 'L', .view = CodeView::Byte},
    {.start = 0x2810, .letter = 'S', .view = CodeView::Byte},
    {.start = 0x2820, .letter = 'E', .view = CodeView::Byte},
    {.start = 0x28A0, .letter = 'A', .view = CodeView::Byte},
    {.start = 0x28C0, .letter = 'G', .view = CodeView::Byte},
    {.start = 0x29C0, .letter = 'H', .view = CodeView::Byte},
    {.start = 0x2AC0, .letter = 'D', .view = CodeView::Register},
    {.start = 0x32C0, .letter = 'P', .view = CodeView::Register},
    {.start = 0x36C0, .letter = 'V', .view = CodeView::Register},
    {.start = 0x3AC0, .letter = 'B', .view = CodeView::Register},
    {.start = 0x42C0, .letter = 'Z', .view = CodeView::Word},
    {.start = 0x4340, .letter = 'R', .view = CodeView::Word},
    {.start = 0x4380, .letter = '$', .view = CodeView::Word},
    {.start = 0x43C0, .letter = 'L', .view = CodeView::Word},
    {.start = 0x43C8, .letter = 'S', .view = CodeView::Word},
    {.start = 0x43D0, .letter = 'E', .view = CodeView::Word},
    {.start = 0x4410, .letter = 'A', .view = CodeView::Word},
    {.start = 0x4420, .letter = 'G', .view = CodeView::Word},
    {.start = 0x44A0, .letter = 'H', .view = CodeView::Word},
}};

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The alias letters of one memory collapse to one letter for comparison.
std::string UnifyAliasLetter(std::string_view text)
{
    std::string out(text);
    if (out.empty())
        return out;
    switch (Upper(out[0])) {
    case 'X':
    case 'Y':
    case 'N':
        out[0] = 'Z';
        break;
    case 'T':
    case 'C':
        out[0] = '$';
        break;
    case 'I':
    case 'O':
        out[0] = '?';
        break;
    default:
        break;
    }
    return out;
}

} // namespace

// Brings the text to letter plus three characters where it can, and leaves other lengths for the
// callers to refuse. The result has the right shape at best; whether the device exists is decided
// in SplitDeviceText.
std::string ParseSpecialDeviceName(std::string_view text, bool flag)
{
    std::string s(text);
    const std::size_t n = s.size();
    // X5 becomes X005, but XW stays as it is, since a view letter alone names no word.
    if (n == 2) {
        const std::string up = UpperText(s);
        // MS and MR are coil names, not short device texts.
        if (!IsViewLetter(up[1]) && up != "MS" && up != "MR")
            s = std::string{s[0], '0', '0', s[1]};
    } else if (n == 3) {
        s = std::string{s[0], '0', s[1], s[2]};
    } else if (n > 4) {
        bool zeros = true;
        // Looks at the characters between the letter and the last three. D0012 has one zero there
        // and becomes D012, while D1012 keeps its five characters and is refused later.
        for (std::size_t i = 1; i + 3 < n; ++i) {
            if (s[i] != '0') {
                zeros = false;
                break;
            }
        }
        if (zeros)
            s = s.substr(0, 1) + s.substr(n - 3);
    }
    if (flag) {
        const bool backslash = !s.empty() && s[0] == '\\';
        s = UpperText(s);
        // '\' is another letter of the T/C memory; '$' is the one the tables write.
        // Only the letter is replaced, so a text of another length stays invalid.
        if (backslash)
            s[0] = '$';
    }
    return s;
}

CDeviceAddress DeviceTextToAddress(std::string_view text, bool flag)
{
    CDeviceAddress result;
    // A text longer than four characters names a device only when its
    // surplus zeros drop: any other is no device, and is not copied (an
    // address map's texts may each be as long as its dialog takes).
    if (text.size() > 4 && text.find_first_not_of('0', 1) < text.size() - 3)
        return result;
    std::string norm = ParseSpecialDeviceName(text, flag);
    DeviceWord w;
    if (!SplitDeviceText(norm, w))
        return result;

    // w.last is already upper-cased, so a lower-case digit or view letter works even when flag is
    // false; the returned text then keeps the typed case.
    const int lastDigit = HexDigitValue(w.last);
    // A word takes two bytes: R07W is word 7 of the area at 0x3100, hence 0x310E.
    const std::uint32_t wordAddress = w.area->base + static_cast<std::uint32_t>(w.word) * 2;
    if (w.area->kind == DeviceAreaKind::Register) {
        if (lastDigit < 0)
            return result;
        // For registers the last digit selects one of 16 registers, not a bit. D012 is register 1
        // * 16 + 2 = 18 and lies at byte address 0x24.
        result.address = w.area->base + static_cast<std::uint32_t>(w.word * 16 + lastDigit) * 2;
        result.bit = kNoDeviceBit;
    } else if (lastDigit >= 0) {
        // Bits 0-7 lie in the low byte, which is the odd address.
        result.address = wordAddress + (lastDigit < 8 ? 1 : 0);
        // The bit is counted within the word, not within the addressed byte: X00F gives address
        // 0x3000 with bit 15, and X007 gives 0x3001 with bit 7.
        result.bit = static_cast<std::uint8_t>(lastDigit);
    } else if (w.last == 'W' || w.last == 'H') {
        // The high byte comes first, so the W and H views share an address and a bit value; the
        // text alone tells them apart.
        result.address = wordAddress;
        result.bit = kNoDeviceBit;
    } else if (w.last == 'L') {
        result.address = wordAddress + 1;
        result.bit = kNoDeviceBit;
    } else {
        return result;
    }
    // Set last, so the failure returns above hand back a result with neither address nor text.
    result.text = std::move(norm);
    return result;
}

// Screens the text by its first and last characters, then leaves the digits and range to
// DeviceTextToAddress. An empty result means refused, whichever step refused it.
CDeviceAddress ParseDeviceAddress(std::string_view text, int mode, bool flag, bool allowA)
{
    if (text.size() < 2)
        return {};
    const char first = Upper(text.front());
    const char last = Upper(text.back());
    if (!allowA && first == 'A')
        return {};
    const bool reg = IsIn(kRegisterLetters, first);
    const bool bit = IsIn(kBitLetters, first);
    // Word access takes registers and bit devices with a W, H or L view; bit access takes bit
    // devices without one. A mode outside the three constants gets no such check.
    switch (mode) {
    case kWordAccess:
        if (!reg && !(bit && IsViewLetter(last)))
            return {};
        break;
    case kBitAccess:
        if (!(bit && !IsViewLetter(last)))
            return {};
        break;
    case kAnyAccess:
        if (!reg && !bit)
            return {};
        break;
    default:
        break;
    }
    return DeviceTextToAddress(text, flag);
}

bool DeviceTextToBitNumber(std::string_view text, std::uint32_t& bitNumber)
{
    bitNumber = 0xFFFFFFFF;
    const std::string norm = ParseSpecialDeviceName(text, true);
    if (norm.size() != 4)
        return false;
    // From here on a failure reports 0, which is also the number of X000, so callers must test the
    // return value.
    bitNumber = 0;
    DeviceWord w;
    if (!SplitDeviceText(norm, w) || w.area->bitNumberBase < 0)
        return false;
    const int bitDigit = HexDigitValue(w.last);
    if (bitDigit < 0)
        return false;
    // OR can stand in for addition because the base has no bits set within its area's index range.
    // R07F is 0x0800 with 7 * 16 + 15 = 0x7F, giving 0x087F.
    bitNumber = static_cast<std::uint32_t>(w.area->bitNumberBase) |
                static_cast<std::uint32_t>(w.word * 16 + bitDigit);
    return true;
}

CDeviceLocation WordAddressToDevice(std::uint16_t code)
{
    // The first range starts at 0, so any code has a range and the pointer is never null.
    const CodeRange* range = &kCodeRanges.front();
    // Keeps the last range that starts at or below the code: 0x0C05 passes Z and R and settles on
    // $ with offset 5.
    for (const CodeRange& r : kCodeRanges) {
        if (r.start > code)
            break;
        range = &r;
    }
    CDeviceLocation loc;
    loc.letter = std::string(1, range->letter);
    const auto offset = static_cast<std::uint16_t>(code - range->start);
    switch (range->view) {
    case CodeView::Bit:
    case CodeView::Register:
        loc.index = offset;
        break;
    case CodeView::Byte:
        // In this code the even byte is the low one, unlike controller addresses.
        loc.index = static_cast<std::uint16_t>(offset / 2);
        // The byte ranges start at even codes, so the parity of the code equals that of the
        // offset. 0x2703 is R with offset 3, thus index 1 and suffix H.
        loc.suffix = (code % 2 == 0) ? "L" : "H";
        break;
    case CodeView::Word:
        loc.index = offset;
        loc.suffix = "W";
        break;
    }
    return loc;
}

std::string FormatDeviceAddressCode(std::uint16_t code)
{
    const CDeviceLocation loc = WordAddressToDevice(code);
    const unsigned i = loc.index;
    std::string out = loc.letter;
    if (loc.suffix.empty()) {
        // The index packs four bits for the last digit, three for the octal digit and the rest for
        // the first. Code 0x2AD2 is D with index 0x12 and reads D012.
        out += kHexDigits[(i >> 7) & 15];
        out += static_cast<char>('0' + ((i >> 4) & 7));
        out += kHexDigits[i & 15];
    } else {
        // Byte and word views have no bit digit, so the octal digit sits in the lowest three bits.
        // Code 0x4347 is R with index 7 and reads R07W.
        out += kHexDigits[(i >> 3) & 15];
        out += static_cast<char>('0' + (i & 7));
        out += loc.suffix;
    }
    return out;
}

std::string FormatDeviceAddress(std::span<const std::uint8_t> record)
{
    if (record.size() < 2)
        return {};
    // The bytes D2 2A form code 0x2AD2, which reads D012.
    return FormatDeviceAddressCode(static_cast<std::uint16_t>(record[0] | (record[1] << 8)));
}

// Judges by the first and last characters without checking that the device exists; an empty text
// counts as a bit.
bool IsBitDeviceText(std::string_view text)
{
    if (text.empty())
        return true;
    if (IsViewLetter(Upper(text.back())))
        return false;
    switch (Upper(text.front())) {
    case 'D':
    case 'P':
    case 'V':
    case 'B':
        return false;
    default:
        return true;
    }
}

// Letters of one memory count as equal, so X010 clashes with Y010. Nothing is padded here: X10 and
// X010 differ, so the texts should come in normalised form.
bool CheckDuplicateDevice(std::string_view newText, std::string_view otherText, std::string_view ownText)
{
    const std::string n = UnifyAliasLetter(newText);
    // The own text is tested first, so an unchanged entry passes even when otherText names the
    // same device.
    if (EqualNoCase(n, UnifyAliasLetter(ownText)))
        return true;
    return !EqualNoCase(n, UnifyAliasLetter(otherText));
}

} // namespace korveld::plcdef
