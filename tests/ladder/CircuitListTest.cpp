#include "ladder/CCircuitList.h"

#include "ladder/CLadderProgram.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace korveld::ladder {
namespace {

using Ptr = CCircuitList::Ptr;
using Model = std::vector<const CLadderCircuit*>;

// The tests watch circuits by address and weak pointer only, so that the
// list's own counts are what they see.
struct CircuitListTest : ::testing::Test {
    CLadderProgram program;

    Ptr Make() { return Ptr(program.MakeCircuit()); }
    // n new circuits inserted at the index, in the list and the model.
    void InsertNew(CCircuitList& list, Model& model, std::size_t at, std::size_t n)
    {
        std::vector<Ptr> fresh;
        for (std::size_t i = 0; i < n; ++i)
            fresh.push_back(Make());
        const std::size_t to = std::min(at, model.size());
        for (std::size_t i = 0; i < n; ++i)
            model.insert(model.begin() + static_cast<std::ptrdiff_t>(to + i), fresh[i].get());
        if (n == 1)
            list.Insert(at, std::move(fresh.front()));
        else
            list.Insert(at, std::move(fresh));
    }
    static void Erase(CCircuitList& list, Model& model, std::size_t at, std::size_t n)
    {
        const std::size_t from = std::min(at, model.size());
        const std::size_t to = std::min(model.size(), from + n);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(from), model.begin() + static_cast<std::ptrdiff_t>(to));
        list.Erase(at, at + n);
    }
    // The list holds exactly the model's circuits, in order, by index and by
    // iteration, in no more blocks than about twice what it needs.
    static void ExpectSame(const CCircuitList& list, const Model& model)
    {
        ASSERT_EQ(list.size(), model.size());
        std::size_t i = 0;
        for (const Ptr& p : list) {
            ASSERT_LT(i, model.size());
            EXPECT_EQ(p.get(), model[i]) << "iterated " << i;
            ++i;
        }
        EXPECT_EQ(i, model.size());
        for (i = 0; i < model.size(); ++i)
            EXPECT_EQ(list[i].get(), model[i]) << "index " << i;
        EXPECT_LE(list.BlockCount() * CCircuitList::kMaxBlock / 2, model.size() + 2 * CCircuitList::kMaxBlock);
    }
};

TEST_F(CircuitListTest, WritingASharedBlockCopiesTheBlockAndLeavesTheOtherListAlone)
{
    CCircuitList mine;
    Model model;
    InsertNew(mine, model, 0, 130);
    std::vector<std::weak_ptr<CLadderCircuit>> watch(mine.begin(), mine.end());
    CCircuitList record = mine;
    for (std::size_t i : {0u, 64u, 129u}) {
        EXPECT_FALSE(mine.IsOwn(i));
        EXPECT_FALSE(record.IsOwn(i));
        // The share added no owners to the circuits: the blocks hold them.
        EXPECT_EQ(watch[i].use_count(), 1);
    }

    // The block is copied: its circuits are held by both blocks, and so still
    // shared; the other blocks stay shared whole.
    Ptr& slot = mine.WritableSlot(70);
    EXPECT_EQ(slot.get(), model[70]);
    EXPECT_EQ(watch[70].use_count(), 2);
    EXPECT_EQ(watch[71].use_count(), 2);
    EXPECT_EQ(watch[0].use_count(), 1);
    EXPECT_FALSE(mine.IsOwn(70));
    EXPECT_FALSE(mine.IsOwn(71));
    EXPECT_FALSE(mine.IsOwn(0));

    slot = Make();
    EXPECT_TRUE(mine.IsOwn(70));
    EXPECT_NE(mine[70].get(), model[70]);
    ExpectSame(record, model);

    // With the record gone, every circuit is the list's own, and the one it
    // alone held is freed.
    record.Clear();
    for (std::size_t i = 0; i < mine.size(); ++i)
        EXPECT_TRUE(mine.IsOwn(i)) << i;
    EXPECT_TRUE(watch[70].expired());
    EXPECT_FALSE(watch[71].expired());
}

TEST_F(CircuitListTest, InsertAndEraseAcrossBlocksMatchAVector)
{
    struct Step {
        std::size_t at;
        std::size_t insert; // circuits inserted at `at`
        std::size_t erase;  // then circuits erased from `at`
    } steps[] = {
        {0, 64, 0},    // one full block
        {10, 1, 0},    // splits it
        {65, 200, 0},  // a long run into the last block, cut into several
        {30, 0, 100},  // across three blocks, the middle ones whole
        {0, 0, 5},     // the front
        {150, 0, 999}, // to the end
        {64, 3, 60},   // insert, then erase over the seam
        {0, 0, 40},    // a block left empty vanishes
        {999, 2, 0},   // past the end appends
        {5, 0, 0},     // nothing
    };
    Model model;
    CCircuitList list;
    // A copy taken before each step keeps what the list held then.
    std::vector<std::pair<CCircuitList, Model>> history;
    for (const Step& s : steps) {
        history.emplace_back(list, model);
        InsertNew(list, model, s.at, s.insert);
        Erase(list, model, s.at, s.erase);
        SCOPED_TRACE(s.at);
        ExpectSame(list, model);
    }
    for (const auto& [copy, then] : history)
        ExpectSame(copy, then);
    EXPECT_EQ(list.empty(), model.empty());
}

TEST_F(CircuitListTest, RandomEditsOfSharedCopiesKeepEveryCopyAsItWas)
{
    std::mt19937 random(7);
    Model model;
    CCircuitList list;
    {
        std::vector<Ptr> first;
        for (int i = 0; i < 300; ++i) {
            first.push_back(Make());
            model.push_back(first.back().get());
        }
        list.Assign(std::move(first));
    }
    ExpectSame(list, model);
    std::vector<std::pair<CCircuitList, Model>> records;
    for (int step = 0; step < 400; ++step) {
        if (step % 10 == 0)
            records.emplace_back(list, model);
        if (records.size() > 6)
            records.erase(records.begin());
        const std::size_t n = model.size();
        const std::size_t at = n ? random() % (n + 1) : 0;
        switch (random() % 4) {
        case 0:
            InsertNew(list, model, at, random() % 3 == 0 ? random() % 150 : 1);
            break;
        case 1:
            Erase(list, model, at, random() % 3 == 0 ? random() % 140 : 1);
            break;
        case 2:
            if (at < n) {
                Ptr& slot = list.WritableSlot(at);
                if (slot.use_count() > 1) {
                    slot = Make();
                    model[at] = slot.get();
                }
                EXPECT_TRUE(list.IsOwn(at));
            }
            break;
        default:
            list.push_back(Make());
            model.push_back(list[list.size() - 1].get());
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(list, model)) << "step " << step;
    }
    for (const auto& [copy, then] : records)
        ExpectSame(copy, then);
}

TEST_F(CircuitListTest, FreeingARecordLetsGoOfWhatTheListStillHolds)
{
    CCircuitList mine;
    Model model;
    InsertNew(mine, model, 0, 200);
    std::vector<std::weak_ptr<CLadderCircuit>> watch(mine.begin(), mine.end());
    CCircuitList record = mine;
    mine.WritableSlot(100) = Make();
    Erase(mine, model, 0, 70);
    model[30] = mine[30].get();

    record.FreeYielding();
    EXPECT_TRUE(record.empty());
    EXPECT_EQ(record.BlockCount(), 0u);
    // Only the record held circuits 0-69 and the replaced one.
    for (std::size_t i = 0; i < watch.size(); ++i)
        EXPECT_EQ(watch[i].expired(), i < 70 || i == 100) << i;
    ExpectSame(mine, model);
    for (std::size_t i = 0; i < mine.size(); ++i)
        EXPECT_TRUE(mine.IsOwn(i)) << i;
}

} // namespace
} // namespace korveld::ladder
