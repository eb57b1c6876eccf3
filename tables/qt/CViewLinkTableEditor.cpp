/*
 * Draws the link table as a grid and edits it by keyboard, mouse and dialogs. The table itself
 * lives in the document; the view holds the cursor, the origin (the cell at the top left) and the
 * last search and replace entries. A command typically moves the cursor with MoveCursor, brings it
 * into view with EnsureCursorVisible and calls update; paintEvent then sets the scroll bars from
 * the origin. The bars work the other way through OnScrolled, with syncing_ keeping the two
 * directions apart. Even columns hold PLC numbers and odd ones addresses, so two columns make one
 * entry.
 */
#include "tables/qt/CViewLinkTableEditor.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "platform/Prompt.h"
#include "platform/qt/KeyModifiers.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"
#include "tables/LinkTableReplace.h"
#include "tables/qt/CDlgLinkTableInput.h"
#include "tables/qt/CDlgLinkTableJump.h"
#include "tables/qt/CDlgLinkTableReplace.h"
#include "tables/qt/CDlgLinkTableSearch.h"
#include "tables/qt/CLinkTablePrint.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "plcdef/PrintPageHeader.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/LinkTableWindows.h"
#include "platform/qt/ApplicationPrinter.h"
#include "tables/qt/TableWindowFrames.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QFontDatabase>
#include <algorithm>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

enum class CellStyle { Raised, Data, Cursor };

// A bevelled cell: fill, light top and left edges, dark right and bottom
// ones, the text centred on the average character width.
void DrawBevelCell(QPainter& p, const QRect& r, const QString& text, CellStyle style, int charWidth, int charHeight)
{
    // These starting colours are the Data style; the two branches below change them for the other
    // styles.
    QColor fill(255, 255, 255), top(255, 255, 255), left(255, 255, 255), right(191, 191, 191), bottom(191, 191, 191);
    int thickness = 1;
    if (style == CellStyle::Raised) {
        fill = QColor(191, 191, 191);
        top = QColor(255, 255, 255);
        left = QColor(223, 223, 223);
        right = QColor(159, 159, 159);
        bottom = QColor(127, 127, 127);
    } else if (style == CellStyle::Cursor) {
        top = left = right = bottom = QColor(0, 0, 0);
        thickness = 2;
    }
    p.fillRect(r, fill);
    // Each pass draws one pixel further in, so the cursor's thickness of 2 gives a double frame
    // inside the cell without touching its neighbours.
    for (int i = 0; i < thickness; ++i) {
        const int x0 = r.left() + i, y0 = r.top() + i, x1 = r.right() - i, y1 = r.bottom() - i;
        p.setPen(top);
        p.drawLine(x0, y0, x1, y0);
        p.setPen(left);
        p.drawLine(x0, y0, x0, y1);
        p.setPen(right);
        p.drawLine(x1, y0, x1, y1);
        p.setPen(bottom);
        p.drawLine(x0, y1, x1, y1);
    }
    if (!text.isEmpty()) {
        p.setPen(Qt::black);
        // Centres by character count: 4 characters of width 8 in a cell 80 wide start (80 - 32) /
        // 2 = 24 pixels in. The text rectangle is one character wider than the count, which leaves
        // room for glyphs broader than the average.
        const int x = r.left() + (r.width() - static_cast<int>(text.size()) * charWidth) / 2;
        const int y = r.top() + (r.height() - charHeight) / 2;
        p.drawText(QRect(x, y, static_cast<int>(text.size()) * charWidth + charWidth, charHeight),
                   Qt::AlignLeft | Qt::AlignTop, text);
    }
}

} // namespace

CViewLinkTableEditor::CViewLinkTableEditor(CDocLinkTableEditor& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    const auto& settings = app::Settings();
    // A face the system lacks falls back to the fixed-pitch face the ladder view draws with.
    QString face = QString::fromStdString(settings.FontName);
    if (!QFontDatabase::hasFamily(face))
        face = QStringLiteral("DejaVu Sans Mono");
    font_ = QFont(face);
    font_.setStyleHint(QFont::TypeWriter);
    font_.setFixedPitch(true);
    font_.setPixelSize(std::max(1, settings.FontHeightLadder));
    const QFontMetrics fm(font_);
    charHeight_ = fm.height();
    charWidth_ = std::max(1, fm.averageCharWidth());
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this attribute, so paintEvent has to cover the whole
    // widget itself, which its first fillRect does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    vbar_ = new QScrollBar(Qt::Vertical, this);
    hbar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {vbar_, hbar_}) {
        // The bars must not take the focus on a click, or the keys would stop reaching this view.
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, [this] { OnScrolled(); });
    }
    doc_.SetView(this);
    WatchToolBarFocus(this, 144);
}

// The bars are plain child widgets, not part of a scroll area, so their thickness is taken off by
// hand; a window smaller than a bar gives 0.
int CViewLinkTableEditor::ClientWidth() const { return std::max(0, width() - vbar_->sizeHint().width()); }

int CViewLinkTableEditor::ClientHeight() const { return std::max(0, height() - hbar_->sizeHint().height()); }

void CViewLinkTableEditor::SyncScrollBars()
{
    const int columns = doc_.Table().GetColumnCount(), lines = doc_.Table().GetLineCount();
    // setRange and setValue can emit valueChanged. Without the flag, OnScrolled would run after
    // the vertical bar was set and copy the horizontal bar's old value into origin_.
    syncing_ = true;
    // The top value is the last origin that still fills the window: 100 lines with 20 visible give
    // 80, and a table that fits gives 0.
    vbar_->setRange(0, std::max(0, lines - visibleLines_));
    vbar_->setPageStep(visibleLines_);
    vbar_->setValue(origin_.line);
    hbar_->setRange(0, std::max(0, columns - visibleColumns_));
    hbar_->setPageStep(visibleColumns_);
    hbar_->setValue(origin_.column);
    syncing_ = false;
}

void CViewLinkTableEditor::OnScrolled()
{
    // The cursor stays where it is; only the origin follows the bars.
    if (syncing_)
        return;
    const LinkCell before = origin_;
    origin_ = LinkCell{hbar_->value(), vbar_->value()};
    ClampOrigin();
    // Redraws only if the origin really changed once it was clamped.
    if (!(origin_ == before))
        update();
}

// Makes the label column wide enough for the last line's number, plus two characters and two
// pixels: 3 digits of width 8 give (3 + 2) * 8 + 2 = 42. Without a last line it allows for one
// digit.
int CViewLinkTableEditor::LabelWidth() const
{
    const CLinkStationPage* last = doc_.Table().GetLine(doc_.Table().GetLineCount() - 1);
    const int digits = last == nullptr ? 1 : static_cast<int>(last->LineNumberText().size());
    return (digits + 2) * charWidth_ + 2;
}

void CViewLinkTableEditor::RecalcLayout()
{
    // At least one column and one line count as visible even in a tiny window, so paging still
    // moves and EnsureCursorVisible has a usable span.
    visibleColumns_ = std::max(1, (ClientWidth() - LabelWidth()) / ColumnWidth());
    visibleLines_ = std::max(1, (ClientHeight() - HeaderHeight()) / LineHeight());
    const int bw = vbar_->sizeHint().width(), bh = hbar_->sizeHint().height();
    vbar_->setGeometry(width() - bw, 0, bw, ClientHeight());
    hbar_->setGeometry(0, height() - bh, ClientWidth(), bh);
}

void CViewLinkTableEditor::ClampOrigin()
{
    const int columns = doc_.Table().GetColumnCount(), lines = doc_.Table().GetLineCount();
    origin_.column = std::clamp(origin_.column, 0, std::max(0, columns - visibleColumns_));
    origin_.line = std::clamp(origin_.line, 0, std::max(0, lines - visibleLines_));
}

void CViewLinkTableEditor::ResetLayout()
{
    // Both go back to the first cell, as the old positions may lie outside a table whose size has
    // changed.
    origin_ = {};
    cursor_ = {};
    RecalcLayout();
    update();
}

void CViewLinkTableEditor::RefreshTitle()
{
    // Walks up the parents because the subwindow need not be the direct one; outside such a window
    // nothing happens.
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->setWindowTitle(QString::fromStdString(doc_.Title()));
            return;
        }
}

bool CViewLinkTableEditor::MoveCursor(std::int32_t column, std::int32_t line)
{
    const int columns = doc_.Table().GetColumnCount(), lines = doc_.Table().GetLineCount();
    const LinkCell before = cursor_;
    if (column < 0) {
        if (line > 0) {
            --line;
            column = columns - 1;
        } else {
            column = 0;
        }
    } else if (column >= columns) {
        if (line < lines - 1) {
            ++line;
            column = 0;
        } else {
            column = columns - 1;
        }
    }
    cursor_ = LinkCell{column, std::clamp(line, 0, std::max(0, lines - 1))};
    return !(cursor_ == before);
}

// Scrolls by the least that shows the cursor: with 10 visible columns from origin 0, a cursor in
// column 12 gives 12 - 10 + 1 = 3, making it the last one shown.
bool CViewLinkTableEditor::EnsureCursorVisible()
{
    const LinkCell before = origin_;
    if (cursor_.column < origin_.column)
        origin_.column = cursor_.column;
    else if (cursor_.column >= origin_.column + visibleColumns_)
        origin_.column = cursor_.column - visibleColumns_ + 1;
    if (cursor_.line < origin_.line)
        origin_.line = cursor_.line;
    else if (cursor_.line >= origin_.line + visibleLines_)
        origin_.line = cursor_.line - visibleLines_ + 1;
    return !(origin_ == before);
}

void CViewLinkTableEditor::paintEvent(QPaintEvent*)
{
    // Other methods change origin_ and just call update, so the bars catch up here, before
    // anything is drawn.
    SyncScrollBars();
    QPainter p(this);
    p.setFont(font_);
    const QColor grey(127, 127, 127);
    p.fillRect(rect(), grey);
    // Cells at the right and bottom may be cut off; the clip keeps them out of the strips where
    // the bars lie.
    p.setClipRect(QRect(0, 0, ClientWidth(), ClientHeight()));
    const CLinkTable& t = doc_.Table();
    const int columns = t.GetColumnCount(), lines = t.GetLineCount();
    const int lw = LabelWidth(), cw = ColumnWidth(), lh = LineHeight(), hh = HeaderHeight();

    // Header: the corner, then one heading per pair over its visible columns.
    DrawBevelCell(p, QRect(0, 0, lw, hh), QString(), CellStyle::Raised, charWidth_, charHeight_);
    int x = lw;
    for (int c = origin_.column; c < columns && x < width();) {
        const int pair = c / 2;
        // A view scrolled to an odd column begins with the address half of a pair. From origin 3
        // the first heading is pair 1 with span 1, and from column 4 on each heading spans two.
        const int span = (c % 2 == 0) ? 2 : 1;
        const QString heading =
            (pair == 0 ? T(str::kLinkTransferFrom) : T(str::kLinkTransferTo)) + QStringLiteral(" %1").arg(pair);
        DrawBevelCell(p, QRect(x, 0, span * cw, lh), heading, CellStyle::Raised, charWidth_, charHeight_);
        if (span == 2) {
            DrawBevelCell(p, QRect(x, lh, cw, lh), T(str::kLinkPlcNumber), CellStyle::Raised, charWidth_, charHeight_);
            DrawBevelCell(p, QRect(x + cw, lh, cw, lh), T(str::kLinkAddress), CellStyle::Raised, charWidth_,
                          charHeight_);
        } else {
            DrawBevelCell(p, QRect(x, lh, cw, lh), T(str::kLinkAddress), CellStyle::Raised, charWidth_, charHeight_);
        }
        x += span * cw;
        c += span;
    }

    // Lines.
    int y = hh;
    for (int line = origin_.line; line < lines && y < height(); ++line, y += lh) {
        const CLinkStationPage* page = t.GetLine(line);
        DrawBevelCell(p, QRect(0, y, lw, lh), QString::fromStdString(page->LineNumberText()), CellStyle::Raised,
                      charWidth_, charHeight_);
        x = lw;
        for (int c = origin_.column; c < columns && x < width(); ++c, x += cw) {
            const CLinkTableEntry* e = page->GetEntry(c / 2);
            const std::string& text = c % 2 == 0 ? e->PlcText() : e->AddressText();
            // The cursor is compared by table position, so when it is scrolled out of view no cell
            // is drawn as the cursor.
            const bool isCursor = cursor_.column == c && cursor_.line == line;
            DrawBevelCell(p, QRect(x, y, cw, lh), QString::fromStdString(text),
                          isCursor ? CellStyle::Cursor : CellStyle::Data, charWidth_, charHeight_);
        }
    }
}

void CViewLinkTableEditor::resizeEvent(QResizeEvent*)
{
    // The order matters: the new visible counts come first, then the origin is limited by them,
    // and last the cursor is brought back into view.
    RecalcLayout();
    ClampOrigin();
    EnsureCursorVisible();
}

// Turns a point into a table cell. It returns false and leaves cell alone on the labels, the
// header, the bars or the grey area past the table. With labels 42 wide, columns of 80 and origin
// column 3, x = 210 gives 3 + (210 - 42) / 80 = 5.
bool CViewLinkTableEditor::HitTest(QPoint pt, LinkCell& cell) const
{
    const CLinkTable& t = doc_.Table();
    if (pt.x() < LabelWidth() || pt.y() < HeaderHeight() || pt.x() >= ClientWidth() || pt.y() >= ClientHeight())
        return false;
    const int line = origin_.line + (pt.y() - HeaderHeight()) / LineHeight();
    const int column = origin_.column + (pt.x() - LabelWidth()) / ColumnWidth();
    if (line >= t.GetLineCount() || column >= t.GetColumnCount())
        return false;
    cell = LinkCell{column, line};
    return true;
}

void CViewLinkTableEditor::mousePressEvent(QMouseEvent* e)
{
    // Comes before the tests so that a click on a heading or on the empty area also gives the view
    // the keyboard.
    setFocus();
    LinkCell cell;
    if (e->button() != Qt::LeftButton || !HitTest(e->position().toPoint(), cell))
        return;
    if (MoveCursor(cell.column, cell.line))
        update();
}

void CViewLinkTableEditor::mouseDoubleClickEvent(QMouseEvent* e)
{
    LinkCell cell;
    // InputData works on cursor_, not on cell: the press that precedes a double click has already
    // moved the cursor there.
    if (e->button() == Qt::LeftButton && HitTest(e->position().toPoint(), cell))
        InputData();
}

void CViewLinkTableEditor::wheelEvent(QWheelEvent* e)
{
    const int notches = wheel_.Add(e->angleDelta().y());
    if (notches == 0)
        return;
    // Three lines a notch; a positive notch lowers the origin line and so scrolls up. The cursor
    // stays, even if it leaves the window.
    origin_.line -= 3 * notches;
    ClampOrigin();
    update();
}

void CViewLinkTableEditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ShowEditorToolBar(this, 144);
}

void CViewLinkTableEditor::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    ShowEditorToolBar(this, 144);
}

bool CViewLinkTableEditor::event(QEvent* e)
{
    // Ctrl+W, Ctrl+R and Ctrl+S are this window's Write to PLC, Reload and
    // Save, never the window system's close or any other shortcut. With
    // Shift as well they are the menu's RUN and STOP.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (platform::OnlyCtrl(*k) &&
            (k->key() == Qt::Key_W || k->key() == Qt::Key_R || k->key() == Qt::Key_S || k->key() == Qt::Key_F ||
             k->key() == Qt::Key_H || k->key() == Qt::Key_G || k->key() == Qt::Key_P || k->key() == Qt::Key_T)) {
            // Acceptance turns the combination into a normal key press for this view, so each
            // letter here has its case in keyPressEvent.
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

void CViewLinkTableEditor::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = (e->modifiers() & Qt::ControlModifier) != 0;
    // The command letters with Ctrl alone: with Shift the menu has others.
    const bool command = platform::OnlyCtrl(*e);
    // Two columns are one entry, so Ctrl with Left or Right goes to the same half of the next
    // entry; with Up and Down it skips a line.
    const int step = ctrl ? 2 : 1;
    const int columns = doc_.Table().GetColumnCount(), lines = doc_.Table().GetLineCount();
    bool moved = false;
    switch (e->key()) {
    case Qt::Key_Left: moved = MoveCursor(cursor_.column - step, cursor_.line); break;
    case Qt::Key_Right: moved = MoveCursor(cursor_.column + step, cursor_.line); break;
    case Qt::Key_Up: moved = MoveCursor(cursor_.column, cursor_.line - step); break;
    case Qt::Key_Down: moved = MoveCursor(cursor_.column, cursor_.line + step); break;
    case Qt::Key_Home: moved = MoveCursor(0, ctrl ? 0 : cursor_.line); break;
    case Qt::Key_End: moved = MoveCursor(columns - 1, ctrl ? lines - 1 : cursor_.line); break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int sign = e->key() == Qt::Key_PageUp ? -1 : 1;
        if (ctrl) {
            origin_.column += sign * visibleColumns_;
            // The column is clamped before the call, because MoveCursor would otherwise wrap a
            // page past the edge to another line.
            moved = MoveCursor(std::clamp(cursor_.column + sign * visibleColumns_, 0, columns - 1), cursor_.line);
        } else {
            // The origin moves by the same amount as the cursor, which keeps the cursor at its
            // height in the window until the table's end limits one of them.
            origin_.line += sign * visibleLines_;
            moved = MoveCursor(cursor_.column, cursor_.line + sign * visibleLines_);
        }
        ClampOrigin();
        // At the table's edge the cursor may stand still although the origin moved, so the redraw
        // is forced.
        moved = true;
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: InputData(); return;
    case Qt::Key_Space:
        // Space clears first and then steps forward. Backspace steps back first and clears where
        // it arrives; at the very first cell it cannot move and clears nothing.
        doc_.ClearEntry(cursor_);
        moved = MoveCursor(cursor_.column + 2, cursor_.line);
        break;
    case Qt::Key_Backspace:
        if (MoveCursor(cursor_.column - 2, cursor_.line)) {
            doc_.ClearEntry(cursor_);
            moved = true;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl)
            DeleteLine();
        else
            DeleteEntry();
        return;
    case Qt::Key_Insert:
        if (ctrl)
            InsertLine();
        return;
    case Qt::Key_F:
        if (command) {
            OnSearch();
            return;
        }
        break;
    // Shift reverses the direction; the direction stored from the search dialog is not used or
    // changed.
    case Qt::Key_F3: Search((e->modifiers() & Qt::ShiftModifier) == 0); return;
    case Qt::Key_H:
        if (command) {
            OnReplace();
            return;
        }
        break;
    case Qt::Key_G:
        if (command) {
            OnJump();
            return;
        }
        break;
    case Qt::Key_P:
        if (command) {
            OnPrint();
            return;
        }
        break;
    case Qt::Key_T:
        // Through the frame, which knows whether a transfer may start now.
        if (command) {
            if (auto* f = qobject_cast<app::CMfrmKorveld*>(window()))
                (void)f->RunCommand(32906u);
            return;
        }
        break;
    // Save, Write to PLC and Reload as their menu items, greyed or not.
    case Qt::Key_S:
        if (command) {
            (void)RunMenuCommand(this, res::cmd::kFileSave);
            return;
        }
        break;
    case Qt::Key_W:
        if (command) {
            (void)RunMenuCommand(this, 32910u);
            return;
        }
        break;
    case Qt::Key_R:
        if (command) {
            (void)RunMenuCommand(this, 32911u);
            return;
        }
        break;
    default: break;
    }
    // Moves and unmatched keys leave the switch by break and get here; the commands have returned
    // already.
    if (moved) {
        EnsureCursorVisible();
        update();
    }
    QWidget::keyPressEvent(e);
}

void CViewLinkTableEditor::InputData()
{
    std::string plc, address;
    // The result says which half gets the focus first; a negative one, for no usable entry,
    // becomes 0.
    const int half = std::max(0, doc_.Table().GetEntryTexts(cursor_, plc, address));
    int focus = half;
    CDlgLinkTableInput dlg(this);
    for (;;) {
        // After a refusal the dialog comes back with the texts as typed and the focus on the half
        // that failed. The loop ends when the document accepts them or the user cancels, and a
        // cancel leaves the cursor in place.
        dlg.SetData(focus, plc, address);
        if (dlg.exec() != QDialog::Accepted)
            return;
        plc = dlg.PlcText();
        address = dlg.AddressText();
        int failing = 0;
        const int r = doc_.SetEntryTexts(cursor_, plc, address, failing);
        if (r == 0)
            break;
        const std::uint32_t id = r == 1   ? str::kLinkSpecifyPlc
                                 : r == 2 ? str::kLinkSpecifyAddress
                                 : r == 5 ? str::kIllegalAddress
                                          : str::kLinkPlcIllegal;
        (void)platform::ShowMessage(id);
        focus = failing;
    }
    // Goes to the same half of the next entry, so a line can be filled in sequence; past the last
    // entry MoveCursor wraps to column 0 of the next line.
    MoveCursor(cursor_.column + 2, cursor_.line);
    EnsureCursorVisible();
    update();
}

void CViewLinkTableEditor::DeleteEntry() { doc_.ClearEntry(cursor_); }

void CViewLinkTableEditor::DeleteLine()
{
    if (platform::ShowMessage(str::kLinkDeleteLine, platform::PromptButtons::YesNo, platform::PromptIcon::Question) ==
        platform::kIdYes)
        doc_.ClearLine(cursor_.line);
}

void CViewLinkTableEditor::InsertLine() { doc_.InsertLine(cursor_.line); }

void CViewLinkTableEditor::OnSearch()
{
    CDlgLinkTableSearch dlg(this);
    dlg.SetSelector(doc_.GetSelector());
    dlg.SetData(searchText_, searchKind_, searchDirection_);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Stored only after acceptance, so a cancelled dialog leaves the terms F3 repeats untouched.
    searchText_ = dlg.Text();
    searchKind_ = dlg.Kind();
    searchDirection_ = dlg.Direction();
    Search(searchDirection_ == 1);
}

void CViewLinkTableEditor::Search(bool forward)
{
    // F3 before any search has no text to look for, so it opens the dialog, which calls Search
    // again when accepted.
    if (searchText_.empty()) {
        OnSearch();
        return;
    }
    // Starts one column beyond the cursor, or a repeated search would find the same cell again.
    // The column can be -1 or one past the last at the ends of a line.
    LinkCell cell{cursor_.column + (forward ? 1 : -1), cursor_.line};
    bool found;
    if (searchKind_ == 1) {
        found = doc_.FindAddress(searchText_, cell, forward);
    } else {
        std::int32_t value = 0;
        // A text that is no PLC number skips the table search and counts as not found.
        found = ParsePlcNumberText(searchText_, doc_.GetSelector(), value) &&
                doc_.Table().FindPlcNumber(value, cell, forward);
    }
    if (!found) {
        (void)platform::ShowMessage(searchKind_ == 1 ? str::kLinkCannotFindAddress : str::kLinkCannotFindPlc);
        return;
    }
    MoveCursor(cell.column, cell.line);
    EnsureCursorVisible();
    update();
}

void CViewLinkTableEditor::OnReplace()
{
    CDlgLinkTableReplace dlg(*this, this);
    dlg.SetData(replaceCondition_, replaceSearch_, replaceText_);
    dlg.exec();
    // Kept however the dialog was closed, unlike the search terms, so the next opening shows the
    // same entries.
    replaceCondition_ = dlg.Condition();
    replaceSearch_ = dlg.SearchText();
    replaceText_ = dlg.ReplacingText();
}

void CViewLinkTableEditor::OnJump()
{
    CDlgLinkTableJump dlg(this);
    dlg.SetLimits(doc_.Table().GetLineCount() - 1, doc_.Table().GetColumnCount() / 2 - 1);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Entry 5 begins at column 10, its PLC number half.
    MoveCursor(2 * dlg.Entry(), dlg.Line());
    EnsureCursorVisible();
    update();
}

bool CViewLinkTableEditor::PrintTo(QPagedPaintDevice& device)
{
    const plcdef::PrintSettings& page = plcdef::GetPrintSettings();
    LinkPrintSettings settings;
    settings.marginLeft = page.marginLeft;
    settings.marginTop = page.marginTop;
    settings.marginRight = page.marginRight;
    settings.marginBottom = page.marginBottom;
    settings.printFileName = page.printFileName;
    settings.printPageNumber = page.printPageNumber;
    CLinkTablePrint print;
    // Nothing is printed when Prepare fails, and the result is true only if both steps succeed.
    // Printer and preview share this path, so they take the same settings.
    return print.Prepare(device, doc_.Table(), settings) && print.Print(device, doc_.Table(), doc_.Title());
}

void CViewLinkTableEditor::OnPrint()
{
    if (!platform::RunPrintDialog(this))
        return;
    (void)PrintTo(platform::ApplicationPrinter());
}

void CViewLinkTableEditor::OnPrintPreview()
{
    // The table is read each time the preview asks for pages, not copied beforehand.
    platform::RunPrintPreview(this, [this](QPrinter& p) { (void)PrintTo(p); });
}

void CViewLinkTableEditor::OnSetPage()
{
    if (RunSetPageTable(this) == kSetPageTablePreview)
        OnPrintPreview();
}

void CViewLinkTableEditor::OnFileTransfer()
{
    bool toPlc = false;
    std::string path;
    // The document settles the direction and the path; when it declines, no transfer is started.
    if (doc_.PrepareTransfer(toPlc, path))
        RunTableTransfer(this, toPlc, path);
}

} // namespace korveld::tables::qt
