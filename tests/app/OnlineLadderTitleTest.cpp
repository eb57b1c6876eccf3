// The online ladder window's title by program name and area.

#include "app/online/OnlineLadderTitle.h"

#include <gtest/gtest.h>

namespace korveld::app {
namespace {

TEST(OnlineTitle, ByNameAndArea)
{
    EXPECT_EQ(OnlineLadderTitle("", -1), "(Untitled) [online]");
    EXPECT_EQ(OnlineLadderTitle("", 0), "(Untitled) - Normal area [online]");
    EXPECT_EQ(OnlineLadderTitle("P1", -1), "P1.ksq [online]");
    EXPECT_EQ(OnlineLadderTitle("P1", 1), "P1.ksq - Extend area [online]");
}

} // namespace
} // namespace korveld::app
