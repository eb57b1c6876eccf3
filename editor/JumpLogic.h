#pragma once
// The jump dialog without its window: a circuit number from 0 to count - 1
// and the four buttons that step the number kept (not what is typed but not
// yet taken over). OK takes the typed number without a range check.

#include <cstdint>
#include <optional>
#include <string>

namespace korveld::editor {

class JumpLogic {
public:
    explicit JumpLogic(std::uint16_t count) : count_(count) {}

    // "[0-%d]" with count - 1.
    [[nodiscard]] std::string RangeText() const;
    [[nodiscard]] std::uint16_t Count() const { return count_; }

    std::uint32_t circuit = 0;

    void First() { circuit = 0; }
    void Last() { circuit = count_ > 0 ? count_ - 1u : 0u; }
    void Next()
    {
        if (circuit + 1u < count_)
            ++circuit;
    }
    void Previous()
    {
        if (circuit > 0)
            --circuit;
    }
    // The edit's text as an unsigned number; none when it is no number.
    [[nodiscard]] static std::optional<std::uint32_t> ParseCircuit(const std::string& text);

private:
    std::uint16_t count_;
};

} // namespace korveld::editor
