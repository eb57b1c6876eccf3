#pragma once
// One of the eleven contact cells of a row: a contact, a horizontal line or
// an empty cell, with the vertical link to the row above. The cell's pictures
// follow from its kind and states and are looked up when it is drawn.

#include "ladder/CAddressToken.h"
#include "base/BlockPool.h"
#include "ladder/CodeWords.h"
#include "ladder/LadderContext.h"
#include "base/LazyText.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korveld::ladder {

struct ImageReader;
struct ImageWriter;
struct LadderDrawContext;
struct LadderExtent;
class CLadderRow;

// Cells live by value in their row; the links to the neighbouring cells
// follow from the row and column the cell stands at.
class CContactCell {
public:
    enum Kind : std::uint32_t { kOpenContact = 2, kClosedContact = 3, kLine = 4, kEmpty = 5 };
    enum Link : int { kAbove = 0, kBelow = 1, kLeft = 2, kRight = 3 };
    // The [CONTACT] code of a cell without a device.
    static constexpr std::uint32_t kNoDeviceCode = 13;

    explicit CContactCell(const LadderContext& context)
        : refs_(context.refs), online_(static_cast<std::uint8_t>(context.online)),
          selector_(static_cast<std::uint8_t>(context.Selector()))
    {
    }
    ~CContactCell() = default;
    CContactCell(const CContactCell&) = delete;
    CContactCell& operator=(const CContactCell&) = delete;
    CContactCell(CContactCell&&) noexcept = default;
    CContactCell& operator=(CContactCell&&) noexcept = default;

private:
    struct UndoCopy {};

public:
    // What making a cell with the context and CopyFull from the source give
    // (for rows; the tag keeps it theirs).
    CContactCell(const LadderContext& context, const CContactCell& source, UndoCopy);

    [[nodiscard]] LadderContext Context() const { return {refs_, online_}; }
    [[nodiscard]] std::uint32_t Online() const { return online_; }
    [[nodiscard]] std::uint32_t Selector() const { return selector_; }
    void SetSelector(std::uint32_t s) { selector_ = static_cast<std::uint8_t>(s); }

    // Links 0 above, 1 below, 2 left, 3 right: the cells of the same column in
    // the rows above and below, and the neighbours in the row (null for a
    // cell not in a row).
    [[nodiscard]] CContactCell* GetLink(int which) const;
    [[nodiscard]] CContactCell* Above() const { return GetLink(kAbove); }
    [[nodiscard]] CContactCell* Below() const { return GetLink(kBelow); }
    [[nodiscard]] CContactCell* Left() const { return GetLink(kLeft); }
    [[nodiscard]] CContactCell* Right() const { return GetLink(kRight); }
    [[nodiscard]] CLadderRow* Row() const { return row_; }
    [[nodiscard]] std::size_t Column() const { return column_; }

    [[nodiscard]] const std::string& OperandText() const { return operandText_.Get(); }
    void SetOperandText(std::string text) { operandText_.Set(std::move(text)); }
    [[nodiscard]] std::uint32_t Kind() const { return kind_; }
    [[nodiscard]] std::int32_t HorizontalState() const { return horizontal_; }
    [[nodiscard]] std::int32_t LinkUp() const { return linkUp_; }
    [[nodiscard]] std::int32_t LinkDown() const { return linkDown_; }
    // Raw setters for decoders and loaders. SetLinkUp also hands the link to
    // the cell above.
    void SetKind(std::uint32_t kind) { kind_ = static_cast<std::uint8_t>(kind); }
    void SetHorizontalState(std::int32_t s) { horizontal_ = static_cast<std::int8_t>(s); }
    void SetLinkUp(std::int32_t s);
    void SetLinkDown(std::int32_t s) { linkDown_ = static_cast<std::int8_t>(s); }

    // The symbol table of the editor: 0/1 contacts, 2/3 contacts joined
    // upwards, 5/6 lines, 7 vertical line only, 8 empty. 0 done, 1 for any
    // other code (the cell is then unchanged).
    int SetSymbol(int symbolCode);
    // True when the symbol of the code joins its cell to the row above.
    [[nodiscard]] static bool SymbolLinksUp(int symbolCode);
    [[nodiscard]] bool IsEmpty() const { return horizontal_ == -1 && linkUp_ == -1 && linkDown_ == -1; }
    [[nodiscard]] bool IsContact() const { return kind_ == kOpenContact || kind_ == kClosedContact; }
    [[nodiscard]] bool Conducts() const { return horizontal_ != -1; }
    [[nodiscard]] bool LinksUp() const { return linkUp_ != -1; }
    void ClearLinkDown() { linkDown_ = -1; }

    [[nodiscard]] const CodeWords& Words() const { return words_; }
    [[nodiscard]] CodeWords& Words() { return words_; }
    [[nodiscard]] std::uint32_t ContactCode() const { return contactCode_; }
    void SetContactCode(std::uint32_t code) { contactCode_ = static_cast<std::uint16_t>(code); }
    [[nodiscard]] bool EnteredAsText() const { return enteredAsText_ != 0; }
    void SetEnteredAsText(bool v) { enteredAsText_ = v ? 1 : 0; }

    // Flow marks of the connection check: 0 horizontal, 1 up, 2 down.
    [[nodiscard]] std::uint32_t FlowMark(int i) const { return (flowMarks_ >> (i & 3)) & 1u; }
    void SetFlowMark(int i, std::uint32_t v);

    // Build conversion, monitor state and cross references; most cells never
    // get any, so they live apart.
    [[nodiscard]] std::uint32_t BuildCode() const { return extra_ ? extra_->buildCode : 0; }
    [[nodiscard]] const CodeWords& BuildWords() const { return extra_ ? extra_->buildWords : NoWords(); }
    void SetBuild(std::uint32_t code, const CodeWords& words);
    [[nodiscard]] std::uint16_t MonitorAddress() const;
    [[nodiscard]] std::int32_t MonitorBit() const;
    void SetMonitor(std::uint16_t address, std::int32_t bit);
    [[nodiscard]] const std::vector<std::uint16_t>& References() const;
    [[nodiscard]] std::vector<std::uint16_t>& MutableReferences();
    // Notes the byte address and bit of the contact's device and appends the
    // address to the list unless it is there; bit -1 when not monitored.
    void CollectMonitorAddress(std::vector<std::uint16_t>& list);

    // --- program image: one contact instruction (decoding never reads past
    // the reader's data). 0 decoded, more of the column follow; 2 decoded, the
    // top of its column; 5 an output instruction follows (nothing consumed);
    // 6 no [CONTACT] entry matches; 8 the data ends.
    int Decode(ImageReader& reader);
    // Appends the instruction's words from the build code and build words;
    // the number of words, or -1 when the build target has no entry for the
    // build code or a value does not fit its field.
    int Encode(ImageWriter& writer);
    // Forms the operand text again from the code words (IO devices, once the
    // usage counters of a whole decode are complete).
    void RefreshText();
    // Up-link piece, symbol (inverted under the cursor) and down-link piece
    // stacked, the operand text on top, the device comment lines below.
    LadderExtent Draw(const LadderDrawContext& dc, int x, int y, bool cursor) const;

    // The undo copy: everything but the links, which the row sets.
    void CopyFull(const CContactCell& source);
    // The copy of pasting and task copies: text, kind, states, code words,
    // contact code and entered-as-text flag.
    void CopyBasic(const CContactCell& source);
    // Equal for a verify: contact code, code words, kind and the three states.
    [[nodiscard]] bool SameAs(const CContactCell& other) const;

    // ---- Device texts (CInstructionTexts.cpp) ----
    // 0, 2 rejected text, 3 not a contact, 4 no token (index always 0).
    // Mode 1 keeps the text as typed, converted only at the build.
    int SetAddress(const CAddressTokenList& tokens, int& index, int mode);
    bool SetAddressText(const std::string& text, int mode);
    void GetAddressToken(CAddressTokenList& list) const;

private:
    friend class CLadderRow;
    struct Extra {
        KORVELD_POOLED_CLASS(Extra)

    public:
        std::uint32_t buildCode = 0;
        CodeWords buildWords;
        std::uint16_t monitorAddress = 0;
        std::int32_t monitorBit = -1;
        std::vector<std::uint16_t> references;
    };
    Extra& MutableExtra();
    static const CodeWords& NoWords();

    // Lines and empty cells, most of a program's cells, have no text.
    base::LazyText operandText_;
    CLadderRow* row_ = nullptr;
    const LadderRefs* refs_;
    std::unique_ptr<Extra> extra_;
    CodeWords words_;
    std::uint16_t contactCode_ = kNoDeviceCode;
    std::uint8_t kind_ = kEmpty;
    std::int8_t horizontal_ = -1;
    std::int8_t linkUp_ = -1;
    std::int8_t linkDown_ = -1;
    std::uint8_t online_;
    std::uint8_t selector_;
    // Flags share a byte so that a cell stays at 56 bytes.
    std::uint8_t enteredAsText_ : 1 = 0;
    std::uint8_t flowMarks_ : 4 = 0;
    // Rows never grow far past their eleven cells.
    std::uint8_t column_ = 0;
};

} // namespace korveld::ladder
