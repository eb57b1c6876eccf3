// Random edits on random programs: whatever the sequence, circuits stay
// well formed after every single edit.
#include "LadderPicture.h"

#include "ladder/CLadderClipboard.h"

#include <gtest/gtest.h>

#include <random>

namespace korveld::ladder {
namespace {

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

TEST(LadderEditProperty, RandomEditsKeepCircuitsWellFormed)
{
    CLadderClipboard::Global().RemoveAll();
    for (unsigned seed = 1; seed <= 100; ++seed) {
        std::mt19937 rng(seed);
        CLadderProgram p;
        RandomProgram(p, rng);
        ASSERT_NO_FATAL_FAILURE(ExpectWellFormed(p)) << "seed " << seed;
        for (int step = 0; step < 60; ++step) {
            // Emptying the END box (which the editor allows) and then deleting
            // every line can empty a program; start again then.
            if (p.GetLineCount() == 0)
                p.NewProgram(0);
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
        }
    }
    CLadderClipboard::Global().RemoveAll();
}

} // namespace
} // namespace korveld::ladder
