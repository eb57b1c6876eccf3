// The load and check the Transfer dialog asks of the main frame before a
// program is sent: a hand-assembled good image, one cut inside an
// instruction, and the word limit.

#include "app/transfer/TransferProgramCheck.h"
#include "ladder/GoldenImage.h"

#include <gtest/gtest.h>

namespace korveld::app {
namespace {

std::vector<std::uint8_t> Image(int circuits)
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00); // XY word 0 as X
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04); // XY word 1 as Y
    std::vector<std::uint16_t> code;
    for (int i = 0; i < circuits; ++i)
        code.insert(code.end(), {0x8001, 0xC010}); // X001 --( Y010 )
    code.push_back(0xFFFF);
    img.Code(code);
    return img.Finish();
}

TEST(TransferProgramCheck, LoadResultThenCheckWithTheLimit)
{
    const auto good = Image(2);
    EXPECT_EQ(CheckTransferProgram(good, 32768).load, 1);
    EXPECT_EQ(CheckTransferProgram(good, 32768).check, 0);
    // Five code words against a limit of four.
    EXPECT_EQ(CheckTransferProgram(good, 4).check, 18);

    auto cut = good;
    cut.resize(cut.size() - 2); // no END: the image ends inside the program
    const auto r = CheckTransferProgram(cut, 32768);
    EXPECT_NE(r.load, 1);
    EXPECT_EQ(r.check, 0); // not checked after a failed load
}

} // namespace
} // namespace korveld::app
