/*
 * Shows a list of device texts and comments in a four-column grid and runs the edit, search and
 * print commands on it. The list is one flat vector in the model: grid row r, counted from 1 below
 * the header, owns strings 2r-2 (device) and 2r-1 (comment). Keys reach OnGridKeyDown, which picks
 * a command; input, delete and paste write the list through StoreEntry, and Repaint then refills
 * the grid from it. Sorting goes the other way and reads the ordered grid back into the list.
 * Copying and the range checks read the selection record, so it must be refreshed whenever the
 * current cell moves.
 */
#include "tables/qt/CViewCommentEditor.h"

#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/CGridCtrl.h"
#include "plcdef/PrintPageHeader.h"
#include "tables/CommentPrintLayout.h"
#include "tables/qt/CCommentPrint.h"
#include "tables/qt/CDlgCommentInput.h"
#include "tables/qt/CDlgCommentReplace.h"
#include "tables/qt/CDlgCommentSearch.h"
#include "tables/qt/CDlgSetPageComment.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CommentUi.h"
#include "tables/qt/LinkTableWindows.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <optional>

namespace korveld::tables::qt {

using namespace comment;
using platform::GridCells;

namespace {

constexpr std::uint32_t kToolBar = 142;
constexpr int kColumns = 4;
// The 16-bit row count: the header row, rows 1 to 65533 for entries and the
// empty row that always follows the last.
constexpr int kMaxRows = 0xFFFF;
// Rows are indexed 0 to 65534, so 65533 is the last entry row and 65534 stays free for the empty
// row.
constexpr int kMaxEntryRow = kMaxRows - 2;
constexpr platform::GridColor kMarkColor = 0xFFFF;

// Clamping comes before the cast, as a larger count would wrap: 65536 would become 0 rows.
std::uint16_t RowCountOf(int rows)
{
    return static_cast<std::uint16_t>(std::clamp(rows, 0, kMaxRows));
}

std::string HiddenAddress(const plcdef::CDeviceAddress& a)
{
    if (!a.IsValid())
        return "2147483647";
    // From 12288 up, an odd address is lowered to the even one below it: 12289 gives 12288, while
    // 12287 stays as it is.
    std::uint32_t address = a.address;
    if (address >= 12288 && (address & 1) != 0)
        --address;
    return std::to_string(address);
}

std::string HiddenKey(const std::string& text, const plcdef::CDeviceAddress& a)
{
    // The last letter of the device text decides first, in either case: W gives -3 and H gives -2.
    // Any other text uses the bit number read as a signed byte, so 255 becomes -1.
    if (!text.empty() && (text.back() == 'W' || text.back() == 'w'))
        return "-3";
    if (!text.empty() && (text.back() == 'H' || text.back() == 'h'))
        return "-2";
    return std::to_string(static_cast<int>(static_cast<std::int8_t>(a.bit)));
}

// This set has to match the switch in OnGridKeyDown: a command key missing here can be taken by a
// shortcut of the frame before the grid sees it. F3, F5 and Enter count with any modifiers, the
// others only with Ctrl.
bool IsOurKey(int key, Qt::KeyboardModifiers m)
{
    const bool ctrl = m.testFlag(Qt::ControlModifier);
    switch (key) {
    case Qt::Key_F3:
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter: return true;
    case Qt::Key_Delete:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_G:
    case Qt::Key_F:
    case Qt::Key_H:
    case Qt::Key_P: return ctrl;
    default: return false;
    }
}

} // namespace

CViewCommentEditor::CViewCommentEditor(CDocCommentEditor& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), grid_(new platform::CGridCtrl(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    setFocusProxy(grid_);
    grid_->SetCodePageTexts(true);
    grid_->SetRangeSelection(true);
    grid_->installEventFilter(this);
    connect(grid_, &platform::CGridCtrl::DblClick, this, [this] { OnEditInputComment(); });
    connect(grid_, &platform::CGridCtrl::KeyDown, this, [this](int* key, int shift) { OnGridKeyDown(key, shift); });
    connect(grid_, &platform::CGridCtrl::KeyUp, this, [this](int*, int) { RefreshSelection(); });
    connect(grid_, &platform::CGridCtrl::MouseUp, this, [this](int, int, float, float) { RefreshSelection(); });
    connect(grid_, &platform::CGridCtrl::MouseMove, this, [this](int, int, float, float) { RefreshSelection(); });
    // The view registers with the document and the model before InitialUpdate, which already reads
    // the model's list and sets its row count.
    doc_.SetView(this);
    doc_.Model().AddView(this);
    WatchToolBarFocus(this, kToolBar);
    InitialUpdate();
}

CViewCommentEditor::~CViewCommentEditor()
{
    // After DetachDocument the document may be gone, so doc_ must not be touched here.
    if (!detached_)
        doc_.Model().RemoveView(this);
}

int CViewCommentEditor::EntryCount() const
{
    // The cap at half the int range keeps sums such as n + 2 from overflowing.
    return static_cast<int>(std::min<std::size_t>(doc_.Model().EntryCount(), std::numeric_limits<int>::max() / 2));
}

// Returns a copy, so a text read before a repaint stays valid after the grid is refilled.
std::string CViewCommentEditor::Cell(int row, int col) const
{
    return grid_->Cells().TextMatrix(row, col);
}

void CViewCommentEditor::InitialUpdate()
{
    GridCells& g = grid_->Cells();
    g.SetCols(kColumns);
    g.SetRows(kTemplateRows);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    grid_->SetScrollTrack(true);
    // The width comes from a text: one that is not a number gives 0, and a negative one is raised
    // to 0.
    g.SetColWidth(0, std::max(0, std::atoi(Text(str::kAddressWidth).c_str())));
    g.SetColWidth(1, 7000);
    g.SetColWidth(2, 0);
    g.SetColWidth(3, 0);
    g.SetTextMatrix(0, 0, Text(str::kHeaderAddress));
    g.SetTextMatrix(0, 1, Text(str::kHeaderComment));
    g.SetColAlignment(0, GridCells::kAlignCenter);
    g.SetColAlignment(1, GridCells::kAlignLeft);
    g.SetFixedAlignment(0, GridCells::kAlignCenter);
    g.SetFixedAlignment(1, GridCells::kAlignCenter);
    // The 50 rows include the header, so up to 48 entries leave an empty row at the end. With 49
    // entries the grid gets 51 rows: header, entries and one empty row.
    const int entries = EntryCount();
    if (entries >= kTemplateRows - 1)
        g.SetRows(entries + 2);
    // This must precede Repaint, which takes the larger of the grid's rows and wRowCount; a count
    // left from before would otherwise set the size.
    doc_.Model().wRowCount = RowCountOf(g.Rows());
    Repaint();
    g.SetRow(1);
    g.SetCol(0);
    grid_->Refresh();
}

void CViewCommentEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FollowWindowActivation(this, kToolBar);
    ShowEditorToolBar(this, kToolBar);
    // The frame is fitted on the first show only, so a size the user chooses later is kept.
    if (!fitted_) {
        fitted_ = true;
        FitFrame();
        grid_->setFocus();
    }
}

void CViewCommentEditor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    ShowEditorToolBar(this, kToolBar);
}

void CViewCommentEditor::FitFrame()
{
    // The frame need not be the direct parent, so the search climbs until it meets one.
    QMdiSubWindow* sub = nullptr;
    for (QWidget* w = parentWidget(); w != nullptr && sub == nullptr; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(w);
    if (sub == nullptr || sub->isMaximized() || !sub->isVisible())
        return;
    const int w = sub->width(), h = sub->height();
    // RightCol is asked again after each step, so the loop measures the real layout instead of
    // adding up widths. If it drops to 1 when an 800 pixel frame has reached 700, the final width
    // is 701; if it was there from the start, the frame becomes 802.
    int width = w;
    // One pixel at a time, as far as the frame's own width allows.
    for (; width > 1 && grid_->RightCol() > 1; --width) {
        sub->resize(width - 1, h);
        sub->setGeometry(0, 0, width - 1, h);
    }
    sub->setGeometry(0, 0, width == w ? w + 2 : width + 1, h);
}

void CViewCommentEditor::RefreshTitle()
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->setWindowTitle(QString::fromStdString(doc_.Title()));
            return;
        }
}

bool CViewCommentEditor::eventFilter(QObject* watched, QEvent* event)
{
    // The editor's keys stay with the grid, never a shortcut of the frame.
    if (watched == grid_ && event->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (IsOurKey(k->key(), k->modifiers())) {
            // Accepting a ShortcutOverride makes Qt deliver the key as an ordinary key press to
            // the grid, where KeyDown leads to OnGridKeyDown.
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CViewCommentEditor::Repaint()
{
    GridCells& g = grid_->Cells();
    tables::CDocCommentEditor& m = doc_.Model();
    const int n = EntryCount();
    // Every entry has its row and one empty row follows the last, however
    // far the list grew since the last repaint.
    int rows = std::max(g.Rows(), static_cast<int>(m.wRowCount));
    // The grid only grows here: 50 rows with 49 entries become 51, while 60 rows with 10 entries
    // stay 60.
    if (rows - 2 < n)
        rows = n + 2;
    m.wRowCount = RowCountOf(rows);
    if (rows != g.Rows())
        g.SetRows(rows);
    for (int r = 1; r <= n; ++r) {
        // Row 1 reads strings 0 and 1, row 3 reads strings 4 and 5.
        const std::string& device = m.straryComment[2 * static_cast<std::size_t>(r) - 2];
        const plcdef::CDeviceAddress a = ParseDevice(device);
        g.SetTextMatrix(r, 0, device);
        g.SetTextMatrix(r, 1, m.straryComment[2 * static_cast<std::size_t>(r) - 1]);
        g.SetTextMatrix(r, 2, HiddenAddress(a));
        g.SetTextMatrix(r, 3, HiddenKey(device, a));
    }
    // Rows past the last entry are cleared in the hidden columns too, or a list that became
    // shorter would leave old texts below it.
    for (int r = n + 1; r < g.Rows(); ++r)
        for (int c = 0; c < kColumns; ++c)
            g.SetTextMatrix(r, c, {});
    grid_->Refresh();
}

// Called after the list or the row count changes; this view's share of the update is Repaint,
// through Update.
void CViewCommentEditor::UpdateAllViews()
{
    doc_.Model().UpdateAllViews();
}

void CViewCommentEditor::SetCurrentCell(int row, int column)
{
    grid_->SetRow(row);
    grid_->SetCol(column);
    // The grid signals that refresh the record come from keys and the mouse, so a move made in
    // code has to refresh it itself.
    RefreshSelection();
}

void CViewCommentEditor::RefreshSelection()
{
    const GridCells& g = grid_->Cells();
    nSelRow = g.Row();
    nSelRowEnd = g.RowSel();
    nSelCol = g.Col();
    nSelColEnd = g.ColSel();
    // One differing corner in row or column makes it a range; the focus rectangle is shown only
    // for a single cell.
    bRangeSelected = nSelRow != nSelRowEnd || nSelCol != nSelColEnd;
    grid_->SetFocusRect(bRangeSelected ? 0 : 1);
}

void CViewCommentEditor::OnGridKeyDown(int* key, int shift)
{
    RefreshSelection();
    // In shift, bit 1 stands for the Shift key and bit 2 for Ctrl.
    const bool ctrl = (shift & 2) != 0;
    const bool shifted = (shift & 1) != 0;
    // The key code is cleared before the command starts, so the caller finds zero even if the
    // command returns early.
    auto run = [key](auto&& command) {
        *key = 0;
        command();
    };
    switch (*key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With a range selected, Enter is swallowed without opening the dialog. Ctrl+Delete below
        // likewise consumes the key but deletes nothing.
        if (!bRangeSelected)
            run([this] { OnEditInputComment(); });
        else
            *key = 0;
        return;
    case Qt::Key_Delete:
        if (ctrl)
            run([this] {
                if (!bRangeSelected)
                    OnEditLineDel();
            });
        return;
    case Qt::Key_C:
        if (ctrl)
            run([this] { OnEditCopy(); });
        return;
    case Qt::Key_V:
        if (ctrl)
            run([this] { OnEditPaste(); });
        return;
    case Qt::Key_G:
        if (ctrl)
            run([this] { OnEditJumpToBlankLine(); });
        return;
    case Qt::Key_F:
        if (ctrl)
            run([this] { OnEditFind(); });
        return;
    case Qt::Key_H:
        if (ctrl)
            run([this] { OnEditReplace(); });
        return;
    case Qt::Key_P:
        if (ctrl)
            run([this] { OnFilePrint(); });
        return;
    case Qt::Key_F3:
        run([this, shifted] { shifted ? OnEditFindPrevious() : OnEditFindNext(); });
        return;
    case Qt::Key_F5: run([this] { OnViewSort(); }); return;
    case Qt::Key_Down:
        // On the last row, Down first adds a row: the raised wRowCount makes Repaint enlarge the
        // grid. The key is left uncleared, so the grid can still act on it. Growth stops at 65535
        // rows.
        if (grid_->Row() == grid_->Rows() - 1 && grid_->Rows() < kMaxRows) {
            doc_.Model().wRowCount = RowCountOf(grid_->Rows() + 1);
            UpdateAllViews();
        }
        return;
    default: return;
    }
}

// The row must be at least 1, since row 0 would wrap the unsigned index. Storing past the end
// fills the gap with empty entries: row 5 in a list of two entries gives index 8 and a size of 10,
// leaving entries 3 and 4 empty. The texts must not refer into the list itself, as resizing can
// move its strings.
void CViewCommentEditor::StoreEntry(int row, const std::string& device, const std::string& comment)
{
    std::vector<std::string>& list = doc_.Model().straryComment;
    const std::size_t at = 2 * static_cast<std::size_t>(row) - 2;
    if (list.size() < at + 2)
        list.resize(at + 2);
    list[at] = device;
    list[at + 1] = comment;
}

void CViewCommentEditor::OnEditInputComment()
{
    const int r = grid_->Row();
    if (r < 1 || r > kMaxEntryRow)
        return;
    // The old texts are kept as copies, because the grid is refilled before they are compared for
    // the modified flag.
    const std::string oldDevice = Cell(r, 0), oldComment = Cell(r, 1);
    CDlgCommentInput dlg(this);
    dlg.strAddress = oldDevice;
    dlg.strComment = oldComment;
    dlg.pstraryComment = &doc_.Model().straryComment;
    dlg.bFocusComment = grid_->Col() == 1;
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A typed device is stored in the form ParseDevice gives it; an empty one skips the parse and
    // stays empty.
    const std::string device = dlg.strAddress.empty() ? std::string() : ParseDevice(dlg.strAddress).text;
    StoreEntry(r, device, dlg.strComment);
    UpdateAllViews();
    if (device != oldDevice || dlg.strComment != oldComment)
        doc_.Model().SetModifiedFlag();
}

void CViewCommentEditor::OnViewSort()
{
    tables::CDocCommentEditor& m = doc_.Model();
    if (m.straryComment.empty())
        return;
    // The commands read the grid; it shows the list as it is now.
    Repaint();
    GridCells& g = grid_->Cells();
    g.SetRow(1);
    g.SetCol(0);
    g.SetRowSel(1);
    g.SetColSel(1);
    // The descending pass over device and comment moves empty rows to the end, so the filled ones
    // can be counted from the top. An ascending sort alone would put the empty rows first.
    g.SetSort(GridCells::kSortTextDown);
    const int limit = std::min(EntryCount(), g.Rows() - 1);
    int n = 0;
    // Counting stops at the first row with both texts empty; a row with only a comment still
    // counts.
    while (n < limit && !(Cell(n + 1, 0).empty() && Cell(n + 1, 1).empty()))
        ++n;
    // Only rows 1 to n are then sorted upwards. Entries B, empty, A become B, A, empty, so n is 2
    // and the result is A, B.
    if (n >= 2) {
        g.SetRow(1);
        g.SetCol(0);
        g.SetRowSel(n);
        g.SetColSel(1);
        g.SetSort(GridCells::kSortTextUp);
    }
    // The list is rebuilt from the sorted grid before UpdateAllViews, which would otherwise refill
    // the grid in the old order. Empty entries drop out: the three above shrink from six strings
    // to four.
    std::vector<std::string> sorted;
    sorted.reserve(2 * static_cast<std::size_t>(n));
    for (int r = 1; r <= n; ++r) {
        sorted.push_back(Cell(r, 0));
        sorted.push_back(Cell(r, 1));
    }
    m.straryComment = std::move(sorted);
    g.SetRow(1);
    g.SetCol(0);
    grid_->Refresh();
    grid_->SetTopRow(1);
    UpdateAllViews();
    RefreshSelection();
}

void CViewCommentEditor::OnEditLineDel()
{
    const int r = grid_->Row();
    if (r < 1 || r > EntryCount())
        return;
    if (Cell(r, 0).empty() && Cell(r, 1).empty())
        return;
    // Deleting blanks the entry and keeps its place, so the rows below do not move up; the next
    // sort removes it.
    StoreEntry(r, {}, {});
    UpdateAllViews();
    doc_.Model().SetModifiedFlag();
}

void CViewCommentEditor::OnEditJumpToBlankLine()
{
    const int n = EntryCount();
    GridCells& g = grid_->Cells();
    g.SetCol(0);
    int r = 1;
    for (; r <= n; ++r) {
        g.SetRow(r);
        // Only the device text is tested, so a row with a comment but no device is a stop too. If
        // none is found, r is n + 1, the row after the last entry.
        if (Cell(r, 0).empty())
            break;
    }
    g.SetRow(std::min(r, g.Rows() - 1));
    grid_->Refresh();
    grid_->SetTopRow(g.Row());
    RefreshSelection();
}

void CViewCommentEditor::OnEditCopy()
{
    std::string text;
    for (int r = nSelRow; r <= nSelRowEnd; ++r) {
        for (int c = nSelCol; c <= nSelColEnd; ++c) {
            // The comma depends on the column, not on the position in the selection: copying only
            // the comment column gives ",text", which OnEditPaste reads as an empty device and so
            // keeps the target row's device.
            if (c > 0)
                text += ',';
            text += Cell(r, c);
        }
        text += '\n';
    }
    QApplication::clipboard()->setText(ToQt(text));
}

void CViewCommentEditor::OnEditPaste()
{
    const QString clip = QApplication::clipboard()->text();
    if (clip.isEmpty()) {
        UpdateAllViews();
        return;
    }
    // Pasted text is stored as typed text is: a character the code page
    // cannot hold is named to the user and nothing is pasted.
    const std::optional<std::string> bytes = platform::TypedTextToCodePage(clip.toStdString());
    if (!bytes)
        return;
    const std::string& text = *bytes;
    Repaint();
    tables::CDocCommentEditor& m = doc_.Model();
    // The header row holds no entry: a paste there starts at the first row.
    const int first = std::max(1, grid_->Row());
    // All lines are read and checked before the first is stored, so a refusal leaves the list
    // unchanged.
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            break; // a last line without its line end is not pasted
        // Lines past the last row the list holds are refused with the whole
        // paste, as a comment too long is.
        if (first + static_cast<int>(lines.size()) > kMaxEntryRow) {
            (void)platform::ShowMessage(str::kDataTooLarge);
            return;
        }
        std::string line = text.substr(at, end - at);
        at = end + 1;
        // A line ended by CR LF leaves no carriage return in the list.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first comma separates, so "A,b,c" gives device A and comment "b,c". A line
        // without a comma is a device alone.
        const std::size_t comma = line.find(',');
        std::string device = comma == std::string::npos ? line : line.substr(0, comma);
        std::string comment = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        // A comment longer than the input dialog takes is refused with the
        // whole paste, before a row changes.
        if (!FitsCommentFields(comment)) {
            (void)platform::ShowMessage(str::kDataTooLarge);
            return;
        }
        lines.emplace_back(std::move(device), std::move(comment));
    }
    int r = first;
    for (auto& [device, comment] : lines) {
        // An empty part keeps what the row already holds. The cells still show the state before
        // the paste, as the grid is not refilled inside the loop.
        device = device.empty() ? Cell(r, 0) : ParseDevice(device).text;
        if (comment.empty())
            comment = Cell(r, 1);
        StoreEntry(r, device, comment);
        ++r;
        // The grid takes the new rows once, when it is shown after the loop.
        if (m.wRowCount <= r)
            m.wRowCount = RowCountOf(std::max(static_cast<int>(m.wRowCount), grid_->Rows()) + 1);
    }
    m.SetModifiedFlag();
    UpdateAllViews();
}

void CViewCommentEditor::OnEditFind()
{
    CDlgCommentSearch dlg(this);
    dlg.strFindText = strFind;
    // The dialog starts with the kind that fits the current column: 0 searches devices, 1 searches
    // comments.
    dlg.nCondition = grid_->Col() == 0 ? 0 : 1;
    dlg.nDirection = nFindDirection;
    if (dlg.exec() != QDialog::Accepted)
        return;
    strFind = dlg.strFindText;
    nFindCondition = dlg.nCondition;
    nFindDirection = dlg.nDirection;
    if (nFindCondition != 0) {
        if (nFindDirection == 1)
            OnEditFindNext();
        else
            OnEditFindPrevious();
        return;
    }
    Repaint();
    // A device search starts at row 1 wherever the cursor is and compares parsed address and bit,
    // so two spellings that parse alike match.
    const plcdef::CDeviceAddress wanted = ParseDevice(strFind);
    const int n = EntryCount();
    for (int r = 1; r <= n; ++r) {
        const plcdef::CDeviceAddress a = ParseDevice(Cell(r, 0));
        if (a.IsValid() && a.address == wanted.address && a.bit == wanted.bit) {
            SetCurrentCell(r, 0);
            grid_->SetTopRow(r);
            return;
        }
    }
    (void)platform::ShowText(wanted.text + Text(str::kUnavailableComment), platform::PromptButtons::Ok,
                             platform::PromptIcon::None, str::kUnavailableComment);
}

void CViewCommentEditor::OnEditFindNext()
{
    // After a device search, or before any search, the condition is 0 and this command does
    // nothing.
    if (strFind.empty() || nFindCondition == 0)
        return;
    Repaint();
    const int n = EntryCount();
    const int current = grid_->Row();
    if (current > n)
        return;
    // The search starts below the current row and does not wrap, so a match in the current row or
    // above it is not found.
    for (int r = current + 1; r <= n; ++r)
        if (platform::FindCharacters(Cell(r, 1), strFind) != std::string::npos) {
            SetCurrentCell(r, 1);
            grid_->SetTopRow(r);
            return;
        }
    (void)platform::ShowText(Replace1(str::kCannotFind, platform::ToUtf8(strFind)), platform::PromptButtons::Ok,
                             platform::PromptIcon::None, str::kCannotFind);
}

void CViewCommentEditor::OnEditFindPrevious()
{
    if (strFind.empty() || nFindCondition == 0)
        return;
    Repaint();
    const int n = EntryCount();
    const int current = grid_->Row();
    // In the empty rows past the last entry the search ends without a message, as in
    // OnEditFindNext.
    if (current > n)
        return;
    // From row 1 the loop has nothing to visit and the message follows at once.
    for (int r = current - 1; r >= 1; --r)
        if (platform::FindCharacters(Cell(r, 1), strFind) != std::string::npos) {
            SetCurrentCell(r, 1);
            grid_->SetTopRow(r);
            return;
        }
    (void)platform::ShowText(Replace1(str::kCannotFind, platform::ToUtf8(strFind)), platform::PromptButtons::Ok,
                             platform::PromptIcon::None, str::kCannotFind);
}

void CViewCommentEditor::OnEditReplace()
{
    // The grid is brought level with the list before the dialog, which receives this view, starts
    // to work.
    Repaint();
    CDlgCommentReplace dlg(*this);
    (void)dlg.exec();
}

bool CViewCommentEditor::PrintTo(QPagedPaintDevice& device)
{
    // Sorting changes the document's list itself, not just the printout, and drops empty entries.
    OnViewSort();
    CCommentPrint print;
    const auto list = CommentPrintList(doc_.Model().straryComment, GetCommentPrintFilter());
    // Printing starts only if Prepare accepted the layout.
    return print.Prepare(device, list, plcdef::GetPrintSettings()) && print.Print(device, doc_.Title());
}

void CViewCommentEditor::OnFilePrint()
{
    // The sort comes before the dialog, so the list stays sorted even if printing is cancelled.
    // PrintTo sorts again for callers that reach it directly.
    OnViewSort();
    if (!platform::RunPrintDialog(this))
        return;
    (void)PrintTo(platform::ApplicationPrinter());
}

void CViewCommentEditor::OnFilePrintPreview()
{
    OnViewSort();
    // The preview draws through PrintTo as well, so it uses the same filter and page settings as
    // the print.
    platform::RunPrintPreview(this, [this](QPrinter& p) { (void)PrintTo(p); });
}

void CViewCommentEditor::OnFileSetPage()
{
    // The preview opens only when the dialog ends with its preview result; any other result needs
    // no further step here.
    if (RunSetPageComment(this) == kSetPageCommentPreview)
        OnFilePrintPreview();
}

} // namespace korveld::tables::qt
