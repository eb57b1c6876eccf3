// Device texts come from every editor's input and from comment files.
#include "plcdef/DeviceAddress.h"
#include "plcdef/DeviceMemoryMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

using namespace korveld::plcdef;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode <= 3; ++mode) {
        for (int flag = 0; flag <= 1; ++flag) {
            const CDeviceAddress r = ParseDeviceAddress(text, mode, flag != 0, true);
            // A valid result always lies in the register data image and carries
            // the four-character text it was read from.
            if (r.IsValid() && (r.address >= kRegisterImageBytes || r.text.size() != 4 ||
                                (r.bit != kNoDeviceBit && r.bit > 15)))
                std::abort();
            if (!r.IsValid() && (!r.text.empty() || r.bit != kNoDeviceBit))
                std::abort();
            // The normalised text names the same device again.
            if (r.IsValid() && DeviceTextToAddress(r.text, flag != 0) != r)
                std::abort();
        }
    }
    (void)ParseSpecialDeviceName(text, false);
    std::uint32_t bitNumber = 0;
    if (DeviceTextToBitNumber(text, bitNumber) && bitNumber > 0x27FF)
        std::abort();
    (void)IsBitDeviceText(text);
    const std::size_t third = size / 3;
    (void)CheckDuplicateDevice(text.substr(0, third), text.substr(third, third), text.substr(2 * third));
    const std::string formatted = FormatDeviceAddress(std::span<const std::uint8_t>(data, size));
    if (size >= 2 && formatted.size() != 4)
        std::abort();
    return 0;
}
