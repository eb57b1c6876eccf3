// A large program is encoded in parts on several threads: the image must be
// the one encoding it in one piece gives, header offsets counted from the
// start of the whole code area, and a failure must be the first one.
#include "GoldenImage.h"

#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace korveld::ladder {
namespace {

namespace g = test;

// `n` circuits X000 --( Y010 ), four code bytes each.
void Fillers(std::vector<std::uint16_t>& code, int n)
{
    for (int i = 0; i < n; ++i) {
        code.push_back(0x8000);
        code.push_back(0xC010);
    }
}

// Some 6,000 one-line circuits with a task and a subroutine far into them:
//   3000 fillers                code 0-11999
//   ----( FL075 5 )   TNO K5    code 12000-12005
//   X000 --( Y010 )             code 12006-12009
//   ----( FL080 5 )   TEN K5    code 12010-12015
//   2000 fillers                code 12016-20015
//   ----( FL049 3 )   SBR K3    code 20016-20021
//   1000 fillers                code 20022-24021
//   ----( FL059 3 )   RET K3    code 24022-24027
//   END                         code 24028-24029
std::vector<std::uint8_t> LargeTaskImage()
{
    g::GoldenImage img;
    img.HeaderByte(g::kXyMarks + 0, 0x00);
    img.HeaderByte(g::kXyMarks + 1, 0x04);
    img.HeaderWord(g::kTaskTable + 4 * 5, 12006);     // task 5: offset after its TNO
    img.HeaderWord(g::kTaskTable + 4 * 5 + 2, 12010); // task 5: offset of its TEN
    img.HeaderWord(g::kSubTable + 2 * 3, 20022);      // subroutine 3: offset after its SBR
    std::vector<std::uint16_t> code;
    Fillers(code, 3000);
    code.insert(code.end(), {0xFF4B, 0x1005, 0x0005, 0x8000, 0xC010, 0xFF50, 0x1005, 0x0005});
    Fillers(code, 2000);
    code.insert(code.end(), {0xFF31, 0x1005, 0x0003});
    Fillers(code, 1000);
    code.insert(code.end(), {0xFF3B, 0x1005, 0x0003, 0xFFFF});
    img.Code(code);
    return img.Finish();
}

void ClearOffsetFields(CLadderProgram& p)
{
    for (std::size_t field : {3u, 4u})
        std::fill(p.HeaderValues().At(field).bytes.begin(), p.HeaderValues().At(field).bytes.end(), 0);
}

TEST(ImageEncodeThreads, LargeProgramEncodesToTheWholeImage)
{
    const auto golden = LargeTaskImage();
    CLadderProgram p;
    ASSERT_EQ(p.DecodeImage(golden), 1);
    ASSERT_GT(p.GetLineCount(), 6000);
    ASSERT_FALSE(CProgramChecks::ResolveForBuild(p, AddressMap{}).Found());

    ClearOffsetFields(p);
    std::vector<std::uint8_t> buffer(p.GetMaxImageSize());
    LadderPosition failed{-1, -1};
    const int n = p.EncodeImage(buffer, failed);
    ASSERT_EQ(n, static_cast<int>(golden.size()));
    buffer.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(buffer, golden);

    // The size test before a transfer leaves the same header fields.
    ClearOffsetFields(p);
    EXPECT_EQ(CProgramChecks::CheckProgram(p, 0x20000).status, 0);
    EXPECT_EQ(p.HeaderValues().GetWord(3, 10), 12006);
    EXPECT_EQ(p.HeaderValues().GetWord(3, 11), 12010);
    EXPECT_EQ(p.HeaderValues().GetWord(4, 3), 20022);
    // 12,015 code words.
    EXPECT_EQ(CProgramChecks::CheckProgram(p, 12015).status, 0);
    EXPECT_EQ(CProgramChecks::CheckProgram(p, 12014).status, 18);
}

TEST(ImageEncodeThreads, FirstFailureWinsAndLaterPartsWriteNoHeader)
{
    CLadderProgram p;
    ASSERT_EQ(p.DecodeImage(LargeTaskImage()), 1);
    ASSERT_FALSE(CProgramChecks::ResolveForBuild(p, AddressMap{}).Found());
    ClearOffsetFields(p);
    // Contacts with a code no configuration knows, in parts far apart; the
    // later one is encoded first by nothing but chance.
    for (int circuit : {5500, 2500})
        p.GetCircuit(circuit)->GetRow(0)->GetCell(0)->SetBuild(0x7FFF, CodeWords{0});
    std::vector<std::uint8_t> buffer(p.GetMaxImageSize());
    LadderPosition failed{-1, -1};
    EXPECT_EQ(p.EncodeImage(buffer, failed), -1);
    EXPECT_EQ(failed, (LadderPosition{0, 2500}));
    // The task and subroutine after the failure were never reached.
    EXPECT_EQ(p.HeaderValues().GetWord(3, 10), 0);
    EXPECT_EQ(p.HeaderValues().GetWord(4, 3), 0);
}

} // namespace
} // namespace korveld::ladder
