/*
 * Turns a controller kind, an area, a direction and a file path into the choices and checks of a
 * transfer. ExtensionOf classifies the path, and the filter, caption, range and first-step rules
 * build on that result. The range checks turn edit texts into inclusive byte offsets, or into a
 * message id and the edit that needs the focus. Nothing is kept between calls, so each function
 * must be given the same kind, path and file length as the others for their answers to agree.
 */
#include "comm/TransferSetup.h"

#include "comm/TransferStrings.h"
#include "plcdef/DeviceAddress.h"
#include "plcdef/NumberText.h"
#include "platform/Settings.h"
#include "res/StringTable.h"

#include <algorithm>
#include <cctype>

namespace korveld::comm {

namespace {

// The cast matters: toupper is undefined for negative values, which a plain char above 0x7F can
// have.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Only the text is folded to upper case, so c must be passed as a capital.
bool StartsWith(std::string_view text, char c) { return !text.empty() && Upper(text.front()) == c; }

// First byte offset behind the extended relays, so it is exclusive. 0x3500 is 13568, the file
// length ProposedAddressRange compares with; the two must change together.
constexpr std::uint32_t kExtendRelayEnd = 0x3500;

} // namespace

TransferExt ExtensionOf(std::string_view path)
{
    if (path.size() < 4)
        return kExtNone;
    std::string tail;
    for (char c : path.substr(path.size() - 4))
        tail.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    // The order must match TransferExt, because the index found is cast to the enum: "A.KDT" gives
    // ".kdt", index 2, kExtKdt.
    static constexpr std::string_view kNames[] = {".klk", ".rio", ".kdt", ".ksq", ".kuf", ".kfr", ".eio"};
    for (int i = 0; i < 7; ++i)
        if (tail == kNames[i])
            return static_cast<TransferExt>(i);
    return kExtNone;
}

std::vector<TransferArea> AreaList(int plcKind, bool fileRegisterCompare)
{
    std::vector<TransferArea> areas;
    switch (plcKind) {
    case 0: case 6: case 7: areas = {kAreaNormal, kAreaFileRegister, kAreaMemoryCard}; break;
    case 1: case 3: case 4: areas = {kAreaNormal, kAreaFileRegister}; break;
    case 2: areas = {kAreaNormal, kAreaFileRegister, kAreaMemoryCard, kAreaExtend}; break;
    case 5: areas = {kAreaNormal}; break;
    default: break;
    }
    // Compare mode narrows the kind's own list instead of replacing it, so kind 5 and unknown
    // kinds, which have no file register, end with an empty list.
    if (fileRegisterCompare) {
        bool has = std::find(areas.begin(), areas.end(), kAreaFileRegister) != areas.end();
        areas.clear();
        if (has)
            areas.push_back(kAreaFileRegister);
    }
    return areas;
}

int MemoryCardTypeCount(int plcKind, int plcModel)
{
    switch (plcKind) {
    case 0: case 6: case 7: return plcModel == 1 || plcModel == 12 ? 6 : 3;
    case 2: return 3;
    default: return 0;
    }
}

std::string TransferFilter(TransferArea area, int plcKind, bool enableUserFunction)
{
    std::uint32_t id = 0;
    bool userFunction = false;
    switch (area) {
    case kAreaNormal:
        if (plcKind == 3 || plcKind == 4) {
            id = kIdsFilterNormal34;
        } else {
            id = plcKind == 5 ? kIdsFilterNormal5 : plcKind == 7 ? kIdsFilterNormal7 : kIdsFilterNormal;
            userFunction = enableUserFunction;
        }
        break;
    case kAreaFileRegister: id = kIdsFilterFileRegister; break;
    case kAreaExtend: id = kIdsFilterExtend; break;
    default: return {};
    }
    std::string filter(res::LoadString(id));
    // Inserting at size() - 1 lands between the two closing bars, hence the length test. With a
    // filter "A|*.a||" and an added text "U|*.u", the first insert gives "A|*.a|U|*.u|" and the
    // second restores the double bar: "A|*.a|U|*.u||".
    if (userFunction && filter.size() >= 2) {
        // Before the closing "||": the last filter keeps its single bar.
        filter.insert(filter.size() - 1, res::LoadString(kIdsFilterUserFunction));
        filter.insert(filter.size() - 1, "|");
    }
    return filter;
}

std::vector<TransferExt> AcceptedExtensions(TransferArea area, int plcKind)
{
    switch (area) {
    case kAreaNormal:
        if (plcKind == 3 || plcKind == 4)
            return {kExtRio, kExtKdt, kExtKsq};
        if (plcKind == 5)
            return {kExtKdt, kExtKsq, kExtKuf};
        if (plcKind == 7)
            return {kExtKlk, kExtRio, kExtKdt, kExtKsq, kExtKuf, kExtKfr, kExtEio};
        return {kExtKlk, kExtRio, kExtKdt, kExtKsq, kExtKuf};
    case kAreaFileRegister: return {kExtKsq, kExtKuf, kExtKfr};
    case kAreaExtend: return {kExtKsq};
    default: return {};
    }
}

// The memory card area has an empty extension list, so no path is accepted there.
bool IsAcceptedFile(TransferArea area, int plcKind, std::string_view path)
{
    TransferExt ext = ExtensionOf(path);
    auto list = AcceptedExtensions(area, plcKind);
    return ext != kExtNone && std::find(list.begin(), list.end(), ext) != list.end();
}

// The program starts after a 5376-byte header and counts two bytes to the word: a file of 7376
// bytes shows 1000. An odd last byte is dropped by the division.
std::string SizeCaption(std::string_view path, TransferDirection direction, std::uint64_t fileLength)
{
    if (ExtensionOf(path) != kExtKsq || direction != kWinToPlc)
        return {};
    // A file shorter than its header has no program: 0 words rather than a wrapped count.
    std::uint64_t words = fileLength > 5376 ? (fileLength - 5376) / 2 : 0;
    std::string text(res::LoadString(kIdsProgramSize));
    auto at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(words));
    return text;
}

RangeFields RangeFieldsFor(std::string_view path, TransferDirection direction)
{
    if (direction != kWinToPlc)
        return RangeFields::Hidden;
    switch (ExtensionOf(path)) {
    case kExtKdt: return RangeFields::Address;
    case kExtKfr: return RangeFields::Bank;
    default: return RangeFields::Hidden;
    }
}

RangeTexts ProposedAddressRange(int plcKind, std::uint64_t fileLength)
{
    // This is the reverse of the "wide" condition in CheckRegisterRange, so the proposed end stays
    // within what that check admits. A kind 7 file of exactly 13568 bytes still gets E77W; one
    // byte more gives UF7F.
    return {"D000", plcKind < 7 || fileLength <= 13568 ? "E77W" : "UF7F"};
}

RegisterRange CheckRegisterRange(std::string_view fromText, std::string_view toText, int plcKind,
                                 std::uint64_t fileLength, bool allowA)
{
    RegisterRange r;
    // Starts again from an empty result, so a failed check never carries offsets out.
    auto fail = [&](std::uint32_t id, RangeEdit focus) {
        r = RegisterRange{};
        r.messageId = id;
        r.focus = focus;
        return r;
    };
    // Returns 0 for success and a message id otherwise, which lets the callers test and report in
    // one step. It relies on no string id being 0.
    auto parse = [&](std::string_view text, std::uint32_t& out) {
        auto a = plcdef::ParseDeviceAddress(text, plcdef::kWordAccess, true, allowA);
        if (!a.IsValid())
            return StartsWith(text, 'A') ? kIdsCannotSpecifyA : kIdsIllegalAddress;
        out = a.address;
        return 0u;
    };
    // Kinds from 7 reach past the extended relays only with a file that holds them.
    bool wide = plcKind >= 7 && fileLength > kExtendRelayEnd;

    std::uint32_t start = 0;
    if (std::uint32_t id = parse(fromText, start))
        return fail(id, kEditFrom);
    // An L view names the last byte of its range, so it can only serve as the end. Without "wide",
    // the start must lie below 0x3500.
    if (StartsWith(fromText, 'L') || (!wide && start >= kExtendRelayEnd))
        return fail(kIdsIllegalAddress, kEditFrom);

    std::uint32_t end = 0;
    if (std::uint32_t id = parse(toText, end))
        return fail(id, kEditTo);
    if (StartsWith(toText, 'H'))
        return fail(kIdsIllegalAddress, kEditTo);
    if (!wide && end >= kExtendRelayEnd)
        return fail(kIdsIllegalAddress, plcKind < 7 ? kEditTo : kEditFrom);
    // A word address names its high byte; an L view already names the last byte.
    if (!StartsWith(toText, 'L'))
        end += 1;
    // Tested after the end was moved to the low byte, so the same word in both edits is a valid
    // two-byte range: start 0x0100, end 0x0101.
    if (start > end)
        return fail(kIdsIllegalAddress, kEditFrom);
    r.ok = true;
    r.start = start;
    r.end = end;
    return r;
}

bool ParseBank(std::string_view text, std::uint32_t& bank, std::uint32_t& messageId)
{
    if (text.empty()) {
        messageId = kIdsSpecifyBankEmpty;
        return false;
    }
    // The empty text has to be handled before this, since all_of is true for an empty range. The
    // digit test also keeps signs and blanks away from the number parser.
    bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    std::uint16_t value = 0;
    if (!digits || !plcdef::ParseDecimalInRange(value, text, 0, 255)) {
        messageId = kIdsSpecifyBankInteger;
        return false;
    }
    bank = value;
    return true;
}

// Texts are parsed in edit order and the first bad one takes the focus. The offsets are filled in
// only after both ranges have passed.
BankRange CheckBankRange(std::string_view sourceFrom, std::string_view sourceTo, std::string_view destFrom,
                         std::string_view destTo)
{
    BankRange r;
    std::uint32_t banks[4] = {};
    const std::string_view texts[4] = {sourceFrom, sourceTo, destFrom, destTo};
    const RangeEdit edits[4] = {kEditFrom, kEditTo, kEditDestFrom, kEditDestTo};
    for (int i = 0; i < 4; ++i) {
        std::uint32_t id = 0;
        if (!ParseBank(texts[i], banks[i], id)) {
            r.messageId = id;
            r.focus = edits[i];
            return r;
        }
    }
    // Both ends are inclusive, so a single bank is a valid range. Source banks 2 to 3 give 512 to
    // 1023, and destination banks 10 to 11 give 2560 to 3071; both span 511 and match.
    std::uint32_t sf = banks[0] * 256, st = banks[1] * 256 + 255, df = banks[2] * 256, dt = banks[3] * 256 + 255;
    if (sf > st) {
        r.messageId = kIdsIllegalBank;
        r.focus = kEditFrom;
        return r;
    }
    // The values are unsigned: the order tests must come before the subtractions, or a reversed
    // range would wrap.
    if (df > dt || st - sf != dt - df) {
        r.messageId = kIdsIllegalBank;
        r.focus = kEditDestFrom;
        return r;
    }
    r.ok = true;
    r.sourceFrom = sf;
    r.sourceTo = st;
    r.destFrom = df;
    r.destTo = dt;
    return r;
}

// Picks the opening request from area, direction and extension; the kind matters only for link
// tables and for programs sent to kinds 3 and 4. Extensions without a rule in their area give
// None.
FirstStep ChooseFirstStep(TransferArea area, TransferDirection direction, TransferExt ext, int plcKind)
{
    bool kind34 = plcKind == 3 || plcKind == 4;
    switch (area) {
    case kAreaNormal:
        if (direction == kPlcToWin) {
            switch (ext) {
            case kExtKsq: return FirstStep::ProgramRead;
            case kExtKdt: return FirstStep::RegisterRead;
            case kExtRio: return FirstStep::RemoteIoRead;
            case kExtKlk: return kind34 ? FirstStep::NoLinkFunction : FirstStep::LinkTableRead;
            case kExtEio: return FirstStep::ExtendedIoRead;
            case kExtKuf: return FirstStep::UserFunctionRead;
            default: return FirstStep::None;
            }
        }
        switch (ext) {
        case kExtKsq: return kind34 ? FirstStep::InstructionCheckThenStatus : FirstStep::StatusRead;
        case kExtKdt: case kExtRio: case kExtKuf: return FirstStep::StatusRead;
        case kExtKlk: return kind34 ? FirstStep::NoLinkFunction : FirstStep::LinkTableWrite;
        case kExtEio: return FirstStep::ExtendedIoWrite;
        default: return FirstStep::None;
        }
    case kAreaFileRegister:
        if (ext == kExtKfr)
            return direction == kPlcToWin ? FirstStep::FileRegisterRead : FirstStep::StatusRead;
        // Applies in both directions, unlike the extend area, where a .ksq is read or written as a
        // program.
        if (ext == kExtKsq)
            return FirstStep::CannotUseNow;
        return FirstStep::None;
    case kAreaExtend:
        if (ext == kExtKsq)
            return direction == kPlcToWin ? FirstStep::ProgramRead : FirstStep::StatusRead;
        return FirstStep::None;
    case kAreaMemoryCard:
        // In the card area the direction index is the card direction: 0 card to PLC.
        return direction == kPlcToWin ? FirstStep::MemoryCardLoad : FirstStep::MemoryCardSave;
    }
    // Every case above returns, so this is reached only by a value outside the enum.
    return FirstStep::None;
}

// Steps through the program two bytes at a time until it meets an end mark, a refused instruction
// or the end of the data. A file too short to hold a program is accepted.
InstructionCheck CheckInstructionsForKind34(std::span<const std::uint8_t> file)
{
    static constexpr std::uint8_t kRefused[] = {'G', 'H', 'Y', 'Z', 'i', 'j', 'r', 's', 'v'};
    std::size_t at = 5376;
    while (at + 1 < file.size()) {
        std::uint8_t first = file[at], second = file[at + 1];
        // A second byte of 0xFF or 0x7F marks a longer instruction; every other pair stands alone.
        if (second != 0xFF && second != 0x7F) {
            at += 2;
            continue;
        }
        if (first == 0xFF)
            return InstructionCheck::Accepted;
        // Tested before the length check below, so a refused instruction cut off at the end of the
        // file is still found.
        if (std::find(std::begin(kRefused), std::end(kRefused), first) != std::end(kRefused))
            return InstructionCheck::Refused;
        // A truncated instruction has no operand count to skip by: the image ends here.
        if (at + 3 >= file.size())
            break;
        // Bits 4 and 5 of the fourth byte count the two-byte operands: 0x25 gives 2, so the step
        // is 8 bytes. Operands must be jumped over, because their bytes could otherwise be taken
        // for an instruction.
        at += 4 + 2 * ((file[at + 3] >> 4) & 3);
    }
    return InstructionCheck::Accepted;
}

} // namespace korveld::comm
