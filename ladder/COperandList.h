#pragma once
// The operands and drawn symbols of an output box. At least three operand
// slots and two symbols always exist, so drawing and editing can address
// them without a test; only the first OperandsInUse() slots carry operands.

#include "ladder/CLadderSymbol.h"
#include "ladder/COperand.h"
#include "ladder/LadderContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace korveld::ladder {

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
    [[nodiscard]] std::size_t SlotCount() const { return operands_.size(); }
    [[nodiscard]] COperand* Operand(std::size_t i) { return i < operands_.size() ? operands_[i].get() : nullptr; }
    [[nodiscard]] const COperand* Operand(std::size_t i) const
    {
        return i < operands_.size() ? operands_[i].get() : nullptr;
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
    // Operands in use, every slot's texts, kind, code, flag, words and value,
    // and every symbol's kind; slots are remade with this list's context.
    void CopyFrom(const COperandList& source);

private:
    std::vector<std::unique_ptr<COperand>> operands_;
    // A symbol is a kind and nothing else; held by value.
    std::vector<CLadderSymbol> symbols_;
    const LadderRefs* refs_;
    std::uint32_t inUse_ = 0;
    std::uint8_t online_;
    std::uint8_t selector_;
};

} // namespace korveld::ladder
