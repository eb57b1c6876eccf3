#pragma once
// The pieces of an editor program file (.kld) written by hand from the
// archive layout: u32 and u16 little-endian, strings with a one-byte length
// (every text of these files is shorter than 255), and a one-circuit file of
// them: a contact (X001) into SSR01, with a comment of the contact. Nothing
// here calls the archive writer.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace korveld::ladder::test {

struct KldBytes {
    std::vector<std::uint8_t> b;
    void U8(std::uint8_t v) { b.push_back(v); }
    void U16(std::uint16_t v) { b.insert(b.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    void U32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    }
    void Str(const std::string& s)
    {
        b.push_back(std::uint8_t(s.size()));
        b.insert(b.end(), s.begin(), s.end());
    }
    void Words(std::initializer_list<std::uint16_t> w)
    {
        U32(std::uint32_t(w.size()));
        for (auto x : w)
            U16(x);
    }
};

// The knobs a test turns to spoil one field; the defaults give a good file.
struct KldSpec {
    std::uint32_t circuits = 1;
    std::uint32_t rows = 1;
    std::uint32_t cells = 11;
    std::uint32_t cellKind = 2;
    std::uint32_t linkUp = 0xFFFFFFFF;
    std::uint32_t contactCode = 0;
    std::uint32_t cellEntered = 0;
    std::uint32_t cellWords = 2;
    std::uint16_t firstCellWord = 0;
    std::uint32_t coilCode = 0;
    std::uint32_t pair = 3;
    std::uint32_t inUse = 1;
    std::uint32_t operandSlots = 3;
    std::uint32_t operandKind = 5;
    std::uint32_t symbols = 2;
    std::uint32_t symbolKind = 29;
    std::uint32_t comments = 1;
    // The state of a conducting element: 0, or 1 in a file saved while a
    // monitor showed it powered.
    std::uint32_t power = 0;
    // An empty box in place of the SSR instruction.
    bool emptyBox = false;
    // The circuit's label, the contact's text and its device comment,
    // code-page bytes.
    std::string label = "00000";
    std::string contact = "X001";
    std::string comment = "input";
};

inline std::vector<std::uint8_t> MakeKld(const KldSpec& s = {})
{
    KldBytes k;
    // Header values in descriptor order; fields 1 and 2 are texts.
    const std::int32_t sizes[] = {2048, 16, 16, 1024, 512, 256, 272, 256, 14, 2, 2, 2, 2, 2, 8, 128, 512, 304};
    for (int f = 0; f < 18; ++f) {
        if (f == 1)
            k.Str("TITLE");
        else if (f == 2)
            k.Str("");
        else
            for (std::int32_t i = 0; i < sizes[f]; ++i)
                k.U8(std::uint8_t(f * 7 + i));
    }
    k.U32(1); // online; a loaded program is offline
    k.U32(s.circuits);
    k.U32(0);
    k.Str(s.label);
    k.Str("hi");
    k.U32(s.rows);
    k.U32(s.cells);
    k.Str(s.contact);
    k.U32(s.cellKind);
    k.U32(s.power);
    k.U32(s.linkUp);
    k.U32(0xFFFFFFFF);
    k.U32(s.cellWords);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(s.cellWords, 3); ++i)
        k.U16(i ? std::uint16_t(i) : s.firstCellWord);
    k.U32(s.contactCode);
    k.U32(s.cellEntered);
    for (int c = 1; c < 11; ++c) {
        k.Str("");
        k.U32(4);
        k.U32(s.power);
        k.U32(0xFFFFFFFF);
        k.U32(0xFFFFFFFF);
        k.Words({});
        k.U32(13);
        k.U32(0);
    }
    if (s.emptyBox) {
        k.Str("");
        k.U32(13);
        k.Str("");
        k.U32(0xFFFFFFFF);
        k.U32(3);
        k.U32(20);
        k.U32(0);
        k.Words({});
        k.U32(0);
        k.U32(3);
        for (int i = 0; i < 3; ++i) {
            for (int t = 0; t < 6; ++t)
                k.Str("");
            k.U32(8);
            k.U32(0);
            k.U32(0);
            k.Words({});
            k.U16(0);
        }
    } else {
        k.Str("SSR01");
        k.U32(10);
        k.Str("");
        k.U32(s.power);
        k.U32(s.pair);
        k.U32(s.coilCode);
        k.U32(1);
        k.Words({1});
        k.U32(s.inUse);
        k.U32(s.operandSlots);
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(s.operandSlots, 4); ++i) {
            for (const char* t : {i ? "" : " 00300", "", i ? "" : " 00300", i ? "" : "012CH", "", i ? "" : "012CH"})
                k.Str(t);
            k.U32(i ? 8 : s.operandKind);
            k.U32(0);
            k.U32(0);
            k.Words({});
            k.U16(i ? 0 : 300);
        }
    }
    k.U32(s.symbols);
    for (std::uint32_t i = 0; i < std::min<std::uint32_t>(s.symbols, 3); ++i)
        k.U32(i ? 29 : s.symbolKind);
    k.U32(s.comments);
    k.Str(s.contact);
    k.Str(s.comment);
    return k.b;
}

} // namespace korveld::ladder::test
