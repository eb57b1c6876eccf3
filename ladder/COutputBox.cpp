/*
 * Keeps the data of one output instruction and holds the parts of a multi-row instruction together
 * through links to the boxes above and below. Walks along these links pass over boxes whose pair
 * position is kPairNone and use the other positions to tell where an instruction ends. Build,
 * monitor and reference data sit in a separate block that is made on the first write; until then
 * the getters return defaults.
 */
#include "ladder/COutputBox.h"

#include "ladder/PlcConfigAccess.h"

namespace korveld::ladder {

namespace {
// The getters return references to these while a box has no Extra, so they need static lifetime.
const std::string kEmptyText;
const CodeWords kNoWords;
const std::vector<std::uint16_t> kNoReferences;
} // namespace

struct COutputBox::Extra {
    KORVELD_POOLED_CLASS(Extra)

public:
    std::string buildText;
    std::uint32_t buildCode = 0;
    CodeWords buildWords;
    std::uint16_t monitorAddress = 0;
    std::int32_t monitorBit = -1;
    std::vector<std::uint16_t> references;
    std::uint32_t referencesPerLine = 0;
};

COutputBox::COutputBox(const LadderContext& context)
    : operands_(context), refs_(context.refs), online_(static_cast<std::uint8_t>(context.online)),
      selector_(static_cast<std::uint8_t>(context.Selector()))
{
}

// Defined here because unique_ptr needs the complete Extra to delete it, and the header only
// declares that type.
COutputBox::~COutputBox() = default;

// MutableReferences() and the setters of this data come through here and allocate the block, so
// plain reading should use the const getters.
COutputBox::Extra& COutputBox::MutableExtra()
{
    if (!extra_)
        extra_ = std::make_unique<Extra>();
    return *extra_;
}

const std::string& COutputBox::BuildText() const { return extra_ ? extra_->buildText : kEmptyText; }
std::uint32_t COutputBox::BuildCode() const { return extra_ ? extra_->buildCode : 0; }
const CodeWords& COutputBox::BuildWords() const { return extra_ ? extra_->buildWords : kNoWords; }

void COutputBox::SetBuild(std::string text, std::uint32_t code, const CodeWords& words)
{
    Extra& e = MutableExtra();
    e.buildText = std::move(text);
    e.buildCode = code;
    e.buildWords = words;
}

std::uint16_t COutputBox::MonitorAddress() const { return extra_ ? extra_->monitorAddress : 0; }
std::int32_t COutputBox::MonitorBit() const { return extra_ ? extra_->monitorBit : -1; }

void COutputBox::SetMonitor(std::uint16_t address, std::int32_t bit)
{
    Extra& e = MutableExtra();
    e.monitorAddress = address;
    e.monitorBit = bit;
}

const std::vector<std::uint16_t>& COutputBox::References() const
{
    return extra_ ? extra_->references : kNoReferences;
}

std::vector<std::uint16_t>& COutputBox::MutableReferences() { return MutableExtra().references; }
std::uint32_t COutputBox::ReferencesPerLine() const { return extra_ ? extra_->referencesPerLine : 0; }
void COutputBox::SetReferencesPerLine(std::uint32_t n) { MutableExtra().referencesPerLine = n; }

// Sets this box's own pointer only; the neighbour's link back takes a separate call.
void COutputBox::SetLink(int which, COutputBox* box)
{
    if (which == 0) {
        above_ = box;
        if (box && coilCode_ == kCoilSs) {
            // With an SS at the bottom and a middle and a top part above it, both take the data
            // and the walk ends at the top. Going on would overwrite the instruction above.
            for (COutputBox* b = box; b; b = b->above_) {
                if (b->pair_ == kPairNone)
                    continue;
                std::uint32_t was = b->pair_;
                b->TakeSsData(*this);
                if (was != kPairMiddle)
                    break;
            }
        }
    } else {
        below_ = box;
    }
}

// Coil code, inner text and pair position stay, so the upper part keeps its place in the
// instruction.
void COutputBox::TakeSsData(const COutputBox& ss)
{
    mnemonic_ = ss.mnemonic_;
    operands_.CopyFrom(ss.operands_);
    enteredAsText_ = ss.enteredAsText_;
    words_ = ss.words_;
}

bool COutputBox::MakeFullForm(std::uint32_t coilCode)
{
    CoilBoxForm form;
    // The form is filled before any member changes, which is what keeps the box intact on failure.
    if (!FullFormCoil(coilCode, selector_, form))
        return false;
    coilCode_ = static_cast<std::uint8_t>(coilCode);
    words_.Clear();
    mnemonic_ = std::move(form.mnemonic);
    innerText_ = std::move(form.innerText);
    symbolKind_ = kSymbolInstruction;
    state_ = 0;
    pair_ = static_cast<std::uint8_t>(form.pairCoilStatus);
    operands_.Clear();
    return true;
}

bool COutputBox::HasPartAbove() const
{
    for (const COutputBox* b = above_; b; b = b->above_) {
        if (b->pair_ == kPairTop || b->pair_ == kPairMiddle)
            return true;
        // Going up, a bottom part means that another instruction ends there, so nothing above it
        // can belong to this one.
        if (b->pair_ == kPairBottom)
            return false;
    }
    return false;
}

bool COutputBox::HasPartBelow() const
{
    for (const COutputBox* b = below_; b; b = b->below_) {
        if (b->pair_ == kPairTop)
            return false;
        if (b->pair_ == kPairMiddle || b->pair_ == kPairBottom)
            return true;
    }
    return false;
}

// Symbol kind and state are not touched, so IsEmpty() answers as it did before.
void COutputBox::ResetAsPart()
{
    mnemonic_.clear();
    innerText_.clear();
    pair_ = kPairNone;
    coilCode_ = kCoilSpace;
    words_.Clear();
    operands_.Clear();
}

void COutputBox::ResetOtherParts()
{
    // A middle part runs both walks, a top part only the one down and a bottom part only the one
    // up.
    if (pair_ == kPairTop || pair_ == kPairMiddle) {
        for (COutputBox* b = below_; b; b = b->below_) {
            if (b->pair_ == kPairNone)
                continue;
            // Must be read before the reset, which sets pair_ to kPairNone; after it the end of
            // the instruction could no longer be recognised.
            std::uint32_t was = b->pair_;
            b->ResetAsPart();
            if (was != kPairMiddle)
                break;
        }
    }
    if (pair_ == kPairMiddle || pair_ == kPairBottom) {
        for (COutputBox* b = above_; b; b = b->above_) {
            if (b->pair_ == kPairNone)
                continue;
            std::uint32_t was = b->pair_;
            b->ResetAsPart();
            if (was != kPairMiddle)
                break;
        }
    }
}

bool COutputBox::StartsContinuation() const
{
    for (const COutputBox* b = this; b; b = b->below_) {
        if (b->coilCode_ == kCoilSpace)
            continue;
        return b->coilCode_ == kCoilCr || b->coilCode_ == kCoilExCr;
    }
    return false;
}

// Links, selector, flow mark and the Extra data stay as they are, so the box keeps its place among
// the rows.
void COutputBox::CopyBasic(const COutputBox& source)
{
    mnemonic_ = source.mnemonic_;
    symbolKind_ = source.symbolKind_;
    innerText_ = source.innerText_;
    state_ = source.state_;
    pair_ = source.pair_;
    operands_.CopyFrom(source.operands_);
    coilCode_ = source.coilCode_;
    enteredAsText_ = source.enteredAsText_;
    words_ = source.words_;
}

bool COutputBox::SameAs(const COutputBox& other) const
{
    return coilCode_ == other.coilCode_ && words_ == other.words_ && symbolKind_ == other.symbolKind_ &&
           innerText_ == other.innerText_ && state_ == other.state_;
}

} // namespace korveld::ladder
