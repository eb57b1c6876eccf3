#pragma once
// The configuration look-ups of the image codec, by selector (0 built-in
// default, 1 connected controller, 2 build target). Every result is a pointer
// into the selected configuration, null when that configuration (or entry)
// does not exist.

#include "plcdef/CFunctionDef.h"
#include "plcdef/OperandDescriptor.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace korveld::ladder::image_config {

[[nodiscard]] const plcdef::CContactDetect* DetectContactKind(std::span<const std::uint16_t> words, std::uint32_t sel);
[[nodiscard]] const plcdef::CCoilDetect* DetectCoilKind(std::span<const std::uint16_t> words, std::uint32_t sel);
[[nodiscard]] const plcdef::CValueArgument* DetectValueArgument(std::span<const std::uint16_t> words,
                                                                std::int32_t access, std::uint32_t sel);
[[nodiscard]] const plcdef::CBitArgument* DetectBitArgument(std::span<const std::uint16_t> words, std::uint32_t sel);
[[nodiscard]] const plcdef::CPortArgument* DetectPortArgument(std::span<const std::uint16_t> words, std::uint32_t sel);

[[nodiscard]] const plcdef::CContactDetect* FindContactKind(std::uint32_t code, std::uint32_t sel);
[[nodiscard]] const plcdef::CCoilDetect* FindCoilKind(std::uint32_t code, std::uint32_t sel);
[[nodiscard]] const plcdef::CValueArgument* FindValueArgument(std::uint32_t code, std::uint32_t sel);
[[nodiscard]] const plcdef::CBitArgument* FindBitArgument(std::uint32_t code, std::uint32_t sel);
[[nodiscard]] const plcdef::CPortArgument* FindPortArgument(std::uint32_t code, std::uint32_t sel);

// The definition of a function number (the list's empty definition for a
// number without one); null only when the configuration does not exist.
[[nodiscard]] const plcdef::CFunctionDef* FindFunction(std::int32_t number, std::uint32_t sel);
// "L" for 0, "E" for 1, empty otherwise.
[[nodiscard]] std::string GetCoilModifierText(std::int32_t modifier);
// Letter index (0 X, 1 Y, 2 Z, 3 n) of an XY coil text, or -1.
[[nodiscard]] std::int32_t FindCoilIndex(std::string_view text, std::uint32_t sel);
[[nodiscard]] std::int32_t GetMaxProgramSize(std::uint32_t sel);

} // namespace korveld::ladder::image_config
