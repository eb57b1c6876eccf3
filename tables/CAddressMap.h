#pragma once
// An address map: signal names for device addresses, kept as pairs in a .kam
// text file (one "name,address" line each). The ladder's logical-address
// build reads the same file through ReadFile, so that the editor and the
// build never disagree about what a line means.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace korveld::tables {

// Which devices the check has seen. The byte table is laid out for the bit
// devices' block of the register image; every other device is kept apart.
struct CAddressUsage {
    static constexpr std::size_t kTableBytes = 60800;
    static constexpr std::size_t kBytesRegion = 28416;
    static constexpr std::size_t kBitsRegion = 30464;
    static constexpr std::uint32_t kFirstTableAddress = 0x3000;
    static constexpr std::uint32_t kLastTableAddress = 0x38FF;

    std::vector<std::uint8_t> table = std::vector<std::uint8_t>(kTableBytes, 0);
    std::unordered_set<std::uint64_t> outside;
};

// The largest .kam file: the map's grid counts its rows in a signed 16-bit
// number, so at most 32,766 pairs follow its fixed row; a pair's line is at
// most a line of the program's text readers (9,999 bytes with its end). A
// map of longer lines, as long as the input takes, could come to gigabytes:
// its save is refused as a failed write, and the file it would replace stays.
inline constexpr std::size_t kMaxAddressMapPairs = 32766;
inline constexpr std::size_t kLargestAddressMapFile = kMaxAddressMapPairs * 9999;

// The longest signal name or address text of a pair, in characters of the
// code page: what the map's input dialog takes in each of its edits. A map
// with a longer one is refused whole: no window of the map could show it
// whole, and laying such a text out in a grid cell or a results line holds
// the window up for as long as the text is long.
inline constexpr std::size_t kMaxAddressMapFieldChars = 32767;

// The most characters of an address text a check's result line names. The
// results window's form is 480 pixels wide, some 64 characters of its fixed
// font: a longer text cannot be seen whole in its line, and 32,766 lines of
// texts as long as the input dialog takes would hold the window up laying
// them out. A longer text is named by its first characters and "..."; the
// map's grid, which a double click on the line brings forward, shows it whole.
inline constexpr std::size_t kMaxResultAddressChars = 64;

class CAddressMap {
public:
    // The lines of a .kam text: each split at its first comma (an address may
    // hold further commas; a line without one is all address). A carriage
    // return before the line feed and a last line without one are accepted.
    // Entry 2i is the name, 2i + 1 the address of pair i.
    [[nodiscard]] static std::vector<std::string> Parse(std::string_view text);
    // The file's pairs; none when it cannot be read or is larger than a map
    // can be (in bytes, in pairs: kMaxAddressMapPairs, or in a name's or an
    // address's characters: kMaxAddressMapFieldChars).
    [[nodiscard]] static std::optional<std::vector<std::string>> ReadFile(const std::string& path);
    // "name,address\n" per pair, an empty pair as ",".
    [[nodiscard]] static std::string Format(const std::vector<std::string>& pairs);

    [[nodiscard]] std::vector<std::string>& Pairs() { return pairs_; }
    [[nodiscard]] const std::vector<std::string>& Pairs() const { return pairs_; }
    [[nodiscard]] int PairCount() const { return static_cast<int>(pairs_.size() / 2); }

    // Examines every pair; the result lines ("%06d  " and the row's message,
    // an address text in it cut to kMaxResultAddressChars) stay in Messages,
    // and the error flag is set when there is one.
    void CheckAddressMap();
    [[nodiscard]] const std::vector<std::string>& Messages() const { return messages_; }
    [[nodiscard]] int GetErrorCount() const { return error_ ? 1 : 0; }

    // Marks a device (its byte address, bit and normalised text) as used;
    // false when it was marked before.
    static bool MarkAddressUsed(std::uint32_t address, std::uint8_t bit, std::string_view text, CAddressUsage& usage);

private:
    std::vector<std::string> pairs_;
    std::vector<std::string> messages_;
    std::optional<CAddressUsage> usage_;
    bool error_ = false;
};

} // namespace korveld::tables
