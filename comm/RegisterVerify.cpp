/*
 * Compares two register images block by block and yields an OK or NG text for each block the
 * controller kind has. MakeBlocks builds the table of labels and byte ranges, RegisterVerifyBlocks
 * hands it out, and CompareRegisterBlocks walks it, passing over the blocks that
 * IsRegisterVerifyBlockShown refuses. The block number ties these together: it indexes the table
 * and the result vector alike, so a block must keep its number.
 */
#include "comm/RegisterVerify.h"

#include "comm/TransferStrings.h"
#include "res/StringTable.h"

#include <cstdio>

namespace korveld::comm {

namespace {

std::string GroupLabel(char letter, int i)
{
    char text[16];
    std::snprintf(text, sizeof text, "%c%X00-%c%X7F", letter, i, letter, i);
    return text;
}

std::array<RegisterVerifyBlock, kRegisterVerifyBlockCount> MakeBlocks()
{
    std::array<RegisterVerifyBlock, kRegisterVerifyBlockCount> b{};
    auto group = [&](int first, int count, char letter, std::uint16_t base) {
        for (int i = 0; i < count; ++i)
            b[static_cast<std::size_t>(first + i)] = {GroupLabel(letter, i),
                                                      static_cast<std::uint16_t>(base + 256 * i), 256};
    };
    // Blocks of a group lie 256 bytes apart: in group D, i = 10 gives "DA00-DA7F" at offset
    // 0x0A00.
    group(0, 16, 'D', 0x0000);
    group(16, 8, 'P', 0x1000);
    group(24, 8, 'V', 0x1800);
    group(32, 16, 'B', 0x2000);
    b[48] = {"Z00W-ZF7W", 0x3000, 256};
    b[49] = {"R00W-R77W", 0x3100, 128};
    b[50] = {"$00W-$37W", 0x3180, 64};
    // Block numbers do not follow offsets: this block is 51, yet it lies behind G and H, which are
    // 54 and 55.
    b[51] = {"$40W-$77W", 0x3400, 64};
    b[52] = {"L00W-L07W", 0x31C0, 16};
    b[53] = {"S00W-S07W", 0x31D0, 16};
    b[54] = {"G00W-GF7W", 0x3200, 256};
    b[55] = {"H00W-HF7W", 0x3300, 256};
    b[56] = {"E00W-E77W", 0x3480, 128};
    group(57, 16, 'M', 0x4000);
    group(73, 16, 'Q', 0x5000);
    group(89, 16, 'U', 0x6000);
    b[105] = {"I/O00W-I/OF7W", 0x3600, 256};
    b[106] = {"J00W-JF7W", 0x3700, 256};
    b[107] = {"K00W-KF7W", 0x3800, 256};
    return b;
}

} // namespace

const std::array<RegisterVerifyBlock, kRegisterVerifyBlockCount>& RegisterVerifyBlocks()
{
    // Built on the first call, once even with several threads, and kept until the program ends, so
    // callers may hold the reference.
    static const auto blocks = MakeBlocks();
    return blocks;
}

bool IsRegisterVerifyBlockShown(int block, int plcKind)
{
    return block >= 0 && block < kRegisterVerifyBlockCount && (block < kRegisterVerifyCommonBlocks || plcKind == 7);
}

std::vector<std::string> CompareRegisterBlocks(std::span<const std::uint8_t> file, std::span<const std::uint8_t> image,
                                               int plcKind)
{
    auto at = [](std::span<const std::uint8_t> s, std::size_t i) -> std::uint8_t { return i < s.size() ? s[i] : 0; };
    std::vector<std::string> results(kRegisterVerifyBlockCount);
    const auto& blocks = RegisterVerifyBlocks();
    for (int i = 0; i < kRegisterVerifyBlockCount; ++i) {
        if (!IsRegisterVerifyBlockShown(i, plcKind))
            continue;
        const auto& b = blocks[static_cast<std::size_t>(i)];
        bool same = true;
        // The end is exclusive and the loop stops at the first difference. The last U block runs
        // from 0x6F00 up to 0x7000, which is the image's 28,672 bytes.
        for (std::size_t k = b.offset; k < static_cast<std::size_t>(b.offset) + b.length && same; ++k)
            same = at(file, k) == at(image, k);
        results[static_cast<std::size_t>(i)] = std::string(res::LoadString(same ? kIdsOk : kIdsNg));
    }
    return results;
}

std::string VerifyFilter(int plcKind)
{
    std::uint32_t id = plcKind == 3 || plcKind == 4 ? kIdsVerifyFilter34
                       : plcKind == 5               ? kIdsVerifyFilter5
                       : plcKind == 7               ? kIdsVerifyFilter7
                                                    : kIdsVerifyFilter;
    return std::string(res::LoadString(id));
}

} // namespace korveld::comm
