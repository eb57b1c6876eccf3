// The simulated controller's composition block from its command-line text.
#include "tools/fakeplc/Composition.h"

#include <gtest/gtest.h>

using namespace korveld::fakeplc;

TEST(CompositionText, SlotsByRackAndSlotAndBadTextsRefused)
{
    const auto b = ParseComposition("0.0=7,15.3=0x02,1.5=200");
    ASSERT_TRUE(b);
    EXPECT_EQ((*b)[0], 7);
    // A slot's byte sits at rack * 8 + slot, so 15.3 is entry 15 * 8 + 3 = 123.
    EXPECT_EQ((*b)[15 * 8 + 3], 2);
    EXPECT_EQ((*b)[1 * 8 + 5], 200);
    EXPECT_EQ((*b)[1], 0);
    // Rack 16, slot 8 and value 256 are refused, as are texts lacking a part.
    for (const char* bad : {"16.0=1", "0.8=1", "0.0=256", "0.0", "x.0=1", "0=1"})
        EXPECT_FALSE(ParseComposition(bad)) << bad;
    EXPECT_TRUE(ParseComposition(""));
}
