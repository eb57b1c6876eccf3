/*
 * Stores sixteen slot settings as text, one word to a line, and reads or compares them again. Slot
 * value 1 is written as IO and any other value as XY, and the comparison keeps the same two-way
 * split, so 0 and 2 count as equal.
 */
#include "app/ExtendedIoTableFile.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace korveld::app {

bool ExtendedIoTableFile::WriteTableFile(const std::string& path, const std::uint8_t (&slots)[16])
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (std::uint8_t s : slots)
        out << (s == 1 ? "IO\r\n" : "XY\r\n");
    // The flush pushes buffered text out, so a write that fails late is reported too.
    return static_cast<bool>(out.flush());
}

bool ExtendedIoTableFile::ReadTableFile(const std::string& path, std::uint8_t (&slots)[16])
{
    // Cleared before the file is opened: a failed read leaves zeros, and a short file leaves its
    // remaining slots at 0.
    std::fill(std::begin(slots), std::end(slots), 0);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::size_t n = 0;
    std::string line;
    while (n < 16 && std::getline(in, line)) {
        const auto first = line.find_first_not_of(" \t\r\v\f");
        if (first == std::string::npos)
            continue;
        const auto last = line.find_last_not_of(" \t\r\v\f");
        std::string word = line.substr(first, last - first + 1);
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // A blank or unknown line takes no slot: the lines IO, foo, IO fill slots 0 and 1.
        if (word == "IO")
            slots[n++] = 1;
        else if (word == "XY")
            slots[n++] = 0;
    }
    return true;
}

bool ExtendedIoTableFile::CompareTableFile(const std::string& path, const std::uint8_t (&slots)[16])
{
    std::uint8_t fromFile[16] = {};
    if (!ReadTableFile(path, fromFile))
        return false;
    for (std::size_t i = 0; i < 16; ++i)
        if ((fromFile[i] == 1) != (slots[i] == 1))
            return false;
    return true;
}

} // namespace korveld::app
