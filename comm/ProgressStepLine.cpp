/*
 * Turns reports of finished blocks into bar positions and step-line counts. SetProgress picks the
 * counter of the kind, usually moves it on by 128 bytes up to the area's total, and packs the
 * numbers through Counted; text is made only in Line. Those counters follow the number of calls,
 * not the position, so a block reported twice counts twice.
 */
#include "comm/ProgressStepLine.h"

#include "comm/TransferStrings.h"
#include "res/StringTable.h"

#include <algorithm>

namespace korveld::comm {

namespace {

std::string_view Text(std::uint32_t id) { return res::LoadString(id); }

ProgressStepLine::Update Counted(std::optional<int> bar, std::uint32_t caption, std::uint64_t count,
                                 std::uint64_t total)
{
    ProgressStepLine::Update u;
    u.bar = bar;
    u.caption = caption;
    u.counted = true;
    u.count = count;
    u.total = total;
    return u;
}

struct AreaKind {
    std::uint32_t caption; // 0: none
    std::uint32_t total;
};

// The index is not checked, so kind must be 3 to 12: kind 3 takes the first row, kind 9 the one
// without a caption, kind 12 the last. The captions written as an offset rely on consecutive
// string numbers.
AreaKind AreaKindOf(int kind)
{
    static constexpr AreaKind kKinds[] = {
        {kIdsStepDRegister, 4096},     {kIdsStepDRegister + 1, 2048}, {kIdsStepDRegister + 2, 2048},
        {kIdsStepDRegister + 3, 4096}, {kIdsStepDRegister + 4, 512},  {kIdsStepDRegister + 5, 768},
        {0, 768},                      {kIdsStepMRegister, 4096},     {kIdsStepMRegister + 1, 4096},
        {kIdsStepMRegister + 2, 4096},
    };
    return kKinds[kind - 3];
}

} // namespace

std::string ProgressStepLine::Update::Line() const
{
    if (!counted)
        return std::string(Text(kIdsByte));
    // Without a caption the line starts at the colon, as in " : 512/768" and the unit.
    std::string line(caption != 0 ? Text(caption) : std::string_view());
    line += " : ";
    line += std::to_string(count);
    line += '/';
    line += std::to_string(total);
    line += Text(kIdsByte);
    return line;
}

ProgressStepLine::Update ProgressStepLine::SetProgress(int kind, std::uint32_t position, std::uint32_t total,
                                                       std::uint32_t extra)
{
    const int at = static_cast<int>(position);
    switch (kind) {
    case 0:
        setValueCount_ = static_cast<std::uint16_t>(std::min(setValueCount_ + 128, 2048));
        return Counted(at, kIdsStepSetValue, setValueCount_, 2048);
    case 1:
        // 2352 is 18 blocks of 128 and a tail of 48 bytes: the nineteenth call would give 2432 and
        // is cut to 2352.
        systemRamCount_ = static_cast<std::uint16_t>(std::min(systemRamCount_ + 128, 2352));
        // The three parts share one bar: 16 set value blocks come first, then 19 system RAM steps,
        // so the program starts at 35.
        return Counted(at + 16, kIdsStepSystemRam, systemRamCount_, 2352);
    case 2:
        programCount_ = std::min<std::uint32_t>(programCount_ + 128, total);
        return Counted(at + 35, kIdsStepProgram, programCount_, total);
    case 13: {
        // A total of 0 is the whole file register memory.
        std::uint32_t t = total == 0 ? 65536 : total;
        fileRegisterCount_ = std::min<std::uint32_t>(fileRegisterCount_ + 128, t);
        return Counted(at, kIdsStepFileRegister, fileRegisterCount_, t);
    }
    case 14: return Counted(1, kIdsStepRemoteIo, 256, 256);
    case 15:
        // Has no cap of its own. Both sizes from GetLinkTableBufferSize are whole blocks, 0x2100
        // being 66 and 0x8400 being 264, so such a total is met exactly.
        linkTableCount_ += 128;
        return Counted(at, kIdsStepLinkTable, linkTableCount_, total);
    case 17: return Counted(at, kIdsStepExtendedIo, total, total);
    case 18: return Counted(at, 0, position, total);
    default:
        if (kind >= 3 && kind <= 12) {
            // A printing read keeps one count across areas: a change of kind does not reset
            // areaCount_, and lastKind_ is left alone.
            if (extra != 0) {
                areaCount_ = std::min<std::uint32_t>(areaCount_ + 128, total);
                return Counted(at, kIdsStepPrintData, areaCount_, total);
            }
            AreaKind k = AreaKindOf(kind);
            // Another area starts again from 0. Further calls with the same kind go on from the
            // old count, up to its total.
            if (kind != lastKind_) {
                areaCount_ = 0;
                lastKind_ = kind;
            }
            areaCount_ = std::min<std::uint32_t>(areaCount_ + 128, k.total);
            return Counted(at, k.caption, areaCount_, k.total);
        }
        return {}; // kind 16 and anything unknown: the unit alone
    }
}

} // namespace korveld::comm
