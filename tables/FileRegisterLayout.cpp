/*
 * Turns word numbers, pixel positions and dialog texts into what the editor shows, and a scroll
 * position into the bytes to read. A row is one word: the word number divided by 128 gives the
 * bank and the remainder the address in it, and the jump check reverses this. The column spans
 * serve the hit test too, so drawing by them and clicking agree. For reading, the range is
 * computed first and then split into pieces. The functions keep no state between calls.
 */
#include "tables/FileRegisterLayout.h"

#include <algorithm>
#include <cstdio>

namespace korveld::tables {

std::string FormatFileRegisterLabel(int word)
{
    // Word 1000 gives "#007 68": 1000 >> 7 is bank 7, and the remaining 104 is 68 in hexadecimal.
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%03d %1X%1X", (word >> 7) & 0xFF, (word >> 4) & 7, word & 15);
    return buf;
}

std::string FileRegisterRowLabel(int word, bool firstOfBlock)
{
    std::string label = FormatFileRegisterLabel(word);
    if (firstOfBlock || label.substr(label.size() - 2) == "00")
        return label;
    // The five blanks take the place of "#bbb ", so the address digits stay in line with those of
    // a full label.
    return "     " + label.substr(label.size() - 2);
}

CellSpan FileRegisterColumnSpan(int column, int cw)
{
    if (column >= 0 && column < 16)
        return {8 * cw + 2 * cw * column, 10 * cw + 2 * cw * column};
    switch (column) {
    case kColumnDcH: return {42 * cw, 45 * cw};
    case kColumnDcL: return {46 * cw, 49 * cw};
    case kColumnDcW: return {51 * cw, 57 * cw};
    case kColumnHex: return {59 * cw, 63 * cw};
    default: return {};
    }
}

int FileRegisterHitTest(int x, int cw)
{
    // The gaps between the value columns belong to no column: with cw 10, x 455 lies between dcH
    // (420 to 450) and dcL (from 460) and gives -1.
    for (int c = 0; c < kFileRegisterColumns; ++c) {
        const CellSpan s = FileRegisterColumnSpan(c, cw);
        if (x >= s.left && x < s.right)
            return c;
    }
    return -1;
}

int FileRegisterBitOfColumn(int column) { return column >= 0 && column < 16 ? 15 - column : -1; }

BitPlace FileRegisterBitPlace(int column, int word)
{
    // The high byte is at the even address: for word 5, column 3 is bit 4 of byte 10 and column 12
    // is bit 3 of byte 11.
    const auto w = static_cast<std::uint32_t>(word);
    if (column < 8)
        return {2 * w, 7 - column};
    return {2 * w + 1, 15 - column};
}

std::string FileRegisterHeaderText() { return " BANK    F E D C B A 9 8 7 6 5 4 3 2 1 0  dcH dcL    dcW   "; }

std::string FileRegisterRowValues(std::uint8_t high, std::uint8_t low)
{
    // The decimal value is signed: bytes 0xFF and 0xFE show as -00002. The space flag puts a blank
    // where the minus would be, so the width stays the same.
    const auto word = static_cast<std::uint16_t>((high << 8) | low);
    char buf[40];
    std::snprintf(buf, sizeof buf, "  %03d %03d  % 06d  %04X ", high, low, static_cast<int>(static_cast<std::int16_t>(word)),
                  static_cast<unsigned>(word));
    return buf;
}

FileRegisterRange ComputeFileRegisterReadRange(int firstRow, int rowsPerPage)
{
    const long f = std::clamp(firstRow, 0, kFileRegisterWords - 1);
    const long p = rowsPerPage;
    long length = 0;
    if (p <= 0)
        length = 2;
    else if (f >= kFileRegisterWords - p - 1)
        length = 2 * p;
    else
        length = 2 * p + 2;
    const long start = 2 * f;
    // The upper bound cuts a window that reaches past the image: first row 32767 with 20 rows asks
    // for 40 bytes from 65534 and gets 2.
    length = std::clamp<long>(length, 2, static_cast<long>(kFileRegisterBytes) - start);
    return {static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(length)};
}

std::vector<FileRegisterRange> SplitFileRegisterRange(FileRegisterRange range)
{
    std::vector<FileRegisterRange> pieces;
    std::uint32_t at = range.start;
    std::uint32_t left = range.length;
    // The body runs before the test, so an empty range still gives one piece of length 0.
    do {
        const std::uint32_t n = std::min<std::uint32_t>(left, kRegisterReadPiece);
        pieces.push_back({at, n});
        at += n;
        left -= n;
    } while (left > 0);
    return pieces;
}

} // namespace korveld::tables

namespace korveld::tables {

namespace {
std::string Trimmed(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

std::string WithoutLeadingZeros(std::string s)
{
    while (s.size() > 1 && s[0] == '0')
        s.erase(0, 1);
    return s;
}
} // namespace

FileRegisterJumpCheck CheckFileRegisterJump(const std::string& bankText, const std::string& addressText)
{
    FileRegisterJumpCheck r;
    const std::string bank = Trimmed(bankText);
    const std::string address = Trimmed(addressText);
    if (bank.empty()) {
        r.message = kSpecifyBankText;
        r.bankAtFault = true;
        return r;
    }
    if (address.empty()) {
        r.message = kSpecifyAddressText;
        return r;
    }
    const std::string b = WithoutLeadingZeros(bank);
    int bankValue = 0;
    for (char c : b) {
        // Stopping once the value reaches 256 keeps a long digit string from overflowing; a bad
        // character is given the same out-of-range value, so one test below refuses both.
        if (c < '0' || c > '9' || bankValue >= 256) {
            bankValue = 256;
            break;
        }
        bankValue = bankValue * 10 + (c - '0');
    }
    if (bankValue >= 256) {
        r.message = kIllegalBankSpecifiedText;
        r.bankAtFault = true;
        return r;
    }
    const std::string a = WithoutLeadingZeros(address);
    int addressValue = 0;
    for (char c : a) {
        const char u = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
        int digit = -1;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        if (digit < 0 || addressValue > 0x7F) {
            addressValue = 0x80;
            break;
        }
        addressValue = addressValue * 16 + digit;
    }
    if (addressValue > 0x7F) {
        r.message = kIllegalAddressSpecifiedText;
        return r;
    }
    r.ok = true;
    // Bank 2 and address "7f" give 2 * 128 + 127 = row 383.
    r.row = bankValue * kWordsPerBank + addressValue;
    return r;
}

} // namespace korveld::tables
