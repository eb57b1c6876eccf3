#pragma once
// One entry of the token lists in which the ladder editor hands texts to the
// program model and takes them back: for a contact one token, for an output
// box the instruction text first and then one token per operand.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace korveld::ladder {

class CAddressToken {
public:
    enum Kind : std::uint32_t {
        kDevice = 0,      // device operand text
        kDecimal = 1,     // decimal number
        kHexadecimal = 2, // hexadecimal number
        kInstruction = 3, // contact or instruction text
    };
    // The shared operand kind number of a text that was not classified.
    static constexpr std::int32_t kUnknownOperandKind = 58;

    CAddressToken() = default;
    CAddressToken(std::string text, std::uint32_t kind, std::int32_t operandKind = kUnknownOperandKind)
        : text_(std::move(text)), kind_(kind), operandKind_(operandKind)
    {
    }

    [[nodiscard]] const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    [[nodiscard]] std::uint32_t Kind() const { return kind_; }
    void SetKind(std::uint32_t kind) { kind_ = kind; }
    [[nodiscard]] std::int32_t OperandKind() const { return operandKind_; }
    void SetOperandKind(std::int32_t kind) { operandKind_ = kind; }

    friend bool operator==(const CAddressToken&, const CAddressToken&) = default;

private:
    std::string text_;
    std::uint32_t kind_ = kDevice;
    std::int32_t operandKind_ = kUnknownOperandKind;
};

// A token list; its holder owns the tokens.
using CAddressTokenList = std::vector<std::unique_ptr<CAddressToken>>;

// Appends a token made from its parts.
inline CAddressToken& AppendToken(CAddressTokenList& list, std::string text, std::uint32_t kind,
                                  std::int32_t operandKind = CAddressToken::kUnknownOperandKind)
{
    list.push_back(std::make_unique<CAddressToken>(std::move(text), kind, operandKind));
    return *list.back();
}

} // namespace korveld::ladder
