#pragma once
// The operands and drawn symbols of an output box. At least three operand
// slots and two symbols always exist, so drawing and editing can address
// them without a test; only the first OperandsInUse() slots carry operands.

#include "ladder/CLadderSymbol.h"
#include "ladder/COperand.h"
#include "base/InlineVector.h"
#include "ladder/LadderContext.h"

#include <array>
#include <cstddef>
#include <span>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace korveld::plcdef {
struct CCoilDetect;
}

namespace korveld::ladder {

class ImageLookups;
struct ImageWriter;
struct LadderDrawContext;
struct LadderExtent;

class COperandList {
public:
    static constexpr std::size_t kMinOperandSlots = 3;
    static constexpr std::size_t kMinSymbols = 2;

    explicit COperandList(const LadderContext& context);
    ~COperandList();
    COperandList(const COperandList&) = delete;
    COperandList& operator=(const COperandList&) = delete;

    [[nodiscard]] LadderContext Context() const { return {refs_, online_}; }
    [[nodiscard]] std::uint32_t Selector() const { return selector_; }
    void SetSelector(std::uint32_t s) { selector_ = static_cast<std::uint8_t>(s); }

    [[nodiscard]] std::uint32_t OperandsInUse() const { return inUse_; }
    void SetOperandsInUse(std::uint32_t n) { inUse_ = n; }
    [[nodiscard]] std::size_t SlotCount() const { return slots_; }
    [[nodiscard]] COperand* Operand(std::size_t i)
    {
        return i >= slots_ ? nullptr : i < kMinOperandSlots ? &fixed_[i] : more_[i - kMinOperandSlots].get();
    }
    [[nodiscard]] const COperand* Operand(std::size_t i) const
    {
        return i >= slots_ ? nullptr : i < kMinOperandSlots ? &fixed_[i] : more_[i - kMinOperandSlots].get();
    }
    // Appends a slot made with this list's context and returns it.
    COperand& AppendSlot();
    [[nodiscard]] std::size_t SymbolCount() const { return symbols_.size(); }
    [[nodiscard]] const CLadderSymbol& Symbol(std::size_t i) const { return symbols_[i]; }
    [[nodiscard]] CLadderSymbol& Symbol(std::size_t i) { return symbols_[i]; }
    void AppendSymbol(std::uint32_t kind) { symbols_.emplace_back(kind); }

    // Every slot, in use or spare, left to right, with the operator symbols
    // after slots 0 and 1 centred on the row's symbol row; the cursor on
    // slot cursorOperand (-1 none).
    LadderExtent Draw(const LadderDrawContext& dc, int x, int y, int symbolRowOffset, int symbolRowHeight,
                      int cursorOperand) const;

    // No operand in use, every slot emptied, symbols back to the initial
    // kind; the slot counts stay (and are brought up to the minimum).
    void Clear();
    // Drops every slot and symbol (a loader then appends what it reads).
    void RemoveAllSlots();
    // Tops the slot and symbol arrays up to the minimum counts.
    void EnsureMinimumSlots();
    // --- program image. Decodes the operands the [COIL] entry asks for from
    // the instruction's words (words[0] the first instruction word, the
    // operand words after the entry's base words); the number of operand
    // words, or -1 when they cannot be decoded (the list is then cleared).
    // `lookups` holds the configuration look-ups of the whole decode.
    int Decode(std::span<const std::uint16_t> words, const plcdef::CCoilDetect& entry,
               std::span<const std::uint16_t> values, ImageLookups& lookups);
    // Writes the operands into the instruction's words from the build fields;
    // -1 when all are written, else the index of the operand that failed.
    int Encode(const plcdef::CCoilDetect& entry, std::span<const std::uint16_t> buildValues,
               std::span<std::uint16_t> words, ImageWriter& writer);
    // The texts of IO-kind device operands formed again.
    void RefreshText();

    // Operands in use, every slot's texts, kind, code, flag, words and value,
    // and every symbol's kind; slots are remade with this list's context.
    void CopyFrom(const COperandList& source);

    // ---- Operand texts (COperandTexts.cpp) ----
    // Empties the list and parses the operand tokens the [COIL] entry asks
    // for (one constant, or the function's arguments by its definition).
    // 0, or the status with the failing operand's index (-1: no definition,
    // or fewer tokens than the definition's typed arguments).
    int ParseArguments(std::span<const std::unique_ptr<CAddressToken>> tokens, int& index, int mode,
                       const plcdef::CCoilDetect& entry, const CodeWords& words);
    void GetAddressTokens(CAddressTokenList& list, int displayMode) const;

    // ---- Monitor addresses (COperandList_Monitor.cpp) ----
    // By the entry's argument type: a timer/counter notes the four bytes of
    // its current and set value in operand 0, a function's operands collect
    // their own, others are cleared. `values` are the box's code words.
    void CollectMonitorAddresses(std::vector<std::uint16_t>& list, const plcdef::CCoilDetect& entry,
                                 const CodeWords& values);
    void ClearMonitorAddresses();

private:
    void CollectSetValueAddresses(std::vector<std::uint16_t>& list, const plcdef::CCoilDetect& entry,
                                  const CodeWords& values);
    // Shrinks to n slots (n at most the slot count).
    void DropSlotsFrom(std::size_t n);

    // The first slots, which every list has, live in the list (a dropped one
    // is reset when it is appended again); further slots on their own.
    std::array<COperand, kMinOperandSlots> fixed_;
    std::vector<std::unique_ptr<COperand>> more_;
    std::uint32_t slots_ = 0;
    // A symbol is a kind and nothing else; held by value.
    base::InlineVector<CLadderSymbol, kMinSymbols> symbols_;
    const LadderRefs* refs_;
    std::uint32_t inUse_ = 0;
    std::uint8_t online_;
    std::uint8_t selector_;
};

} // namespace korveld::ladder
