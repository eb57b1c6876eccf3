/*
 * Turns sixteen slot bytes into lines of text and back; comparing goes through the reader, so a
 * file matches by what it parses to, not by its exact text.
 */
#include "app/transfer/ExtendedIoTableFile.h"

#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace korveld::app {

bool ExtendedIoTableFile::WriteTableFile(const std::string& path, const std::uint8_t (&slots)[16])
{
    std::string text;
    for (std::uint8_t s : slots)
        text += s == 1 ? "IO\r\n" : "XY\r\n";
    return platform::WriteFileReplacing(path, text);
}

bool ExtendedIoTableFile::ReadTableFile(const std::string& path, std::uint8_t (&slots)[16])
{
    // Cleared before the file is opened: a failed read leaves zeros, and a short file leaves its
    // missing slots as XY.
    std::fill(std::begin(slots), std::end(slots), 0);
    const auto bytes = platform::ReadRegularFile(path);
    if (!bytes)
        return false;
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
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
        // Only a recognised word advances n: the lines "io", "", "foo", "XY" put 1 in slot 0 and 0
        // in slot 1.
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
    // Only being 1 or not counts, so a slot byte of 2 matches XY, just as WriteTableFile writes
    // it.
    for (std::size_t i = 0; i < 16; ++i)
        if ((fromFile[i] == 1) != (slots[i] == 1))
            return false;
    return true;
}

} // namespace korveld::app
