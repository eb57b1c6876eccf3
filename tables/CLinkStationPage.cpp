/*
 * Holds one source entry and a fixed row of destination entries, and converts them to and from a
 * run of words: the source, a count, then that many destinations. Callers address the entries as
 * pairs, with the source as pair 0, and GetEntry is the one place that maps a pair to its entry.
 * Reading and writing return 0 or a code, and the table that owns the lines uses the code to go on
 * or stop.
 */
#include "tables/CLinkStationPage.h"

#include "plcdef/CPlcConfigList.h"

#include <algorithm>

namespace korveld::tables {

// A negative count from the configuration is raised to 0 before the cast, which would otherwise
// turn it into an enormous size. The number of destinations does not change afterwards.
CLinkStationPage::CLinkStationPage(std::int32_t selector)
    : selector_(selector),
      source_(selector),
      destinations_(static_cast<std::size_t>(std::max(0, plcdef::PlcConfigList().GetLinkEntryCount(selector))),
                    CLinkTableEntry(selector))
{
}

int CLinkStationPage::ReadWordImage(const std::uint16_t*& words, std::size_t& remaining)
{
    if (int r = source_.ReadWordImage(words, remaining); r != 0)
        return r;
    // The source has already been read at this point, so each early exit below clears it again to
    // leave no half-read line.
    if (remaining == 0) {
        source_.Clear();
        return 5;
    }
    const std::uint16_t count = words[0];
    if (count == 0) {
        source_.Clear();
        return 4;
    }
    // The count comes from the image, so it is checked before it is used to index the
    // destinations.
    if (count > destinations_.size()) {
        source_.Clear();
        return 6;
    }
    ++words;
    --remaining;
    for (std::size_t i = 0; i < count; ++i) {
        if (int r = destinations_[i].ReadWordImage(words, remaining); r != 0) {
            Clear();
            return r;
        }
    }
    return remaining == 0 ? 4 : 0;
}

// Builds the record at a local position and moves the caller's only on success. A source with two
// used destinations takes 2 + 1 + 4 = 7 words. An empty line succeeds without writing anything,
// while a used destination without a source is refused with 3.
int CLinkStationPage::WriteWordImage(std::uint16_t* buffer, std::size_t capacity, std::size_t& at,
                                     std::int32_t& errorColumn) const
{
    if (!source_.IsUsed()) {
        if (std::any_of(destinations_.begin(), destinations_.end(), [](const auto& e) { return e.IsUsed(); })) {
            errorColumn = 0;
            return 3;
        }
        return 0;
    }
    std::size_t pos = at;
    // The subtraction is unsigned, so the caller must pass a position no larger than the capacity.
    if (capacity - pos < 2) {
        errorColumn = 0;
        return 1;
    }
    source_.WriteWordImage(buffer + pos);
    pos += 2;
    if (capacity - pos < 1) {
        errorColumn = 2;
        return 1;
    }
    // The place for the count is kept free here and filled in later, because unused destinations
    // are skipped and the number is known only after the loop.
    const std::size_t countAt = pos++;
    std::uint16_t count = 0;
    for (std::size_t k = 0; k < destinations_.size(); ++k) {
        if (!destinations_[k].IsUsed())
            continue;
        if (capacity - pos < 2) {
            buffer[countAt] = count;
            // Each pair takes two columns and the source has the first two, so destination k = 3
            // is reported at column 8.
            errorColumn = static_cast<std::int32_t>(2 * k + 2);
            return 1;
        }
        destinations_[k].WriteWordImage(buffer + pos);
        pos += 2;
        ++count;
    }
    // A count of 0 marks the end of the image when read back, so a source without destinations may
    // not be written: it would hide the lines after it.
    if (count == 0) {
        errorColumn = 2;
        return 4;
    }
    buffer[countAt] = count;
    at = pos;
    return 0;
}

void CLinkStationPage::Clear()
{
    source_.Clear();
    for (auto& e : destinations_)
        e.Clear();
}

bool CLinkStationPage::ClearEntry(std::int32_t pair)
{
    CLinkTableEntry* e = GetEntry(pair);
    return e != nullptr && e->Clear();
}

bool CLinkStationPage::IsEmpty() const
{
    return !source_.IsUsed() &&
           std::none_of(destinations_.begin(), destinations_.end(), [](const auto& e) { return e.IsUsed(); });
}

// A forward start past the last pair finds nothing, as does a backward start below 0; the other
// out-of-range starts are moved to the nearest end. Unused entries are skipped, so their leftover
// values cannot match.
std::int32_t CLinkStationPage::FindPlcNumber(std::int32_t value, std::int32_t pair, bool forward) const
{
    const std::int32_t pairs = 1 + GetEntryCount();
    if (forward) {
        for (std::int32_t k = std::max(0, pair); k < pairs; ++k)
            if (GetEntry(k)->IsUsed() && GetEntry(k)->PlcNumber() == value)
                return k;
    } else {
        for (std::int32_t k = std::min(pair, pairs - 1); k >= 0; --k)
            if (GetEntry(k)->IsUsed() && GetEntry(k)->PlcNumber() == value)
                return k;
    }
    return -1;
}

std::int32_t CLinkStationPage::FindAddress(std::uint16_t word, std::int32_t pair, bool forward) const
{
    const std::int32_t pairs = 1 + GetEntryCount();
    auto match = [&](std::int32_t k) {
        const CLinkTableEntry* e = GetEntry(k);
        return e->IsUsed() && e->AddressWord() == word;
    };
    if (forward) {
        for (std::int32_t k = std::max(0, pair); k < pairs; ++k)
            if (match(k))
                return k;
    } else {
        for (std::int32_t k = std::min(pair, pairs - 1); k >= 0; --k)
            if (match(k))
                return k;
    }
    return -1;
}

void CLinkStationPage::SetLineNumber(std::int32_t number)
{
    lineNumber_ = number;
    lineNumberText_ = std::to_string(number);
}

CLinkTableEntry* CLinkStationPage::GetEntry(std::int32_t pair)
{
    if (pair == 0)
        return &source_;
    // The upper limit is inclusive because pair k is destination k - 1: with four destinations,
    // pairs 0 to 4 are valid.
    if (pair < 0 || pair > GetEntryCount())
        return nullptr;
    return &destinations_[static_cast<std::size_t>(pair - 1)];
}

const CLinkTableEntry* CLinkStationPage::GetEntry(std::int32_t pair) const
{
    return const_cast<CLinkStationPage*>(this)->GetEntry(pair);
}

} // namespace korveld::tables
