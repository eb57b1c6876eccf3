#pragma once
// The extended I/O table set: for each of sixteen entries (0 to F) whether
// it is addressed as X/Y (0) or as I/O (1), and its .eio text file: 16 lines
// "IO" or "XY", each ended by CR LF. Read, a line is trimmed and upper-cased;
// empty and other lines are skipped, and reading stops at 16 entries.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korveld::tables {

class CExtendedIoTable final {
public:
    static constexpr std::size_t kEntries = 16;
    using Slots = std::array<std::uint8_t, kEntries>;

    // A controller byte of 1 is I/O, any other X/Y.
    void SetFromBytes(const std::uint8_t (&bytes)[kEntries]);
    void GetBytes(std::uint8_t (&bytes)[kEntries]) const;
    [[nodiscard]] int Entry(std::size_t i) const { return i < kEntries ? slots_[i] : 0; }
    void SetEntry(std::size_t i, int value);

    // The entries the file supplies, in order, replace the table's first
    // ones; the rest keep their values. False when the file cannot be read.
    bool Load(const std::string& path);
    // False when the file could not be written (the old one is then whole).
    [[nodiscard]] bool Save(const std::string& path) const;

    [[nodiscard]] static std::string FileText(const std::uint8_t (&bytes)[kEntries]);
    // Creates or replaces the file; false when it could not be written.
    [[nodiscard]] static bool WriteTableFile(const std::string& path, const std::uint8_t (&bytes)[kEntries]);
    // The file's entries then 0 up to 16; false (all 0) when it cannot be read.
    static bool ReadTableFile(const std::string& path, std::uint8_t (&bytes)[kEntries]);
    // True when the file is readable and its entry i is I/O exactly where byte
    // i is 1; a file that cannot be read never agrees.
    [[nodiscard]] static bool CompareTableFile(const std::string& path, const std::uint8_t (&bytes)[kEntries]);

    // The entries of an .eio text, in order, and their number (at most 16).
    static std::size_t ParseEntries(std::string_view text, Slots& entries);

private:
    // The file's entries and their number; false when it cannot be read.
    static bool ReadEntries(const std::string& path, Slots& entries, std::size_t& count);

    Slots slots_{};
};

} // namespace korveld::tables
