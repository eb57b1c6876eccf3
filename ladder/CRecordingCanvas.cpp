/*
 * Stores each drawing call as a record in the order made, and answers questions by scanning those
 * records. The found pointers lead into the growing list, so a further drawing call or Clear can
 * invalidate them.
 */
#include "ladder/CRecordingCanvas.h"

namespace korveld::ladder {

void CRecordingCanvas::DrawBitmap(int x, int y, int w, int h, const CMonoBitmap& bitmap, bool invert)
{
    calls_.push_back({Op::Bitmap, x, y, w, h, bitmap.ResourceId(), invert, {}});
}

void CRecordingCanvas::DrawText(int x, int y, std::string_view text)
{
    // The width is the byte count times the fixed character width, so 5 bytes at width 8 give 40.
    int w = static_cast<int>(text.size()) * metrics_.charWidth;
    calls_.push_back({Op::Text, x, y, w, metrics_.charHeight, 0, false, std::string(text)});
}

void CRecordingCanvas::InvertRect(int x, int y, int w, int h) { calls_.push_back({Op::Invert, x, y, w, h, 0, false, {}}); }

void CRecordingCanvas::FillRect(int x, int y, int w, int h) { calls_.push_back({Op::Fill, x, y, w, h, 0, false, {}}); }

std::vector<CRecordingCanvas::Call> CRecordingCanvas::CallsOf(Op op) const
{
    std::vector<Call> out;
    for (const Call& c : calls_)
        if (c.op == op)
            out.push_back(c);
    return out;
}

const CRecordingCanvas::Call* CRecordingCanvas::FindText(std::string_view text) const
{
    for (const Call& c : calls_)
        if (c.op == Op::Text && c.text == text)
            return &c;
    return nullptr;
}

const CRecordingCanvas::Call* CRecordingCanvas::BitmapAt(int x, int y) const
{
    const Call* found = nullptr;
    // Right and bottom edges are outside: x 10 with w 16 covers 10 to 25. The scan runs to the end
    // because a later bitmap covers an earlier one.
    for (const Call& c : calls_)
        if (c.op == Op::Bitmap && x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h)
            found = &c;
    return found;
}

} // namespace korveld::ladder
