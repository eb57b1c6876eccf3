/*
 * Holds the rules that turn operand text into header, digits and monitor address, each chosen by
 * table kind and descriptor. MatchHeader reports how many characters the header took,
 * ParseLocation checks the digits that follow and yields their values, and MonitorAddressOf
 * computes an address from such values. FirstCharMask is a quick filter that has to agree with
 * MatchHeader. MakeDescriptor builds the descriptors from built-in rows and picks the concrete
 * type that the casts for coils depend on.
 */
#include "plcdef/OperandRules.h"

#include "plcdef/BuiltInOperandRows.h"
#include "plcdef/NumberText.h"

namespace korveld::plcdef::rules {

namespace {

char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// True when each character of strHeader is a header of its own, false when the string is one
// header. The kind is needed because the tables number their modes differently: 2 is XY for
// contacts but TC for values. Coils have no TC set, as their T and C are separate codes.
bool IsLetterSet(TableKind kind, std::int32_t hd)
{
    switch (kind) {
    case TableKind::Contact: return hd == CONTACT_HEADER_XY || hd == CONTACT_HEADER_TC || hd == CONTACT_HEADER_IO;
    case TableKind::Coil: return hd == COIL_HEADER_XY || hd == COIL_HEADER_IO;
    case TableKind::Value: return hd == VALUE_ARG_HEADER_XY || hd == VALUE_ARG_HEADER_TC || hd == VALUE_ARG_HEADER_IO;
    case TableKind::Bit: return hd == BIT_ARG_HEADER_XY || hd == BIT_ARG_HEADER_TC || hd == BIT_ARG_HEADER_IO;
    case TableKind::Port: return false;
    }
    return false;
}

// The value and port tables compare headers exactly (lower-case value headers
// name indirect access); the others take either case of the text.
bool FoldsCase(TableKind kind) { return kind == TableKind::Contact || kind == TableKind::Bit || kind == TableKind::Coil; }

bool HasNoLocation(TableKind kind, const COperandDescriptor& d)
{
    return (kind == TableKind::Contact && d.LocationAppend == CONTACT_LOCATION_NON) ||
           (kind == TableKind::Coil && d.LocationAppend == COIL_LOCATION_NON);
}

// In the value table only the word and byte forms fall under the rule, because only there do the
// leading digits select a relay word.
bool HasARule(TableKind kind, const COperandDescriptor& d)
{
    switch (kind) {
    case TableKind::Contact:
    case TableKind::Bit:
    case TableKind::Coil: return d.strHeader == "A";
    case TableKind::Value: return (d.strHeader == "A" || d.strHeader == "a") && HasSuffix(kind, d);
    case TableKind::Port: return false;
    }
    return false;
}

// Takes the header plus one modifier letter, L or E, in either case. With a header F, "fl012"
// gives modifier 'L' and length 2, leaving "012" for the number. The stored header must be upper
// case, since only the text is folded.
bool MatchFunctionHeader(const COperandDescriptor& d, std::string_view text, HeaderMatch& out)
{
    const std::string& h = d.strHeader;
    if (h.empty() || text.size() < h.size() + 1)
        return false;
    for (std::size_t i = 0; i < h.size(); ++i)
        if (Up(text[i]) != h[i])
            return false;
    const char mod = Up(text[h.size()]);
    if (mod != 'L' && mod != 'E')
        return false;
    out.part = h;
    out.modifier = mod;
    out.length = h.size() + 1;
    return true;
}

bool ParseFunctionNumber(const COperandDescriptor& d, std::string_view loc, ParsedLocation& out)
{
    if (loc.empty())
        return false;
    // A negative maximum, meaning the digit does not exist, refuses every number, 0 included.
    const std::int32_t limit = d.Location[0].maxValue;
    std::int64_t v = 0;
    for (char c : loc) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
        // Checked after every digit, so a text of any length stops before v can overflow, while
        // any number of leading zeros is accepted.
        if (v > 0xFFFF)
            return false; // far above any function number
    }
    if (v > limit)
        return false;
    out.values[0] = static_cast<std::uint16_t>(v);
    out.count = 1;
    // As many digits as the descriptor has location records ("%03d").
    std::array<char, 8> digits{};
    std::size_t n = 0;
    std::uint32_t x = static_cast<std::uint32_t>(v);
    // Digits come out lowest first and are copied back in reverse below. The do-while gives 0 its
    // one digit, so "0" becomes "000" and "0012" becomes "012".
    do {
        digits[n++] = static_cast<char>('0' + x % 10);
        x /= 10;
    } while (x != 0);
    std::size_t len = 0;
    for (std::size_t pad = n; pad < kLocationCount; ++pad)
        out.canonical[len++] = '0';
    while (n > 0)
        out.canonical[len++] = digits[--n];
    out.canonicalLength = len;
    return true;
}

} // namespace

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// LocationAppend has to be read together with the kind: 1 marks an extension timer/counter for
// contacts, bits and coils, but a relay word in the value table, where the extension is 2.
bool IsExtension(TableKind kind, const COperandDescriptor& d)
{
    switch (kind) {
    case TableKind::Contact: return d.LocationAppend == CONTACT_LOCATION_EX_TC;
    case TableKind::Bit: return d.LocationAppend == BIT_ARG_LOCATION_EX_TC;
    case TableKind::Coil: return d.LocationAppend == COIL_LOCATION_EX_TC;
    case TableKind::Value: return d.LocationAppend == VALUE_ARG_LOCATION_EX_TC;
    case TableKind::Port: return false;
    }
    return false;
}

// Tells the value forms that end in W, H or L from plain registers, where all the location
// characters are digits.
bool HasSuffix(TableKind kind, const COperandDescriptor& d)
{
    return kind == TableKind::Value &&
           (d.LocationAppend == VALUE_ARG_LOCATION_RELAY || d.LocationAppend == VALUE_ARG_LOCATION_EX_TC);
}

// Builds a 256-bit set of the characters a matching text can start with. It must include every
// first character MatchHeader accepts, or a filter based on it would lose valid operands; extra
// ones only cost a failed match. An empty set stands for a descriptor that text can never reach.
std::array<std::uint64_t, 4> FirstCharMask(TableKind kind, const COperandDescriptor& d)
{
    std::array<std::uint64_t, 4> m{};
    auto set = [&m](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        // The upper two bits of the character pick the word and the lower six the bit: 'A' (65) is
        // word 1, bit 1. The unsigned cast above keeps characters over 127 from giving a negative
        // index.
        m[c >> 6] |= std::uint64_t{1} << (c & 63);
    };
    auto setFolded = [&](char h) {
        set(h);
        if (FoldsCase(kind) && h >= 'A' && h <= 'Z')
            set(static_cast<char>(h - 'A' + 'a'));
    };
    if (kind == TableKind::Coil) {
        // Valid only because descriptors of the coil kind are CCoilDetect objects, as
        // MakeDescriptor creates them.
        const auto& coil = static_cast<const CCoilDetect&>(d);
        if (coil.PairCoilStatus == PAIR_COIL_STATUS_MIDDLE || coil.PairCoilStatus == PAIR_COIL_STATUS_BOTTOM ||
            d.HeaderDetect == COIL_HEADER_SPACE)
            return m;
    }
    if (kind == TableKind::Contact && d.HeaderDetect == CONTACT_HEADER_SPACE)
        return m;
    if (d.strHeader.empty())
        return m;
    if (IsLetterSet(kind, d.HeaderDetect) && !(kind == TableKind::Coil && d.HeaderDetect == COIL_HEADER_FUNCTION)) {
        for (char h : d.strHeader)
            setFolded(h);
    } else {
        // A whole-string header contributes just its first letter, so MatchHeader still has to
        // compare the rest.
        setFolded(d.strHeader.front());
    }
    return m;
}

// Tests only the start of the text: a header C also accepts a text starting with CR, so a match
// alone does not settle the operand. out is written only on success.
bool MatchHeader(TableKind kind, const COperandDescriptor& d, std::string_view text, HeaderMatch& out)
{
    if (kind == TableKind::Coil) {
        const auto& coil = static_cast<const CCoilDetect&>(d);
        // The partners of a group are reached only by code or code words.
        if (coil.PairCoilStatus == PAIR_COIL_STATUS_MIDDLE || coil.PairCoilStatus == PAIR_COIL_STATUS_BOTTOM)
            return false;
        if (d.HeaderDetect == COIL_HEADER_FUNCTION)
            return MatchFunctionHeader(d, text, out);
        if (d.HeaderDetect == COIL_HEADER_SPACE)
            return false;
    }
    if (kind == TableKind::Contact && d.HeaderDetect == CONTACT_HEADER_SPACE)
        return false;
    if (IsLetterSet(kind, d.HeaderDetect)) {
        if (text.empty())
            return false;
        const char t = text.front();
        for (std::size_t i = 0; i < d.strHeader.size(); ++i) {
            const char h = d.strHeader[i];
            // Only upper-case header letters are folded. A lower-case one such as 'n' has to be
            // typed exactly, even in the tables that take either case.
            const bool hit = (FoldsCase(kind) && h >= 'A' && h <= 'Z') ? h == Up(t) : h == t;
            if (hit) {
                out.part = std::string_view(d.strHeader).substr(i, 1);
                out.modifier = 0;
                out.length = 1;
                return true;
            }
        }
        return false;
    }
    const std::string& h = d.strHeader;
    if (h.empty() || text.size() < h.size())
        return false;
    const bool fold = FoldsCase(kind);
    // Only the text is folded, so in the case-folding tables a header with a lower-case letter
    // would never match here.
    for (std::size_t i = 0; i < h.size(); ++i)
        if ((fold ? Up(text[i]) : text[i]) != h[i])
            return false;
    out.part = h;
    out.modifier = 0;
    out.length = h.size();
    return true;
}

// Brings the text to three upper-case characters and checks them from left to right: "1a" becomes
// "01A" with values 0, 1, 10 if the limits allow. On failure count stays 0, but some entries of
// values may already have been overwritten, so callers must look at the result first.
bool ParseLocation(TableKind kind, const COperandDescriptor& d, std::string_view loc, ParsedLocation& out)
{
    out.count = 0;
    out.canonicalLength = 0;
    // An operand without digits succeeds only when nothing follows its header, with count 0.
    if (HasNoLocation(kind, d))
        return loc.empty();
    if (kind == TableKind::Coil && d.LocationAppend == COIL_LOCATION_FUNCTION)
        return ParseFunctionNumber(d, loc, out);
    if (loc.empty())
        return false;
    // Extra leading zeros are dropped before the length check, so "0012" passes as "012"; one
    // character is kept so that "0" still counts as a digit.
    while (loc.size() > 1 && loc.front() == '0')
        loc.remove_prefix(1);
    const std::size_t n = kLocationCount;
    if (loc.size() > n)
        return false;
    std::array<char, kLocationCount> padded{};
    const std::size_t pad = n - loc.size();
    for (std::size_t i = 0; i < n; ++i)
        padded[i] = i < pad ? '0' : Up(loc[i - pad]);

    const bool suffix = HasSuffix(kind, d);
    const bool aRule = HasARule(kind, d);
    // With a suffix the last character is a letter, checked separately below, and the maxValue of
    // that record is not used.
    const std::size_t digits = suffix ? n - 1 : n;
    for (std::size_t i = 0; i < digits; ++i) {
        const int v = HexDigitValue(padded[i]);
        if (v < 0)
            return false;
        std::int32_t limit = d.Location[i].maxValue;
        // The A relays stop at A16F: the words above it are the two-word
        // prefix and the space entries.
        if (aRule && i == 1) {
            // The limit depends on the digit before, which the previous pass has just stored:
            // after 1 the second digit stops at 6, otherwise at 7. It can only tighten the
            // descriptor's own limit, never widen it.
            const std::int32_t a = out.values[0] == 1 ? 6 : 7;
            if (a < limit)
                limit = a;
        }
        if (v > limit)
            return false;
        out.values[i] = static_cast<std::uint16_t>(v);
    }
    // Extension digits are coded less 4, so a smaller first digit has no code of its own and would
    // share that of digit 4.
    if (kind != TableKind::Port && !aRule && IsExtension(kind, d) && out.values[0] < 4)
        return false;
    if (suffix) {
        switch (padded[n - 1]) {
        case 'W': out.values[n - 1] = 0; break;
        case 'H': out.values[n - 1] = 1; break;
        case 'L': out.values[n - 1] = 2; break;
        default: return false;
        }
    }
    out.count = n;
    for (std::size_t i = 0; i < n; ++i)
        out.canonical[i] = padded[i];
    out.canonicalLength = n;
    return true;
}

// Turns the digits into a word index, doubles it for byte addresses and adds the base. Bit results
// of 0-7 name a bit in the addressed byte; -1 is the whole word, -2 its high byte, -3 its low
// byte. values must hold no more entries than there are location records. fMonitor is not
// consulted, and empty values leave both outputs untouched.
bool MonitorAddressOf(TableKind kind, const COperandDescriptor& d, std::span<const std::uint16_t> values,
                      std::uint16_t& address, std::int32_t& bit)
{
    if (values.empty())
        return false;
    const bool suffix = HasSuffix(kind, d);
    const bool registerForm = kind == TableKind::Value && !suffix;
    // The last value of a relay form is a bit number or suffix and not part of the word index; a
    // register uses all its digits.
    const std::size_t m = registerForm ? values.size() : values.size() - 1;
    std::uint32_t index = 0;
    for (std::size_t j = 0; j < m; ++j) {
        std::uint32_t v = values[j];
        // The value table's word views of the extension timers start at 0x3400;
        // the bit tables address them by the digit as written (0x3440 up).
        if (j == 0 && kind == TableKind::Value && IsExtension(kind, d))
            v = v >= 4 ? v - 4 : 0;
        std::uint32_t factor = 1;
        // Each digit weighs 2 to the total width of the index digits after it. With a 4-bit second
        // digit, digits 1 and 2 give 1 * 16 + 2 = 18, so the word lies 36 above the base. A
        // following digit without a width makes the factor 0 and drops the earlier digit from the
        // sum.
        for (std::size_t k = j + 1; k < m; ++k)
            factor *= PowerOfTwo(d.Location[k].width); // a width below 1 counts as 0 here
        index += v * factor;
    }
    std::uint32_t addr = d.wBaseMonitorAddress + 2 * index;
    if (kind == TableKind::Value) {
        if (registerForm) {
            bit = -1;
        } else {
            switch (values.back()) {
            case 0: bit = -1; break;
            case 1: bit = -2; break;
            default:
                bit = -3;
                // Words are stored high byte first, so the low byte is at the odd address.
                addr += 1;
                break;
            }
        }
    } else {
        const std::uint32_t b = values.back();
        // Bit 10 becomes bit 2 of the even address, bit 3 stays bit 3 of the odd one.
        if (b >= 8) {
            bit = static_cast<std::int32_t>(b - 8); // the word's high byte, at the even address
        } else {
            addr += 1;
            bit = static_cast<std::int32_t>(b);
        }
    }
    address = static_cast<std::uint16_t>(addr);
    return true;
}

// Copies a row into a newly allocated descriptor that the caller owns. The type-specific fields
// are filled while the concrete type is still known, the shared ones afterwards through the base
// pointer.
std::unique_ptr<COperandDescriptor> MakeDescriptor(TableKind kind, const OperandRow& row)
{
    std::unique_ptr<COperandDescriptor> d;
    switch (kind) {
    case TableKind::Contact: d = std::make_unique<CContactDetect>(); break;
    case TableKind::Bit: d = std::make_unique<CBitArgument>(); break;
    case TableKind::Port: d = std::make_unique<CPortArgument>(); break;
    case TableKind::Value: {
        auto v = std::make_unique<CValueArgument>();
        v->AccessMethod = row.accessMethod;
        v->nTwinCode = row.twinCode;
        d = std::move(v);
        break;
    }
    case TableKind::Coil: {
        auto c = std::make_unique<CCoilDetect>();
        c->strInner = std::string(row.inner);
        c->PairCoilStatus = row.pairStatus;
        // The row keeps its lists in arrays with a count n; only the first n entries are valid,
        // here and for the code words and detect records below.
        c->PairCoil.assign(row.pair.w.begin(), row.pair.w.begin() + row.pair.n);
        c->OpecodeSizeAppend = row.sizeAppend;
        c->ArgumentType = row.argumentType;
        c->nArgumentStatus = row.argumentStatus;
        d = std::move(c);
        break;
    }
    }
    d->Code = row.code;
    d->strHeader = std::string(row.header);
    d->HeaderDetect = row.headerDetect;
    d->nHeaderStatus = row.headerStatus;
    d->Location = row.location;
    d->LocationAppend = row.locationAppend;
    d->fMonitor = row.monitor;
    d->wBaseMonitorAddress = row.base;
    d->waryBaseOpecode.assign(row.opcode.w.begin(), row.opcode.w.begin() + row.opcode.n);
    d->ptraryOpecodeDetect.assign(row.detect.d.begin(), row.detect.d.begin() + row.detect.n);
    return d;
}

} // namespace korveld::plcdef::rules
