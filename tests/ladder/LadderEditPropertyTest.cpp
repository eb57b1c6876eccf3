// Random edits on random programs: whatever the sequence, circuits stay
// well formed after every single edit.
#include "LadderPicture.h"

#include "ladder/CLadderClipboard.h"
#include "ladder/CProgramChecks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace korveld::ladder {
namespace {

using testing::BoxChar;
using testing::Build;
using testing::Circuit;
using testing::Draw;
using testing::ExpectWellFormed;
using testing::Picture;

std::string RandomRow(std::mt19937& rng, char box)
{
    static const char cells[] = "AaBb-+|..--";
    std::uniform_int_distribution<int> pick(0, sizeof(cells) - 2);
    std::string row;
    for (int i = 0; i < 11; ++i)
        row += cells[pick(rng)];
    return row + box;
}

// Random rows in random groups, then cut into proper circuits the way the
// editor would leave them; the END circuit last.
void RandomProgram(CLadderProgram& p, std::mt19937& rng)
{
    std::uniform_int_distribution<int> circuits(1, 6), rows(1, 5), kind(0, 9);
    Picture picture;
    for (int c = circuits(rng); c > 0; --c) {
        Circuit circuit;
        for (int r = rows(rng); r > 0; --r) {
            int k = kind(rng);
            if (k == 0) {
                circuit.push_back(RandomRow(rng, 'C'));
                circuit.push_back(RandomRow(rng, 'R'));
            } else if (k == 1) {
                circuit.push_back(RandomRow(rng, 'D'));
                circuit.push_back(RandomRow(rng, 'M'));
                circuit.push_back(RandomRow(rng, 'W'));
            } else {
                circuit.push_back(RandomRow(rng, ".SOF"[k % 4]));
            }
        }
        picture.push_back(circuit);
    }
    picture.push_back({"-----------E"});
    Build(p, picture);
    for (std::int32_t c = p.GetCircuitCount() - 1; c >= 0; --c) {
        p.GetCircuit(c)->GetRow(0)->ClearLinksUp();
        p.SplitCircuit(c);
    }
}


int EndRows(const CLadderProgram& p)
{
    int n = 0;
    for (const Circuit& c : Draw(p))
        for (const std::string& r : c)
            n += r.back() == 'E';
    return n;
}

int checkedPrograms = 0;

std::vector<std::uint8_t> EncodeChecked(CLadderProgram& p)
{
    std::vector<std::uint8_t> buffer(p.GetMaxImageSize());
    LadderPosition failed{-1, -1};
    const int n = p.EncodeImage(buffer, failed);
    if (n < 0)
        return {};
    buffer.resize(static_cast<std::size_t>(n));
    return buffer;
}

// For a program the checks pass, one round through the image settles it:
// encode, decode and encode again give the same bytes.
void ExpectImageFixedPoint(CLadderProgram& p, unsigned seed, int step)
{
    // An END placed early ends the program there (the controller runs up to
    // it; the decoder stops at it), so only programs whose one END closes the
    // last circuit can come back whole.
    if (EndRows(p) != 1 || BoxChar(*p.GetCircuit(p.GetCircuitCount() - 1)->GetRow(0)->Box()) == '?')
        return;
    const Picture drawn = Draw(p);
    if (drawn.back().back().back() != 'E')
        return;
    if (CProgramChecks::CheckProgram(p, 0x10000).status != kCheckPassed)
        return;
    ++checkedPrograms;
    const std::vector<std::uint8_t> first = EncodeChecked(p);
    ASSERT_FALSE(first.empty()) << "seed " << seed << " step " << step;
    CLadderProgram decoded;
    ASSERT_EQ(decoded.DecodeImage(first), 1) << "seed " << seed << " step " << step << "\n" << [&] {
        std::string out;
        for (const Circuit& c : Draw(p)) {
            for (const std::string& r : c)
                out += r + "\n";
            out += "--\n";
        }
        char hex[8];
        for (std::size_t i = 5376; i < first.size(); i += 2) {
            std::snprintf(hex, sizeof hex, "%02X%02X ", first[i], first[i + 1]);
            out += hex;
        }
        return out;
    }();
    ASSERT_FALSE(CProgramChecks::ResolveForBuild(decoded, AddressMap{}).Found());
    const std::vector<std::uint8_t> second = EncodeChecked(decoded);
    auto hex = [](const std::vector<std::uint8_t>& img) {
        std::string out;
        char h[8];
        for (std::size_t i = 5376; i + 1 < img.size(); i += 2) {
            std::snprintf(h, sizeof h, "%02X%02X ", img[i], img[i + 1]);
            out += h;
        }
        return out;
    };
    auto pic = [](const CLadderProgram& q) {
        std::string out;
        for (const Circuit& c : Draw(q)) {
            for (const std::string& r : c)
                out += r + "\n";
            out += "--\n";
        }
        return out;
    };
    // An image of one circuit decodes to the new program (the decoder's rule
    // for a lone circuit), so only from two circuits on must the first round
    // give the same bytes; after one round every image is settled.
    if (p.GetCircuitCount() > 1)
        EXPECT_TRUE(first == second) << "seed " << seed << " step " << step << "\n"
                                     << pic(p) << hex(first) << "\n" << pic(decoded) << hex(second);
    CLadderProgram again;
    ASSERT_EQ(again.DecodeImage(second), 1);
    ASSERT_FALSE(CProgramChecks::ResolveForBuild(again, AddressMap{}).Found());
    EXPECT_TRUE(EncodeChecked(again) == second) << "seed " << seed << " step " << step;
}

TEST(LadderEditProperty, RandomEditsKeepCircuitsWellFormed)
{
    CLadderClipboard::Global().RemoveAll();
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937 rng(seed);
        CLadderProgram p;
        RandomProgram(p, rng);
        ASSERT_NO_FATAL_FAILURE(ExpectWellFormed(p)) << "seed " << seed;
        for (int step = 0; step < 60; ++step) {
            const std::int32_t lines = p.GetLineCount();
            std::uniform_int_distribution<std::int32_t> line(0, lines - 1), col(0, 12), count(0, 4), op(0, 9),
                code(0, 9), flag(0, 1);
            const std::int32_t l = line(rng);
            const std::int32_t k = col(rng);
            const std::int32_t n = count(rng);
            const bool f = flag(rng) != 0;
            const int o = op(rng);
            const int endsBefore = EndRows(p);
            switch (o) {
            case 0:
            case 1: p.SetCellKind(k, l, code(rng)); break;
            case 2: p.InsertLines(std::uniform_int_distribution<std::int32_t>(0, lines)(rng), n, f); break;
            case 3:
                p.DeleteLines(l, n);
                ASSERT_EQ(EndRows(p), endsBefore) << "seed " << seed << " step " << step;
                break;
            case 4: p.InsertCells(k, l, n, f); break;
            case 5: p.InsertColumn(k, l, n, f); break;
            case 6: p.DeleteCells(k, l, n, f); break;
            case 7: p.DeleteColumn(k, l, n, f); break;
            case 8: p.CopyLines(l, std::min(lines - 1, l + n)); break;
            default: p.PasteLines(std::uniform_int_distribution<std::int32_t>(0, lines)(rng)); break;
            }
            ASSERT_NO_FATAL_FAILURE(ExpectWellFormed(p)) << "seed " << seed << " step " << step << " op " << o
                                                         << " line " << l << " col " << k << " n " << n;
            if (step % 6 == 5)
                ASSERT_NO_FATAL_FAILURE(ExpectImageFixedPoint(p, seed, step));
        }
    }
    CLadderClipboard::Global().RemoveAll();
    // The edits must have produced programs that the checks pass, or the
    // fixed-point property was never exercised.
    EXPECT_GT(checkedPrograms, 0);
    std::printf("image round trips checked: %d\n", checkedPrograms);
}

} // namespace
} // namespace korveld::ladder
