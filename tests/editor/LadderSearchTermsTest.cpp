// A search text cut into terms at blanks.
#include "editor/LadderSearchCommands.h"

#include <gtest/gtest.h>

namespace korveld::editor {
namespace {

TEST(LadderSearchTerms, SplitAtBlanks)
{
    using V = std::vector<std::string>;
    // Runs of blanks, or blanks at either end, make no empty terms, so "   " gives an empty list;
    // the asterisk stays in D0*.
    const std::pair<const char*, V> cases[] = {
        {"X001", {"X001"}},         {"  X001  ", {"X001"}},        {"X001 D012", {"X001", "D012"}},
        {"X001   D012 ", {"X001", "D012"}}, {"", {}},             {"   ", {}},
        {"FL001 D0* 12", {"FL001", "D0*", "12"}},
    };
    // The quotes make blanks at either end visible in a failure message.
    for (const auto& [text, terms] : cases)
        EXPECT_EQ(SplitSearchTerms(text), terms) << '"' << text << '"';
}

} // namespace
} // namespace korveld::editor
