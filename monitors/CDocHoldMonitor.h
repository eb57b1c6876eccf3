#pragma once
// The hold monitor's data without its window: the program read from the
// controller, the display program whose circuits are the window's slots (up
// to 8 held circuits and, while fewer are held, a trailing empty slot), the
// held list and the trigger. File-less; every change updates the views.

#include "ladder/CLadderProgram.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korveld::monitors {

inline constexpr std::size_t kHoldMaxCircuits = 8;
inline constexpr std::int32_t kHoldMaxLines = 11;
inline constexpr std::uint16_t kNoTrigger = 0xFFFF;
// The label of a monitor without a trigger.
inline constexpr const char* kNoTriggerLabel = "****";

// What a load of the controller's program gives.
enum class HoldLoad { Loaded, NotFound, Unreadable };

class CDocHoldMonitor {
public:
    CDocHoldMonitor();
    ~CDocHoldMonitor();
    CDocHoldMonitor(const CDocHoldMonitor&) = delete;
    CDocHoldMonitor& operator=(const CDocHoldMonitor&) = delete;

    // The views redraw and recompute their sizes.
    std::function<void()> updateViews;
    // The window's title changed.
    std::function<void(const std::string&)> titleChanged;

    // The controller's program image; with a task (0-255, 0xFFFF none) only
    // that task's body and the program end remain. NotFound when the task
    // is not found or the program holds no circuit but its end; Unreadable
    // when the image does not decode, which leaves the window's programs as
    // they were.
    HoldLoad LoadProgramImage(std::span<const std::uint8_t> image, std::uint32_t task);

    [[nodiscard]] const std::string& TriggerLabel() const { return label_; }
    [[nodiscard]] std::uint16_t TriggerAddress() const { return address_; }
    [[nodiscard]] int TriggerCondition() const { return condition_; }
    // True when the address, the label or the condition changed.
    bool SetTrigger(const std::string& label, int condition);
    // The first code word of the bit device the text names; 0xFFFF for none.
    [[nodiscard]] static std::uint16_t TriggerTextToAddress(const std::string& text);
    [[nodiscard]] const std::string& Title() const { return title_; }

    void SetCircuit(std::int32_t source, std::int32_t slot);
    void DeleteCircuit(std::int32_t slot);
    void InsertEmptySlot(std::int32_t slot);
    [[nodiscard]] std::int32_t GetHeldCount() const { return static_cast<std::int32_t>(held_.size()); }
    [[nodiscard]] bool IsTrailingEmptySlot(std::int32_t slot) const;

    [[nodiscard]] bool HasDisplay() const { return display_ != nullptr; }
    // Null until the first load.
    [[nodiscard]] ladder::CLadderProgram* Display() const { return display_.get(); }
    [[nodiscard]] ladder::CLadderProgram& Controller() const { return *controller_; }
    [[nodiscard]] std::int32_t SlotCount() const { return display_ ? display_->GetCircuitCount() : 0; }
    [[nodiscard]] std::int32_t LineCount() const { return display_ ? display_->GetLineCount() : 0; }
    [[nodiscard]] std::int32_t SlotNumber(std::int32_t slot) const;
    [[nodiscard]] std::int32_t SlotRows(std::int32_t slot) const;
    [[nodiscard]] std::int32_t SlotFirstLine(std::int32_t slot) const;
    [[nodiscard]] std::int32_t SlotOfLine(std::int32_t line) const;

private:
    void UpdateViews();

    std::unique_ptr<ladder::CLadderProgram> controller_;
    std::unique_ptr<ladder::CLadderProgram> display_;
    std::vector<std::uint16_t> held_;
    std::string label_ = kNoTriggerLabel;
    std::uint16_t address_ = kNoTrigger;
    int condition_ = 0;
    std::string title_;
};

} // namespace korveld::monitors
