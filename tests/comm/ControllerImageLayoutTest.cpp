// The image layout's own rules: the task marker table, the name taken from a
// controller image and the title a transferred file carries. Images are
// exact-size heap buffers, so a scan past either end trips AddressSanitizer.

#include "comm/ControllerImageLayout.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace korveld::comm {
namespace {

constexpr std::size_t kTable = 0x11D0;

// An exact-size image whose program holds the given words, high byte first.
std::unique_ptr<std::uint8_t[]> Image(const std::vector<std::uint16_t>& words, std::size_t& size)
{
    size = 0x1500 + 2 * words.size();
    auto img = std::make_unique<std::uint8_t[]>(size);
    std::fill_n(img.get(), size, std::uint8_t{0});
    for (std::size_t i = 0; i < words.size(); ++i) {
        img[0x1500 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
        img[0x1500 + 2 * i + 1] = static_cast<std::uint8_t>(words[i]);
    }
    return img;
}

TEST(TaskMarkerTable, EntriesLowByteFirstAndFreeEntriesFF)
{
    std::size_t n = 0;
    auto img = Image({0x1234, 0xFF4B, 0x1005, 0x0102, 0xFF4B, 0x1005, 0x0003, 0xFFFF, 0xFF4B, 0x1005, 0x0009}, n);
    BuildTaskMarkerTable({img.get(), n});
    EXPECT_EQ(img[kTable], 0x02);
    EXPECT_EQ(img[kTable + 1], 0x01);
    EXPECT_EQ(img[kTable + 2], 0x03);
    EXPECT_EQ(img[kTable + 3], 0x00);
    for (std::size_t i = kTable + 4; i < kTable + 0x200; ++i)
        ASSERT_EQ(img[i], 0xFF) << i; // the marker after 0xFFFF is not seen
}

TEST(TaskMarkerTable, NoTerminatorStopsAtTheImageEnd)
{
    // A marker whose number word would lie past the end, and no 0xFFFF at all.
    for (std::vector<std::uint16_t> words : {std::vector<std::uint16_t>{0x0001, 0xFF4B, 0x1005},
                                             std::vector<std::uint16_t>{0xFF4B}, std::vector<std::uint16_t>{}}) {
        std::size_t n = 0;
        auto img = Image(words, n);
        BuildTaskMarkerTable({img.get(), n});
        EXPECT_EQ(img[kTable], 0xFF);
    }
}

TEST(TaskMarkerTable, ThreeHundredMarkersFillTheTableAndNoMore)
{
    std::vector<std::uint16_t> words;
    for (std::uint16_t t = 0; t < 300; ++t)
        words.insert(words.end(), {0xFF4B, 0x1005, t});
    std::size_t n = 0;
    auto img = Image(words, n);
    const std::vector<std::uint8_t> after(img.get() + kTable + 0x200, img.get() + 0x1500);
    BuildTaskMarkerTable({img.get(), n});
    EXPECT_EQ(img[kTable + 2 * 255], 255);
    EXPECT_EQ(img[kTable + 2 * 255 + 1], 0);
    // The bytes between the table and the program are untouched.
    EXPECT_EQ(std::vector<std::uint8_t>(img.get() + kTable + 0x200, img.get() + 0x1500), after);
}

TEST(ProgramName, UnsafeBytesGoBeforeItIsAPathOrTitle)
{
    struct Case {
        std::string field; // 16 bytes
        std::string name;
    };
    const Case cases[] = {
        {"PUMPS 01        ", "PUMPS 01"},
        {"../../etc/passwd", "etcpasswd"},
        {"..\\..\\WIN\\X    ", "WINX"},
        {std::string("AB\0CD\x01\x1F\x7F", 8) + "EF      ", "ABCDEF"},
        {"....            ", ""},
        {"                ", ""},
        // Code-page text, and the program names its files in UTF-8; a pair
        // that is no character of the page keeps no backslash.
        {"\x90\xA7\x8C\xE4\x94\xD5 01       ", "制御盤 01"},
        {"AB\x85\x5C" "CD          ", "AB?CD"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> img(0x1500, 0);
        std::copy(c.field.begin(), c.field.end(), img.begin() + 0x810);
        EXPECT_EQ(ProgramNameFromImage(img), c.name) << c.field;
    }
    EXPECT_EQ(ProgramNameFromImage(std::vector<std::uint8_t>(0x100, 'A')), "");
}

// The title is code-page text: the file's name (UTF-8) converted, then cut
// to 16 bytes of whole characters less the last four.
TEST(ProgramTitle, ShortNameWithoutItsExtensionBlankPadded)
{
    const std::pair<std::string, std::string> cases[] = {
        {"PUMP.ksq", "PUMP            "},
        {"ABCDEFGHIJKLMNOPQR.ksq", "ABCDEFGHIJKL    "},
        {".ksq", "                "},
        {"ab", "                "},
        {"制御盤.ksq", "\x90\xA7\x8C\xE4\x94\xD5          "},
        // 23 bytes in the page: 13 of whole characters and "~1", less four.
        {"a制御盤制御盤制御盤.ksq", "a\x90\xA7\x8C\xE4\x94\xD5\x90\xA7\x8C\xE4     "},
        // Six bytes less four would end inside the first double-byte character.
        {"a制御b", "a               "},
        {"zähler.ksq", "z?hler          "},
    };
    ASSERT_TRUE(platform::SetCodePage("CP932"));
    for (const auto& [fileName, field] : cases) {
        std::vector<std::uint8_t> img(0x1500, 0);
        WriteProgramTitle(img, fileName);
        EXPECT_EQ(std::string(img.begin() + 0x810, img.begin() + 0x820), field) << fileName;
        EXPECT_EQ(img[0x80F], 0);
        EXPECT_EQ(img[0x820], 0);
    }
}

TEST(FinishReadImage, SwapsOnlyTheWordRegions)
{
    std::vector<std::uint8_t> img(0x1500 + 4);
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = static_cast<std::uint8_t>(i);
    const auto before = img;
    FinishReadImage(img);
    EXPECT_EQ(img[0x0000], before[0x0001]);
    EXPECT_EQ(img[0x0810], before[0x0810]); // name
    EXPECT_EQ(img[0x0820], before[0x0821]);
    EXPECT_EQ(img[0x0E20], before[0x0E20]); // letter marks
    EXPECT_EQ(img[0x0F20], before[0x0F21]);
    EXPECT_EQ(img[0x1030], before[0x1030]);
    EXPECT_EQ(img[0x113E], before[0x113F]);
    EXPECT_EQ(img[0x1150], before[0x1150]);
    EXPECT_EQ(std::vector<std::uint8_t>(img.begin() + 0x1144, img.begin() + 0x1148),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0xB7, 0xC7}));
    EXPECT_EQ(img[0x1500], before[0x1501]);
}

} // namespace
} // namespace korveld::comm
