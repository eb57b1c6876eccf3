// The block pool behind the model's small objects: blocks made on one thread
// and freed on another (the undo records freed in the background) come back
// for reuse, and nothing is lost when the freeing thread ends.
#include "base/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace korveld::base {
namespace {

struct Block48 {
    KORVELD_POOLED_CLASS(Block48)

public:
    std::uint64_t words[6] = {};
};

TEST(BlockPool, BlocksAreDistinctAlignedAndReused)
{
    BlockPool& pool = BlockPool::For<sizeof(Block48), alignof(Block48)>();
    const std::size_t inUse = pool.BlocksInUse();
    std::vector<std::unique_ptr<Block48>> blocks;
    std::set<const void*> seen;
    for (int i = 0; i < 5000; ++i) {
        blocks.push_back(std::make_unique<Block48>());
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(blocks.back().get()) % alignof(Block48), 0u);
        ASSERT_TRUE(seen.insert(blocks.back().get()).second);
        std::memset(blocks.back()->words, i & 0xFF, sizeof blocks.back()->words);
    }
    EXPECT_EQ(pool.BlocksInUse(), inUse + 5000);
    // Every block keeps what was written to it: no two overlap.
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(blocks[static_cast<std::size_t>(i)]->words[5] & 0xFF, static_cast<std::uint64_t>(i & 0xFF));
    const std::size_t slabs = BlockPool::SlabBytes();
    blocks.clear();
    EXPECT_EQ(pool.BlocksInUse(), inUse);
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(std::make_unique<Block48>());
    EXPECT_EQ(BlockPool::SlabBytes(), slabs) << "freed blocks are used again before new slabs are taken";
}

TEST(BlockPool, BlocksFreedOnOtherThreadsComeBack)
{
    BlockPool& pool = BlockPool::For<sizeof(Block48), alignof(Block48)>();
    const std::size_t inUse = pool.BlocksInUse();
    // Warm the pool up so the rounds below can run on reused blocks alone.
    {
        std::vector<std::unique_ptr<Block48>> warm(20000);
        for (auto& b : warm)
            b = std::make_unique<Block48>();
    }
    const std::size_t slabs = BlockPool::SlabBytes();
    for (int round = 0; round < 4; ++round) {
        std::vector<std::unique_ptr<Block48>> made(20000);
        for (auto& b : made)
            b = std::make_unique<Block48>();
        // Freed on threads of their own, several at once, as discarded undo records are.
        std::vector<std::unique_ptr<Block48>> halves[2];
        for (std::size_t i = 0; i < made.size(); ++i)
            halves[i % 2].push_back(std::move(made[i]));
        std::thread a([v = std::move(halves[0])]() mutable { v.clear(); });
        std::thread b([v = std::move(halves[1])]() mutable { v.clear(); });
        a.join();
        b.join();
    }
    EXPECT_EQ(pool.BlocksInUse(), inUse);
    // The slabs of the warm-up were enough (the first round may take one
    // more while the warm-up's blocks are still on this thread's list).
    EXPECT_LE(BlockPool::SlabBytes(), slabs + 8 * 64 * 1024);
}

} // namespace
} // namespace korveld::base
