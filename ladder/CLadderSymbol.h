#pragma once
// A symbol drawn in a function box (an operator picture of the function's
// symbol list). Only the kind is kept: the picture is looked up from the
// global symbol bitmaps when the box is drawn.

#include <cstdint>

namespace korveld::ladder {

struct LadderDrawContext;
struct LadderExtent;

class CLadderSymbol {
public:
    static constexpr std::uint32_t kInitialKind = 29; // the blank operator symbol
    static constexpr std::uint32_t kKindCount = 30;   // symbol kinds 0-29

    CLadderSymbol() = default;
    explicit CLadderSymbol(std::uint32_t kind) : kind_(kind) {}

    [[nodiscard]] std::uint32_t Kind() const { return kind_; }
    void SetKind(std::uint32_t kind) { kind_ = kind; }
    // Its picture at scale 1.0; a kind without one draws nothing.
    LadderExtent Draw(const LadderDrawContext& dc, int x, int y) const;
    friend bool operator==(const CLadderSymbol&, const CLadderSymbol&) = default;

private:
    std::uint32_t kind_ = kInitialKind;
};

} // namespace korveld::ladder
