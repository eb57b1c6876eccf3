/*
 * Keeps the state of a contact cell and its ties to the neighbouring cells. SetSymbol turns a
 * symbol code into kind, horizontal state and up-link, and SetLinkUp mirrors the up-link into the
 * cell above so that both agree on the line between them. Neighbours are found through row and
 * column, so a cell outside a row has none. Build, monitor and reference data sit in an Extra made
 * on the first write, which CopyBasic leaves alone and the undo copies carry in part.
 */
#include "ladder/CContactCell.h"

#include "ladder/CLadderRow.h"

#include <array>

namespace korveld::ladder {

namespace {
// Returned by reference for cells without an Extra, so reading such a cell allocates nothing.
const CodeWords kNoWords;
const std::vector<std::uint16_t> kNoReferences;

// In both state columns -1 means no line and 0 a line that is there.
struct SymbolRow {
    int code;
    std::uint8_t kind;
    std::int8_t horizontal;
    std::int8_t linkUp;
};
constexpr std::array<SymbolRow, 8> kSymbols{{
    {0, CContactCell::kOpenContact, 0, -1},
    {1, CContactCell::kClosedContact, 0, -1},
    {2, CContactCell::kOpenContact, 0, 0},
    {3, CContactCell::kClosedContact, 0, 0},
    {5, CContactCell::kLine, 0, -1},
    {6, CContactCell::kLine, 0, 0},
    {7, CContactCell::kEmpty, -1, 0},
    {8, CContactCell::kEmpty, -1, -1},
}};
} // namespace

CContactCell* CContactCell::GetLink(int which) const
{
    if (!row_)
        return nullptr;
    switch (which & 3) {
    case kAbove: return row_->RowAbove() ? row_->RowAbove()->GetCell(column_) : nullptr;
    case kBelow: return row_->RowBelow() ? row_->RowBelow()->GetCell(column_) : nullptr;
    case kLeft: return column_ > 0 ? row_->GetCell(column_ - 1u) : nullptr;
    default: return row_->GetCell(column_ + 1u);
    }
}

void CContactCell::SetLinkUp(std::int32_t s)
{
    // A cell in the top row, or in no row, has nothing above and sets just its own side.
    linkUp_ = static_cast<std::int8_t>(s);
    if (CContactCell* above = Above())
        above->linkDown_ = linkUp_;
}

int CContactCell::SetSymbol(int symbolCode)
{
    for (const SymbolRow& r : kSymbols) {
        if (r.code != symbolCode)
            continue;
        kind_ = r.kind;
        horizontal_ = r.horizontal;
        SetLinkUp(r.linkUp);
        // A change between open and closed contact keeps the device; a line or an empty cell has
        // none, so its text and words go.
        if (kind_ == kLine || kind_ == kEmpty) {
            operandText_.Clear();
            words_.Clear();
            contactCode_ = kNoDeviceCode;
        }
        return 0;
    }
    return 1;
}

bool CContactCell::SymbolLinksUp(int symbolCode)
{
    // True for 2, 3, 6 and 7; an unknown code counts as not joined.
    for (const SymbolRow& r : kSymbols)
        if (r.code == symbolCode)
            return r.linkUp != -1;
    return false;
}

void CContactCell::SetFlowMark(int i, std::uint32_t v)
{
    // For i = 2 the bit is 4: marks 0001 become 0101 when set, and the others stay as they were.
    auto bit = static_cast<std::uint8_t>(1u << (i & 3));
    flowMarks_ = v ? static_cast<std::uint8_t>(flowMarks_ | bit) : static_cast<std::uint8_t>(flowMarks_ & ~bit);
}

CContactCell::Extra& CContactCell::MutableExtra()
{
    if (!extra_)
        extra_ = std::make_unique<Extra>();
    return *extra_;
}

const CodeWords& CContactCell::NoWords() { return kNoWords; }

void CContactCell::SetBuild(std::uint32_t code, const CodeWords& words)
{
    Extra& e = MutableExtra();
    e.buildCode = code;
    e.buildWords = words;
}

// The fallbacks equal the defaults in Extra, so a cell without one reads like a cell with a fresh
// one.
std::uint16_t CContactCell::MonitorAddress() const { return extra_ ? extra_->monitorAddress : 0; }
std::int32_t CContactCell::MonitorBit() const { return extra_ ? extra_->monitorBit : -1; }

void CContactCell::SetMonitor(std::uint16_t address, std::int32_t bit)
{
    Extra& e = MutableExtra();
    e.monitorAddress = address;
    e.monitorBit = bit;
}

const std::vector<std::uint16_t>& CContactCell::References() const
{
    return extra_ ? extra_->references : kNoReferences;
}

// Makes the Extra even if the caller adds nothing; References is the way to just look.
std::vector<std::uint16_t>& CContactCell::MutableReferences() { return MutableExtra().references; }

void CContactCell::CopyBasic(const CContactCell& source)
{
    operandText_ = source.operandText_;
    kind_ = source.kind_;
    horizontal_ = source.horizontal_;
    // The links are copied directly, not through SetLinkUp, so the cell above is not told; whoever
    // copies single cells must bring the two sides into line.
    linkUp_ = source.linkUp_;
    linkDown_ = source.linkDown_;
    words_ = source.words_;
    contactCode_ = source.contactCode_;
    enteredAsText_ = source.enteredAsText_;
}

void CContactCell::CopyFull(const CContactCell& source)
{
    CopyBasic(source);
    selector_ = source.selector_;
    // The cross references are remade for the program being shown, so the
    // undo copy does not carry them.
    if (source.extra_) {
        Extra& e = MutableExtra();
        e.buildCode = source.extra_->buildCode;
        e.buildWords = source.extra_->buildWords;
        e.monitorAddress = source.extra_->monitorAddress;
        e.monitorBit = source.extra_->monitorBit;
    } else {
        // Build and monitor values left from before must not outlive a copy from a source that has
        // none.
        extra_.reset();
    }
}

// The selector comes from the source, not from the context as in the public constructor. Row,
// column and flow marks start at their defaults, and an Extra is made just for a source that has
// one.
CContactCell::CContactCell(const LadderContext& context, const CContactCell& source, UndoCopy)
    : refs_(context.refs), words_(source.words_), contactCode_(source.contactCode_), kind_(source.kind_),
      horizontal_(source.horizontal_), linkUp_(source.linkUp_), linkDown_(source.linkDown_),
      online_(static_cast<std::uint8_t>(context.online)), selector_(source.selector_),
      enteredAsText_(source.enteredAsText_)
{
    operandText_ = source.operandText_;
    if (source.extra_) {
        Extra& e = MutableExtra();
        e.buildCode = source.extra_->buildCode;
        e.buildWords = source.extra_->buildWords;
        e.monitorAddress = source.extra_->monitorAddress;
        e.monitorBit = source.extra_->monitorBit;
    }
}

bool CContactCell::SameAs(const CContactCell& other) const
{
    // Operand text is left out, so two spellings that give the same code words compare equal.
    return contactCode_ == other.contactCode_ && words_ == other.words_ && kind_ == other.kind_ &&
           horizontal_ == other.horizontal_ && linkUp_ == other.linkUp_ && linkDown_ == other.linkDown_;
}

} // namespace korveld::ladder
