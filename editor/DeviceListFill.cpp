/*
 * Lays out the usage of one register kind as a grid of addresses, with the lowest entry of each
 * row at the right. Fill settles the layout, writes the header, asks FindArea where the kind's
 * entries lie and turns each usage byte into a text through CellText. Nothing is kept between
 * calls: the usage bytes come from a DeviceUsageTables that must have been built before. FindArea
 * has to number the areas just as DeviceUsageTables::Build lays them, or the grid would show
 * another area's usage.
 */
#include "editor/DeviceListFill.h"

#include "editor/XrefListStrings.h"
#include "platform/GridCells.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"
#include "res/StringTable.h"

namespace korveld::editor {

namespace {

struct KindRow {
    char letter;
    std::uint32_t command;
};

// The position is the kind number, so kKindXY (7), kKindTC (9) and kKindA (12) must go on pointing
// at Z, $ and A. The commands do not rise with the position: M with 33003 stands before Z with
// 32951, which is why KindOfCommand searches.
constexpr KindRow kKinds[DeviceListFill::kKindCount] = {
    {'D', 32947}, {'P', 32948}, {'V', 32949}, {'B', 32950}, {'M', 33003}, {'Q', 33004}, {'U', 33005},
    {'Z', 32951}, {'R', 32952}, {'$', 32955}, {'L', 32956}, {'S', 32953}, {'A', 32954}, {'G', 32957},
    {'H', 32958}, {'E', 32959}, {'I', 33000}, {'J', 33001}, {'K', 33002}};

// Area numbers of the byte table by value code (TC counted with EX_TC).
int ByteArea(std::int32_t code)
{
    using namespace plcdef;
    // The answers are positions in the list of byte areas that Build goes through. Position 2, the
    // TC area, is skipped there, so both T/C codes lead to 8. An answer of -1 makes Area return
    // false.
    switch (code) {
    case VALUE_ARG_CODE_XY: return 0;
    case VALUE_ARG_CODE_R: return 1;
    case VALUE_ARG_CODE_L: return 3;
    case VALUE_ARG_CODE_S: return 4;
    case VALUE_ARG_CODE_A: return 5;
    case VALUE_ARG_CODE_G: return 6;
    case VALUE_ARG_CODE_H: return 7;
    case VALUE_ARG_CODE_TC:
    case VALUE_ARG_CODE_EX_TC: return 8;
    case VALUE_ARG_CODE_E: return 9;
    case VALUE_ARG_CODE_IO: return 10;
    case VALUE_ARG_CODE_J: return 11;
    case VALUE_ARG_CODE_K: return 12;
    default: return -1;
    }
}

std::string Hex(unsigned v)
{
    static const char digits[] = "0123456789ABCDEF";
    // Only the low four bits count, so 18 gives the digit 2.
    return std::string(1, digits[v & 15]);
}

} // namespace

char DeviceListFill::Letter(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind].letter : '\0'; }

std::uint32_t DeviceListFill::Command(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind].command : 0; }

int DeviceListFill::KindOfCommand(std::uint32_t command)
{
    for (int k = 0; k < kKindCount; ++k)
        if (kKinds[k].command == command)
            return k;
    return -1;
}

std::string DeviceListFill::KindName(int kind)
{
    if (kind < 0 || kind >= kKindCount)
        return {};
    // The ids of the names follow each other in the order of kKinds, so the two must be changed
    // together.
    return std::string(res::LoadString(str::kDeviceListKindName0 + static_cast<std::uint32_t>(kind)));
}

std::string DeviceListFill::LayoutName(int layout)
{
    if (layout < kWordLayout || layout > kRelayLayout)
        return {};
    return std::string(res::LoadString(str::kDeviceListLayoutName0 + static_cast<std::uint32_t>(layout)));
}

bool DeviceListFill::Known(int kind, int selector)
{
    if (kind < 0 || kind >= kKindCount)
        return false;
    // Has the configuration read a sample operand such as D000; an empty answer means that it does
    // not know the letter.
    return !plcdef::PlcConfigList().NormalizeOperandText(std::string(1, Letter(kind)) + "000", selector).empty();
}

std::string DeviceListFill::CellText(int layout, int kind, std::uint8_t usage)
{
    // The mask drops kAgain, so a coil set twice, 2 + 8 = 10, still reads O. Fill shows the
    // repetition by colour.
    const int u = usage & 7;
    if (layout == kRelayLayout) {
        // Here kWritten reads T and kCounter reads C: a counter coil also used as a contact, 4 + 1
        // = 5, gives I/C.
        if (kind == kKindTC) {
            switch (u) {
            case 1: return "I";
            case 2: return "T";
            case 4: return "C";
            case 3: return "I/T";
            case 5: return "I/C";
            default: return {};
            }
        }
        switch (u) {
        case 1: return "I";
        case 2: return "O";
        case 3: return "I/O";
        default: return {};
        }
    }
    switch (u) {
    case 1: return "S";
    case 2: return "D";
    case 3: return "S/D";
    default: return {};
    }
}

bool DeviceListFill::FindArea(const DeviceUsageTables& tables, int kind, int layout, int selector,
                              std::uint16_t& offset, std::uint16_t& count)
{
    if (kind < 0 || kind >= kKindCount)
        return false;
    const std::string letter(1, Letter(kind));
    const auto& config = plcdef::PlcConfigList();
    if (layout == kRelayLayout) {
        const plcdef::CContactDetect* d = config.FindContactKindByText(letter, selector);
        if (d == nullptr)
            return false;
        // Build counts the entries of both T/C areas in EX_TC and skips the TC area, so the lookup
        // has to move there too.
        const int area = d->Code == plcdef::CONTACT_CODE_TC ? plcdef::CONTACT_CODE_EX_TC : d->Code;
        // The contact code itself serves as the area number, so the bit areas must be laid in the
        // order of the code values.
        return tables.Area(DeviceUsageTables::kBit, area, offset, count);
    }
    const plcdef::CValueArgument* d = config.FindValueArgumentByText(letter, selector);
    if (d == nullptr)
        return false;
    std::int32_t code = d->Code & ~1; // an indirect form counts as its register
    if (code == plcdef::VALUE_ARG_CODE_TC)
        code = plcdef::VALUE_ARG_CODE_EX_TC;
    if (layout == kByteLayout)
        return tables.Area(DeviceUsageTables::kByte, ByteArea(code), offset, count);
    // Build lays one word area for each step of two in the value codes, so half the code is the
    // area number.
    return tables.Area(DeviceUsageTables::kWord, code / 2, offset, count);
}

int DeviceListFill::Fill(platform::GridCells& grid, const DeviceUsageTables& tables, int kind, int layout,
                         int selector)
{
    // Must come before the column count and the area lookup, which both depend on the layout.
    if (!HasBitLayouts(kind))
        layout = kWordLayout;
    const int columns = DataColumns(kind, layout);
    grid.SetMergeCells(platform::GridCells::kMergeNever);
    grid.SetRows(1);
    grid.SetCols(1 + columns);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    const int labelWidth = grid.ColWidth(0);
    // Sixteen columns at half the label's width take about the room of eight full ones, so the
    // grid stays equally wide in each layout.
    for (int c = 1; c <= columns; ++c)
        grid.SetColWidth(c, columns == 16 ? labelWidth / 2 : labelWidth);
    grid.SetColAlignment(-1, platform::GridCells::kAlignCenter);
    grid.SetFixedAlignment(-1, platform::GridCells::kAlignCenter);
    grid.SetTextMatrix(0, 0, std::string(res::LoadString(str::kXrefListAddress)));
    for (int c = 1; c <= columns; ++c) {
        const int n = columns - c; // the rightmost column is entry 0
        std::string h;
        // Two byte columns make up a word: column 1 has n = 15 and reads 7H, column 16 has n = 0
        // and reads 0L.
        if (layout == kByteLayout)
            h = Hex(static_cast<unsigned>(n / 2)) + (n % 2 == 0 ? "L" : "H");
        else if (columns == 8)
            h = Hex(static_cast<unsigned>(n)) + "W";
        else
            h = Hex(static_cast<unsigned>(n));
        grid.SetTextMatrix(0, c, h);
    }

    std::uint16_t offset = 0, count = 0;
    if (!FindArea(tables, kind, layout, selector, offset, count))
        return 0;
    // Only whole rows count: with 16 columns, 40 entries give two rows and fewer than 16 give
    // none.
    const int rows = count / columns;
    if (rows <= 0)
        return 0;
    // Must be the same table that FindArea looked in, since offset counts from its start.
    const auto usage = tables.Usage(layout == kRelayLayout ? DeviceUsageTables::kBit
                                                           : layout == kByteLayout ? DeviceUsageTables::kByte
                                                                                   : DeviceUsageTables::kWord);
    grid.SetRows(1 + rows);
    const std::string letter(1, Letter(kind));
    for (int r = 0; r < rows; ++r) {
        const unsigned i = static_cast<unsigned>(r * columns);
        // The label holds the digits above the column's own. With 16 columns and i = 160, 160 >> 7
        // is 1 and (160 >> 4) & 7 is 2, so D becomes D12. The byte and eight-column layouts need
        // one digit only, the row number.
        std::string label = letter;
        if (layout == kByteLayout)
            label += Hex((i >> 4) & 15);
        else if (columns == 8)
            label += Hex((i >> 3) & 15);
        else
            label += Hex((i >> 7) & 15) + Hex((i >> 4) & 7);
        grid.SetTextMatrix(r + 1, 0, label);
        for (int p = 0; p < columns; ++p) {
            const std::size_t at = static_cast<std::size_t>(offset) + i + static_cast<std::size_t>(p);
            // An entry behind the end of the table reads as unused.
            const std::uint8_t u = at < usage.size() ? usage[at] : 0;
            // Entry 0 of the row goes to the rightmost column, in step with n in the header loop.
            const int col = columns - p;
            grid.SetTextMatrix(r + 1, col, CellText(layout, kind, u));
            if ((u & DeviceUsageTables::kAgain) != 0)
                grid.SetCellBackColorAt(r + 1, col, kYellow);
        }
    }
    // The last word of the A block is reserved.
    if (kind == kKindA && (layout == kByteLayout || columns == 8)) {
        // Higher entries stand further left, so the last word fills the first two byte cells, or
        // the first word cell, of the last row. With the header in row 0, that row has the number
        // rows.
        const int masked = layout == kByteLayout ? 2 : 1;
        for (int c = 1; c <= masked; ++c) {
            grid.SetTextMatrix(rows, c, "");
            grid.SetCellBackColorAt(rows, c, kMaskedColor);
        }
    }
    // Row 0 and column 0 are fixed, so this selects the first data cell.
    grid.SetRow(1);
    grid.SetCol(1);
    return rows;
}

} // namespace korveld::editor
