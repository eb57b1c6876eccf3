/*
 * Remembers configuration answers during one decode or encode. Each look-up passes its code and a
 * search to Cached, which runs the search the first time and replays the stored pointer
 * afterwards. Stored answers are never refreshed, so the selected configuration must stay
 * unchanged while the object lives. The caches fill without locking, so threads working side by
 * side need an object each.
 */
#include "ladder/ImageLookups.h"

#include "ladder/CUsageCounterTable.h"
#include "ladder/ImageConfig.h"

namespace korveld::ladder {

namespace {
// The 64-bit code holds both an unsigned code and a signed function number without wrapping:
// 0xFFFFFFFF stays large and -1 stays negative, and both miss the table. With 32 entries, code 31
// is cached and code 32 is searched for every time.
template <class T, class Cache, class Find>
const T* Cached(Cache& cache, std::int64_t code, bool sameSelector, Find find)
{
    if (!sameSelector || code < 0 || static_cast<std::size_t>(code) >= cache.item.size())
        return find();
    const auto i = static_cast<std::size_t>(code);
    // A separate flag is needed because null is a valid answer; without it a missing entry would
    // be searched for again on every use.
    if (!cache.known[i]) {
        cache.item[i] = find();
        cache.known[i] = true;
    }
    return cache.item[i];
}
} // namespace

const plcdef::CContactDetect* ImageLookups::Contact(std::uint32_t code, std::uint32_t sel)
{
    return Cached<plcdef::CContactDetect>(contacts_, code, sel == selector_,
                                          [&] { return image_config::FindContactKind(code, sel); });
}
const plcdef::CCoilDetect* ImageLookups::Coil(std::uint32_t code, std::uint32_t sel)
{
    return Cached<plcdef::CCoilDetect>(coils_, code, sel == selector_,
                                       [&] { return image_config::FindCoilKind(code, sel); });
}
const plcdef::CValueArgument* ImageLookups::Value(std::uint32_t code, std::uint32_t sel)
{
    return Cached<plcdef::CValueArgument>(values_, code, sel == selector_,
                                          [&] { return image_config::FindValueArgument(code, sel); });
}
const plcdef::CBitArgument* ImageLookups::Bit(std::uint32_t code, std::uint32_t sel)
{
    return Cached<plcdef::CBitArgument>(bits_, code, sel == selector_,
                                        [&] { return image_config::FindBitArgument(code, sel); });
}
const plcdef::CPortArgument* ImageLookups::Port(std::uint32_t code, std::uint32_t sel)
{
    return Cached<plcdef::CPortArgument>(ports_, code, sel == selector_,
                                         [&] { return image_config::FindPortArgument(code, sel); });
}
const plcdef::CFunctionDef* ImageLookups::Function(std::int32_t number, std::uint32_t sel)
{
    return Cached<plcdef::CFunctionDef>(functions_, number, sel == selector_,
                                        [&] { return image_config::FindFunction(number, sel); });
}
void ImageLookups::Count(CUsageCounterTable* program, int number, int which)
{
    // This test comes first, so without a program table nothing reaches countInto either.
    if (!program)
        return;
    if (countInto)
        countInto->emplace_back(number, which);
    else
        (void)program->Count(number, which);
}
std::int32_t ImageLookups::CoilIndex(const std::string& text, std::uint32_t sel)
{
    if (sel != selector_)
        return image_config::FindCoilIndex(text, sel);
    // A result of -1 is stored too, so an unknown text is searched for only once.
    auto it = coilIndex_.find(text);
    if (it == coilIndex_.end())
        it = coilIndex_.emplace(text, image_config::FindCoilIndex(text, sel)).first;
    return it->second;
}

} // namespace korveld::ladder
