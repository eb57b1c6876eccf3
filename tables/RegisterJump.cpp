/*
 * Turns a shortcut key or a typed device address into a cursor cell of the register editor. A key
 * is looked up in kJumps and its first word goes to AreaJumpTarget; typed text goes through
 * ParseJumpText and then AddressJumpTarget. Both ways end by clamping the row to the rows shown.
 */
#include "tables/RegisterJump.h"

#include "tables/RegisterLayout.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace korveld::tables {

namespace {
// firstWord is the area's byte address halved: P starts at 0x1000, so 2048. T and C appear twice,
// and only the ctrl flag tells word 6336 from word 6656.
constexpr std::array<AreaJump, 20> kJumps{{
    {32811, 'D', 0, false, 0},     {32812, 'P', 0, false, 2048},  {32813, 'V', 0, false, 3072},
    {32814, 'B', 0, false, 4096},  {32815, 'X', 'Y', false, 6144}, {32816, 'R', 0, false, 6272},
    {32817, 'T', 'C', false, 6336}, {32818, 'L', 0, false, 6368}, {32819, 'S', 0, false, 6376},
    {32820, 'A', 0, false, 6384},  {32821, 'G', 0, false, 6400},  {32822, 'H', 0, false, 6528},
    {32823, 'T', 'C', true, 6656}, {32824, 'E', 0, false, 6720},  {32993, 'I', 'O', false, 6912},
    {32994, 'J', 0, false, 7040},  {32995, 'K', 0, false, 7168},  {32996, 'M', 0, false, 8192},
    {32997, 'Q', 0, false, 10240}, {32998, 'U', 0, false, 12288},
}};
} // namespace

std::span<const AreaJump> AreaJumps() { return kJumps; }

std::optional<AreaJump> AreaJumpOfKey(char key, bool shift, bool ctrl)
{
    if (!shift)
        return std::nullopt;
    for (const AreaJump& j : kJumps)
        if (j.ctrl == ctrl && (j.key == key || (j.secondKey != 0 && j.secondKey == key)))
            return j;
    return std::nullopt;
}

JumpTarget AreaJumpTarget(int kind, int firstWord, int totalRows)
{
    // Column 0 is right in the word views because each firstWord in kJumps is a multiple of 8.
    int row = kind == kKindBit ? firstWord : firstWord / kWordsPerRow;
    row = std::clamp(row, 0, std::max(0, totalRows - 1));
    return {0, row};
}

std::string JumpSuffixOfColumn(int kind, int column)
{
    if (kind != kKindBit)
        return {};
    switch (column) {
    case 16: return "H";
    case 17: return "L";
    case 18:
    case 19: return "W";
    default: return {};
    }
}

std::string JumpDialogText(const std::string& deviceText, int bit, const std::string& suffix)
{
    std::string s = suffix;
    if (s.empty()) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%1X", static_cast<unsigned>(bit) & 0xFF);
        s = buf;
    }
    // Only bit device texts end in a blank, so "R00 " with bit 15 becomes "R00F", while "D000" and
    // "Res." come back unchanged.
    if (deviceText.empty() || deviceText.back() != ' ')
        return deviceText;
    return deviceText.substr(0, 3) + s;
}

std::optional<plcdef::CDeviceAddress> ParseJumpText(const std::string& typed)
{
    plcdef::CDeviceAddress a = plcdef::ParseDeviceAddress(typed.substr(0, 4), plcdef::kAnyAccess, true, true);
    if (!a.IsValid() || a.address >= kRegisterExtentFull)
        return std::nullopt;
    // AddressJumpTarget computes the column as 15 - bit, so a bit is needed here: 15 leads to
    // column 0, and 7 to column 8, where the low byte begins.
    if (a.bit == plcdef::kNoDeviceBit) {
        a.bit = 15;
        if (!a.text.empty() && (a.text.back() == 'L' || a.text.back() == 'l'))
            a.bit = 7;
    }
    return a;
}

JumpTarget AddressJumpTarget(int kind, const plcdef::CDeviceAddress& address, int totalRows)
{
    // Halving drops the odd byte. Byte 0x200A is word 4101, which is row 512, column 5 in a word
    // view.
    const int word = static_cast<int>(address.address / 2);
    JumpTarget t;
    if (kind == kKindBit)
        t = {15 - static_cast<int>(address.bit), word};
    else
        t = {word % kWordsPerRow, word / kWordsPerRow};
    t.row = std::clamp(t.row, 0, std::max(0, totalRows - 1));
    return t;
}

} // namespace korveld::tables
