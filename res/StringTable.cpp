/*
 * Merges the per-area text tables into one list, sorted by id on the first lookup, and answers
 * lookups from it by binary search.
 */
#include "res/StringTable.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace korveld::res {

namespace {

struct Entry {
    std::uint32_t id;
    std::string_view text;
};

// Each area keeps its texts in a file of its own under strings/.
constexpr Entry kEntries[] = {
#include "res/strings/plcdef.inc"
#include "res/strings/comm.inc"
#include "res/strings/ladder.inc"
#include "res/strings/app.inc"
#include "res/strings/editor.inc"
#include "res/strings/platform.inc"
#include "res/strings/toolbars.inc"
#include "res/strings/dialogs.inc"
};

const std::vector<Entry>& Sorted()
{
    static const std::vector<Entry> sorted = [] {
        std::vector<Entry> v(std::begin(kEntries), std::end(kEntries));
        // Stable, so when two entries share an id the one included earlier stays first, and
        // LoadString returns that one.
        std::stable_sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
        return v;
    }();
    return sorted;
}

} // namespace

std::string_view LoadString(std::uint32_t id)
{
    const auto& v = Sorted();
    auto it = std::lower_bound(v.begin(), v.end(), id, [](const Entry& e, std::uint32_t x) { return e.id < x; });
    // The search stops at the first id not below the wanted one: with ids 5 and 9, asking for 7
    // lands on 9.
    if (it == v.end() || it->id != id)
        return {};
    return it->text;
}

} // namespace korveld::res
