#pragma once
// What the file register editor shows and reads, without a window: the row
// labels, the bit table's columns and hit test, the texts of a row, and the
// range the online read cycle asks for.

#include "tables/FileRegisterImage.h"
#include "tables/RegisterLayout.h"

#include <cstdint>
#include <string>

namespace korveld::tables {

inline constexpr int kFileRegisterColumns = 20; // 0-15 bits 15..0, 16 dcH, 17 dcL, 18 dcW, 19 HEX
inline constexpr int kColumnDcH = 16;
inline constexpr int kColumnDcL = 17;
inline constexpr int kColumnDcW = 18;
inline constexpr int kColumnHex = 19;
// Characters of a full row: the header text and the HEX cell.
inline constexpr int kFileRegisterRowChars = 63;

// "#bbb rc": the bank in decimal, the address within it in hexadecimal.
[[nodiscard]] std::string FormatFileRegisterLabel(int word);
// What a row shows as its label: the full label for the first row of a block
// and at the start of each bank, else only the two address digits.
[[nodiscard]] std::string FileRegisterRowLabel(int word, bool firstOfBlock);

// Columns in pixels from the row start: [left, right); none for a bad column.
[[nodiscard]] CellSpan FileRegisterColumnSpan(int column, int cw);
[[nodiscard]] int FileRegisterHitTest(int x, int cw);
// Bit of the word a column shows (column 0 bit 15); -1 for the value columns.
[[nodiscard]] int FileRegisterBitOfColumn(int column);
// The bit a bit column stands for: byte address and the bit within the byte.
struct BitPlace {
    std::uint32_t address = 0;
    int bit = 0;
};
[[nodiscard]] BitPlace FileRegisterBitPlace(int column, int word);

[[nodiscard]] std::string FileRegisterHeaderText();
// "  %03d %03d  % 06d  %04X " of one word.
[[nodiscard]] std::string FileRegisterRowValues(std::uint8_t high, std::uint8_t low);

// The read cycle's range: the visible words and one word more of the partly
// shown row below unless the last rows are shown; never past the image.
struct FileRegisterRange {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};
[[nodiscard]] FileRegisterRange ComputeFileRegisterReadRange(int firstRow, int rowsPerPage);
// A range too long for one reply is read in pieces that fit (at most 420 bytes).
[[nodiscard]] std::vector<FileRegisterRange> SplitFileRegisterRange(FileRegisterRange range);

} // namespace korveld::tables

namespace korveld::tables {

// The jump dialog's check of its bank (decimal) and address (hexadecimal
// within the bank) texts, in the order the dialog runs it.
struct FileRegisterJumpCheck {
    bool ok = false;
    int row = 0;
    std::uint32_t message = 0;
    bool bankAtFault = false;
};
inline constexpr std::uint32_t kSpecifyBankText = 63330;
inline constexpr std::uint32_t kSpecifyAddressText = 65630;
inline constexpr std::uint32_t kIllegalBankSpecifiedText = 63332;
inline constexpr std::uint32_t kIllegalAddressSpecifiedText = 63329;
[[nodiscard]] FileRegisterJumpCheck CheckFileRegisterJump(const std::string& bank, const std::string& address);

} // namespace korveld::tables
