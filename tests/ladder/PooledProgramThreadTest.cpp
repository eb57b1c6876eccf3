// Ladder programs hold their circuits, rows and operands in the block pool:
// programs made, copied and freed on several threads at once.
#include "ladder/CLadderProgram.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace korveld::ladder {
namespace {

TEST(PooledPrograms, MadeAndFreedOnThreadsConcurrently)
{
    // Programs built and freed on four threads at once; the sanitizers watch
    // the pool's lists.
    auto work = [] {
        for (int n = 0; n < 20; ++n) {
            auto program = std::make_unique<CLadderProgram>();
            program->NewProgram(0);
            for (int i = 0; i < 20; ++i)
                program->InsertLines(0, 3, false);
            auto copy = std::make_unique<CLadderProgram>();
            copy->CopyForUndo(*program);
            EXPECT_EQ(copy->GetLineCount(), program->GetLineCount());
            std::thread freeing([p = std::move(program)]() mutable { p.reset(); });
            freeing.join();
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    for (auto& t : threads)
        t.join();
}

} // namespace
} // namespace korveld::ladder
