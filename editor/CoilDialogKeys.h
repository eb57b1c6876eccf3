#pragma once
// What Tab and the arrow keys do in the input coil address dialog, by the
// control that has the focus: moving on or back through the tab order (an
// argument's edit and its form buttons counting as the two stops they are),
// normalising the address text first, or swallowing the key.

namespace korveld::editor {

enum class CoilKey { Tab, Left, Right, Up, Down };
enum class CoilFocus { AddressEdit, Argument1, Argument2, Argument3, KindBox, Ok, Cancel, Other };

struct CoilKeyContext {
    bool shift = false;
    // The edit's selection is not empty and reaches the end of its text.
    bool selectionToEnd = false;
    int argumentCount = 0;
    bool logicalMode = false;
    bool functionInstruction = false; // entry 0 value 55
};

struct CoilKeyDecision {
    enum Action { Default, MoveOn, MoveBack, Swallow, FocusKindBox } action = Default;
    int steps = 0;
    bool normalise = false; // the address text normalised first
    friend bool operator==(const CoilKeyDecision&, const CoilKeyDecision&) = default;
};

[[nodiscard]] CoilKeyDecision DecideCoilKey(CoilKey key, CoilFocus focus, const CoilKeyContext& ctx);

} // namespace korveld::editor
