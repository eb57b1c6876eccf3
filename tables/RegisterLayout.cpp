/*
 * Translates between register byte addresses, their address texts, cursor cells and pixels, and
 * works out which bytes a window has to read. The functions keep no state; the display kind
 * decides the geometry, with one word per row in the bit view and eight in the others.
 * ComputeReadRange takes a row count and an extent such as TotalRows and VisibleExtent give, and
 * SplitReadRange cuts its result into pieces.
 */
#include "tables/RegisterLayout.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace korveld::tables {

namespace {

enum class AreaForm { Register, BitDevice, Reserved };

struct Area {
    std::uint16_t first;
    std::uint16_t last; // inclusive
    char letter;
    AreaForm form;
    int digitOffset; // added to the first digit (extended T/C)
};

// The ranges are in ascending order and cover 0x0000 to 0x6FFF without a gap or overlap, so an
// address in the image matches exactly one entry. FormatRowAddress tests the starts 0x3000 and
// 0x3600 literally; moving those areas means changing it too.
constexpr std::array<Area, 24> kAreas{{
    {0x0000, 0x0FFF, 'D', AreaForm::Register, 0},
    {0x1000, 0x17FF, 'P', AreaForm::Register, 0},
    {0x1800, 0x1FFF, 'V', AreaForm::Register, 0},
    {0x2000, 0x2FFF, 'B', AreaForm::Register, 0},
    {0x3000, 0x30FF, 'X', AreaForm::BitDevice, 0}, // letter by module type
    {0x3100, 0x317F, 'R', AreaForm::BitDevice, 0},
    {0x3180, 0x31BF, '$', AreaForm::BitDevice, 0},
    {0x31C0, 0x31CF, 'L', AreaForm::BitDevice, 0},
    {0x31D0, 0x31DF, 'S', AreaForm::BitDevice, 0},
    {0x31E0, 0x31FD, 'A', AreaForm::BitDevice, 0},
    {0x31FE, 0x31FF, 0, AreaForm::Reserved, 0},
    {0x3200, 0x32FF, 'G', AreaForm::BitDevice, 0},
    {0x3300, 0x33FF, 'H', AreaForm::BitDevice, 0},
    {0x3400, 0x343F, '$', AreaForm::BitDevice, 4},
    {0x3440, 0x347F, 0, AreaForm::Reserved, 0},
    {0x3480, 0x34FF, 'E', AreaForm::BitDevice, 0},
    {0x3500, 0x35FF, 0, AreaForm::Reserved, 0},
    {0x3600, 0x36FF, 'I', AreaForm::BitDevice, 0}, // letter by module type
    {0x3700, 0x37FF, 'J', AreaForm::BitDevice, 0},
    {0x3800, 0x38FF, 'K', AreaForm::BitDevice, 0},
    {0x3900, 0x3FFF, 0, AreaForm::Reserved, 0},
    {0x4000, 0x4FFF, 'M', AreaForm::Register, 0},
    {0x5000, 0x5FFF, 'Q', AreaForm::Register, 0},
    {0x6000, 0x6FFF, 'U', AreaForm::Register, 0},
}};

char Hex(unsigned v) { return "0123456789ABCDEF"[v & 15]; }

} // namespace

std::string FormatRowAddress(std::uint32_t byteAddress, const ModuleTypeOf& xyType, const ModuleTypeOf& ioType)
{
    for (const Area& a : kAreas) {
        if (byteAddress < a.first || byteAddress > a.last)
            continue;
        if (a.form == AreaForm::Reserved)
            return "Res.";
        // o is the word's index within its area, and the digits come from it. In the X/Y and I/O
        // areas it also holds the rack (o >> 3) and the slot (o & 7): byte 0x3012 gives o = 9,
        // rack 1, slot 1.
        const unsigned o = (byteAddress - a.first) / 2;
        char letter = a.letter;
        if (a.first == 0x3000) {
            const std::uint8_t t = xyType ? xyType(static_cast<int>(o >> 3), static_cast<int>(o & 7)) : 0xFF;
            letter = t == 0 ? 'X' : t == 4 ? 'Y' : t == 0x10 ? 'n' : 'Z';
        } else if (a.first == 0x3600) {
            const std::uint8_t t = ioType ? ioType(static_cast<int>(o >> 3), static_cast<int>(o & 7)) : 0xFF;
            letter = t == 0 ? 'I' : t == 4 ? 'O' : '?';
        }
        std::string s(1, letter);
        if (a.form == AreaForm::Register) {
            // The digits are hex, octal, hex, which is why a full area ends in F7F: byte 0x2FFE
            // gives o = 2047, so 15, 7, 15 and the text "BF7F".
            s += Hex(o >> 7);
            s += static_cast<char>('0' + ((o >> 4) & 7));
            s += Hex(o);
        } else {
            // Two digits and a blank keep the text four characters long, and JumpDialogText
            // recognises bit devices by that blank. With the offset 4, byte 0x343E (o = 31) reads
            // "$77 ".
            s += Hex((o >> 3) + static_cast<unsigned>(a.digitOffset));
            s += static_cast<char>('0' + (o & 7));
            s += ' ';
        }
        return s;
    }
    return "Res.";
}

bool IsProtectedWord(std::uint32_t byteAddress)
{
    // Clearing the low bit makes both bytes of a word answer alike: 0x31FF counts as 0x31FE.
    const std::uint32_t a = byteAddress & ~1u;
    return a == 0x31FE || (a >= 0x3440 && a <= 0x347F);
}

std::uint16_t VisibleExtent(bool online, std::int32_t plcKind)
{
    return online && plcKind < 7 ? kRegisterExtentShort : kRegisterExtentFull;
}

int TotalRows(int kind, std::uint16_t extent)
{
    return kind == kKindBit ? extent / 2 : extent / 2 / kWordsPerRow;
}

std::uint32_t CursorWordAddress(int kind, int column, int row)
{
    if (kind == kKindBit)
        return static_cast<std::uint32_t>(row) * 2;
    return static_cast<std::uint32_t>(row * kWordsPerRow + column) * 2;
}

int LastColumn(int kind) { return kind == kKindBit ? 19 : 7; }

CellSpan ColumnSpan(int kind, int column, int cw)
{
    if (kind != kKindBit)
        return {5 * cw + (6 * cw + 10) * column, 5 * cw + (6 * cw + 10) * column + 6 * cw};
    // The sixteen bit cells are two characters wide and end at 37 * cw. The value spans below
    // follow the fields of BitRowValues counted from there, so a change to that format has to be
    // made here as well.
    if (column < 16)
        return {5 * cw + 2 * cw * column, 7 * cw + 2 * cw * column};
    switch (column) {
    case 16: return {39 * cw, 42 * cw};
    case 17: return {43 * cw, 46 * cw};
    case 18: return {48 * cw, 54 * cw};
    default: return {56 * cw, 60 * cw};
    }
}

int HitTestColumn(int kind, int x, int cw)
{
    if (kind == kKindBit) {
        for (int c = 0; c <= 19; ++c) {
            const CellSpan s = ColumnSpan(kind, c, cw);
            if (x >= s.left && x < s.right)
                return c;
        }
        return -1;
    }
    if (x < 6 * cw)
        return -1;
    // g counts strips ten pixels wide. At cw 10 the listed strips are the blanks around the cell
    // text, so hex refuses more of them than signed does: x = 135 is strip 13, no column in hex
    // but column 1 in signed, (135 - 60) / 70.
    const int g = x / 10;
    auto in = [g](std::initializer_list<int> list) { return std::find(list.begin(), list.end(), g) != list.end(); };
    if (in({19, 26, 33, 40, 47, 54}))
        return -1;
    if (kind == kKindSigned && g == 12)
        return -1;
    if (kind == kKindUnsigned && in({6, 12, 13, 20, 27, 34, 41, 48, 55}))
        return -1;
    if (kind == kKindHex && in({6, 7, 12, 13, 14, 19, 20, 21, 26, 27, 28, 33, 34, 35, 40, 41, 42, 47, 48, 49, 54,
                                55, 56}))
        return -1;
    // From cw 11 upwards the quotient can reach 8 near the right edge; min keeps it at the last
    // column.
    if (x < (8 * 7 + 6) * cw)
        return std::min((x - 6 * cw) / (6 * cw + 10), 7);
    return -1;
}

int GetBit(int column) { return column >= 0 && column < 16 ? 15 - column : -1; }

std::string BitRowValues(std::uint8_t high, std::uint8_t low, bool reserved)
{
    if (reserved)
        return "  *** ***  ******  **** ";
    const auto word = static_cast<std::uint16_t>((high << 8) | low);
    char buf[64];
    // "% 06d" pads with zeros and keeps one place for the sign, so 5 gives " 00005" and 0xFFFE
    // gives "-00002". The row is 24 characters long, the same as the starred text above.
    std::snprintf(buf, sizeof buf, "  %03d %03d  % 06d  %04X ", high, low, static_cast<int>(static_cast<std::int16_t>(word)),
                  word);
    return buf;
}

std::string WordCellText(int kind, std::uint16_t value, bool starred)
{
    // Each form is seven characters wide, starred or not, so cells stay aligned. 0xFFFF reads "
    // FFFF ", "-00001 " or " 65535 ".
    char buf[32];
    switch (kind) {
    case kKindHex:
        if (starred)
            return "  **** ";
        std::snprintf(buf, sizeof buf, "  %04X ", value);
        return buf;
    case kKindSigned:
        if (starred)
            return "****** ";
        std::snprintf(buf, sizeof buf, "% 06d ", static_cast<int>(static_cast<std::int16_t>(value)));
        return buf;
    default:
        if (starred)
            return " ***** ";
        std::snprintf(buf, sizeof buf, " %05d ", value);
        return buf;
    }
}

std::string BitHeaderText() { return "      F E D C B A 9 8 7 6 5 4 3 2 1 0  dcH dcL    dcW   "; }

std::string WordHeaderText()
{
    std::string s = "        ";
    // Each heading takes seven characters, the width of a WordCellText cell.
    for (int j = 0; j < kWordsPerRow; ++j) {
        s += '+';
        s += Hex(static_cast<unsigned>(j));
        s += "     ";
    }
    return s;
}

ReadRange ComputeReadRange(int kind, int firstRow, int rowsPerPage, int totalRows, std::uint16_t extent)
{
    const int w = kind == kKindBit ? 1 : kWordsPerRow;
    long start = 2L * w * std::max(firstRow, 0);
    long length = 0;
    if (rowsPerPage <= 0)
        length = 2;
    else if (firstRow >= totalRows - rowsPerPage - 1)
        length = 2L * w * rowsPerPage;
    else
        length = 2L * w * rowsPerPage + 2;
    // start has to be limited first: otherwise extent - start could be negative, and clamp needs
    // its upper bound not below 0. The limits also make the narrowing to 16 bits lossless.
    start = std::min<long>(start, extent > 2 ? extent - 2 : 0);
    length = std::clamp<long>(length, 0, extent - start);
    return {static_cast<std::uint16_t>(start), static_cast<std::uint16_t>(length)};
}

std::vector<ReadPiece> SplitReadRange(ReadRange range)
{
    std::vector<ReadPiece> pieces;
    std::uint32_t at = range.start;
    std::uint32_t left = range.length;
    // The body runs before the test, so an empty range still yields one piece of length 0. A
    // length of 1000 gives 420, 420 and 160.
    do {
        const std::uint32_t n = std::min<std::uint32_t>(left, kRegisterReadPiece);
        pieces.push_back({static_cast<std::uint16_t>(at), static_cast<std::uint16_t>(n)});
        at += n;
        left -= n;
    } while (left > 0);
    return pieces;
}

} // namespace korveld::tables
