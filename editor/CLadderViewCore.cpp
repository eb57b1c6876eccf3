/*
 * Holds the cursor, line selection, scroll positions and layout of a ladder view, and turns keys,
 * mouse and scroll input into changes of them or into edits of the document. RecalcLayout derives
 * the scroll ranges and drawing origin from firstVisible_, the horizontal position and the client
 * size, so it runs after any of these change. Key input passes through DecideLadderKey, whose
 * decision OnKeyDown carries out, inside an undo step where one is asked for. Painting and hit
 * testing use the same origin, which keeps clicks in line with what is drawn.
 */
#include "editor/CLadderViewCore.h"

#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace korveld::editor {

CLadderViewCore::CLadderViewCore(CDocLadder& doc, ILadderViewHost& host, const ladder::CLadderCanvas& measure)
    : doc_(doc), host_(host), measure_(measure)
{
    const auto m = measure_.TextMetrics();
    charWidth_ = m.charWidth;
    charHeight_ = m.charHeight;
}

// One string shared by all views, returned by reference so that a caller can change it.
std::string& CLadderViewCore::LastSearchText()
{
    static std::string text;
    return text;
}

ladder::LadderSizeCodes CLadderViewCore::Options() const
{
    return ladder::LadderSizeCodes{widthOption_, showComments_ != 0 ? commentLinesOption_ : 0};
}

void CLadderViewCore::SetClientSize(int width, int height)
{
    clientWidth_ = std::max(0, width);
    clientHeight_ = std::max(0, height);
    RecalcLayout();
}

// Vertical values count lines and horizontal ones count pixels. It tells the host about the scroll
// bars but does not ask for a repaint; callers do that when needed.
void CLadderViewCore::RecalcLayout()
{
    const auto m = measure_.TextMetrics();
    charWidth_ = m.charWidth;
    charHeight_ = m.charHeight;
    const int lines = doc_.GetLineCount();
    int height = clientHeight_;
    if (firstVisible_ == 0)
        height -= charHeight_;
    vscroll_.min = 0;
    vscroll_.max = std::max(0, lines - 1);
    vscroll_.page = std::max(0, doc_.GetLinesInHeight(measure_, std::max(0, height), firstVisible_, Options()));
    vscroll_.pos = firstVisible_;

    // One character width of margin is added on each side.
    totalWidth_ = doc_.GetNewLineExtent(measure_, Options()).width + 2 * charWidth_;
    hscroll_.min = 0;
    hscroll_.max = std::max(0, totalWidth_ - 1);
    hscroll_.page = clientWidth_;
    // The last valid position is max - page + 1: a total width of 1000 in a client width of 400
    // gives max 999 and a position of at most 600. Clamping here brings the view back after the
    // window grows or the content narrows.
    hscroll_.pos = std::clamp(hscroll_.pos, 0, std::max(0, hscroll_.max - hscroll_.page + 1));
    xOrigin_ = -hscroll_.pos;
    headerHeight_ = firstVisible_ == 0 ? charHeight_ : 0;
    host_.ScrollBarsChanged();
}

int CLadderViewCore::LinesThatFit() const
{
    return vscroll_.page;
}

void CLadderViewCore::Paint(ladder::CLadderCanvas& canvas)
{
    RecalcLayout();
    const int lines = doc_.GetLineCount();
    if (lines > 0) {
        // The program may have become shorter since the last paint, by an undo for instance.
        // Moving the cursor back also corrects firstVisible_ through EnsureCursorVisible, so the
        // second branch is needed only when the cursor is still valid.
        if (cursorLine_ >= lines) {
            cursorLine_ = lines - 1;
            EnsureCursorVisible();
            ClearSelection();
        } else if (firstVisible_ >= lines) {
            firstVisible_ = lines - 1;
            RecalcLayout();
            ClearSelection();
        }
        if (anchor_ >= lines || end_ >= lines)
            ClearSelection();
    }
    ladder::LadderDrawArgs args;
    args.x = xOrigin_ + charWidth_;
    args.y = headerHeight_;
    args.firstLine = firstVisible_;
    args.height = clientHeight_;
    args.cursorColumn = cursorColumn_;
    args.cursorLine = cursorLine_;
    args.numberFormat = radix_;
    args.codes = Options();
    const auto [first, last] = SelectedLines();
    args.selectionFirst = first;
    args.selectionLast = last;
    const ladder::LadderDrawResult r = doc_.Draw(canvas, args);
    // Inverted after drawing, so the band covers the finished lines over the full client width.
    if (r.selectionTop >= 0 && r.selectionHeight > 0)
        canvas.InvertRect(0, r.selectionTop, clientWidth_, r.selectionHeight);
}

std::pair<int, int> CLadderViewCore::SelectedLines() const
{
    if (!HasSelection())
        return {-1, -1};
    return {std::min(anchor_, end_), std::max(anchor_, end_) - 1};
}

void CLadderViewCore::ClearSelection()
{
    anchor_ = -1;
    end_ = -1;
}

void CLadderViewCore::Redraw()
{
    host_.Invalidate();
}

bool CLadderViewCore::IsCursorOnLastLine() const
{
    return cursorLine_ >= doc_.GetLineCount() - 1;
}

// Out-of-range values are clamped, so callers may pass line -1 or one past the end. It neither
// scrolls nor repaints; callers follow with EnsureCursorVisible and Redraw where they need them.
void CLadderViewCore::SetCursor(int column, int line)
{
    const int lines = doc_.GetLineCount();
    cursorLine_ = std::clamp(line, 0, std::max(0, lines - 1));
    cursorColumn_ = std::clamp(column, 0, doc_.GetMaxColumns() - 1);
    if (doc_.IsMonitoring())
        host_.RefreshMonitorItem();
    UpdateCursorStatus();
}

void CLadderViewCore::UpdateCursorStatus()
{
    ladder::CAddressTokenList texts;
    doc_.GetAddressTexts(cursorColumn_, cursorLine_, texts, radix_);
    if (texts.empty() || !texts.front() || texts.front()->Text().empty()) {
        host_.SetStatusString({});
        return;
    }
    const std::string& device = texts.front()->Text();
    // A name and its comment are the program's code-page text; the pane shows UTF-8.
    host_.SetStatusString(platform::ToUtf8("[" + device + "] " + doc_.GetComment(device)));
}

// Returns true when the cursor was already in view and nothing had to scroll.
bool CLadderViewCore::EnsureCursorVisible()
{
    RecalcLayout();
    bool visible = true;
    // At least one line is assumed to fit, so a very low window still has a line where the cursor
    // counts as visible.
    const int fit = std::max(1, LinesThatFit());
    if (cursorLine_ < firstVisible_) {
        ScrollToLine(cursorLine_, true);
        visible = false;
    } else if (cursorLine_ >= firstVisible_ + fit) {
        ScrollToLine(cursorLine_, false);
        visible = false;
    }

    const int maxPos = std::max(0, hscroll_.max - hscroll_.page + 1);
    int pos = hscroll_.pos;
    // The first and last columns scroll fully to their side, which brings the margin into view
    // too.
    if (cursorColumn_ == 0) {
        pos = 0;
    } else if (cursorColumn_ == doc_.GetMaxColumns() - 1) {
        pos = maxPos;
    } else {
        const int left = charWidth_ + doc_.GetCellLeft(measure_, cursorColumn_, cursorLine_, Options());
        const int right = charWidth_ + doc_.GetCellRight(measure_, cursorColumn_, cursorLine_, Options());
        // One character width is kept free beside the cell. With client width 400, character width
        // 8 and a right edge at 500, the position becomes 109, so pixels 109 to 508 are shown.
        if (left < pos)
            pos = left - charWidth_;
        else if (right >= pos + clientWidth_)
            pos = right + charWidth_ - clientWidth_ + 1;
    }
    pos = std::clamp(pos, 0, maxPos);
    if (pos != hscroll_.pos) {
        visible = false;
        SetHScrollPos(pos);
    }
    return visible;
}

// Puts the line at the top of the window, or as near the bottom as whole lines allow. The layout
// is updated but no repaint is requested.
void CLadderViewCore::ScrollToLine(int line, bool asFirst)
{
    const int lines = doc_.GetLineCount();
    line = std::clamp(line, 0, std::max(0, lines - 1));
    if (asFirst) {
        firstVisible_ = line;
    } else {
        // The first line from which the line is the last that fits.
        int first = line;
        while (first > 0) {
            const int height = clientHeight_ - (first - 1 == 0 ? charHeight_ : 0);
            if (doc_.GetLinesInHeight(measure_, std::max(0, height), first - 1, Options()) < line - first + 2)
                break;
            --first;
        }
        firstVisible_ = first;
    }
    RecalcLayout();
}

void CLadderViewCore::SetVScrollPos(int pos)
{
    // The window stops when its last page is full: 100 lines with a page of 20 allow a top line of
    // at most 80. Callers rely on this clamp and pass unchecked positions.
    const int maxPos = std::max(0, vscroll_.max - vscroll_.page + 1);
    firstVisible_ = std::clamp(pos, 0, maxPos);
    RecalcLayout();
    Redraw();
}

void CLadderViewCore::SetHScrollPos(int pos)
{
    hscroll_.pos = std::clamp(pos, 0, std::max(0, hscroll_.max - hscroll_.page + 1));
    RecalcLayout();
    Redraw();
}

void CLadderViewCore::OnVScroll(ScrollCode code, int pos)
{
    switch (code) {
    case ScrollCode::LineUp: SetVScrollPos(firstVisible_ - 1); break;
    case ScrollCode::LineDown: SetVScrollPos(firstVisible_ + 1); break;
    // A page of 0, when no whole line fits, still moves by one line.
    case ScrollCode::PageUp: SetVScrollPos(firstVisible_ - std::max(1, vscroll_.page)); break;
    case ScrollCode::PageDown: SetVScrollPos(firstVisible_ + std::max(1, vscroll_.page)); break;
    case ScrollCode::Thumb: SetVScrollPos(pos); break;
    }
}

void CLadderViewCore::OnHScroll(ScrollCode code, int pos)
{
    switch (code) {
    // Horizontal steps are 6 pixels, and a page is the client width.
    case ScrollCode::LineUp: SetHScrollPos(hscroll_.pos - 6); break;
    case ScrollCode::LineDown: SetHScrollPos(hscroll_.pos + 6); break;
    case ScrollCode::PageUp: SetHScrollPos(hscroll_.pos - hscroll_.page); break;
    case ScrollCode::PageDown: SetHScrollPos(hscroll_.pos + hscroll_.page); break;
    case ScrollCode::Thumb: SetHScrollPos(pos); break;
    }
}

void CLadderViewCore::OnMouseWheel(int delta)
{
    const int notches = wheel_.Add(delta);
    // A positive count scrolls toward the top, two lines per notch.
    if (notches != 0)
        SetVScrollPos(firstVisible_ - 2 * notches);
}

int CLadderViewCore::RightmostColumn(int line, bool argumentColumns) const
{
    // With argument columns, the cursor may go three columns past the coil.
    return CoilColumn(line) + (argumentColumns ? 3 : 0);
}

// Moves within the line up to its rightmost column, where a large step is cut short: column 13
// with step 4 and a rightmost column of 14 ends at 14. From the rightmost column it wraps to
// column 0 of the next line, whatever the step.
void CLadderViewCore::MoveCursorRight(bool argumentColumns, int step)
{
    const int rightmost = RightmostColumn(cursorLine_, argumentColumns);
    if (cursorColumn_ < rightmost) {
        SetCursor(std::min(cursorColumn_ + step, rightmost), cursorLine_);
        return;
    }
    if (IsCursorOnLastLine())
        return;
    SetCursor(0, cursorLine_ + 1);
    // Wrapping onto the last line in insert mode also inserts a line, so that input can continue
    // there.
    if (IsCursorOnLastLine() && CDocLadder::IsInsertMode())
        OnInsertLine();
}

void CLadderViewCore::MoveCursorLeft(bool argumentColumns, int step)
{
    if (cursorColumn_ > 0) {
        SetCursor(std::max(0, cursorColumn_ - step), cursorLine_);
        return;
    }
    if (cursorLine_ == 0)
        return;
    const int prev = cursorLine_ - 1;
    // An empty line is entered at column 0, since it has nothing to stand on at its right end.
    SetCursor(doc_.IsLineEmpty(prev) ? 0 : RightmostColumn(prev, argumentColumns), prev);
}

void CLadderViewCore::MoveVertical(int step)
{
    SetCursor(cursorColumn_, cursorLine_ + step);
}

void CLadderViewCore::PageMove(int direction)
{
    const int page = std::max(1, vscroll_.page);
    SetCursor(cursorColumn_, cursorLine_ + direction * page);
    const int fit = std::max(1, LinesThatFit());
    // The cursor normally leaves the window by a page, and OnKeyDown then brings it into view. If
    // it is still inside, for instance because the program's end stopped it, the window is
    // scrolled here instead.
    if (cursorLine_ >= firstVisible_ && cursorLine_ < firstVisible_ + fit)
        SetVScrollPos(firstVisible_ + direction * page);
}

void CLadderViewCore::ApplyMovementSelection(SelectionRule rule)
{
    if (rule == SelectionRule::Clear)
        ClearSelection();
    else if (rule == SelectionRule::Extend && anchor_ < 0)
        anchor_ = cursorLine_;
}

// The context is read before anything changes, then the selection rule is applied, the action runs
// within its undo step, and finally the selection end and the scrolling follow the new cursor.
void CLadderViewCore::OnKeyDown(const LadderKeyInput& key)
{
    if (!host_.IsPlcUnidentified())
        host_.SetStatusIdle();
    LadderKeyContext ctx;
    ctx.monitoring = doc_.IsMonitoring();
    ctx.onLastLine = IsCursorOnLastLine();
    ctx.hasSelection = HasSelection();
    ctx.canInputAddress = doc_.CanInputAddress(cursorColumn_, cursorLine_);
    // Outside monitoring the value 3 is used, which matches neither the data nor the bit test
    // below.
    const int item = ctx.monitoring ? host_.MonitorItemKind() : 3;
    ctx.monitorItemIsData = item == 1 || item == 2;
    ctx.monitorItemIsBit = item == 0;
    const LadderKeyDecision d = DecideLadderKey(key, ctx);

    if (d.movement)
        ApplyMovementSelection(d.selection);
    else if (d.selection == SelectionRule::Clear)
        ClearSelection();

    int step = 0;
    if (d.openStep)
        step = doc_.BeginUndoStep();
    switch (d.action) {
    case LadderAction::None: break;
    case LadderAction::Redraw: Redraw(); break;
    case LadderAction::InputAddress: OnEditInputAddress(); break;
    case LadderAction::LineFeed: OnEditLF(); break;
    case LadderAction::InsertLine: OnInsertLine(); break;
    case LadderAction::InsertCell: OnInsertCell(); break;
    case LadderAction::SetKind:
        // The step is closed before OnInsertKind runs, and step is zeroed so that the common code
        // below does not end it twice.
        if (d.openStep) {
            doc_.EndUndoStep(step);
            step = 0;
        }
        OnInsertKind(d.kind);
        break;
    case LadderAction::CellKindCycle:
        // A refused toggle changes nothing, so the copy made for the step is dropped. EndUndoStep
        // below still runs to close the step.
        if (!Toggle(LadderToggle::CellKindCycle))
            doc_.CancelUndoStep();
        break;
    case LadderAction::ConnectLineToggle:
        if (!Toggle(LadderToggle::ConnectLine))
            doc_.CancelUndoStep();
        break;
    case LadderAction::ToggleAContact:
        if (!Toggle(LadderToggle::AContact))
            doc_.CancelUndoStep();
        break;
    case LadderAction::ToggleBContact:
        if (!Toggle(LadderToggle::BContact))
            doc_.CancelUndoStep();
        break;
    case LadderAction::Backspace: OnBackSpace(); break;
    case LadderAction::DeleteSelectedLines: OnEditDeleteLine(); break;
    case LadderAction::DeleteCell: OnEditDeleteCell(); break;
    case LadderAction::DrawConnection:
        // When no connection could be drawn, the key acts as a plain cursor movement and the
        // step's copy is dropped.
        if (DrawConnection(d.direction) == 0) {
            doc_.CancelUndoStep();
            if (d.direction == Direction::Up || d.direction == Direction::Down)
                MoveVertical(d.step);
            else if (d.step < 0)
                MoveCursorLeft(true, -d.step);
            else
                MoveCursorRight(true, d.step);
        }
        break;
    case LadderAction::MoveVertical: MoveVertical(d.step); break;
    case LadderAction::MoveHorizontal:
        if (d.step < 0)
            MoveCursorLeft(true, -d.step);
        else
            MoveCursorRight(true, d.step);
        break;
    case LadderAction::PageUp: PageMove(-1); break;
    case LadderAction::PageDown: PageMove(1); break;
    case LadderAction::Home:
        // With toLineEdge the cursor goes to the start of the program. Otherwise the first press
        // moves to column 0, and a further press there scrolls the view fully left.
        if (d.toLineEdge)
            SetCursor(0, 0);
        else if (cursorColumn_ == 0)
            SetHScrollPos(0);
        else
            SetCursor(0, cursorLine_);
        break;
    case LadderAction::End: {
        // The coil column is taken from the target line, which is the last line of the program
        // when toLineEdge is set.
        const int line = d.toLineEdge ? doc_.GetLineCount() - 1 : cursorLine_;
        SetCursor(EndColumn(cursorColumn_, CoilColumn(line)), line);
        break;
    }
    case LadderAction::ChangeData: host_.MonitorChangeData(); break;
    case LadderAction::ForceDialog: host_.MonitorForceDialog(); break;
    }
    if (d.openStep && step != 0)
        doc_.EndUndoStep(step);

    if (d.movement) {
        // An anchored selection stretches to the line the cursor reached, whichever way it moved.
        if (anchor_ >= 0)
            end_ = cursorLine_;
        EnsureCursorVisible();
        Redraw();
    }
}

void CLadderViewCore::OnLButtonDown(int x, int y)
{
    host_.SetStatusIdle();
    // Brings the origin and header height up to date, so the hit test uses the geometry the next
    // paint will use.
    RecalcLayout();
    ladder::LadderPoint p{x, y};
    const int r = doc_.HitTest(measure_, xOrigin_ + charWidth_, headerHeight_, firstVisible_, p, Options());
    // HitTest has replaced the pixel coordinates in p by a column and a line. Results 0, 6 and 7
    // leave the cursor alone but still start a line selection.
    if (r == 1 || r == 2 || r == 3)
        SetCursor(p.x, p.y);
    if (r == 0 || r == 1 || r == 2 || r == 3 || r == 6 || r == 7) {
        if (!doc_.IsMonitoring()) {
            dragging_ = 1;
            // Both ends start on the clicked line; OnLButtonUp clears the selection if they are
            // still equal. While monitoring no drag is started.
            anchor_ = p.y;
            end_ = p.y;
        }
    } else {
        dragging_ = 0;
        ClearSelection();
    }
    Redraw();
}

void CLadderViewCore::OnLButtonUp()
{
    dragging_ = 0;
    if (anchor_ == end_)
        ClearSelection();
    Redraw();
}

void CLadderViewCore::SetRadix(int radix)
{
    radix_ = radix;
    Redraw();
}

// Packs the view into an array of words: the two scroll records at 0 and 7, then ten layout,
// cursor and selection values from 14. RestoreState reads the same positions, so both must be
// changed together. The radix and the display options are not stored.
LadderViewState CLadderViewCore::SaveState() const
{
    LadderViewState s{};
    const auto put = [&s](std::size_t at, const LadderScrollInfo& i) {
        s[at + 0] = 28; // cbSize of the 7-word record
        s[at + 1] = 0x17; // every field
        s[at + 2] = i.min;
        s[at + 3] = i.max;
        s[at + 4] = i.page;
        s[at + 5] = i.pos;
        s[at + 6] = i.trackPos;
    };
    put(0, vscroll_);
    put(7, hscroll_);
    s[14] = charWidth_;
    s[15] = charHeight_;
    s[16] = xOrigin_;
    s[17] = headerHeight_;
    s[18] = firstVisible_;
    s[19] = totalWidth_;
    s[20] = cursorColumn_;
    s[21] = cursorLine_;
    s[22] = anchor_;
    s[23] = end_;
    return s;
}

// Values are taken as stored, without checking them against the present program or window. The
// next Paint recalculates the layout and pulls back a cursor, top line or selection that lies past
// the end. The first two words of each scroll record are not read.
void CLadderViewCore::RestoreState(const LadderViewState& s)
{
    const auto get = [&s](std::size_t at, LadderScrollInfo& i) {
        i.min = s[at + 2];
        i.max = s[at + 3];
        i.page = s[at + 4];
        i.pos = s[at + 5];
        i.trackPos = s[at + 6];
    };
    get(0, vscroll_);
    get(7, hscroll_);
    charWidth_ = s[14];
    charHeight_ = s[15];
    xOrigin_ = s[16];
    headerHeight_ = s[17];
    firstVisible_ = s[18];
    totalWidth_ = s[19];
    cursorColumn_ = s[20];
    cursorLine_ = s[21];
    anchor_ = s[22];
    end_ = s[23];
    host_.ScrollBarsChanged();
    Redraw();
}

std::string CLadderViewCore::GetCursorItemText() const
{
    ladder::CAddressTokenList texts;
    const int coil = CoilColumn(cursorLine_);
    // Argument columns have no cell of their own, so their texts are asked for at the coil.
    doc_.GetAddressTexts(cursorColumn_ > coil ? coil : cursorColumn_, cursorLine_, texts, radix_);
    std::string text;
    if (cursorColumn_ > 11) {
        // The column's distance from 11 is the index in the coil's text list: column 13 reads the
        // third text, index 2. A missing text leaves the result empty, and the last search text is
        // returned instead.
        const std::size_t k = static_cast<std::size_t>(cursorColumn_ - 11);
        if (k < texts.size() && texts[k])
            text = texts[k]->Text();
    } else if (!texts.empty() && texts.front()) {
        text = texts.front()->Text();
    }
    return text.empty() ? LastSearchText() : text;
}

void CLadderViewCore::OnEditJump()
{
    ClearSelection();
    Redraw();
    const int lines = doc_.GetLineCount();
    // The index of the last line's circuit plus one gives the number of circuits. The preset is
    // the zero-based circuit under the cursor, with a negative result raised to 0.
    const auto count = static_cast<std::uint16_t>(doc_.GetCircuitOfLine(lines - 1) + 1);
    const auto preset = static_cast<std::uint32_t>(std::max(0, doc_.GetCircuitOfLine(cursorLine_)));
    const auto chosen = host_.AskJumpCircuit(count, preset);
    if (!chosen)
        return;
    // The limit keeps a large unsigned entry from turning negative as an int. A circuit with no
    // first line leads to the last line of the program.
    const int circuit = static_cast<int>(std::min<std::uint32_t>(*chosen, 0x7FFFFFFF));
    int line = doc_.GetFirstLineOfCircuit(circuit);
    if (line < 0)
        line = lines - 1;
    SetCursor(0, line);
    ScrollToLine(cursorLine_, true);
    // The line is already at the top, so this mainly brings column 0 back into view horizontally.
    EnsureCursorVisible();
    Redraw();
}

} // namespace korveld::editor
