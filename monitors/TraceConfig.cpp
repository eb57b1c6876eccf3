/*
 * Checks the settings of the trace dialog and encodes them into the configuration block.
 * ValidateTraceConfig belongs before EncodeTraceConfig: it brings the addresses into normal form
 * and reports the first problem, whereas encoding reports nothing and writes device 0 for a word
 * or byte address that does not parse. The encoder tells bit, byte and word channels apart by the
 * first and last letter of the address alone. TraceHeaderText and LayoutTraceChart read the same
 * block bytes back, so a changed code here must change there too.
 */
#include "monitors/TraceConfig.h"

#include "monitors/MonitorStrings.h"
#include "monitors/TraceStrings.h"
#include "plcdef/CPlcConfigList.h"
#include "plcdef/DeviceAddress.h"
#include "plcdef/NumberText.h"

#include <algorithm>
#include <cctype>

namespace korveld::monitors {
namespace {

std::string Upper(std::string t)
{
    // The parameter is unsigned char because toupper is undefined for a negative char.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return t;
}

plcdef::CDeviceAddress WordAccess(const std::string& text)
{
    return plcdef::ParseDeviceAddress(text, plcdef::kWordAccess, true, true);
}

void EncodeChannel(TraceConfigBlock& block, int i, bool trigger, const std::string& text)
{
    std::uint16_t device = 0;
    std::uint8_t kind = kTraceKindNone;
    if (!text.empty()) {
        const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(text.back())));
        const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(text.front())));
        // The order matters: a first letter of D, P, V or B makes a word channel even if the text
        // ends in H or L. "D0010" gives kind 2, or 4 when ticked, "M001H" gives 10 or 8, and
        // "M0012" falls through to the bit kinds 1 or 3.
        if (last == 'W' || first == 'D' || first == 'P' || first == 'V' || first == 'B') {
            const auto a = WordAccess(text);
            device = a.IsValid() ? static_cast<std::uint16_t>(a.address) : 0;
            kind = trigger ? kTraceKindWordTrigger : kTraceKindWord;
        } else if (last == 'H' || last == 'L') {
            const auto a = WordAccess(text);
            device = a.IsValid() ? static_cast<std::uint16_t>(a.address) : 0;
            kind = trigger ? kTraceKindByteTrigger : kTraceKindByte;
        } else {
            std::uint32_t bit = 0;
            (void)plcdef::DeviceTextToBitNumber(text, bit);
            device = static_cast<std::uint16_t>(bit);
            kind = trigger ? kTraceKindBitTrigger : kTraceKindBit;
        }
    }
    // Device words have even indices and set values odd ones: channel index 3 uses words 6 and 7
    // and kind byte 3. An empty address writes 0 to both device and kind, which clears what the
    // block held for that channel.
    block.words[static_cast<std::size_t>(2 * i)] = device;
    block.tail[static_cast<std::size_t>(i)] = kind;
}

} // namespace

TraceDialogSettings DefaultTraceSettings()
{
    TraceDialogSettings s;
    s.trigger[0] = 1;
    s.sampling = 0;
    s.combination = 0;
    s.tracePoint = 1;
    s.timing = 0;
    return s;
}

void EncodeTraceConfig(const TraceDialogSettings& s, TraceConfigBlock& block)
{
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        EncodeChannel(block, i, s.trigger[u] != 0, s.address[u]);
        // The word is stored only after a successful parse, so text that is no decimal word leaves
        // the old value standing, as an empty one does.
        std::uint16_t value = 0;
        if (!s.setValue[u].empty() && plcdef::ParseDecimalWord(value, s.setValue[u]))
            block.words[2 * u + 1] = value;
    }
    // Choices 0-5 become 1-6. The unset -1 and any other value end up as 1, the same as choice 0.
    block.tail[8] = static_cast<std::uint8_t>(s.sampling >= 1 && s.sampling <= 5 ? s.sampling + 1 : 1);
    // The dialog index is turned round here and in the next line: 0 or unset is stored as 1, and 1
    // as 0.
    block.tail[9] = s.timing == 1 ? 0 : 1;
    block.tail[10] = s.combination == 1 ? 0 : 1;
    // Choices 0-2 become 1-3; anything else becomes 2, the default choice of DefaultTraceSettings.
    block.tail[11] = static_cast<std::uint8_t>(s.tracePoint >= 0 && s.tracePoint <= 2 ? s.tracePoint + 1 : 2);
}

bool IsSetValueEnabled(const TraceDialogSettings& s, int channel)
{
    if (channel < 0 || channel >= kTraceChannels)
        return false;
    const auto u = static_cast<std::size_t>(channel);
    // The address is parsed only for a ticked channel that has one, and it must be usable with
    // word access.
    return s.trigger[u] != 0 && !s.address[u].empty() && WordAccess(s.address[u]).IsValid();
}

TraceConfigProblem ValidateTraceConfig(TraceDialogSettings& s)
{
    using Box = TraceConfigProblem::Box;
    auto problem = [](Box box, int channel, std::uint32_t message) {
        return TraceConfigProblem{box, channel, message};
    };
    // These two are found first because each missing half is reported at the channel that has the
    // other: with only channel index 2 ticked and no address at all, the focus goes to address box
    // 2.
    int firstAddressed = -1;
    int firstTicked = -1;
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (firstAddressed < 0 && !s.address[u].empty())
            firstAddressed = i;
        if (firstTicked < 0 && s.trigger[u] != 0)
            firstTicked = i;
    }
    if (firstAddressed < 0)
        return problem(Box::Address, firstTicked < 0 ? 0 : firstTicked, str::kTraceSpecifyAddress);
    if (firstTicked < 0)
        return problem(Box::Trigger, firstAddressed, str::kTraceSpecifyTrigger);
    // By now there is a tick and an address, but perhaps on different channels; an address on 0
    // and a tick on 1 stops here with channel 1.
    for (int i = 0; i < kTraceChannels; ++i)
        if (s.trigger[static_cast<std::size_t>(i)] != 0 && s.address[static_cast<std::size_t>(i)].empty())
            return problem(Box::Address, i, str::kTraceSpecifyAddress);
    const auto& list = plcdef::PlcConfigList();
    for (int i = 0; i < kTraceChannels; ++i) {
        auto& a = s.address[static_cast<std::size_t>(i)];
        if (a.empty())
            continue;
        // The result is stored before it is tested, so a rejected address is left empty in s while
        // the channels before it keep their normalised text.
        a = list.NormalizeOperandText(Upper(a), plcdef::kSelectConnected);
        if (a.empty())
            return problem(Box::Address, i, str::kIllegalAddress);
    }
    // Comes after the normalising loop, since the bit device test should see the final form of the
    // address.
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (s.trigger[u] != 0 && !plcdef::IsBitDeviceText(s.address[u]) && s.setValue[u].empty())
            return problem(Box::SetValue, i, str::kTraceInputSetValue);
    }
    // Unticked channels are checked as well, because EncodeTraceConfig writes any set value that
    // is not empty.
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        std::uint16_t v = 0;
        if (!s.setValue[u].empty() && !plcdef::ParseDecimalWord(v, s.setValue[u]))
            return problem(Box::SetValue, i, str::kTraceSetValueIllegal);
    }
    return {};
}

} // namespace korveld::monitors
