#pragma once
// The controller's alarms and errors as the error information dialog lists
// them: the status bit of each, its detail line, its texts and how it clears.

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace korveld::monitors {

inline constexpr int kErrorItems = 26;

// The first 20 bytes of the status reply (words high byte first).
struct ErrorStatus {
    std::uint16_t errorWord = 0;
    std::array<std::uint16_t, 4> errorDetail{};
    std::uint16_t alarmWord = 0;
    std::array<std::uint16_t, 4> alarmDetail{};
};
// Bytes beyond the span stay 0.
[[nodiscard]] ErrorStatus DecodeErrorStatus(std::span<const std::uint8_t> bytes);

enum class DetailKind { None, RackCard, Circuit, Plc, UserFunction };
enum class ClearKind { ErrorNumber, ChangeIo, ClearProgram };

struct ErrorItem {
    bool error = false; // false: a bit of the alarm word
    int bit = 0;
    DetailKind detail = DetailKind::None;
    int detailWord = 0; // 0-3: detail word 1-4 of its word
    std::uint32_t reference = 0;
    ClearKind clear = ClearKind::ErrorNumber;
    int number = 0; // sent with command 0x0E
};

[[nodiscard]] const std::array<ErrorItem, kErrorItems>& ErrorItems();
[[nodiscard]] bool ItemActive(const ErrorStatus& s, int item);
// The selected item after a status read: the last active one from alarm bit 12
// down to 0 and error bit 13 down to 0; -1 when none.
[[nodiscard]] int SelectErrorItem(const ErrorStatus& s);

struct ErrorExplanation {
    std::string detail, cause, remedy, reference;
};
// Empty for an item outside the table, and for the two items without texts.
[[nodiscard]] ErrorExplanation ExplainErrorItem(const ErrorStatus& s, int item);
[[nodiscard]] std::string ErrorItemName(int item);

} // namespace korveld::monitors
