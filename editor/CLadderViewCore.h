#pragma once
// Everything the ladder view decides, without a widget: the layout (origin,
// first visible line, scroll ranges), the cell cursor, the line selection,
// the keys, mouse and wheel, and the edit commands they reach. It draws
// nothing itself: painting hands the layout to the document. The widget
// binds events to it and gives it the dialogs and the status bar.

#include "editor/CDocLadder.h"
#include "editor/LadderKeyTable.h"
#include "ladder/CAddressToken.h"
#include "ladder/CLadderCanvas.h"
#include "platform/WheelAccumulator.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld::editor {

// What the view needs of its window and of the dialogs it opens.
class ILadderViewHost {
public:
    virtual ~ILadderViewHost() = default;
    virtual void Invalidate() = 0;
    // Status pane 0.
    virtual void SetStatusString(const std::string& text) = 0;
    virtual void SetStatusIdle() = 0;
    virtual void SetStatusText(std::uint32_t stringId) = 0;
    // Connected, but no controller kind identified yet.
    [[nodiscard]] virtual bool IsPlcUnidentified() const { return false; }
    // Dialog 223: the entered contact text, or none on Cancel.
    virtual std::optional<std::string> InputContactAddress(int addressMode, const std::string& text) = 0;
    // Dialog 409: the output box and its arguments, or none on Cancel.
    virtual std::optional<ladder::CAddressTokenList> InputCoilAddress(int addressMode, int radix,
                                                                     const ladder::CAddressTokenList& texts,
                                                                     int column, int line) = 0;
    // Dialog 219: the circuit entered, or none on Cancel.
    virtual std::optional<std::uint32_t> AskJumpCircuit(std::uint16_t count, std::uint32_t preset) = 0;
    // The scroll ranges or positions changed.
    virtual void ScrollBarsChanged() {}
    // Monitor mode: the cursor moved onto another item; the kind of the item
    // at the cursor (0 bit device, 1 data, 2 set and current value, 3 none);
    // Enter's Change data and Space's force dialog.
    virtual void RefreshMonitorItem() {}
    [[nodiscard]] virtual int MonitorItemKind() const { return 3; }
    virtual void MonitorChangeData() {}
    virtual void MonitorForceDialog() {}
    // Dialog 410 (device comment when device, else circuit comment): the
    // entered text, or none on Cancel.
    virtual std::optional<std::string> InputComment(bool device, const std::string& text) { return std::nullopt; }
    // An information box of a refused command.
    virtual void ShowInformation(std::uint32_t stringId) {}
};

struct LadderScrollInfo {
    int min = 0;
    int max = 0;
    int page = 0;
    int pos = 0;
    int trackPos = 0;
    friend bool operator==(const LadderScrollInfo&, const LadderScrollInfo&) = default;
};

// The view's state as an undo record keeps it.
using LadderViewState = std::array<std::int32_t, 24>;

class CLadderViewCore {
public:
    // The measuring canvas gives the font's metrics to the layout queries.
    CLadderViewCore(CDocLadder& doc, ILadderViewHost& host, const ladder::CLadderCanvas& measure);

    [[nodiscard]] CDocLadder& Doc() { return doc_; }
    [[nodiscard]] const ladder::CLadderCanvas& Measure() const { return measure_; }

    // ---- layout and painting
    void SetClientSize(int width, int height);
    void RecalcLayout();
    // Paints onto the canvas (background already filled): the lines through
    // the document, then the selected band inverted across the client width.
    void Paint(ladder::CLadderCanvas& canvas);
    [[nodiscard]] ladder::LadderSizeCodes Options() const;
    [[nodiscard]] const LadderScrollInfo& VScroll() const { return vscroll_; }
    [[nodiscard]] const LadderScrollInfo& HScroll() const { return hscroll_; }
    [[nodiscard]] int FirstVisibleLine() const { return firstVisible_; }
    [[nodiscard]] int XOrigin() const { return xOrigin_; }
    [[nodiscard]] int TotalWidth() const { return totalWidth_; }
    [[nodiscard]] int HeaderHeight() const { return headerHeight_; }
    [[nodiscard]] int LinesThatFit() const;

    // ---- cursor and selection
    void SetCursor(int column, int line);
    [[nodiscard]] int CursorColumn() const { return cursorColumn_; }
    [[nodiscard]] int CursorLine() const { return cursorLine_; }
    bool EnsureCursorVisible();
    void ScrollToLine(int line, bool asFirst);
    void ClearSelection();
    void SetSelection(int anchor, int end) { anchor_ = anchor; end_ = end; }
    [[nodiscard]] bool HasSelection() const { return anchor_ >= 0 && anchor_ != end_; }
    // The selected lines [first, last], or (-1, -1).
    [[nodiscard]] std::pair<int, int> SelectedLines() const;
    [[nodiscard]] int SelectionAnchor() const { return anchor_; }
    [[nodiscard]] int SelectionEnd() const { return end_; }
    void MoveCursorLeft(bool argumentColumns, int step);
    void MoveCursorRight(bool argumentColumns, int step);
    [[nodiscard]] bool IsCursorOnLastLine() const;
    void UpdateCursorStatus();
    [[nodiscard]] int CoilColumn(int line) const { return doc_.GetCellCount(line); }

    // ---- input
    void OnKeyDown(const LadderKeyInput& key);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp();
    // The mouse moved while the button is down: the selection follows, one
    // line scrolled when the point is outside the lines. True: the mouse
    // stays where the drag wants to keep scrolling (auto-scroll).
    bool OnMouseMove(int x, int y);
    // Right button at the point: the cursor or the selection follow; true
    // when the click is in the (surviving) selection.
    bool OnContextMenuAt(int x, int y);
    // The context menu's greyed items for a click inside the selection or not.
    struct ContextState {
        bool monitoring = false;
        bool transferAllowed = false; // the frame's rule (0, 1, 0)
        bool dosProgram = false;
        int monitorItemKind = -1;     // the monitor item at the cursor, -1 none
        int monitorItemAddresses = 0;
    };
    [[nodiscard]] std::vector<std::uint32_t> ContextMenuGreyed(bool inSelection, const ContextState& s) const;
    // Double click: the cursor is placed; Input address when it can be.
    void OnLButtonDblClk();
    [[nodiscard]] bool IsDragging() const { return dragging_ != 0; }
    void OnMouseWheel(int delta);
    void SetVScrollPos(int pos);
    void SetHScrollPos(int pos);
    enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Thumb };
    void OnVScroll(ScrollCode code, int pos = 0);
    void OnHScroll(ScrollCode code, int pos = 0);

    // ---- view options
    void SetRadix(int radix);
    [[nodiscard]] int Radix() const { return radix_; }
    void SetShowComments(bool on) { showComments_ = on ? 1 : 0; }
    void SetWidthOption(int code) { widthOption_ = code; }
    void SetCommentLinesOption(int code) { commentLinesOption_ = code; }
    void SetActive(bool on) { active_ = on ? 1 : 0; }
    [[nodiscard]] bool IsActive() const { return active_ != 0; }
    [[nodiscard]] LadderViewState SaveState() const;
    void RestoreState(const LadderViewState& state);

    // ---- edit commands
    int SetCellKindAt(int column, int line, int kind);
    void OnInsertKind(int kind); // the contact, coil and connecting-line commands
    void OnInsertCell();
    void OnInsertLine();
    void OnInsertColumn();
    void OnEditDeleteCell();
    void OnEditDeleteLine();
    void OnEditDeleteColumn();
    void OnEditLF();
    void OnBackSpace();
    void OnEditInputAddress();
    void OnViewRenumber();
    void OnEditJump();
    void OnEditCopy();
    void OnEditCut();
    // False: refused (status text and box), nothing changed.
    bool OnEditPaste();
    // Why a paste that adds clipLines at line `at`, replacing `replaced`
    // selected lines, would break a program of at most lineLimit lines: the
    // text id, 0 when it fits.
    [[nodiscard]] static std::uint32_t PasteRefusal(std::int32_t lineCount, std::int32_t clipLines,
                                                    std::int32_t replaced, std::int32_t at,
                                                    std::int32_t lineLimit = ladder::kMaxProgramLines);
    void OnEditDeleteCircuit();
    void OnEditComment();
    void OnEditCircuitComment();
    // The operand text at the cursor (display radix).
    [[nodiscard]] std::string GetCursorDeviceText() const;
    [[nodiscard]] bool ShowsComments() const { return showComments_ != 0; }
    [[nodiscard]] int WidthOption() const { return widthOption_; }
    [[nodiscard]] int CommentLinesOption() const { return commentLinesOption_; }
    void DeleteSelectedLines();
    // The keyboard toggles (inside the key's undo step); false when refused.
    bool Toggle(LadderToggle toggle);
    // Ctrl+Shift+arrow: 1 done, 0 refused.
    int DrawConnection(Direction direction);
    // The text of the operand under the cursor (or the last search text).
    [[nodiscard]] std::string GetCursorItemText() const;
    static std::string& LastSearchText();

    void Redraw();

    // ---- the view's menu commands (editor/LadderCommandIds.h)
    // Whether the command is enabled now, its check mark (none when it has
    // none), and running it (false when it is not the view's or disabled).
    [[nodiscard]] bool IsViewCommandEnabled(std::uint32_t id) const;
    [[nodiscard]] std::optional<bool> ViewCommandCheck(std::uint32_t id) const;
    bool RunViewCommand(std::uint32_t id);
    [[nodiscard]] static bool IsViewCommand(std::uint32_t id);

private:
    void DeleteCellAt();
    void DeleteLineNoSelection();
    void InsertLineAtCursor();
    void MoveVertical(int step);
    void PageMove(int direction);
    void ApplyMovementSelection(SelectionRule rule);
    int RightmostColumn(int line, bool argumentColumns) const;
    void ReportCannotInsert();

    CDocLadder& doc_;
    ILadderViewHost& host_;
    const ladder::CLadderCanvas& measure_;
    int clientWidth_ = 0;
    int clientHeight_ = 0;

    LadderScrollInfo vscroll_;
    LadderScrollInfo hscroll_;
    int charWidth_ = 8;
    int charHeight_ = 16;
    int xOrigin_ = 0;
    int headerHeight_ = 0;
    int firstVisible_ = 0;
    platform::WheelAccumulator wheel_;
    int totalWidth_ = 0;
    int cursorColumn_ = 0;
    int cursorLine_ = 0;
    int radix_ = 0;
    int showComments_ = 0;
    int widthOption_ = 3;
    int commentLinesOption_ = 3;
    int anchor_ = -1;
    int end_ = -1;
    int dragging_ = 0;
    int active_ = 0;
};

} // namespace korveld::editor
