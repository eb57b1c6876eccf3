#include "ladder/CCircuitList.h"

#include "ladder/CLadderProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace korveld::ladder {
namespace {

// The editor's pattern: each step shares the list into a record and then
// writes it, and older records are freed on threads of their own meanwhile.
// Whatever the freeing threads drop, a circuit the list holds alone stays
// whole, and the list ends up holding every circuit alone.
TEST(CircuitListThread, RecordsFreedElsewhereWhileTheListIsWritten)
{
    CLadderProgram program;
    CCircuitList list;
    for (int i = 0; i < 500; ++i) {
        auto c = program.MakeCircuit();
        c->SetNumber(i);
        list.push_back(std::move(c));
    }
    std::vector<std::thread> freeing;
    for (int step = 0; step < 60; ++step) {
        auto record = std::make_unique<CCircuitList>(list);
        for (std::size_t i = static_cast<std::size_t>(step) % 7; i < list.size(); i += 37) {
            CCircuitList::Ptr& slot = list.WritableSlot(i);
            if (slot.use_count() > 1) {
                auto copy = program.MakeCircuit();
                copy->SetNumber(slot->Number());
                slot = std::move(copy);
            }
            ASSERT_TRUE(list.IsOwn(i));
            slot->SetComment("step " + std::to_string(step));
        }
        const std::size_t at = static_cast<std::size_t>(step * 13) % list.size();
        const std::size_t erased = std::min<std::size_t>(40, list.size() - at);
        list.Erase(at, at + erased);
        std::vector<CCircuitList::Ptr> fresh;
        for (std::size_t k = 0; k < erased; ++k)
            fresh.push_back(program.MakeCircuit());
        list.Insert(at, std::move(fresh));
        freeing.emplace_back([r = std::move(record)] { r->FreeYielding(); });
    }
    for (auto& t : freeing)
        t.join();
    EXPECT_EQ(list.size(), 500u);
    for (std::size_t i = 0; i < list.size(); ++i)
        EXPECT_TRUE(list.IsOwn(i)) << i;
}

} // namespace
} // namespace korveld::ladder
