/*
 * Holds two ladder programs, the one read from the controller and the display one built from its
 * circuits, together with the held circuit numbers and the trigger. LoadProgramImage must decode
 * an image once before slots can be edited, since it creates the display program. Slot edits
 * change the display program and held_ together and then notify the views. A slot's number is the
 * circuit's index in the controller program, or -1 for an empty slot.
 */
#include "monitors/CDocHoldMonitor.h"

#include "ladder/TaskBlockLookup.h"
#include "platform/CodePage.h"
#include "monitors/HoldMonitorStrings.h"
#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"

namespace korveld::monitors {

CDocHoldMonitor::CDocHoldMonitor() : controller_(std::make_unique<ladder::CLadderProgram>())
{
    controller_->NewProgram(1);
}

CDocHoldMonitor::~CDocHoldMonitor() = default;

void CDocHoldMonitor::UpdateViews()
{
    // Calling an empty std::function throws, so a document without views skips the call.
    if (updateViews)
        updateViews();
}

HoldLoad CDocHoldMonitor::LoadProgramImage(std::span<const std::uint8_t> image, std::uint32_t task)
{
    // A failed decode leaves a new, empty program: never shown as the controller's.
    auto decoded = std::make_unique<ladder::CLadderProgram>();
    if (decoded->DecodeImage(image) != 1)
        return HoldLoad::Unreadable;
    controller_ = std::move(decoded);
    display_ = std::make_unique<ladder::CLadderProgram>();
    display_->NewProgram(1);
    (void)SetTrigger(label_, condition_);
    UpdateViews();
    if (task <= 0xFF) {
        std::int32_t start = -1;
        std::int32_t end = -1;
        const auto t = static_cast<std::int32_t>(task);
        // NotFound here leaves the newly decoded program in place and uncut.
        if (ladder::FindTaskStart(*controller_, t, start) == 0 || ladder::FindTaskEnd(*controller_, t, end) == 0 ||
            end < start)
            return HoldLoad::NotFound;
        controller_->DeleteLines(end, controller_->GetLineCount() - end - 1);
        controller_->DeleteLines(0, start + 1);
    }
    return controller_->GetCircuitCount() > 1 ? HoldLoad::Loaded : HoldLoad::NotFound;
}

// Takes the device's base code words and ORs each location value into its bit field; only the
// first word is returned.
std::uint16_t CDocHoldMonitor::TriggerTextToAddress(const std::string& text)
{
    plcdef::LocationValues values;
    const plcdef::CBitArgument* bit = plcdef::PlcConfigList().BitTextToOpcode(text, values, plcdef::kSelectConnected);
    if (bit == nullptr)
        return kNoTrigger;
    std::vector<std::uint16_t> words = bit->waryBaseOpecode;
    if (bit->LocationAppend == plcdef::BIT_ARG_LOCATION_EX_TC && !values.empty())
        values[0] = static_cast<std::uint16_t>(values[0] - 4);
    for (std::size_t i = 0; i < values.size() && i < bit->Location.size(); ++i) {
        const plcdef::LocationRecord& loc = bit->Location[i];
        if (loc.width <= 0 || loc.position < 0)
            continue;
        const auto word = static_cast<std::size_t>(loc.position / 16);
        // Positions count from the word's top bit: position 4 with width 8 gives shift 4, so 0x12
        // is placed as 0x0120. A field reaching over the word's end gives a negative shift and is
        // skipped.
        const int shift = 16 - loc.position % 16 - loc.width;
        if (shift < 0)
            continue;
        if (words.size() <= word)
            words.resize(word + 1, 0);
        words[word] = static_cast<std::uint16_t>(words[word] | (values[i] << shift));
    }
    return words.empty() ? kNoTrigger : words[0];
}

// A label that only spells the same address differently replaces label_ but does not count as a
// change; the title is rebuilt and announced on each call.
bool CDocHoldMonitor::SetTrigger(const std::string& label, int condition)
{
    bool changed = false;
    if (label != kNoTriggerLabel) {
        const std::uint16_t address = TriggerTextToAddress(label);
        if (address != address_) {
            address_ = address;
            changed = true;
        }
        label_ = plcdef::PlcConfigList().NormalizeOperandText(label, plcdef::kSelectConnected);
    } else if (label_ != kNoTriggerLabel) {
        label_ = kNoTriggerLabel;
        address_ = kNoTrigger;
        changed = true;
    }
    if (condition != condition_) {
        condition_ = condition;
        changed = true;
    }
    // The label is code-page text; the caption is UTF-8, as the strings are.
    title_ = std::string(res::LoadString(str::kHoldTitle)) + " - [" + std::string(res::LoadString(str::kTriggerLabel)) +
             ":" + platform::ToUtf8(label_) + " " +
             std::string(res::LoadString(condition_ == 0 ? str::kTriggerUp : str::kTriggerDown)) + "]";
    if (titleChanged)
        titleChanged(title_);
    return changed;
}

bool CDocHoldMonitor::IsTrailingEmptySlot(std::int32_t slot) const
{
    // SlotNumber gives -1 past the last slot too, so an index beyond the end also counts as
    // trailing.
    return display_ && slot >= display_->GetCircuitCount() - 1 && SlotNumber(slot) == -1;
}

std::int32_t CDocHoldMonitor::SlotNumber(std::int32_t slot) const
{
    if (!display_ || slot < 0 || slot >= display_->GetCircuitCount())
        return -1;
    return display_->GetCircuitNumber(slot);
}

std::int32_t CDocHoldMonitor::SlotRows(std::int32_t slot) const
{
    if (!display_ || slot < 0 || slot >= display_->GetCircuitCount())
        return 0;
    return display_->GetCircuitRowCount(slot);
}

std::int32_t CDocHoldMonitor::SlotFirstLine(std::int32_t slot) const
{
    return display_ ? display_->GetFirstLineOfCircuit(slot) : 0;
}

std::int32_t CDocHoldMonitor::SlotOfLine(std::int32_t line) const
{
    return display_ ? display_->GetCircuitOfLine(line) : 0;
}

void CDocHoldMonitor::InsertEmptySlot(std::int32_t slot)
{
    if (!display_)
        return;
    display_->InsertLines(display_->GetFirstLineOfCircuit(slot), 1, false);
    display_->SetCircuitNumber(slot, -1);
    // A slot below the held circuits is the trailing empty slot, which holds nothing.
    if (slot >= 0 && slot < GetHeldCount())
        held_.insert(held_.begin() + slot, std::uint16_t{0xFFFF});
    UpdateViews();
}

void CDocHoldMonitor::SetCircuit(std::int32_t source, std::int32_t slot)
{
    if (!display_)
        return;
    // The copy goes in before the circuit now at slot, not over it, so a caller that replaces a
    // circuit deletes slot + 1 afterwards.
    display_->CopyCircuitsFrom(*controller_, source, 1, slot);
    display_->SetCircuitNumber(slot, source);
    held_.insert(held_.begin() + std::min<std::ptrdiff_t>(slot, static_cast<std::ptrdiff_t>(held_.size())),
                 static_cast<std::uint16_t>(source));
    UpdateViews();
}

void CDocHoldMonitor::DeleteCircuit(std::int32_t slot)
{
    if (!display_)
        return;
    display_->DeleteCircuits(slot, 1);
    // The trailing empty slot has no held_ entry, so only the display program shrinks for it.
    if (slot >= 0 && slot < GetHeldCount())
        held_.erase(held_.begin() + slot);
    UpdateViews();
}

} // namespace korveld::monitors
