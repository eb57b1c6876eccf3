#pragma once
// Per IO device number (0-127): how many contacts and how many output
// instructions use it. Decoding fills it; it picks the header letter of IO
// device texts. Nothing ever decrements it.

#include <array>
#include <cstdint>

namespace korveld::ladder {

class CUsageCounterTable {
public:
    static constexpr int kSize = 128;

    void Clear() { counts_.fill({0, 0}); }
    // which: 0 contacts, 1 output instructions. 0 for a number outside 0-127.
    int Count(int number, int which);
    // -1 outside 0-127, else whether an output instruction uses the number.
    [[nodiscard]] int IsUsedByOutput(int number) const;
    [[nodiscard]] std::uint32_t Get(int number, int which) const { return counts_[number][which & 1]; }
    void CopyFrom(const CUsageCounterTable& other) { counts_ = other.counts_; }
    friend bool operator==(const CUsageCounterTable&, const CUsageCounterTable&) = default;

private:
    std::array<std::array<std::uint32_t, 2>, kSize> counts_{};
};

} // namespace korveld::ladder
