#pragma once
// The register editor's jumps: the first word of each register area (one
// keystroke each) and the device address typed into the jump dialog.

#include "plcdef/DeviceAddress.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korveld::tables {

struct AreaJump {
    std::uint32_t command;
    char key;           // with Shift
    char secondKey;     // another key of the same jump, 0 for none
    bool ctrl;          // Ctrl+Shift
    int firstWord;
};
[[nodiscard]] std::span<const AreaJump> AreaJumps();
// The jump of a key with its modifiers (letters upper case); nullopt for none.
[[nodiscard]] std::optional<AreaJump> AreaJumpOfKey(char key, bool shift, bool ctrl);

// The cursor a jump to a word index gives: the row clamped to the rows shown.
struct JumpTarget {
    int column = 0;
    int row = 0;
};
[[nodiscard]] JumpTarget AreaJumpTarget(int kind, int firstWord, int totalRows);

// The jump dialog's first text for the cursor word's address text, the bit
// and the suffix of the cursor column (bit view: H, L, W for the value
// columns, else empty).
[[nodiscard]] std::string JumpDialogText(const std::string& deviceText, int bit, const std::string& suffix);
[[nodiscard]] std::string JumpSuffixOfColumn(int kind, int column);

// The dialog's OK: the typed text parsed in any access with the A devices;
// nullopt for an illegal address. A word or byte access gives bit 15, a low
// byte view bit 7.
[[nodiscard]] std::optional<plcdef::CDeviceAddress> ParseJumpText(const std::string& typed);
// The cursor that a parsed address gives.
[[nodiscard]] JumpTarget AddressJumpTarget(int kind, const plcdef::CDeviceAddress& address, int totalRows);

} // namespace korveld::tables
