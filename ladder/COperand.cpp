/*
 * Stores the state of one operand slot and builds its two costly parts, the texts and the build
 * and monitor data, only when something is first written to them. Until then the getters answer
 * with shared empty objects or fixed defaults, so reading an untouched slot allocates nothing.
 * Clear and CopyFrom deal with the operand itself and leave this slot's build and monitor data as
 * they are, while ResetToNew drops those too and takes on a new context.
 */
#include "ladder/COperand.h"

namespace korveld::ladder {

namespace {
const std::string kEmpty;
const CodeWords kNoWords;
const std::vector<std::uint16_t> kNoAddresses;
} // namespace

struct COperand::Extra {
    KORVELD_POOLED_CLASS(Extra)

public:
    std::uint32_t buildKind = kNoOperand;
    std::uint32_t buildCode = 0;
    CodeWords buildWords;
    std::vector<std::uint16_t> monitorAddresses;
    std::array<std::uint16_t, 3> monitorAddress{};
    std::array<std::int32_t, 3> monitorBit{-1, -1, -1};
};

COperand::COperand(const LadderContext& context)
    : refs_(context.refs), online_(static_cast<std::uint8_t>(context.online)),
      selector_(static_cast<std::uint8_t>(context.Selector()))
{
}

// Defined here because unique_ptr can delete an Extra only where its full definition is visible,
// and the header merely declares it.
COperand::~COperand() = default;

const std::string& COperand::Text(int which, int mode) const
{
    if (!texts_)
        return kEmpty;
    // Texts lie in pairs, decimal first, and a nonzero mode counts as hexadecimal: the name text
    // (1) in mode 1 is entry 1 * 2 + 1 = 3.
    return texts_->text[static_cast<std::size_t>(which * 2 + (mode != 0 ? 1 : 0))];
}

void COperand::SetText(int which, int mode, std::string text)
{
    if (!texts_) {
        // An absent text already reads as empty, so storing an empty one needs no allocation.
        if (text.empty())
            return;
        texts_ = std::make_unique<Texts>();
    }
    texts_->text[static_cast<std::size_t>(which * 2 + (mode != 0 ? 1 : 0))] = std::move(text);
}

COperand::Extra& COperand::MutableExtra()
{
    if (!extra_)
        extra_ = std::make_unique<Extra>();
    return *extra_;
}

std::uint32_t COperand::BuildKind() const { return extra_ ? extra_->buildKind : kNoOperand; }
std::uint32_t COperand::BuildCode() const { return extra_ ? extra_->buildCode : 0; }
const CodeWords& COperand::BuildWords() const { return extra_ ? extra_->buildWords : kNoWords; }

void COperand::SetBuild(std::uint32_t kind, std::uint32_t code, const CodeWords& words)
{
    Extra& e = MutableExtra();
    e.buildKind = kind;
    e.buildCode = code;
    e.buildWords = words;
}

const std::vector<std::uint16_t>& COperand::MonitorAddresses() const
{
    return extra_ ? extra_->monitorAddresses : kNoAddresses;
}

// Creates the extra block even if the caller then adds nothing; use MonitorAddresses for plain
// reading.
std::vector<std::uint16_t>& COperand::MutableMonitorAddresses() { return MutableExtra().monitorAddresses; }

std::uint16_t COperand::MonitorAddress(int i) const
{
    return extra_ && i >= 0 && i < 3 ? extra_->monitorAddress[static_cast<std::size_t>(i)] : 0;
}

std::int32_t COperand::MonitorBit(int i) const
{
    return extra_ && i >= 0 && i < 3 ? extra_->monitorBit[static_cast<std::size_t>(i)] : -1;
}

void COperand::SetMonitorPair(int i, std::uint16_t address, std::int32_t bit)
{
    if (i < 0 || i >= 3)
        return;
    Extra& e = MutableExtra();
    e.monitorAddress[static_cast<std::size_t>(i)] = address;
    e.monitorBit[static_cast<std::size_t>(i)] = bit;
}

void COperand::Clear()
{
    texts_.reset();
    kind_ = kNoOperand;
    descriptorCode_ = 0;
    enteredAsText_ = 0;
    words_.Clear();
    value_ = 0;
}

void COperand::ResetToNew(const LadderContext& context)
{
    Clear();
    extra_.reset();
    refs_ = context.refs;
    online_ = static_cast<std::uint8_t>(context.online);
    selector_ = static_cast<std::uint8_t>(context.Selector());
}

void COperand::CopyFrom(const COperand& source)
{
    if (!source.texts_)
        texts_.reset();
    else if (texts_)
        *texts_ = *source.texts_;
    else
        texts_ = std::make_unique<Texts>(*source.texts_);
    // The build and monitor data are not copied, so the build fields must be set again before this
    // slot is encoded.
    kind_ = source.kind_;
    descriptorCode_ = source.descriptorCode_;
    enteredAsText_ = source.enteredAsText_;
    words_ = source.words_;
    value_ = source.value_;
}

bool COperand::SameAs(const COperand& other) const
{
    if (kind_ != other.kind_)
        return false;
    // Texts never take part: a constant entered in decimal equals the same value entered in
    // hexadecimal, but a word constant 5 differs from a byte constant 5 by its kind.
    switch (kind_) {
    case 4:
    case 5:
        return value_ == other.value_;
    case kNoOperand:
        return true;
    default:
        return descriptorCode_ == other.descriptorCode_ && words_ == other.words_;
    }
}

} // namespace korveld::ladder
