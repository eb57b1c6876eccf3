#pragma once
// What a key does in the ladder view, decided from the key, its modifiers
// and the state at the cursor; the view only carries the decision out. Also
// the kind tables of the keyboard toggles and of drawing a connection.

#include <cstdint>
#include <optional>

namespace korveld::editor {

enum class LadderKey {
    Enter,
    Escape,
    Space,
    Backspace,
    Delete,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    LetterA,
    LetterB,
    LetterC,
    Up,
    Down,
    Left,
    Right,
    PageUp,
    PageDown,
    Home,
    End,
    Other,
};

struct LadderKeyInput {
    LadderKey key = LadderKey::Other;
    bool shift = false;
    bool ctrl = false;
};

// The state a key is decided in.
struct LadderKeyContext {
    bool monitoring = false;
    bool onLastLine = false;
    bool hasSelection = false;
    bool canInputAddress = false;     // an address can be entered at the cursor
    bool monitorItemIsData = false;   // a data operand or a set/current value
    bool monitorItemIsBit = false;    // a bit device
    [[nodiscard]] bool EditsAllowed() const { return !monitoring && !onLastLine; }
};

enum class LadderAction {
    None,
    Redraw,           // Escape: the selection cleared, nothing else
    InputAddress,
    LineFeed,
    InsertLine,
    InsertCell,
    SetKind,          // keys 1-8 and Shift+Space: `kind` says which
    CellKindCycle,
    ConnectLineToggle,
    ToggleAContact,
    ToggleBContact,
    Backspace,
    DeleteSelectedLines,
    DeleteCell,
    DrawConnection,   // then, when refused, the cursor moves as with Ctrl
    MoveVertical,     // by `step` lines (negative up)
    MoveHorizontal,   // by `step` positions (negative left), argument columns included
    PageUp,
    PageDown,
    Home,             // `toLineEdge`: Ctrl also goes to line 0
    End,              // `toLineEdge`: Ctrl also goes to the last line
    ChangeData,       // monitor mode, comes with the monitor
    ForceDialog,      // monitor mode, comes with the monitor
};

enum class SelectionRule {
    Keep,
    Clear,
    Extend, // Shift: the anchor set at the cursor line when there is none
};

enum class Direction { Up, Down, Left, Right };

struct LadderKeyDecision {
    LadderAction action = LadderAction::None;
    SelectionRule selection = SelectionRule::Keep;
    int kind = -1;          // SetKind
    int step = 0;           // MoveVertical, MoveHorizontal; the fallback of DrawConnection
    Direction direction = Direction::Up; // DrawConnection
    bool toLineEdge = false; // Home, End with Ctrl
    bool openStep = false;   // the key opens an undo step around the action
    bool movement = false;   // a cursor movement: afterwards the selection end follows the cursor
    friend bool operator==(const LadderKeyDecision&, const LadderKeyDecision&) = default;
};

[[nodiscard]] LadderKeyDecision DecideLadderKey(const LadderKeyInput& in, const LadderKeyContext& ctx);

// Toggles: the new kind of the cell, or none when the toggle does nothing there.
enum class LadderToggle { CellKindCycle, AContact, BContact, ConnectLine };
[[nodiscard]] std::optional<int> ToggledKind(LadderToggle toggle, bool atCoilColumn, int oldKind);
// The OR form of a kind (drawing a connection up or down): 0 -> 2, 1 -> 3, 5 -> 6, 8 -> 7.
[[nodiscard]] int OrFormOf(int kind);
// The connecting line a cell becomes (drawing left or right): 6 for 2, 3 and
// 7; none (left alone) for 6; 5 otherwise.
[[nodiscard]] std::optional<int> ConnectLineOf(int kind);
// End: coil column, then coil column + 3, then back.
[[nodiscard]] int EndColumn(int column, int coilColumn);

} // namespace korveld::editor
