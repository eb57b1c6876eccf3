#pragma once
// The 4096-byte memory window of an interface card. Bytes move in and out at
// an offset; single-byte moves are atomic, so a status or control byte polled
// by one side and written by the other never tears.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace korveld::platform {

inline constexpr std::size_t kCardWindowSize = 4096;

class IMemoryWindow {
public:
    virtual ~IMemoryWindow() = default;
    // False when offset + n does not fit the window or the window is gone.
    virtual bool Read(std::size_t offset, std::uint8_t* out, std::size_t n) = 0;
    virtual bool Write(std::size_t offset, const std::uint8_t* data, std::size_t n) = 0;
};

// The window backed by a shared-memory file (at least 4096 bytes) that a card,
// or a simulator standing in for one, maps too. Null when the file cannot be
// opened or is too short: the card is missing.
std::unique_ptr<IMemoryWindow> OpenSharedMemoryWindow(const std::string& path);

// The settings name of the window file for a card address: the 4 KB slots from
// 0xC8000 up are numbered 1, 2, ... (IsaWindowFile1 for 0xC8000,
// IsaWindowFile2 for 0xC9000, ...); empty for an address outside 0xC8000-0xDFFFF
// or not on a slot boundary.
[[nodiscard]] std::string CardWindowSettingName(std::uint32_t address);

} // namespace korveld::platform
