// A large image is decoded in parts on several threads: the program must be
// the one a decode from the first word to the last gives, circuit for
// circuit, with the IO use of the whole image.
#include "GoldenImage.h"
#include "LadderFixtures.h"

#include "ladder/CLadderProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korveld::ladder {
namespace {

using test::GoldenImage;
namespace g = test;

// The circuits as text: every cell's kind and device text, each box's
// instruction and operand texts.
std::vector<std::string> Texts(const CLadderProgram& p)
{
    std::vector<std::string> out;
    for (int c = 0; c < p.GetCircuitCount(); ++c) {
        const CLadderCircuit& circuit = *p.GetCircuit(c);
        std::string s = circuit.Label();
        for (std::size_t r = 0; r < circuit.GetRowCount(); ++r) {
            const CLadderRow& row = *circuit.GetRow(r);
            for (std::size_t i = 0; i < row.GetCellCount(); ++i)
                s += ' ' + std::to_string(row.GetCell(i)->Kind()) + row.GetCell(i)->OperandText();
            const COutputBox& box = *row.Box();
            s += " | " + box.Mnemonic();
            for (std::uint32_t k = 0; k < box.Operands().OperandsInUse(); ++k)
                s += ' ' + box.Operands().Operand(k)->DisplayText(0);
            s += '\n';
        }
        out.push_back(s);
    }
    return out;
}

// `repeats` times: X000 ( FL020 D010 100 R01L ), whose operand word follows
// an output word as a circuit's first contact word would, then
// IO012 ( Y010 ). At the end, once: X000 ( IO coil 010 ), then the last word.
// With `brokenAfter` set, that many repeats are followed by a two-word output
// whose second word is a contact word.
std::vector<std::uint8_t> Image(int repeats, std::uint16_t last, int brokenAfter = -1)
{
    GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.HeaderByte(g::kXyMarks + 1, 0x04);
    for (int i = 0; i < repeats; ++i) {
        if (i == brokenAfter)
            img.Code({0x8000, 0x4FF9});
        img.Code({0x8000, 0xFF14, 0xB140, 0x0020, 0x0064, 0x3103});
        img.Code({0x8FF9, 0x2012, 0xC010});
    }
    img.Code({0x8000, 0xCFF9, 0x2010, last});
    std::vector<std::uint8_t> bytes = img.Finish();
    // Beyond 0x10000 code bytes the size word is the word count less one.
    const std::size_t code = bytes.size() - g::kHeaderSize;
    const auto size = static_cast<std::uint16_t>(code < 0x10000 ? code - 2 : code / 2 - 1);
    bytes[g::kSizeWord] = static_cast<std::uint8_t>(size & 0xFF);
    bytes[g::kSizeWord + 1] = static_cast<std::uint8_t>(size >> 8);
    return bytes;
}

TEST(ImageDecodeThreads, LargeImageDecodesAsOneDecodeFromTheStart)
{
    constexpr int kRepeats = 4500; // some 40,000 code words
    CLadderProgram small;
    ASSERT_EQ(small.DecodeImage(Image(1, 0xFFFF)), 1);
    const std::vector<std::string> one = Texts(small);
    ASSERT_EQ(one.size(), 4u);

    CLadderProgram large;
    ASSERT_EQ(large.DecodeImage(Image(kRepeats, 0xFFFF)), 1);
    const std::vector<std::string> all = Texts(large);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(2 * kRepeats + 2));
    // The same circuits in order, numbered on; the IO contact of the first
    // circuits shows the output use found only at the end of the image.
    EXPECT_NE(all[1].find("O012"), std::string::npos) << all[1];
    for (int i = 0; i < kRepeats; ++i)
        for (int c = 0; c < 2; ++c) {
            std::string expected = one[static_cast<std::size_t>(c)];
            expected.replace(0, 5, large.GetCircuitLabel(2 * i + c));
            ASSERT_EQ(all[static_cast<std::size_t>(2 * i + c)], expected) << "circuit " << 2 * i + c;
        }
    EXPECT_EQ(all[all.size() - 2].substr(5), one[2].substr(5));
    EXPECT_EQ(large.GetLineCount(), 2 * kRepeats + 2);
    testing::ExpectConsistent(large);
    // Every use counted once: the contacts once per repeat, the coil once.
    std::uint32_t used = 0;
    for (int n = 0; n < CUsageCounterTable::kSize; ++n) {
        EXPECT_EQ(large.UsageCounters().Get(n, 0), kRepeats * small.UsageCounters().Get(n, 0)) << n;
        EXPECT_EQ(large.UsageCounters().Get(n, 1), small.UsageCounters().Get(n, 1)) << n;
        used += small.UsageCounters().Get(n, 0) + small.UsageCounters().Get(n, 1);
    }
    EXPECT_EQ(used, 2u);
}

TEST(ImageDecodeThreads, ContinuationsJoinTheirCircuitsAcrossParts)
{
    // `repeats` times X000 ( C005 ), then X001 ( CR005 ) in a circuit that
    // continues it; the parts split between the two as often as not.
    const auto image = [](int repeats) {
        GoldenImage img;
        img.HeaderWord(g::kSetValues + 2 * 5, 100);
        img.HeaderByte(g::kTcMarks + 1, 0x30);
        img.HeaderByte(g::kXyMarks + 0, 0x00);
        for (int i = 0; i < repeats; ++i)
            img.Code({0x8000, 0xFC05, 0x8001, 0xF405});
        img.Code({0xFFFF});
        return img.Finish();
    };
    CLadderProgram small;
    ASSERT_EQ(small.DecodeImage(image(1)), 1);
    const std::vector<std::string> one = Texts(small);
    ASSERT_EQ(one.size(), 2u);

    constexpr int kRepeats = 5000;
    CLadderProgram large;
    ASSERT_EQ(large.DecodeImage(image(kRepeats)), 1);
    const std::vector<std::string> all = Texts(large);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(kRepeats + 1));
    for (int i = 0; i < kRepeats; ++i) {
        std::string expected = one[0];
        expected.replace(0, 5, large.GetCircuitLabel(i));
        ASSERT_EQ(all[static_cast<std::size_t>(i)], expected) << "circuit " << i;
    }
    EXPECT_EQ(large.GetLineCount(), 2 * kRepeats + 1);
    testing::ExpectConsistent(large);
}

TEST(ImageDecodeThreads, FailureInALatePartFailsTheWholeDecode)
{
    // A two-word output without its second word, at the very end.
    CLadderProgram small;
    const int status = small.DecodeImage(Image(1, 0x4FF9));
    ASSERT_NE(status, 1);
    CLadderProgram large;
    EXPECT_EQ(large.DecodeImage(Image(4500, 0x4FF9)), status);
    EXPECT_EQ(Texts(large), Texts(small));
}

TEST(ImageDecodeThreads, FailureInAnEarlyPartFailsAsTheDecodeFromTheStart)
{
    // Later parts are still being decoded when the failure is met.
    CLadderProgram small;
    const int status = small.DecodeImage(Image(120, 0xFFFF, 100));
    ASSERT_NE(status, 1);
    CLadderProgram large;
    EXPECT_EQ(large.DecodeImage(Image(4500, 0xFFFF, 100)), status);
    EXPECT_EQ(Texts(large), Texts(small));
}

} // namespace
} // namespace korveld::ladder
