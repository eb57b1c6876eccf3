/*
 * Shows the document's signal and address pairs in a three-column grid and runs the edit, find and
 * check commands on them. Grid row r stands for strings 2r - 2 and 2r - 1 of the pair list, with
 * row 0 as the heading. Edits change the document's list first and then call its UpdateAllViews,
 * while Refresh fills the cells from the list, so the grid never holds data of its own. The row
 * count lives in the document as a 16-bit number, which is why it is held to 0x7FFF throughout.
 * The first show sizes the grid and queues one check of the map.
 */
#include "tables/qt/CViewAdrsmapEditor.h"

#include "app/qt/CMfrmKorveld.h"
#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/CGridCtrl.h"
#include "plcdef/DeviceAddress.h"
#include "res/StringTable.h"
#include "tables/AdrsmapStrings.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CDlgAdrsmapInput.h"
#include "tables/qt/CDlgAdrsmapSearch.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/LinkTableWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace korveld::tables::qt {
namespace {

constexpr std::uint32_t kToolBar = 155;
constexpr int kInitialRows = 50;

// Puts the argument in place of the first %1; a text without one comes back unchanged.
std::string WithArg(std::uint32_t id, const std::string& arg)
{
    std::string text(res::LoadString(id));
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

QMdiSubWindow* SubWindowOf(QWidget* w)
{
    // Starts at the parent, so the widget itself is not considered. Gives null for a null widget
    // or one outside an MDI window, and callers test for that.
    for (QWidget* p = w == nullptr ? nullptr : w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
            return sub;
    return nullptr;
}

} // namespace

CViewAdrsmapEditor::CViewAdrsmapEditor(CDocAdrsmapEditor& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    grid_ = new platform::CGridCtrl(this);
    grid_->setObjectName(QStringLiteral("grid1570"));
    // A face that has the Japanese character set.
    grid_->setFont(platform::CGridCtrl::FormFont(QStringLiteral("MS Gothic")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    // Focus given to the view lands in the grid, so the event filter below watches the grid for
    // focus changes and not the view.
    setFocusProxy(grid_);
    connect(grid_, &platform::CGridCtrl::DblClick, this, &CViewAdrsmapEditor::OnEditInputAddressMap);
    connect(grid_, &platform::CGridCtrl::KeyDown, this, &CViewAdrsmapEditor::OnGridKeyDown);
    WatchToolBarFocus(this, kToolBar);
    grid_->installEventFilter(this);
    // The template's grid: 50 rows under one fixed row, a fixed number column.
    grid_->SetRows(kInitialRows);
    grid_->SetCols(3);
    grid_->SetFixedRows(1);
    grid_->SetFixedCols(1);
    grid_->SetScrollTrack(true);
}

void CViewAdrsmapEditor::SetupGrid()
{
    platform::GridCells& cells = grid_->Cells();
    cells.SetColWidth(0, 800);
    cells.SetColWidth(1, 6000);
    cells.SetColWidth(2, 1200);
    cells.SetTextMatrix(0, 0, std::string(res::LoadString(str::kAdrsmapNumber)));
    cells.SetTextMatrix(0, 1, std::string(res::LoadString(str::kAdrsmapSignalName)));
    cells.SetTextMatrix(0, 2, std::string(res::LoadString(str::kAdrsmapAddress)));
    cells.SetColAlignment(0, platform::GridCells::kAlignCenter);
    cells.SetColAlignment(1, platform::GridCells::kAlignLeft);
    cells.SetColAlignment(2, platform::GridCells::kAlignCenter);
    cells.SetFixedAlignment(-1, platform::GridCells::kAlignCenter);
    // The 50 starting rows hold the heading and 49 pairs; 60 pairs need 61 rows.
    const int n = doc_.PairCount();
    if (n >= kInitialRows - 1)
        cells.SetRows(n + 1);
    // Limited before the cast, since a larger number would not fit into 16 bits.
    doc_.RowCount() = static_cast<std::int16_t>(std::min(cells.Rows(), 0x7FFF));
    FitFrameToGrid();
    cells.SetRow(1);
    cells.SetCol(1);
    grid_->Refresh();
    grid_->setFocus();
    // Read by the timer call that showEvent queues after this.
    checkOnFirstPaint_ = true;
}

void CViewAdrsmapEditor::FitFrameToGrid()
{
    QMdiSubWindow* sub = SubWindowOf(this);
    if (sub == nullptr || sub->isMaximized() || sub->mdiArea() == nullptr)
        return;
    const QSize area = sub->mdiArea()->viewport()->size();
    // What the window frame adds to the view's width; it is taken off before the columns are
    // fitted and added again after.
    const int decoration = sub->width() - width();
    // Every column shown once; never wider than the client area.
    const int inner = grid_->FitWidth(0, std::max(0, area.width() - decoration));
    // Columns of 500 in a frame of 16 give 518, cut to 400 in an area of 400. The lower limit is
    // itself held to the area's width and the upper to at least 1, because std::clamp needs them
    // in order even in a tiny area.
    const int width = std::clamp(inner + decoration + 2, std::min(200, area.width()), std::max(1, area.width()));
    // Moves the window to the top left corner; its height is only ever reduced.
    sub->setGeometry(0, 0, width, std::min(sub->height(), std::max(1, area.height())));
}

void CViewAdrsmapEditor::Refresh()
{
    platform::GridCells& cells = grid_->Cells();
    // With 48 pairs and 50 rows the loop below goes to 51: the heading, 48 pairs and two empty
    // rows. It never lowers the count, so rows added with the Down key stay.
    const int n = doc_.PairCount();
    // Two empty rows at least below the last pair, so that there is always
    // a row to enter the next pair in.
    while (n > doc_.RowCount() - 3 && doc_.RowCount() < 0x7FFF)
        ++doc_.RowCount();
    // At least the heading and one row, so that row 1 exists to be selected.
    cells.SetRows(std::max<int>(doc_.RowCount(), 2));
    const auto& pairs = doc_.Pairs();
    for (int row = 1; row < cells.Rows(); ++row) {
        if (row <= n) {
            cells.SetTextMatrix(row, 0, std::to_string(row));
            cells.SetTextMatrix(row, 1, platform::ToUtf8(pairs[2 * static_cast<std::size_t>(row) - 2]));
            cells.SetTextMatrix(row, 2, platform::ToUtf8(pairs[2 * static_cast<std::size_t>(row) - 1]));
        } else {
            // Clears what a deleted or moved pair left behind, its number included; cells already
            // empty are not written again.
            for (int col = 0; col < 3; ++col)
                if (!cells.TextMatrix(row, col).empty())
                    cells.SetTextMatrix(row, col, std::string());
        }
    }
    grid_->Refresh();
}

void CViewAdrsmapEditor::RefreshTitle()
{
    if (QMdiSubWindow* sub = SubWindowOf(this))
        sub->setWindowTitle(QString::fromStdString(doc_.Title()));
}

void CViewAdrsmapEditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ShowEditorToolBar(this, kToolBar);
    // The tool bar is brought up on each show, but the grid is set up once. That waits for the
    // first show because FitFrameToGrid needs the surrounding sub window and its sizes.
    if (setUp_)
        return;
    setUp_ = true;
    SetupGrid();
    Refresh();
    // Once the window is up: the check of the map just opened.
    QTimer::singleShot(0, this, [this] {
        // The flag goes down before the check, so the check runs once. With the view as the
        // timer's context, Qt drops the call if the view is destroyed first.
        if (!checkOnFirstPaint_)
            return;
        checkOnFirstPaint_ = false;
        OnToolCheckAddressMap();
    });
}

bool CViewAdrsmapEditor::event(QEvent* e)
{
    // Ctrl+F is this window's Find, never another shortcut.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Accepting the override makes Qt deliver Ctrl+F as an ordinary key press instead of
        // firing a shortcut, and OnGridKeyDown then opens the search.
        if ((k->modifiers() & Qt::ControlModifier) != 0 && k->key() == Qt::Key_F) {
            e->accept();
            return true;
        }
    }
    return QWidget::event(e);
}

bool CViewAdrsmapEditor::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the grid leaves no text of this window in the status bar.
    if (watched == grid_ && e->type() == QEvent::FocusIn)
        ShowEditorToolBar(this, kToolBar);
    if (watched == grid_ && e->type() == QEvent::FocusOut)
        if (auto* frame = qobject_cast<app::CMfrmKorveld*>(window()))
            frame->SetStatusIdle();
    // The event is only observed here; the base class returns false, so the grid still gets it.
    return QWidget::eventFilter(watched, e);
}

void CViewAdrsmapEditor::OnGridKeyDown(int* key, int shift)
{
    // Bit 1 of shift is Ctrl and bit 0 is Shift. A key that starts a command is set to 0, while
    // plain Insert, Delete and F keep their code.
    const bool ctrl = (shift & 2) != 0;
    const bool withShift = (shift & 1) != 0;
    switch (*key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        *key = 0;
        OnEditInputAddressMap();
        return;
    case Qt::Key_Insert:
        if (ctrl) {
            *key = 0;
            OnEditLineIns();
        }
        return;
    case Qt::Key_Delete:
        if (ctrl) {
            *key = 0;
            OnEditLineDel();
        }
        return;
    case Qt::Key_F:
        if (ctrl) {
            *key = 0;
            OnEditFind();
        }
        return;
    case Qt::Key_F3:
        *key = 0;
        if (withShift)
            OnEditFindPrevious();
        else
            OnEditFindNext();
        return;
    case Qt::Key_Down:
        // Down on the last row adds one more, so the user can go on below the list. The document's
        // count grows with it, or the next Refresh would take the row away again.
        if (grid_->Row() == grid_->Rows() - 1 && doc_.RowCount() < 0x7FFF) {
            ++doc_.RowCount();
            grid_->SetRows(doc_.RowCount());
        }
        return;
    default: return;
    }
}

void CViewAdrsmapEditor::OnEditInputAddressMap()
{
    const int row = grid_->Row();
    if (row < 1)
        return;
    auto& pairs = doc_.Pairs();
    // Row 3 is strings 4 and 5. A row below the last pair has none yet, and the dialog then starts
    // empty.
    const std::size_t at = 2 * static_cast<std::size_t>(row) - 2;
    const std::string presetName = at < pairs.size() ? pairs[at] : std::string();
    const std::string presetAddress = at + 1 < pairs.size() ? pairs[at + 1] : std::string();
    CDlgAdrsmapInput dlg(&pairs, window());
    dlg.signal = presetName;
    dlg.address = presetAddress;
    dlg.startOnAddress = grid_->Col() == 2;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // An address left as it was is kept letter for letter; just a changed one takes the parser's
    // spelling. Otherwise accepting the dialog untouched could rewrite the entry and count as a
    // change.
    std::string address = presetAddress;
    if (dlg.address != presetAddress)
        address = plcdef::ParseDeviceAddress(dlg.address, plcdef::kAnyAccess, true, true).text;
    // An entry further down fills the gap with empty pairs: row 5 in a list of two pairs grows it
    // from 4 strings to 10.
    if (pairs.size() < at + 2)
        pairs.resize(at + 2);
    // Compared before the assignments, so OK without a change does not mark the document, and
    // after the resize, so that both strings exist.
    const bool changed = pairs[at] != dlg.signal || pairs[at + 1] != address;
    pairs[at] = dlg.signal;
    pairs[at + 1] = address;
    doc_.UpdateAllViews();
    if (changed)
        doc_.SetModifiedFlag(true);
}

void CViewAdrsmapEditor::OnEditLineIns()
{
    const int row = grid_->Row();
    if (row < 1)
        return;
    auto& pairs = doc_.Pairs();
    // A full map keeps its last pair: the grid has no row for another, and
    // the file would be one the map no longer reads.
    if (pairs.size() / 2 >= kMaxAddressMapPairs) {
        QApplication::beep();
        return;
    }
    // Below the last pair the list first grows to the row, as an entry there does.
    const std::size_t at = 2 * static_cast<std::size_t>(row) - 2;
    // For row 5 and two pairs the list grows to 8 strings, and the insertion makes it 10.
    if (pairs.size() < at)
        pairs.resize(at);
    // Two strings at once, or names and addresses would change places in every later pair. The
    // pair of the current row moves down by one.
    pairs.insert(pairs.begin() + static_cast<std::ptrdiff_t>(at), 2, std::string());
    grid_->Cells().AddItem("  ", row);
    doc_.RowCount() = static_cast<std::int16_t>(std::min(doc_.RowCount() + 2, 0x7FFF));
    grid_->SetRow(row);
    grid_->SetCol(1);
    doc_.UpdateAllViews();
}

void CViewAdrsmapEditor::OnEditLineDel()
{
    const int row = grid_->Row();
    // Empty rows below the last pair have nothing to erase.
    if (row < 1 || row > doc_.PairCount())
        return;
    auto& pairs = doc_.Pairs();
    const auto at = pairs.begin() + static_cast<std::ptrdiff_t>(2 * row - 2);
    // Takes out both strings of the pair; for row 3 those are 4 and 5.
    pairs.erase(at, at + 2);
    (void)grid_->Cells().RemoveItem(row);
    // May fall too low for the pairs left, which Refresh makes good: from 50 rows it goes to 48,
    // and with 47 pairs Refresh raises it to 50 again.
    doc_.RowCount() = static_cast<std::int16_t>(std::max(doc_.RowCount() - 2, 2));
    doc_.UpdateAllViews();
    doc_.SetModifiedFlag(true);
}

void CViewAdrsmapEditor::OnEditFind()
{
    CDlgAdrsmapSearch dlg(this);
    dlg.text = searchText_;
    // The column chooses what is searched: column 1 gives 0, the signal name, and column 2 gives
    // 1, the address. The clamp turns column 0 into a name search.
    dlg.kind = std::clamp(grid_->Col() - 1, 0, 1);
    dlg.direction = searchDirection_;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Stored only after OK, so Cancel leaves the last search ready for F3.
    searchText_ = dlg.text;
    searchKind_ = dlg.kind;
    searchDirection_ = dlg.direction;
    if (searchDirection_ == 1)
        OnEditFindNext();
    else
        OnEditFindPrevious();
}

void CViewAdrsmapEditor::OnEditFindNext() { Find(true); }

void CViewAdrsmapEditor::OnEditFindPrevious() { Find(false); }

void CViewAdrsmapEditor::Find(bool forward)
{
    if (searchText_.empty())
        return;
    const auto& pairs = doc_.Pairs();
    const int n = doc_.PairCount();
    // Addresses are compared as parsed address and bit, not as text, so two spellings the parser
    // reads alike match. An entry that does not parse never matches.
    const auto wanted = plcdef::ParseDeviceAddress(searchText_, plcdef::kAnyAccess, true, true);
    auto matches = [&](int row) {
        const std::size_t at = 2 * static_cast<std::size_t>(row) - 2;
        if (searchKind_ == 0)
            return platform::FindCharacters(pairs[at], searchText_) != std::string::npos;
        const auto a = plcdef::ParseDeviceAddress(pairs[at + 1], plcdef::kAnyAccess, true, true);
        return a.IsValid() && a.address == wanted.address && a.bit == wanted.bit;
    };
    const int current = grid_->Row();
    int hit = 0;
    if (forward) {
        // Starts behind the current row so that repeated searches move on, and does not wrap
        // round: from row 4 of 10 it looks at 5 to 10.
        for (int row = std::max(current + 1, 1); row <= n && hit == 0; ++row)
            if (matches(row))
                hit = row;
    } else {
        // From an empty row below the list the search back begins at the last pair.
        for (int row = std::min(current - 1, n); row >= 1 && hit == 0; --row)
            if (matches(row))
                hit = row;
    }
    // Rows of pairs start at 1, so 0 can stand for no match. The selection then stays where it
    // was.
    if (hit == 0) {
        if (searchKind_ == 0)
            (void)platform::ShowText(WithArg(str::kAdrsmapCannotFind, platform::ToUtf8(searchText_)),
                                     platform::PromptButtons::Ok, platform::PromptIcon::None, str::kAdrsmapCannotFind);
        else
            (void)platform::ShowText(WithArg(str::kAdrsmapNoSignalOfAddress, wanted.text), platform::PromptButtons::Ok,
                                     platform::PromptIcon::None, str::kAdrsmapNoSignalOfAddress);
        return;
    }
    grid_->SetRow(hit);
    // The cursor goes to the column that was searched, so the next Find dialog proposes the same
    // kind.
    grid_->SetCol(searchKind_ == 0 ? 1 : 2);
    grid_->SetTopRow(hit);
}

void CViewAdrsmapEditor::SelectRow(int row)
{
    if (QMdiSubWindow* sub = SubWindowOf(this)) {
        // A minimized window is restored before it is activated, as its grid would otherwise stay
        // out of sight.
        if (sub->isMinimized())
            sub->showNormal();
        if (QMdiArea* area = sub->mdiArea())
            area->setActiveSubWindow(sub);
        sub->raise();
    }
    // The line a results window names may be gone from a map edited since.
    const int clamped = std::clamp(row, 1, std::max(1, grid_->Rows() - 1));
    // Row 80 in a grid of 51 rows selects row 50, the last one.
    grid_->SetRow(clamped);
    grid_->SetCol(1);
    grid_->SetTopRow(clamped);
    grid_->setFocus();
}

void CViewAdrsmapEditor::OnToolCheckAddressMap()
{
    // The check comes first, since the results window is given nothing but the document.
    doc_.CheckAddressMap();
    OpenAddressMapErrors(doc_);
}

} // namespace korveld::tables::qt
