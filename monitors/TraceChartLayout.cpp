/*
 * Builds the trace picture as lists of lines and texts without drawing anything. LayoutTraceChart
 * lays the grid, then goes through the channels adding label and chart for each, and adds the
 * header text last. Grid and charts share the left edge at 14 * cw and a sample width of 2 * pps *
 * cw, which is what keeps a sample under its grid lines. The channel kinds come from the encoded
 * block but the address texts from the dialog settings, so the two must describe the same
 * configuration.
 */
#include "monitors/TraceChartLayout.h"

#include "monitors/TraceStrings.h"
#include "plcdef/DeviceAddress.h"
#include "res/StringTable.h"

#include <cstdio>

namespace korveld::monitors {
namespace {

std::string Load(std::uint32_t id) { return std::string(res::LoadString(id)); }

bool IsTriggerKind(std::uint8_t kind)
{
    return kind == kTraceKindBitTrigger || kind == kTraceKindWordTrigger || kind == kTraceKindByteTrigger;
}

void BitChart(TraceChart& out, const TraceChannelData& d, int x, int base, int pps, int cw, int ch)
{
    // y grows downwards, so a sample that is not 0 lies one text height above the base line.
    auto level = [&](int k) { return d.samples[static_cast<std::size_t>(k)] != 0 ? base - ch : base; };
    if (d.count <= 0)
        return;
    // Starting at the first sample's own level gives its upright stroke no length, so no edge
    // shows before the trace begins. Sample 0 must exist for this, hence the count check above.
    int y = level(0);
    const int width = 2 * pps * cw;
    for (int k = 0; k < d.count; ++k) {
        const int to = level(k);
        out.lines.push_back({x, y, x, to, ChartPen::Level});
        out.lines.push_back({x, to, x + width, to, ChartPen::Level});
        x += width;
        y = to;
    }
}

void ValueChart(TraceChart& out, const TraceChannelData& d, int x, int base, int pps, int cw, int ch)
{
    const int step = TraceValueStep(pps);
    // A rest too short for a full column is dropped: 10 samples at step 4 give two columns,
    // showing samples 0 and 4.
    const int columns = d.count / step;
    for (int j = 0; j < columns; ++j) {
        const std::uint16_t v = d.samples[static_cast<std::size_t>(j * step)];
        const int centre = x + j * 8 * cw + 4 * cw;
        char hex[16];
        std::snprintf(hex, sizeof hex, "(%04XH)", static_cast<unsigned>(v));
        out.texts.push_back({centre, base - ch, FormatTraceValue(v), true});
        out.texts.push_back({centre, base, hex, true});
    }
    out.valueColumns = columns;
}

} // namespace

std::string FormatTraceValue(std::uint16_t v)
{
    char buf[16];
    // The space flag keeps a place for the sign, so each text is six characters wide: 5 becomes "
    // 00005" and 0xFFFF, read as -1, becomes "-00001".
    std::snprintf(buf, sizeof buf, "% 06d", static_cast<int>(static_cast<std::int16_t>(v)));
    return buf;
}

int TraceValueStep(int pixelsPerSample)
{
    // Chosen so that a column is 8 * cw wide, as ValueChart assumes: 4 samples of 2 * cw, 2 of 4 *
    // cw or 1 of 8 * cw.
    return pixelsPerSample == 1 ? 4 : pixelsPerSample == 2 ? 2 : 1;
}

std::string TraceHeaderText(const COnOffTraceCore& core)
{
    std::string t = Load(str::kTraceHeader);
    if (!core.Configured())
        return t + Load(str::kTraceUnset);
    const auto& b = core.Block().tail;
    // The byte counts from 1, so 1 picks the base id itself; a value outside 1-6 adds no text.
    if (b[8] >= 1 && b[8] <= 6)
        t += Load(str::kTraceSampling + b[8] - 1u);
    t += "/";
    t += Load(b[9] == 1 ? str::kTraceUp : str::kTraceDown);
    t += "/";
    t += Load(b[10] == 1 ? str::kTraceAnd : str::kTraceOr);
    t += "/";
    if (b[11] >= 1 && b[11] <= 3)
        t += Load(str::kTracePoint + b[11] - 1u);
    return t;
}

TraceChart LayoutTraceChart(const COnOffTraceCore& core, int cw, int ch)
{
    TraceChart out;
    const int pps = core.PixelsPerSample();
    const int left = 14 * cw;
    out.texts.push_back({3 * cw, 3 * ch, Load(str::kTraceContactAddress)});

    // The grid.
    int m = core.LeadingCount(32);
    // With no leading count to go by, the grid covers the full sample capacity.
    if (m == 0)
        m = kTraceMaxSamples;
    const int spacing = 2 * pps * cw;
    const int trigger = core.TriggerPosition();
    const int sampling = core.Settings().sampling;
    for (int k = 0; k < m; ++k) {
        // Sampling 0 leaves all lines solid, 1 and 2 make every second one solid, and from 3 on
        // every fourth, starting with k = 3.
        ChartPen pen = ChartPen::Solid;
        if (sampling == 1 || sampling == 2)
            pen = k % 2 == 0 ? ChartPen::Dotted : ChartPen::Solid;
        else if (sampling >= 3)
            pen = k % 4 == 3 ? ChartPen::Solid : ChartPen::Dotted;
        // Tested last, so the trigger line keeps its pen whatever the pattern chose.
        if (k == trigger)
            pen = ChartPen::Trigger;
        // Line k marks the right end of sample k; the left edge of sample 0 is the separate line
        // added after the loop.
        const int x = left + (k + 1) * spacing;
        out.lines.push_back({x, 4 * ch, x, 29 * ch, pen});
    }
    out.gridLines = m;
    out.triggerLine = trigger;
    out.lines.push_back({left, 4 * ch, left, 29 * ch, ChartPen::Solid});

    // The channels.
    const auto& s = core.Settings();
    for (int i = 0; i < kTraceChannels; ++i) {
        const auto u = static_cast<std::size_t>(i);
        // A channel takes three text heights: the eighth starts at 26 * ch with its base line at
        // 27 * ch, still above the grid's end at 29 * ch.
        const int y = 5 * ch + i * 3 * ch;
        out.texts.push_back({cw, y, std::to_string(i + 1)});
        out.lines.push_back({10 * cw, y + ch, left, y + ch, ChartPen::Solid});
        const std::uint8_t kind = core.Block().tail[u];
        if (kind == kTraceKindNone)
            continue;
        out.texts.push_back({3 * cw, y, IsTriggerKind(kind) ? "*" : " "});
        out.texts.push_back({5 * cw, y, s.address[u]});
        // A ticked channel that is not a bit device shows its set value under the address, read
        // from the odd word EncodeTraceConfig filled.
        if (s.trigger[u] != 0 && !plcdef::IsBitDeviceText(s.address[u]))
            out.texts.push_back({4 * cw, y + ch, FormatTraceValue(core.Block().words[2 * u + 1])});
        const TraceChannelData& d = core.Data(i);
        if (kind == kTraceKindBit || kind == kTraceKindBitTrigger)
            BitChart(out, d, left, y + ch, pps, cw, ch);
        else
            ValueChart(out, d, left, y + ch, pps, cw, ch);
    }
    out.texts.push_back({cw, ch, TraceHeaderText(core)});
    return out;
}

} // namespace korveld::monitors
