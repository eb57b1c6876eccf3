#include "comm/ProgressStepLine.h"

#include "comm/TransferStrings.h"
#include "res/StringTable.h"

#include <algorithm>

namespace korveld::comm {

namespace {

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

std::string Line(const std::string& caption, std::uint64_t count, std::uint64_t total)
{
    return caption + " : " + std::to_string(count) + "/" + std::to_string(total) + Text(kIdsByte);
}

struct AreaKind {
    std::uint32_t caption; // 0: none
    std::uint32_t total;
};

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

ProgressStepLine::Update ProgressStepLine::SetProgress(int kind, std::uint32_t position, std::uint32_t total,
                                                       std::uint32_t extra)
{
    Update u;
    switch (kind) {
    case 0:
        setValueCount_ = static_cast<std::uint16_t>(std::min(setValueCount_ + 128, 2048));
        u.bar = static_cast<int>(position);
        u.line = Line(Text(kIdsStepSetValue), setValueCount_, 2048);
        break;
    case 1:
        systemRamCount_ = static_cast<std::uint16_t>(std::min(systemRamCount_ + 128, 2352));
        u.bar = static_cast<int>(position + 16);
        u.line = Line(Text(kIdsStepSystemRam), systemRamCount_, 2352);
        break;
    case 2:
        programCount_ = std::min<std::uint32_t>(programCount_ + 128, total);
        u.bar = static_cast<int>(position + 35);
        u.line = Line(Text(kIdsStepProgram), programCount_, total);
        break;
    case 13: {
        // A total of 0 is the whole file register memory.
        std::uint32_t t = total == 0 ? 65536 : total;
        fileRegisterCount_ = std::min<std::uint32_t>(fileRegisterCount_ + 128, t);
        u.bar = static_cast<int>(position);
        u.line = Line(Text(kIdsStepFileRegister), fileRegisterCount_, t);
        break;
    }
    case 14:
        u.bar = 1;
        u.line = Line(Text(kIdsStepRemoteIo), 256, 256);
        break;
    case 15:
        linkTableCount_ += 128;
        u.bar = static_cast<int>(position);
        u.line = Line(Text(kIdsStepLinkTable), linkTableCount_, total);
        break;
    case 17:
        u.bar = static_cast<int>(position);
        u.line = Line(Text(kIdsStepExtendedIo), total, total);
        break;
    case 18:
        u.bar = static_cast<int>(position);
        u.line = Line("", position, total);
        break;
    default:
        if (kind >= 3 && kind <= 12) {
            u.bar = static_cast<int>(position);
            if (extra != 0) {
                areaCount_ = std::min<std::uint32_t>(areaCount_ + 128, total);
                u.line = Line(Text(kIdsStepPrintData), areaCount_, total);
            } else {
                AreaKind k = AreaKindOf(kind);
                if (kind != lastKind_) {
                    areaCount_ = 0;
                    lastKind_ = kind;
                }
                areaCount_ = std::min<std::uint32_t>(areaCount_ + 128, k.total);
                u.line = Line(k.caption ? Text(k.caption) : std::string(), areaCount_, k.total);
            }
        } else {
            u.line = Text(kIdsByte); // kind 16 and anything unknown: the unit alone
        }
        break;
    }
    return u;
}

} // namespace korveld::comm
