#pragma once
// One operand slot of an output box: a device, a constant or, in a spare
// slot, nothing (kind 8).

#include "ladder/CAddressToken.h"
#include "ladder/CodeWords.h"
#include "base/BlockPool.h"
#include "ladder/LadderContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::plcdef {
struct CFunctionArg;
}

namespace korveld::ladder {

struct LadderDrawContext;
struct LadderExtent;

class COperand {
    KORVELD_POOLED_CLASS(COperand)

public:
    // Operand kinds: 0 word device, 1 byte of a word device, 2 and 3 the same
    // indirect, 4 word constant, 5 byte constant, 6 bit device, 7 port.
    static constexpr std::uint32_t kNoOperand = 8;
    static constexpr std::uint32_t kKindCount = 9;
    // The length of the decimal text of 0 (" 00000" / "% 06d").
    static constexpr std::uint32_t kTextWidth = 6;
    // The byte constant of an output box's own operand is the step number of
    // SD, SS and SR, which lies in bits 0-3 of the instruction's second word.
    static constexpr std::uint16_t kMaxStep = 0x0F;

    explicit COperand(const LadderContext& context);
    ~COperand();
    COperand(const COperand&) = delete;
    COperand& operator=(const COperand&) = delete;

    [[nodiscard]] LadderContext Context() const { return {refs_, online_}; }
    [[nodiscard]] std::uint32_t Online() const { return online_; }
    [[nodiscard]] std::uint32_t Selector() const { return selector_; }
    void SetSelector(std::uint32_t s) { selector_ = static_cast<std::uint8_t>(s); }
    [[nodiscard]] std::uint32_t TextWidth() const { return kTextWidth; }

    // Texts per display mode (0 decimal, 1 hexadecimal).
    [[nodiscard]] const std::string& DisplayText(int mode) const { return Text(0, mode); }
    [[nodiscard]] const std::string& NameText(int mode) const { return Text(1, mode); }
    [[nodiscard]] const std::string& ValueText(int mode) const { return Text(2, mode); }
    void SetDisplayText(int mode, std::string text) { SetText(0, mode, std::move(text)); }
    void SetNameText(int mode, std::string text) { SetText(1, mode, std::move(text)); }
    void SetValueText(int mode, std::string text) { SetText(2, mode, std::move(text)); }

    [[nodiscard]] std::uint32_t Kind() const { return kind_; }
    void SetKind(std::uint32_t kind) { kind_ = kind; }
    [[nodiscard]] bool HasOperand() const { return kind_ != kNoOperand; }
    [[nodiscard]] std::uint32_t DescriptorCode() const { return descriptorCode_; }
    void SetDescriptorCode(std::uint32_t code) { descriptorCode_ = code; }
    [[nodiscard]] bool EnteredAsText() const { return enteredAsText_ != 0; }
    void SetEnteredAsText(bool v) { enteredAsText_ = v ? 1 : 0; }
    [[nodiscard]] const CodeWords& Words() const { return words_; }
    [[nodiscard]] CodeWords& Words() { return words_; }
    [[nodiscard]] std::uint16_t Value() const { return value_; }
    void SetValue(std::uint16_t v) { value_ = v; }

    // Build conversion (set by the checks before an encode).
    [[nodiscard]] std::uint32_t BuildKind() const;
    [[nodiscard]] std::uint32_t BuildCode() const;
    [[nodiscard]] const CodeWords& BuildWords() const;
    void SetBuild(std::uint32_t kind, std::uint32_t code, const CodeWords& words);

    // Monitor state (owned by the monitor passes).
    [[nodiscard]] const std::vector<std::uint16_t>& MonitorAddresses() const;
    [[nodiscard]] std::vector<std::uint16_t>& MutableMonitorAddresses();
    [[nodiscard]] std::uint16_t MonitorAddress(int i) const;
    [[nodiscard]] std::int32_t MonitorBit(int i) const;
    // Pair 0 is the bit of a bit device, 1 the pass A status, 2 pass B.
    void SetMonitorPair(int i, std::uint16_t address, std::int32_t bit);
    // Value registers (kinds 0-3) and bit devices (6) note their byte
    // addresses (appended to the shared list when new); others are cleared.
    void CollectMonitorAddresses(std::vector<std::uint16_t>& list);
    void ClearMonitorAddresses();

    // Display text over the name text (value text while monitoring), with
    // the cursor on the second line, then the device comment lines.
    LadderExtent Draw(const LadderDrawContext& dc, int x, int y, bool cursor) const;

    // Back to an empty slot: kind 8, no texts, no words, value 0.
    void Clear();
    // Texts, kind, descriptor code, entered-as-text flag, code words and value.
    void CopyFrom(const COperand& source);
    // Whether two operands compare equal for a verify: kinds equal, and then
    // descriptor code and words (device kinds), value (constants) or nothing.
    [[nodiscard]] bool SameAs(const COperand& other) const;

    // ---- Operand texts and values (COperandTexts.cpp) ----
    // Decimal with an optional sign (a negative value as its 16-bit two's
    // complement, down to -32768); leading zeros ignored, nothing left is 0.
    [[nodiscard]] static bool ParseDecimalValue(std::string_view text, std::uint16_t& out);
    // Hexadecimal, capital letters only, no H suffix.
    [[nodiscard]] static bool ParseHexValue(std::string_view text, std::uint16_t& out);
    [[nodiscard]] static std::string FormatUnsigned(std::uint16_t value); // " %05u"
    [[nodiscard]] static std::string FormatSigned(std::uint16_t value);   // "% 06d"
    [[nodiscard]] static std::string FormatHex(std::uint16_t value);      // "%04X" + "H"
    // 0, or 2 when the token is rejected (a step number above kMaxStep too).
    int SetWordConstant(const CAddressToken& token, int mode);
    int SetByteConstant(const CAddressToken& token, int mode);
    int ParseArgument(const CAddressToken& token, const plcdef::CFunctionArg& argument, int mode);
    int ParseNumberArgument(const std::string& text, const plcdef::CFunctionArg& argument, bool hexadecimal);
    int ParseDeviceArgument(const std::string& text, const plcdef::CFunctionArg& argument, int mode);
    void SetFixedArgument(const plcdef::CFunctionArg& argument);
    void SetConstantValue(std::uint16_t value, bool word, bool unsignedForm);
    void ResetToZero();
    // A constant text read as the entry reads it (blanks around it, a
    // hexadecimal H): 0 with its value, 1 when the text is no constant in
    // that form, 2 when its value is beyond a word.
    [[nodiscard]] static int ReadConstantText(std::string_view text, bool hexadecimal, std::uint16_t& value);
    // 0, 1 when the text is no constant in that form, 2 when its value does
    // not fit the operand: beyond a word, or a step number above kMaxStep.
    int SetConstantText(const std::string& text, bool hexadecimal);
    void GetAddressToken(CAddressTokenList& list, int displayMode) const;

private:
    friend class COperandList;
    // Back to the state of a slot just made with this context (a list reuses
    // its own first slots).
    void ResetToNew(const LadderContext& context);

    int SetConstantFromToken(const CAddressToken& token, int mode, std::uint32_t kind);
    struct Extra;
    [[nodiscard]] const std::string& Text(int which, int mode) const;
    void SetText(int which, int mode, std::string text);
    Extra& MutableExtra();

    // Spare slots are the common case and carry no text, so the six texts
    // (display, name, value; each for modes 0 and 1) are made on first use.
    struct Texts {
        KORVELD_POOLED_CLASS(Texts)

    public:
        std::array<std::string, 6> text;
    };
    std::unique_ptr<Texts> texts_;
    std::unique_ptr<Extra> extra_;
    const LadderRefs* refs_;
    std::uint32_t descriptorCode_ = 0;
    CodeWords words_;
    std::uint16_t value_ = 0;
    std::uint8_t kind_ = kNoOperand;
    std::uint8_t enteredAsText_ = 0;
    std::uint8_t online_;
    std::uint8_t selector_;
};

} // namespace korveld::ladder
