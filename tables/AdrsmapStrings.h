#pragma once
// String-table ids of the address map editor's and its check results' texts.

#include <cstdint>

namespace korveld::tables::str {

inline constexpr std::uint32_t kAdrsmapNumber = 62514;          // "Number"
inline constexpr std::uint32_t kAdrsmapFindTextLabel = 62515;   // "Charactor string (&S):"
inline constexpr std::uint32_t kAdrsmapFindAddressLabel = 62516; // "Address (&S):"
inline constexpr std::uint32_t kAdrsmapResultTitle = 62517;     // "Result of address map error"
inline constexpr std::uint32_t kAdrsmapNoError = 62518;
inline constexpr std::uint32_t kAdrsmapNoData = 62519;
inline constexpr std::uint32_t kAdrsmapNoSignal = 62520;
inline constexpr std::uint32_t kAdrsmapIllegalAddress = 62521;
inline constexpr std::uint32_t kAdrsmapIllegalSignal = 62522;
inline constexpr std::uint32_t kAdrsmapDuplicate = 62523;
inline constexpr std::uint32_t kAdrsmapFilter = 62524;          // "Address map (*.kam)|*.kam||"
inline constexpr std::uint32_t kAdrsmapSignalComma = 62525;
inline constexpr std::uint32_t kAdrsmapSignalName = 62526;      // "Signal name"
inline constexpr std::uint32_t kAdrsmapInputSignal = 62527;
inline constexpr std::uint32_t kAdrsmapSignalExists = 62528;
inline constexpr std::uint32_t kAdrsmapNoSignalOfAddress = 62529;
inline constexpr std::uint32_t kAdrsmapCannotFind = 62530;
inline constexpr std::uint32_t kAdrsmapAddress = 62268;         // "Address"
// Texts the other editors use as well.
inline constexpr std::uint32_t kAdrsmapSpecifyAddress = 65630;  // "Specify address"
inline constexpr std::uint32_t kAdrsmapAddressIllegal = 63329;  // "Illegal address is specified."
inline constexpr std::uint32_t kAdrsmapSpecifyFind = 65493;     // "Specify search character string."

} // namespace korveld::tables::str
