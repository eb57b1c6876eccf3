#pragma once
// A canvas that paints nothing and keeps every call, so that tests can check
// where the ladder puts its pictures and texts.

#include "ladder/CLadderCanvas.h"

#include <cstddef>
#include <string>
#include <vector>

namespace korveld::ladder {

class CRecordingCanvas final : public CLadderCanvas {
public:
    enum class Op { Bitmap, Text, Invert, Fill };
    struct Call {
        Op op = Op::Bitmap;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
        int resourceId = 0; // Bitmap
        bool invert = false; // Bitmap
        std::string text;    // Text
    };

    explicit CRecordingCanvas(CanvasTextMetrics metrics = {}) : metrics_(metrics) {}

    [[nodiscard]] CanvasTextMetrics TextMetrics() const override { return metrics_; }
    void DrawBitmap(int x, int y, int w, int h, const CMonoBitmap& bitmap, bool invert) override;
    void DrawText(int x, int y, std::string_view text) override;
    void InvertRect(int x, int y, int w, int h) override;
    void FillRect(int x, int y, int w, int h) override;

    [[nodiscard]] const std::vector<Call>& Calls() const { return calls_; }
    [[nodiscard]] std::vector<Call> CallsOf(Op op) const;
    // The first text call with exactly this text; null when none.
    [[nodiscard]] const Call* FindText(std::string_view text) const;
    // The bitmap call whose rectangle holds the point (the last one drawn).
    [[nodiscard]] const Call* BitmapAt(int x, int y) const;
    void Clear() { calls_.clear(); }

private:
    CanvasTextMetrics metrics_;
    std::vector<Call> calls_;
};

} // namespace korveld::ladder
