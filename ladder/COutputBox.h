#pragma once
// The output box at the right end of a row: empty, or one output instruction
// (a coil, timer, counter, function ...) with its operand list. A multi-row
// instruction (C/CR, SD/SS/SR) occupies the boxes of consecutive rows.

#include "ladder/COperandList.h"
#include "ladder/CAddressToken.h"
#include "ladder/CodeWords.h"
#include "base/BlockPool.h"
#include "ladder/LadderContext.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::plcdef {
struct CCoilDetect;
}

namespace korveld::ladder {

struct ImageReader;
struct ImageWriter;
struct LadderDrawContext;
struct LadderExtent;

class COutputBox {
    KORVELD_POOLED_CLASS(COutputBox)

public:
    static constexpr std::uint32_t kSymbolInstruction = 10;
    static constexpr std::uint32_t kSymbolEmpty = 13;
    enum Pair : std::uint32_t { kPairTop = 0, kPairMiddle = 1, kPairBottom = 2, kPairNone = 3 };
    // Coil codes the model itself acts on.
    static constexpr std::uint32_t kCoilCr = 4;
    static constexpr std::uint32_t kCoilSs = 8;
    static constexpr std::uint32_t kCoilExCr = 15;
    static constexpr std::uint32_t kCoilSpace = 20;
    static constexpr std::uint32_t kCoilPend = 21;
    static constexpr std::uint32_t kCoilFunction = 24;

    explicit COutputBox(const LadderContext& context);
    ~COutputBox();
    COutputBox(const COutputBox&) = delete;
    COutputBox& operator=(const COutputBox&) = delete;

    [[nodiscard]] LadderContext Context() const { return {refs_, online_}; }
    [[nodiscard]] std::uint32_t Online() const { return online_; }
    [[nodiscard]] std::uint32_t Selector() const { return selector_; }
    void SetSelector(std::uint32_t s) { selector_ = static_cast<std::uint8_t>(s); }

    [[nodiscard]] COutputBox* Above() const { return above_; }
    [[nodiscard]] COutputBox* Below() const { return below_; }
    // 0 the box of the row above, 1 the row below. Linking an SS part (coil
    // code 8) to the box above hands its mnemonic, operands, flag and words
    // to the upper parts of its box.
    void SetLink(int which, COutputBox* box);

    [[nodiscard]] const std::string& Mnemonic() const { return mnemonic_; }
    void SetMnemonic(std::string text) { mnemonic_ = std::move(text); }
    [[nodiscard]] std::uint32_t SymbolKind() const { return symbolKind_; }
    void SetSymbolKind(std::uint32_t kind) { symbolKind_ = static_cast<std::uint8_t>(kind); }
    [[nodiscard]] const std::string& InnerText() const { return innerText_; }
    void SetInnerText(std::string text) { innerText_ = std::move(text); }
    [[nodiscard]] std::int32_t State() const { return state_; }
    void SetState(std::int32_t s) { state_ = static_cast<std::int8_t>(s); }
    [[nodiscard]] std::uint32_t PairPosition() const { return pair_; }
    void SetPairPosition(std::uint32_t p) { pair_ = static_cast<std::uint8_t>(p); }
    [[nodiscard]] std::uint32_t CoilCode() const { return coilCode_; }
    void SetCoilCode(std::uint32_t code) { coilCode_ = static_cast<std::uint8_t>(code); }
    [[nodiscard]] bool EnteredAsText() const { return enteredAsText_ != 0; }
    void SetEnteredAsText(bool v) { enteredAsText_ = v ? 1 : 0; }
    [[nodiscard]] const CodeWords& Words() const { return words_; }
    [[nodiscard]] CodeWords& Words() { return words_; }
    [[nodiscard]] COperandList& Operands() { return operands_; }
    [[nodiscard]] const COperandList& Operands() const { return operands_; }
    [[nodiscard]] std::uint32_t FlowMark() const { return flowMark_; }
    void SetFlowMark(std::uint32_t v) { flowMark_ = static_cast<std::uint8_t>(v ? 1 : 0); }

    // Build conversion, monitor state, cross references and print layout.
    [[nodiscard]] const std::string& BuildText() const;
    [[nodiscard]] std::uint32_t BuildCode() const;
    [[nodiscard]] const CodeWords& BuildWords() const;
    void SetBuild(std::string text, std::uint32_t code, const CodeWords& words);
    [[nodiscard]] std::uint16_t MonitorAddress() const;
    [[nodiscard]] std::int32_t MonitorBit() const;
    void SetMonitor(std::uint16_t address, std::int32_t bit);
    [[nodiscard]] const std::vector<std::uint16_t>& References() const;
    [[nodiscard]] std::vector<std::uint16_t>& MutableReferences();
    [[nodiscard]] std::uint32_t ReferencesPerLine() const;
    void SetReferencesPerLine(std::uint32_t n);

    // The box symbol on the symbol row, the mnemonic above it, the device
    // comment lines below.
    LadderExtent Draw(const LadderDrawContext& dc, int x, int y, int symbolRowOffset, bool cursor) const;

    [[nodiscard]] bool IsEmpty() const { return state_ == -1; }
    // The SPACE (20) or PEND (21) instruction in full form, from the [COIL]
    // entry of the code with this box's selector. False when the entry is
    // missing (the box is then left as it was).
    bool MakeFullForm(std::uint32_t coilCode);
    // Whether a part of this box's multi-row instruction lies above / below.
    [[nodiscard]] bool HasPartAbove() const;
    [[nodiscard]] bool HasPartBelow() const;
    // Before the box is taken out of its row: resets the other parts of its
    // multi-row instruction to empty SPACE parts.
    void ResetOtherParts();
    // Whether this box, the first of a circuit, makes the circuit continue
    // the previous one: the first box that is not SPACE, going down, is CR or EX_CR.
    [[nodiscard]] bool StartsContinuation() const;

    // --- program image: one output instruction with its operands. 0 decoded,
    // more follow; 1 the program end; 3 decoded, the circuit's last; 4 a
    // contact follows (nothing consumed); 6 no entry matches or an operand
    // cannot be decoded; 8 the data ends.
    int Decode(ImageReader& reader);
    // Appends the instruction's words from the build fields and records the
    // header fields it drives (set values, letter marks, task, subroutine and
    // interrupt offsets). The number of words, or -1 with failIndex 0 (the
    // instruction) or i + 1 (its operand i).
    int Encode(ImageWriter& writer, int& failIndex);
    // The mnemonic of an IO device formed again, then the operand texts.
    void RefreshText();

    // Mnemonic, symbol kind, inner text, state, pair position, operand list,
    // coil code, entered-as-text flag and code words.
    void CopyBasic(const COutputBox& source);
    // Equal for a verify: coil code, code words, symbol kind, inner text, state.
    [[nodiscard]] bool SameAs(const COutputBox& other) const;

    // ---- Instruction texts (CInstructionTexts.cpp) ----
    // 0, 2 rejected, 3 an empty box, 4 a text missing, 6 a new multi-row
    // instruction whose lower parts must still be made. index: 0 the
    // instruction text, k + 1 operand k.
    int SetInstruction(const CAddressTokenList& tokens, int& index, int mode);
    int ParseInstruction(const CAddressTokenList& tokens, int& index);
    int SetInstructionAsText(const CAddressTokenList& tokens, int& index);
    int SetFunctionInstruction(const CAddressTokenList& tokens, int& index, int mode);
    void GetAddressTokens(CAddressTokenList& list, int displayMode) const;
    // 0 "L", 1 "E", 2 none.
    [[nodiscard]] static int GetModifierCode(const std::string& text, const plcdef::CCoilDetect& entry);
    [[nodiscard]] std::string MakeInnerText(const plcdef::CCoilDetect& entry, const CodeWords& words) const;

    // ---- Multi-row instructions (COutputBox_Placement.cpp) ----
    // Whether the box holds the entry's instruction: its code or one of the
    // entry's other parts.
    [[nodiscard]] bool HoldsInstructionOf(const plcdef::CCoilDetect& entry) const;
    // The entry that is entered for a typed one: the top part's for a
    // middle or bottom part (null when that part names none).
    [[nodiscard]] static const plcdef::CCoilDetect* TopEntryOf(const plcdef::CCoilDetect* entry, int selector);
    // The top part of this box's multi-row instruction: the box itself unless
    // it is a middle or bottom part; null when no top lies above it.
    [[nodiscard]] COutputBox* FindTopPart();
    // The top part's mnemonic, operands, flag and words handed to its lower parts.
    void CopyIntoLowerParts();
    // Makes the first box below that holds an instruction (the SPACE box of
    // a row just inserted) the next part of this box's instruction. 1 when
    // that part is a middle part (another must follow), else 0.
    int ExtendBelow();
    // The instruction replaced by a [COIL] text, operands kept where the new
    // instruction takes them: 0, 1 no [COIL] text, 2 the program end
    // involved, 3 a function involved, 6 done and the lower parts of a new
    // multi-row instruction must still be made.
    int ReplaceInstruction(const std::string& text);
    // The mnemonic replaced by a text kept as typed (converted at the build);
    // 1 when a lower part has no top part, else 0.
    int ReplaceInstructionAsText(const std::string& text);
    // One operand for a timer, counter, SD or SS/SR instruction, none for others.
    void AdaptOperandsTo(const plcdef::CCoilDetect& entry);

private:
    int PlaceTypedInstruction(const CAddressTokenList& tokens, int& index, int operandMode, bool strict);
    int FinishPlacement(const plcdef::CCoilDetect& entry, bool same);
    struct Extra;
    Extra& MutableExtra();
    // A part above or below reset to an empty SPACE part.
    void ResetAsPart();
    // The SS part's data handed to a part above it.
    void TakeSsData(const COutputBox& ss);

    std::string mnemonic_;
    std::string innerText_;
    COperandList operands_;
    COutputBox* above_ = nullptr;
    COutputBox* below_ = nullptr;
    const LadderRefs* refs_;
    std::unique_ptr<Extra> extra_;
    CodeWords words_;
    std::uint8_t coilCode_ = kCoilSpace;
    std::uint8_t symbolKind_ = kSymbolEmpty;
    std::int8_t state_ = -1;
    std::uint8_t pair_ = kPairNone;
    std::uint8_t enteredAsText_ = 0;
    std::uint8_t online_;
    std::uint8_t selector_;
    std::uint8_t flowMark_ = 0;
};

} // namespace korveld::ladder
