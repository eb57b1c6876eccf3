#pragma once
// Program files and joined images for the task table tests, assembled by
// hand from the program file layout: 1024 set-value words, the header area
// up to 0x1500, the program words; every word least significant byte first.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace korveld::tables::test {

using Bytes = std::vector<std::uint8_t>;
using Words = std::vector<std::uint16_t>;

inline void PutWord(Bytes& b, std::size_t at, std::uint16_t w)
{
    b.at(at) = static_cast<std::uint8_t>(w & 0xFF);
    b.at(at + 1) = static_cast<std::uint8_t>(w >> 8);
}

// A program file: set values (entry, value), the program words, and the
// size word (program bytes less 2).
inline Bytes ProgramFile(std::initializer_list<std::pair<int, std::uint16_t>> setValues, const Words& words)
{
    Bytes b(0x1500, 0);
    for (const auto& [entry, value] : setValues)
        PutWord(b, 2 * static_cast<std::size_t>(entry), value);
    for (std::uint16_t w : words) {
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
        b.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    PutWord(b, 0x113E, static_cast<std::uint16_t>(2 * words.size() - 2));
    return b;
}

// Program A: task 1 (R001 to timer T005), task 3 (R002 / R003 to counter
// C006 with its reset CR006). Entry 7 holds a value no circuit uses.
inline Bytes ProgramA()
{
    return ProgramFile({{5, 100}, {6, 20}, {7, 999}},
                       {
                           0xFF4B, 0x1005, 0x0001, // task start 1
                           0x8801, 0xF005,         // R001 -- T005 (set value entry 5)
                           0xFF50, 0x1005, 0x0001, // task end 1
                           0xFF4B, 0x1005, 0x0003, // task start 3
                           0x0803, 0x8802,         // R003 below, R002 on top
                           0x7C06, 0xF406,         // C006 (entry 6), CR006
                           0xFF50, 0x1005, 0x0003, // task end 3
                           0xFFFF,
                       });
}

// Program B: a circuit outside any task, then task 5 (R004 to timer T008).
inline Bytes ProgramB()
{
    return ProgramFile({{8, 250}},
                       {
                           0x8810, 0xC820,         // R010 -- R020
                           0xFF4B, 0x1005, 0x0005, // task start 5
                           0x8804, 0xF008,         // R004 -- T008 (entry 8)
                           0xFF50, 0x1005, 0x0005, // task end 5
                           0xFFFF,
                       });
}

// The joined program of tasks 2 (A's 3), 4 (A's 1) and 7 (B's 5), written
// to a file named JOINED.ksq.
inline Bytes JoinedOfThree()
{
    Bytes b(0x1500, 0);
    PutWord(b, 2 * 5, 100);
    PutWord(b, 2 * 6, 20);
    PutWord(b, 2 * 8, 250);
    const std::string name = "JOINED          ";
    for (std::size_t i = 0; i < 16; ++i)
        b[0x810 + i] = static_cast<std::uint8_t>(name[i]);
    b[0xE20 + 1] = 0x1C; // entry 5: 01 (bits 5-4), entry 6: 11 (bits 3-2)
    b[0xE20 + 2] = 0x40; // entry 8: 01 (bits 7-6)
    for (std::size_t i = 0; i < 128; ++i)
        b[0x1150 + i] = 0xFF;
    const Words words = {
        0xFF4B, 0x1005, 2, 0x0803, 0x8802, 0x7C06, 0xF406, 0xFF50, 0x1005, 2,
        0xFF4B, 0x1005, 4, 0x8801, 0xF005, 0xFF50, 0x1005, 4,
        0xFF4B, 0x1005, 7, 0x8804, 0xF008, 0xFF50, 0x1005, 7,
        0xFFFF,
    };
    for (std::uint16_t w : words) {
        b.push_back(static_cast<std::uint8_t>(w & 0xFF));
        b.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    PutWord(b, 0x113E, 2 * 26);
    return b;
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace korveld::tables::test
