#pragma once
// Where the parts of a program read from the controller sit in the .ksq image,
// and the byte-order work that turns the controller's bytes into the file's.
// The online read and Transfer's program leg both assemble images here, so a
// program read either way is byte for byte the same.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korveld::comm {

struct ControllerImageLayout {
    static constexpr std::size_t kHeaderSize = 0x1500; // 5,376 bytes before the program

    // Read side: controller address, image offset, block count of 128 bytes.
    static constexpr std::uint16_t kSetValueAddress = 0x1800; // memory area 0
    static constexpr std::size_t kSetValueOffset = 0x0000;
    static constexpr int kSetValueBlocks = 16;
    static constexpr std::size_t kSystemRamOffset = 0x0800; // memory area 1 from address 0
    static constexpr int kSystemRamBlocks = 18;
    static constexpr std::uint16_t kSystemTailAddress = 0x8B0;
    static constexpr std::size_t kSystemTailOffset = 0x1100;
    static constexpr std::uint16_t kSystemTailBytes = 48;
    static constexpr std::uint16_t kSizeWordAddress = 0x93E; // memory area 1
    static constexpr std::size_t kSizeWordOffset = 0x113E;
    static constexpr std::size_t kEndMarkOffset = 0x1144;     // FF FF B7 C7
    static constexpr std::size_t kInfoBlockOffset = 0x1150;   // information block 1
    static constexpr std::size_t kTaskTableOffset = 0x11D0;
    static constexpr std::size_t kTaskTableEntries = 256;     // 0x200 bytes
    static constexpr std::size_t kProgramNameOffset = 0x810;
    static constexpr std::size_t kProgramNameBytes = 16;

    // Write side: system RAM goes from address 0x10 out of image 0x810, then a
    // 32-byte tail from image 0x1110 to address 0x910.
    static constexpr std::uint16_t kWriteSystemAddress = 0x10;
    static constexpr std::size_t kWriteSystemOffset = 0x810;
    static constexpr std::uint16_t kWriteTailAddress = 0x910;
    static constexpr std::size_t kWriteTailOffset = 0x1110;
    static constexpr std::uint16_t kWriteTailBytes = 32;

    static constexpr std::size_t kBlock = 128;
    static constexpr std::size_t kPageBytes = 0x10000;
};

// Fills the task marker table from the program words as the controller sent
// them (high byte first): every task start word 0xFF4B gives the word two
// places after it as the next entry (stored low byte first). The walk ends at
// a word 0xFFFF, at the end of the image and when the table is full.
void BuildTaskMarkerTable(std::span<std::uint8_t> image);

// The last step of a read: the task table, the end mark and the byte swap of
// the word regions (set values, system RAM words, size word, program).
// `image` holds kHeaderSize + programBytes bytes.
void FinishReadImage(std::span<std::uint8_t> image);

// Before a write: the name and comment regions are swapped word by word, so
// that the write command's own word swap leaves them in stored order.
void PreSwapForWrite(std::span<std::uint8_t> image);

// The program name of image bytes 0x810-0x81F as UTF-8 (the bytes are the
// code page's), with trailing blanks cut, made safe for a path and a title:
// path separators, "..", control characters and NUL go. Empty when nothing
// remains.
[[nodiscard]] std::string ProgramNameFromImage(std::span<const std::uint8_t> image);

// The program title a file read by Transfer carries at 0x810: the short file
// name without its last four characters (the extension), blank-padded to 16
// bytes. The title is code-page text, as the controller and the monitors show
// it: the file name (UTF-8) is converted and then cut, a character the page
// cannot hold standing as '?'.
void WriteProgramTitle(std::span<std::uint8_t> image, const std::string& fileName);

} // namespace korveld::comm
