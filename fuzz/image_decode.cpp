// Program images come from .ksq/.seq files and from the controller.
#include "ladder/CLadderProgram.h"
#include "ladder/CProgramChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

using namespace korveld::ladder;

namespace {

// Resolves and encodes a decoded program; the image, or empty when an
// instruction does not encode (a decoded image may hold operands its
// function's arguments do not allow).
std::vector<std::uint8_t> Encode(CLadderProgram& p)
{
    if (CProgramChecks::ResolveForBuild(p, AddressMap{}).Found())
        return {};
    std::vector<std::uint8_t> buffer(p.GetMaxImageSize());
    LadderPosition failed;
    const int n = p.EncodeImage(buffer, failed);
    if (n < 0)
        return {};
    if (static_cast<std::size_t>(n) > buffer.size())
        std::abort();
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

void Check(std::span<const std::uint8_t> input)
{
    CLadderProgram p;
    const int status = p.DecodeImage(input);
    if (status != 1 && status != 6 && status != 8)
        std::abort();
    // Every outcome leaves a program with at least the two circuits of a new one.
    if (p.GetCircuitCount() < 2 || p.GetLineCount() < 2)
        std::abort();
    if (status != 1)
        return;
    // What the encoder writes, the decoder reads. Writing it again settles
    // after one more round: a decoded image may hold a device its table
    // refuses (an A digit beyond the A rule), whose words then read as
    // another instruction, which the next write leaves as it is.
    std::vector<std::uint8_t> image = Encode(p);
    std::vector<std::uint8_t> previous;
    for (int round = 0; round < 3 && !image.empty(); ++round) {
        CLadderProgram q;
        if (q.DecodeImage(image) != 1)
            std::abort();
        previous = std::move(image);
        image = Encode(q);
        if (round == 2 && !image.empty() && image != previous)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> input(data, size);
    // The input as a whole image, and as the code area after a blank header
    // (random inputs rarely reach the 5376 header bytes).
    Check(input);
    CLadderProgram probe;
    std::vector<std::uint8_t> image(probe.GetHeaderSize(), 0);
    image.insert(image.end(), input.begin(), input.end());
    Check(image);
    return 0;
}
