#pragma once
// Where the ON/OFF trace window draws what: the header, the channel labels,
// the grid with its trigger line, and each channel's chart (bit channels as
// level lines, byte and word channels as columns of numbers), in pixels of
// the whole chart for a font of character width cw and text height ch.

#include "monitors/COnOffTraceCore.h"

#include <string>
#include <vector>

namespace korveld::monitors {

enum class ChartPen {
    Solid,   // 1 pixel
    Dotted,  // 1 pixel
    Trigger, // solid, 3 pixels
    Level,   // solid black, 2 pixels: the bit charts
};

struct ChartLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ChartPen pen = ChartPen::Solid;
};

// y is the top of the text; a centred text is centred on x.
struct ChartText {
    int x = 0, y = 0;
    std::string text;
    bool centred = false;
};

struct TraceChart {
    std::vector<ChartLine> lines;
    std::vector<ChartText> texts;
    int gridLines = 0;
    int triggerLine = -1;
    int valueColumns = 0; // of the last value channel drawn (tests)
};

// "% 06d" of the signed 16-bit value.
[[nodiscard]] std::string FormatTraceValue(std::uint16_t v);
// Samples shown per value column for the pixels per sample (1: 4, 2: 2, 4: 1).
[[nodiscard]] int TraceValueStep(int pixelsPerSample);
[[nodiscard]] std::string TraceHeaderText(const COnOffTraceCore& core);

[[nodiscard]] TraceChart LayoutTraceChart(const COnOffTraceCore& core, int cw, int ch);

} // namespace korveld::monitors
