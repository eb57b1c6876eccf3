#pragma once
// The ON/OFF trace configuration: the settings of the configuration dialog,
// the 44-byte block they encode to, the set-value rule and the checks of OK.

#include "comm/CPlcRequest.h"

#include <array>
#include <cstdint>
#include <string>

namespace korveld::monitors {

inline constexpr int kTraceChannels = 8;

// Channel kinds of block bytes 32-39.
inline constexpr std::uint8_t kTraceKindNone = 0;
inline constexpr std::uint8_t kTraceKindBit = 1;
inline constexpr std::uint8_t kTraceKindBitTrigger = 3;
inline constexpr std::uint8_t kTraceKindWord = 2;
inline constexpr std::uint8_t kTraceKindWordTrigger = 4;
inline constexpr std::uint8_t kTraceKindByte = 10;
inline constexpr std::uint8_t kTraceKindByteTrigger = 8;

// The first 16 words (device, set value per channel) and the 12 bytes after
// them: kinds 0-7, sampling 8, timing 9, combination 10, trace point 11.
using TraceConfigBlock = comm::OnOffTraceConfig;

struct TraceDialogSettings {
    std::array<int, kTraceChannels> trigger{};
    std::array<std::string, kTraceChannels> address;
    std::array<std::string, kTraceChannels> setValue;
    int sampling = -1;    // 0 1-scan ... 5 1 s
    int combination = -1; // 0 AND, 1 OR
    int tracePoint = -1;  // 0 front, 1 rear, 2 cross move
    int timing = -1;      // 0 trace up, 1 trace down
};

// What a fresh trace window offers: channel 1 ticked, sampling 1-scan, AND,
// rear, trace up.
[[nodiscard]] TraceDialogSettings DefaultTraceSettings();

// Writes every field into the block; an empty set value keeps its word.
void EncodeTraceConfig(const TraceDialogSettings& s, TraceConfigBlock& block);

[[nodiscard]] bool IsSetValueEnabled(const TraceDialogSettings& s, int channel);

// The first failed check of OK: which box takes the focus and the message.
struct TraceConfigProblem {
    enum class Box { None, Address, Trigger, SetValue };
    Box box = Box::None;
    int channel = 0;
    std::uint32_t message = 0;
    [[nodiscard]] bool Ok() const { return box == Box::None; }
};

// Upper-cases and normalises the addresses in place (as far as the checks
// went) and gives the first problem, if any.
[[nodiscard]] TraceConfigProblem ValidateTraceConfig(TraceDialogSettings& s);

} // namespace korveld::monitors
