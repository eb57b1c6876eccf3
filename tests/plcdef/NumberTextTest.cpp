/*
 * Checks number parsing, text fitting, pattern matching, scaling helpers and page-header drawing
 * against inputs with worked-out results. The ranged and constant parsers start from a marker
 * value, so a refused text is also shown to leave the output alone. The pattern matcher is
 * compared with a slow recursive reference on short texts and then timed on a long one. The
 * key-state provider and the print settings are shared, so the tests that change them put them
 * back.
 */
#include "plcdef/NumberText.h"
#include "support/HangGuard.h"
#include "plcdef/PrintPageHeader.h"
#include "plcdef/TextUtil.h"
#include "platform/CodePage.h"
#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <optional>

using namespace korveld::plcdef;

namespace {

// Turns a parser with an output parameter and a bool result into one optional, so that a table row
// can hold either a value or a refusal. The caller names the output type T, while F is deduced. A
// refusal passes only when the marker in v survives it.
template <class T, class F>
std::optional<unsigned> Parse(F f, const char* text)
{
    T v = 0x5A; // untouched on failure
    if (!f(v, text)) {
        EXPECT_EQ(v, 0x5A) << text;
        return std::nullopt;
    }
    // Widening to unsigned keeps the bit pattern: -128 parsed into a byte comes back as 0x80, into
    // a word as 0xFF80.
    return v;
}

} // namespace

TEST(NumberText, RangedParsers)
{
    struct Case {
        const char* text;
        std::optional<unsigned> decByte, hexByte, decWord, hexWord;
    };
    const std::optional<unsigned> no;
    // Hex parsers take no sign, so "-1" is refused there while decimal accepts it. The limit is on
    // the value and not on the number of characters: "0000FFFF" fits a hex word, but "10000" is
    // 0x10000 and one too large.
    const Case cases[] = {
        {"-128", 0x80, no, 0xFF80, no},
        {"255", 0xFF, no, 255, 0x255},
        {"256", no, no, 256, 0x256},
        {"-129", no, no, 0xFF7F, no},
        {" 007 ", 7, 7, 7, 7},
        {"\t+007\t", 7, no, 7, no},
        {"+", no, no, no, no},
        {"-", no, no, no, no},
        {"", no, no, no, no},
        {"   ", no, no, no, no},
        {"1a", no, 0x1A, no, 0x1A},
        {"-1", 0xFF, no, 0xFFFF, no},
        {"65535", no, no, 0xFFFF, no},
        {"65536", no, no, no, no},
        {"-32768", no, no, 0x8000, no},
        {"-32769", no, no, no, no},
        {"0000FFFF", no, no, no, 0xFFFF},
        {"10000", no, no, 10000, no},
        {"ffff", no, no, no, 0xFFFF},
        {"FFFFH", no, no, no, no},
        {"00FF", no, 0xFF, no, 0xFF},
        {"100", 100, no, 100, 0x100},
        {"+12", 12, no, 12, no},
        // Long digit strings are refused, never overflowed.
        {"99999999999999999999999", no, no, no, no},
        {"-99999999999999999999999", no, no, no, no},
        {"18446744073709551617", no, no, no, no},
        {"0000000000000000000000001", 1, 1, 1, 1},
        {"4294967297", no, no, no, no},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Parse<std::uint8_t>(ParseDecimalByte, c.text), c.decByte);
        EXPECT_EQ(Parse<std::uint8_t>(ParseHexByte, c.text), c.hexByte);
        EXPECT_EQ(Parse<std::uint16_t>(ParseDecimalWord, c.text), c.decWord);
        EXPECT_EQ(Parse<std::uint16_t>(ParseHexWord, c.text), c.hexWord);
    }
    std::uint16_t w = 0;
    EXPECT_TRUE(ParseDecimalInRange(w, "-5", -10, 10));
    EXPECT_EQ(w, 0xFFFB);
    EXPECT_FALSE(ParseDecimalInRange(w, "11", -10, 10));
    EXPECT_FALSE(ParseHexInRange(w, "80", 0x7F));
}

TEST(NumberText, NumberAndConstantTexts)
{
    struct N {
        const char* text;
        std::int32_t value;
    };
    // A leading # selects hexadecimal, and reading stops at the first character that is no digit
    // of the base, so "12AB" gives 12 and "X5" gives 0. Results keep the low 32 bits: 4294967297
    // is 2^32 + 1 and gives 1, and nine F digits leave 32 set bits, which read as -1.
    for (const N& c : std::initializer_list<N>{{"#1F", 31},
                                               {"#1f", 31},
                                               {"-12", -12},
                                               {"12AB", 12},
                                               {"10H", 10},
                                               {"#10", 16},
                                               {"-1", -1},
                                               {"", 0},
                                               {"#", 0},
                                               {"X5", 0},
                                               {"4294967297", 1}, // wraps, never overflows
                                               {"#FFFFFFFFF", -1}}) {
        EXPECT_EQ(ParseNumberText(c.text), c.value) << c.text;
    }

    struct C {
        const char* text;
        int hex;
        std::optional<unsigned> value;
    };
    const std::optional<unsigned> no;
    // A large value keeps its low 16 bits here: hex 12345 gives 0x2345. A decimal minus sets the
    // top bit over the magnitude instead of forming a two's complement, so "-5" is 0x8005, and
    // "-65541" first drops to 65541 - 65536 = 5. An H alone counts as zero in hex, while decimal
    // refuses the suffix.
    for (const C& c : std::initializer_list<C>{{"1AH", 1, 0x1A},
                                               {"H", 1, 0},
                                               {" ffff ", 1, 0xFFFF},
                                               {"12345", 1, 0x2345},
                                               {"1G", 1, no},
                                               {"-1", 1, no},
                                               {"-0", 0, 0x8000},
                                               {"+12", 0, 12},
                                               {"-5", 0, 0x8005},
                                               {"1.5", 0, no},
                                               {"12H", 0, no},
                                               {"65537", 0, 1},
                                               {"-65541", 0, 0x8005}}) {
        std::uint16_t v = 0x5A;
        bool ok = ParseConstantText(c.text, v, c.hex);
        EXPECT_EQ(ok, c.value.has_value()) << c.text;
        EXPECT_EQ(v, c.value.value_or(0x5A)) << c.text;
    }
    // A long constant is taken modulo 0x10000 like a short one.
    const std::string_view big = "123456789012345678901234567890";
    // Reducing after each digit gives the same remainder as reducing the whole number at the end,
    // and keeps m * 10 + 9 at 655359 or below, far inside 32 bits.
    std::uint32_t m = 0;
    for (char ch : big)
        m = (m * 10 + static_cast<std::uint32_t>(ch - '0')) % 65536;
    std::uint16_t v = 0;
    ASSERT_TRUE(ParseConstantText(big, v, 0));
    EXPECT_EQ(v, m);
    ASSERT_TRUE(ParseConstantText("FFFFFFFFFFFFFFFFFFFFFFFF1234", v, 1));
    EXPECT_EQ(v, 0x1234);
}

TEST(NumberText, SmallHelpers)
{
    EXPECT_EQ(HexDigitValue('0'), 0);
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('G'), -1);
    EXPECT_EQ(TrimLeadingZeros("000"), "0");
    EXPECT_EQ(TrimLeadingZeros("0070"), "70");
    EXPECT_EQ(TrimLeadingZeros(""), "0");
    EXPECT_EQ(GetQuotedText("TARGET \"RQX40\" x"), "RQX40");
    EXPECT_EQ(GetQuotedText("one \" quote"), "");
    EXPECT_EQ(GetQuotedText("\"\""), "");
    // An exponent of 0 gives 0 and not 1, like the negative ones and those too large for the
    // result.
    EXPECT_EQ(PowerOfTwo(0), 0u);
    EXPECT_EQ(PowerOfTwo(-3), 0u);
    EXPECT_EQ(PowerOfTwo(4), 16u);
    EXPECT_EQ(PowerOfTwo(40), 0u);
    EXPECT_EQ(MakeLowBitMask(0), 0u);
    EXPECT_EQ(MakeLowBitMask(3), 7u);
    // Shifting a 32-bit value by 32 is undefined in C++, so the full width is checked as a case of
    // its own.
    EXPECT_EQ(MakeLowBitMask(32), 0xFFFFFFFFu);

    std::array<std::uint8_t, 5> b{1, 2, 3, 4, 5};
    SwapWordBytes(b.data(), b.size());
    EXPECT_EQ(b, (std::array<std::uint8_t, 5>{2, 1, 4, 3, 5}));
    EXPECT_EQ(GetLowByte(0x1234), 0x34);
    EXPECT_EQ(GetHighByte(0x1234), 0x12);
}

TEST(TextUtil, ShortNamesAndFittedTexts)
{
    ASSERT_TRUE(korveld::platform::SetCodePage("CP932"));
    const std::string name20 = "ABCDEFGHIJKLMNOPQRST";
    EXPECT_EQ(MakeShortName(name20 + ".ksq", 16, 1), "ABCDEFGHIJKLMN~1.ksq");
    EXPECT_EQ(MakeShortName("ABCDEFGHIJKLMNOP.ksq", 16, 1), "ABCDEFGHIJKLMNOP.ksq");
    EXPECT_EQ(MakeShortName(name20, 3, 1), name20);
    // Shorter than its extension: kept whole, no read before the text.
    EXPECT_EQ(MakeShortName("ab", 16, 1), "ab");
    EXPECT_EQ(MakeShortName("", 16, 1), "");
    // A double-byte character at the cut is never split: cut one byte shorter.
    const std::string dbcs = "ABCDEFGHIJKLM\x82\xA0XYZWV";
    EXPECT_EQ(MakeShortName(dbcs, 16, 0), "ABCDEFGHIJKLM~1");
    // A trail byte with a lead-byte value is not taken for a lead byte.
    const std::string trail = "ABCDEFGHIJKL\x81\x81XYZWVU";
    // The 12 letters and the pair fill the 14 bytes exactly. A look at just the last byte before
    // the cut would take 0x81 for a lead byte, so characters have to be found by walking from the
    // start.
    EXPECT_EQ(MakeShortName(trail, 16, 0), std::string("ABCDEFGHIJKL\x81\x81~1"));

    EXPECT_EQ(ShortenText(10, "first line\rsecond", 0), "first line");
    EXPECT_EQ(ShortenText(8, "first line\rsecond", 0), "first...");
    EXPECT_EQ(ShortenText(8, "\rsecond", 0), "");
    EXPECT_EQ(ShortenText(4, "first line", 0), "first line");
    // Here the limit counts the extension as well: 14 + 2 + 4 = 20, where MakeShortName allowed 16
    // for the stem alone.
    EXPECT_EQ(ShortenText(20, name20 + ".ksq", 1), "ABCDEFGHIJKLMN~1.ksq");

    // A UTF-8 name is cut between two of its characters, each as wide as its
    // bytes in the code page (two for one the page cannot hold): the room its
    // code-page form takes in a field or a column.
    struct Utf8Case {
        std::string text;
        int n, keepExtension;
        std::string shortName;
    };
    const Utf8Case utf8[] = {
        {name20 + ".ksq", 16, 1, "ABCDEFGHIJKLMN~1.ksq"},
        // 1 + 9 x 2 wide: the cut at 14 keeps six double-byte characters.
        {"a制御盤制御盤制御盤.ksq", 16, 1, "a制御盤制御盤~1.ksq"},
        {"制御盤制御盤制御.ksq", 16, 1, "制御盤制御盤制御.ksq"},
        // Half-width katakana: one byte in the page, three in UTF-8.
        {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁ.ksq", 16, 1, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾ~1.ksq"},
        {"ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ.ksq", 16, 1, "ｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀ.ksq"},
        // Outside the code page: two wide, never cut.
        {"äääääääää.ksq", 16, 1, "äääääää~1.ksq"},
        {"ääääääää.ksq", 16, 1, "ääääääää.ksq"},
        {"制御", 16, 1, "制御"},
        {"制御盤制御盤制御盤", 16, 0, "制御盤制御盤制~1"},
    };
    for (const Utf8Case& c : utf8)
        EXPECT_EQ(MakeShortNameUtf8(c.text, c.n, c.keepExtension), c.shortName) << c.text;
    // n - 1 wide with "..." where the next character would not fit.
    EXPECT_EQ(ShortenTextUtf8(8, "制御盤制御盤\r2行目", 0), "制御...");
    EXPECT_EQ(ShortenTextUtf8(9, "a制御盤制御盤", 0), "a制御...");
    EXPECT_EQ(ShortenTextUtf8(12, "制御盤制御盤\r2行目", 0), "制御盤制御盤");
    // The extension and "~1" take 6 of the 16, leaving 10: the letter and four characters use 9,
    // and a fifth would make 11.
    EXPECT_EQ(ShortenTextUtf8(16, "a制御盤制御盤制御盤.ksq", 1), "a制御盤制~1.ksq");

    const std::string mixed = "A\x82\xA0"
                              "B";
    // The function moves pos past what it took. With room for 2, the double-byte character after A
    // would end at 3, so it waits for the next call, where 2 + 1 bytes fill the 3 exactly.
    std::size_t pos = 0;
    EXPECT_EQ(TakeMbcsText(mixed, pos, 2), "A");
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(TakeMbcsText(mixed, pos, 3), "\x82\xA0"
                                           "B");
    EXPECT_EQ(pos, 4u);
    EXPECT_EQ(TakeMbcsText(mixed, pos, 3), "");
    pos = 0;
    EXPECT_EQ(TakeMbcsText(mixed, pos, 0), "");
    EXPECT_EQ(pos, 0u);
    const std::string cutLead = "AB\x82";
    pos = 2;
    // A lead byte with no trail byte is taken as a single byte, so pos still reaches the end.
    EXPECT_EQ(TakeMbcsText(cutLead, pos, 4), "\x82");
    EXPECT_EQ(pos, 3u);

    std::array<std::uint8_t, 16> f{};
    const std::string_view src = "PROG1   ";
    std::copy(src.begin(), src.end(), f.begin());
    EXPECT_EQ(MakeStringFromField16(f), "PROG1");
    f.fill('X');
    EXPECT_EQ(MakeStringFromField16(f), std::string(16, 'X'));
}

TEST(TextUtil, PatternTokens)
{
    const std::vector<std::string> dq = {"D", "??"};
    EXPECT_TRUE(MatchPatternTokens("D01", dq, 0));
    EXPECT_FALSE(MatchPatternTokens("D012", dq, 0));
    EXPECT_FALSE(MatchPatternTokens("D0", dq, 0));
    // "*0" sets a minimum of zero characters, yet "D0" fails: once the text is used up, a
    // remaining token means no match, even one that could take nothing.
    const std::vector<std::string> ds = {"D0", "*0"};
    EXPECT_TRUE(MatchPatternTokens("D0X", ds, 0));
    EXPECT_TRUE(MatchPatternTokens("D0XYZ", ds, 0));
    EXPECT_FALSE(MatchPatternTokens("D0", ds, 0));
    const std::vector<std::string> mid = {"R", "*2", "F"};
    EXPECT_TRUE(MatchPatternTokens("R12F", mid, 0));
    EXPECT_FALSE(MatchPatternTokens("R1F", mid, 0));
    EXPECT_FALSE(MatchPatternTokens("r12F", mid, 0));
    EXPECT_TRUE(MatchPatternTokens("", mid, 3));
    const std::vector<std::string> huge = {"*99999999999999999999999"};
    EXPECT_FALSE(MatchPatternTokens("ABC", huge, 0));
}

namespace {

// The matcher's definition as recursion, straight from its rules: it tries
// every split at every star, so it serves only as the reference on short
// texts.
bool ReferenceMatch(std::string_view text, const std::vector<std::string>& tokens, std::size_t index)
{
    // This test comes before the token is looked at, so a leftover star or empty token can't match
    // an empty rest.
    if (text.empty())
        return index >= tokens.size();
    if (index >= tokens.size())
        return false;
    const std::string& token = tokens[index];
    if (!token.empty() && token.front() == '*') {
        std::size_t m = 0;
        for (std::size_t i = 1; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            m = m * 10 + static_cast<std::size_t>(token[i] - '0');
            // Leaving as soon as the minimum exceeds the text keeps m from overflowing on a long
            // count. Characters after the digits are ignored, so "*3X" means "*3".
            if (m > text.size())
                return false;
        }
        for (std::size_t k = m; k <= text.size(); ++k)
            if (ReferenceMatch(text.substr(k), tokens, index + 1))
                return true;
        return false;
    }
    if (!token.empty() && token.front() == '?') {
        if (text.size() < token.size())
            return false;
        return ReferenceMatch(text.substr(token.size()), tokens, index + 1);
    }
    // substr stops at the end of the text, so a text shorter than the token compares unequal. An
    // empty token takes nothing but still moves on to the next index, so the recursion ends.
    if (text.substr(0, token.size()) != token)
        return false;
    return ReferenceMatch(text.substr(token.size()), tokens, index + 1);
}

} // namespace

TEST(TextUtil, PatternTokensAgreeWithTheRecursiveDefinition)
{
    // Every pattern of up to three tokens from these, against every text of
    // up to five letters A and B, from every start index.
    const std::vector<std::string> pieces = {"", "A", "B", "AB", "?", "??", "*", "*0", "*1", "*2", "*3X", "*99"};
    std::vector<std::vector<std::string>> patterns = {{}};
    // Each round extends the patterns of the previous length, held between from and to, by one
    // piece: 1 + 12 + 144 + 1728 = 1885 patterns.
    for (std::size_t from = 0, len = 0; len < 3; ++len) {
        const std::size_t to = patterns.size();
        for (std::size_t i = from; i < to; ++i)
            for (const std::string& piece : pieces) {
                // A copy is needed because push_back may move the vector's elements while the loop
                // goes on.
                auto longer = patterns[i];
                longer.push_back(piece);
                patterns.push_back(std::move(longer));
            }
        from = to;
    }
    std::vector<std::string> texts = {""};
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (texts[i].size() < 5)
            for (char c : {'A', 'B'})
                texts.push_back(texts[i] + c);
    int matches = 0;
    for (const auto& tokens : patterns)
        for (const std::string& text : texts)
            for (std::size_t index = 0; index <= tokens.size() + 1; ++index) {
                const bool expected = ReferenceMatch(text, tokens, index);
                matches += expected ? 1 : 0;
                ASSERT_EQ(MatchPatternTokens(text, tokens, index), expected)
                    << "text \"" << text << "\" index " << index << " tokens " << ::testing::PrintToString(tokens);
            }
    EXPECT_GT(matches, 1000); // the table holds matches as well as misses
}

TEST(TextUtil, PatternTokensManyStarsFinishAtOnce)
{
    // Sixty stars between literals against a text that almost matches: the
    // recursive search would try every way to place them.
    std::vector<std::string> tokens;
    for (int i = 0; i < 60; ++i) {
        tokens.push_back("*");
        tokens.push_back("A");
    }
    tokens.push_back("B");
    const std::string noB(400, 'A');
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(MatchPatternTokens(noB, tokens, 0));
    EXPECT_TRUE(MatchPatternTokens(noB + "AB", tokens, 0));
    // Sixty A tokens need sixty letters: 59 are one short, and with 60 every star takes nothing.
    EXPECT_FALSE(MatchPatternTokens(std::string(59, 'A') + "B", tokens, 0));
    EXPECT_TRUE(MatchPatternTokens(std::string(60, 'A') + "B", tokens, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, korveld::testsupport::kHangGuard) << "no search of every way";
}

TEST(TextUtil, KeysAndScaling)
{
    using korveld::platform::ModifierKey;
    EXPECT_FALSE(IsCtrlKeyDown());
    // The call returns the former provider, which is put back below. The new one reports Shift
    // alone, so a mix-up of the two keys would show.
    auto old = korveld::platform::SetKeyStateProvider([](ModifierKey k) { return k == ModifierKey::Shift; });
    EXPECT_FALSE(IsCtrlKeyDown());
    EXPECT_TRUE(IsShiftKeyDown());
    korveld::platform::SetKeyStateProvider(old);

    // For 66 the width is 9 x 8 x scale plus two unscaled widths: 72 + 16 = 88.
    EXPECT_EQ(ScaleBitmapWidth(8, 66, 1.0), 88);
    EXPECT_EQ(ScaleBitmapWidth(8, 66, 2.0), 9 * 8 * 2 + 16);
    EXPECT_EQ(ScaleBitmapWidth(7, 42, 1.5), 66); // 5 x 7 x 1.5 + 14 = 66.5, cut toward zero
    EXPECT_EQ(ScaleBitmapHeight(14, 22), 28);
    EXPECT_EQ(GetZoomScale(3), 1.0);
    EXPECT_EQ(GetZoomScale(4), 1.5);
    EXPECT_EQ(GetZoomScale(5), 2.0);
    EXPECT_EQ(GetZoomScale(9), 1.0);
    const int mult[] = {0, 1, 2, 4, 6, 8, 0};
    for (int code = 0; code <= 6; ++code)
        EXPECT_EQ(GetSizeMultiplier(code), mult[code]);
}

namespace {

// Keeps the draw calls in order instead of drawing them. The fixed width of 10 per character lets
// the expected positions be worked out by hand.
struct RecordingCanvas : IPageHeaderCanvas {
    int AverageCharWidth() const override { return 10; }
    void DrawText(int x, int y, const std::string& text) override { drawn.push_back({x, y, text}); }
    struct Item {
        int x, y;
        std::string text;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> drawn;
};

} // namespace

TEST(PrintPageHeader, FileNameAndPageNumber)
{
    // A copy, since the settings object itself is changed further down and assigned back at the
    // end.
    const PrintSettings saved = GetPrintSettings();
    RecordingCanvas c;
    PrintPageHeader("C:\\work\\a.ksq", {0, 0, 1000, 800}, 5, 7, c, {2, 9});
    ASSERT_EQ(c.drawn.size(), 2u);
    EXPECT_EQ(c.drawn[0], (RecordingCanvas::Item{5, 7, "File Name: C:\\work\\a.ksq"}));
    // "Page: 2 / 9" has 11 characters of width 10, so it starts at 1000 - 110 = 890 and ends at
    // the right edge; the left offset of 5 plays no part.
    EXPECT_EQ(c.drawn[1], (RecordingCanvas::Item{890, 7, "Page: 2 / 9"}));

    // Room (400 - 11 x 10) / 10 = 29 characters; the name keeps its extension.
    c.drawn.clear();
    PrintPageHeader("ABCDEFGHIJKLMNOPQRSTUVWXYZ.kdt", {0, 0, 400, 800}, 0, 0, c, {1, 1});
    ASSERT_EQ(c.drawn.size(), 2u);
    // "File Name: " uses 11 of the 29, leaving 18 for the name: 12 letters, "~1" and ".kdt".
    EXPECT_EQ(c.drawn[0].text, "File Name: ABCDEFGHIJKL~1.kdt");
    // The title is its file's name, UTF-8: cut between two characters, each
    // as wide as in the code page.
    c.drawn.clear();
    PrintPageHeader("a制御盤制御盤制御盤制御盤.kdt", {0, 0, 400, 800}, 0, 0, c, {1, 1});
    ASSERT_EQ(c.drawn.size(), 2u);
    EXPECT_EQ(c.drawn[0].text, "File Name: a制御盤制御~1.kdt");

    GetPrintSettings().printPageNumber = false;
    c.drawn.clear();
    PrintPageHeader("x.ksq", {0, 0, 400, 800}, 0, 0, c, {1, 1});
    ASSERT_EQ(c.drawn.size(), 1u);
    GetPrintSettings().printFileName = false;
    c.drawn.clear();
    PrintPageHeader("x.ksq", {0, 0, 400, 800}, 0, 0, c, {1, 1});
    EXPECT_TRUE(c.drawn.empty());
    GetPrintSettings() = saved;
}
