#pragma once
// The location values of one instruction, operand or build conversion. An
// entry has at most three location records, and a function instruction adds
// two more values (modifier and hard/soft), so six slots always suffice; the
// values live inside the owning object to keep a 64k-word program small.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace korveld::ladder {

class CodeWords {
public:
    static constexpr std::size_t kCapacity = 6;

    CodeWords() = default;
    CodeWords(std::initializer_list<std::uint16_t> values)
    {
        for (std::uint16_t v : values)
            PushBack(v);
    }

    [[nodiscard]] std::size_t Size() const { return count_; }
    [[nodiscard]] bool Empty() const { return count_ == 0; }
    [[nodiscard]] std::uint16_t operator[](std::size_t i) const { return words_[i]; }
    [[nodiscard]] std::span<const std::uint16_t> View() const { return {words_.data(), count_}; }
    void Clear() { count_ = 0; }
    // False (and nothing stored) when the capacity is used up.
    bool PushBack(std::uint16_t v)
    {
        if (count_ >= kCapacity)
            return false;
        words_[count_++] = v;
        return true;
    }
    void Set(std::size_t i, std::uint16_t v) { words_[i] = v; }
    // False when the span is longer than the capacity; then nothing changes.
    bool Assign(std::span<const std::uint16_t> values)
    {
        if (values.size() > kCapacity)
            return false;
        count_ = static_cast<std::uint8_t>(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            words_[i] = values[i];
        return true;
    }

    friend bool operator==(const CodeWords& a, const CodeWords& b)
    {
        if (a.count_ != b.count_)
            return false;
        for (std::size_t i = 0; i < a.count_; ++i)
            if (a.words_[i] != b.words_[i])
                return false;
        return true;
    }

private:
    std::array<std::uint16_t, kCapacity> words_{};
    std::uint8_t count_ = 0;
};

} // namespace korveld::ladder
