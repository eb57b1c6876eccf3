/*
 * Turns the location values of a device into byte addresses of the controller's register image.
 * Both address functions shift the values together into a device number, double it because a word
 * takes two bytes, and add the descriptor's monitor base. The result is the address of the word's
 * high byte, and the low byte follows it. A bit device then yields one byte and a bit within it, a
 * value register one or two bytes appended to the caller's list.
 */
#include "ladder/MonitorAddress.h"

#include "plcdef/CPlcConfigList.h"
#include "plcdef/OperandDescriptor.h"

#include <algorithm>

namespace korveld::ladder::monitor {

namespace {

// Number 0x12 with width 4 and value 3 gives 0x123. The clamp turns a negative width into no shift
// at all, and the result keeps the low 16 bits.
std::uint16_t Shifted(std::uint16_t number, std::int32_t width, std::uint16_t value)
{
    const int w = std::clamp(width, 0, 16);
    return static_cast<std::uint16_t>((static_cast<std::uint32_t>(number) << w) + value);
}

} // namespace

void AppendUnique(std::vector<std::uint16_t>& list, std::uint16_t address)
{
    if (std::find(list.begin(), list.end(), address) == list.end())
        list.push_back(address);
}

bool ConnectedConfigReady() { return plcdef::PlcConfigList().HasConfig(plcdef::kSelectConnected); }

bool BitDeviceAddress(const plcdef::COperandDescriptor& d, const CodeWords& words, std::uint16_t& byteAddress,
                      std::int32_t& bit)
{
    const std::size_t n = words.Size();
    if (n == 0)
        return false;
    std::uint16_t number = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::uint16_t v = words[i];
        // Contacts, coils and bit operands of the extension timers count
        // their first digit from 4.
        if (i == 0 && d.LocationAppend == 1)
            v = static_cast<std::uint16_t>(v - 4);
        number = Shifted(number, i < plcdef::kLocationCount ? d.Location[i].width : 0, v);
    }
    const auto word = static_cast<std::uint16_t>(number * 2 + d.wBaseMonitorAddress);
    // The last value picks the byte: 10 gives the high byte and bit 2, while 3 gives the low byte
    // and bit 3.
    const std::uint16_t b = words[n - 1];
    if (b >= 8) {
        byteAddress = word;
        bit = static_cast<std::int32_t>(b - 8) & 7;
    } else {
        byteAddress = static_cast<std::uint16_t>(word + 1);
        bit = b;
    }
    return true;
}

void WordDeviceBytes(const plcdef::COperandDescriptor& d, const CodeWords& words, std::vector<std::uint16_t>& bytes)
{
    const std::size_t n = words.Size();
    std::uint16_t number = 0;
    std::size_t located = 0;
    for (std::size_t i = 0; i < n && i < plcdef::kLocationCount; ++i) {
        if (d.Location[i].width < 0)
            continue; // the byte/word suffix has no field of its own
        std::uint16_t v = words[i];
        if (i == 0 && d.LocationAppend == plcdef::VALUE_ARG_LOCATION_EX_TC)
            v = static_cast<std::uint16_t>(v - 4);
        number = Shifted(number, d.Location[i].width, v);
        // Counts the values that went into the number, so that a value left over can be recognised
        // below as the suffix.
        ++located;
    }
    const auto word = static_cast<std::uint16_t>(number * 2 + d.wBaseMonitorAddress);
    const bool suffixed = d.LocationAppend == plcdef::VALUE_ARG_LOCATION_RELAY ||
                          d.LocationAppend == plcdef::VALUE_ARG_LOCATION_EX_TC;
    const bool hasExtra = suffixed && n > located;
    const std::uint16_t extra = hasExtra ? words[n - 1] : 0;
    if (hasExtra && extra == 1) { // H: the high byte
        bytes.push_back(word);
    } else if (hasExtra && extra == 2) { // L: the low byte
        bytes.push_back(static_cast<std::uint16_t>(word + 1));
    } else {
        // A missing suffix, or one that is neither 1 nor 2, reads the whole word, high byte first.
        bytes.push_back(word);
        bytes.push_back(static_cast<std::uint16_t>(word + 1));
    }
}

} // namespace korveld::ladder::monitor
