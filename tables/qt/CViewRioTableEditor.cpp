/*
 * Shows a remote I/O table in one grid and turns keys, double clicks and commands into edits,
 * checks, prints and transfers. The text in the grid's cells is the working copy: the document's
 * table fills it, input and delete rewrite it, and the duplicate check and printing read it back.
 * Each row holds two channels, headed by columns 0 and 6, with four text cells to the right of
 * each, and the cursor is pushed back onto those two columns. The document supplies the online
 * state, the selector and the path, and is told when an edit changed something. Controller reads
 * and writes are posted to the main frame through the document's callbacks.
 */
#include "tables/qt/CViewRioTableEditor.h"

#include "app/qt/CMfrmKorveld.h"
#include "platform/Prompt.h"
#include "platform/qt/KeyModifiers.h"
#include "plcdef/PrintPageHeader.h"
#include "res/StringTable.h"
#include "tables/RioInputData.h"
#include "tables/RioTableStrings.h"
#include "tables/qt/CDlgDualAddressInfo.h"
#include "tables/qt/CDlgRioInputData.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CRioTablePrint.h"
#include "tables/qt/LinkTableWindows.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>

namespace korveld::tables::qt {
namespace {

using platform::PromptButtons;
using platform::PromptIcon;

constexpr std::uint32_t kOwnToolBar = 147;
constexpr std::uint32_t kCmdTransfer = 32855;

// Tries the widget's own top-level window first, then takes the first main frame among the
// application's top-level widgets. It can return null, so callers test the result before using it.
app::CMfrmKorveld* FrameOf(const QWidget* w)
{
    if (w != nullptr)
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w->window()))
            return f;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(top))
            return f;
    return nullptr;
}

} // namespace

CViewRioTableEditor::CViewRioTableEditor(CDocRioTableEditor& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), grid_(new platform::CGridCtrl(this))
{
    setObjectName(QStringLiteral("RioTableView"));
    grid_->setObjectName(QStringLiteral("grid1185"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    setFocusProxy(grid_);
    // The focus proxy hands the view's focus to the grid, so focus and shortcut events arrive
    // there and have to be caught with a filter.
    grid_->installEventFilter(this);
    connect(grid_, &platform::CGridCtrl::KeyDown, this, &CViewRioTableEditor::OnGridKeyDown);
    connect(grid_, &platform::CGridCtrl::RowColChange, this, &CViewRioTableEditor::OnGridCellChanged);
    connect(grid_, &platform::CGridCtrl::DblClick, this, &CViewRioTableEditor::OnEditInputData);
    WatchToolBarFocus(this, kOwnToolBar);
    SetupGrid();
    // A new document has no table to show, so its grid stays as SetupGrid left it.
    if (!doc_.IsNew())
        FillGridFromTable(doc_.Table());
}

void CViewRioTableEditor::SetupGrid()
{
    SetupRioGrid(grid_->Cells());
    // The column widths are fixed in twips; the grid's font is the one that
    // fits the longest range text into an address column.
    QFont font = grid_->font();
    const int room = grid_->Cells().ColWidthPixels(1) - 12;
    // Tries pixel sizes downwards from the font's present height and stops at the first that fits.
    // If none does, the last size tried, 7, stays in force.
    for (int px = QFontMetrics(font).height(); px > 6; --px) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("XF0W~XF7W")) <= room)
            break;
    }
    grid_->setFont(font);
    grid_->SetGridLines(1);
    grid_->Refresh();
    grid_->SetRow(1);
    grid_->SetCol(0);
    grid_->setFocus();
}

void CViewRioTableEditor::FillGridFromTable(const RioTableBytes& table)
{
    FillRioGrid(grid_->Cells(), table, doc_.Selector(), doc_.IsOnline());
    grid_->Refresh();
}

// Checks the text now in the grid, unsaved edits included, and replaces the stored result.
// ShowDualAddressInfo shows that stored result, so run this first or the dialog shows an older
// one.
bool CViewRioTableEditor::CheckDuplicateAddresses()
{
    duplicates_ = CheckRioDuplicates(grid_->Cells());
    return duplicates_.Passed();
}

void CViewRioTableEditor::ShowDualAddressInfo()
{
    CDlgDualAddressInfo dlg(duplicates_, window());
    (void)dlg.exec();
}

// Climbs to the nearest enclosing MDI child window; without one, nothing happens.
void CViewRioTableEditor::RefreshTitle()
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->setWindowTitle(QString::fromStdString(doc_.Title()));
            return;
        }
}

QWidget* CViewRioTableEditor::ChildFrame() const
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub;
    return nullptr;
}

void CViewRioTableEditor::FitFrameToGrid(bool width, bool height)
{
    QWidget* frame = ChildFrame();
    if (frame == nullptr)
        return;
    QWidget* area = frame->parentWidget();
    const QSize room = area != nullptr ? area->size() : frame->size();
    // What the frame needs around the grid, such as borders and title bar. It is measured from the
    // present sizes, so the layout must already be in place.
    const QSize deco = frame->size() - grid_->size();
    frame->move(0, 0);
    // The sizes come from the columns' and rows' own sizes, once, and never
    // reach past the client area; the frame is only ever shrunk onto them.
    int w = frame->width(), h = frame->height();
    if (width)
        w = std::min(w, deco.width() + grid_->FitWidth(1, std::max(1, room.width() - deco.width())) + 2);
    if (height) {
        const int gridHeight = grid_->Cells().TotalHeightPixels() + 2 * grid_->frameWidth() + 1;
        w = std::max(w, 1);
        // With a frame 700 high around a grid of 660, the surround is 40; a grid needing 498 gives
        // 540, or 520 if the area is only 520 high. The inner max keeps the upper bound at 1 or
        // more, as std::clamp needs bounds in order.
        h = std::min(h, std::clamp(deco.height() + gridHeight + 2, 1, std::max(1, room.height())));
    }
    // The width is capped to the area even when only the height was to be fitted.
    frame->resize(std::min(w, std::max(1, room.width())), h);
}

void CViewRioTableEditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    ShowEditorToolBar(this, kOwnToolBar);
    // The tool bar is brought up on every show, but the frame is fitted on the first one alone, so
    // a size the user chose later survives hiding and showing.
    if (fitted_)
        return;
    fitted_ = true;
    const int right = grid_->RightCol(), bottom = grid_->BottomRow();
    if (right > 10 && bottom > 16)
        FitFrameToGrid(true, true);
    else if (!(right < 11 && bottom < 17))
        FitFrameToGrid(right >= 11, right < 11);
    grid_->setFocus();
}

void CViewRioTableEditor::resizeEvent(QResizeEvent* e) { QWidget::resizeEvent(e); }

bool CViewRioTableEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_) {
        if (event->type() == QEvent::FocusIn)
            ShowEditorToolBar(this, kOwnToolBar);
        // The window's own keys, never the window system's close or any
        // other shortcut; with Shift as well, Ctrl+R is the menu's RUN.
        if (event->type() == QEvent::ShortcutOverride) {
            auto* k = static_cast<QKeyEvent*>(event);
            const bool ctrl = platform::OnlyCtrl(*k);
            if ((ctrl && (k->key() == Qt::Key_W || k->key() == Qt::Key_R || k->key() == Qt::Key_T ||
                          k->key() == Qt::Key_P || k->key() == Qt::Key_Delete)) ||
                k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sets *key to 0 where the key was dealt with or is to be swallowed; otherwise it keeps its value
// for the grid. Left and Right jump between the channel columns 0 and 6, skipping the text cells
// between them.
void CViewRioTableEditor::OnGridKeyDown(int* key, int shift)
{
    const bool ctrl = shift == 2; // Ctrl alone
    platform::CGridCtrl& g = *grid_;
    switch (*key) {
    case Qt::Key_Left:
        g.SetCol(0);
        g.SetLeftCol(0);
        *key = 0;
        return;
    case Qt::Key_Right:
        g.SetCol(6);
        g.SetLeftCol(6);
        *key = 0;
        return;
    case Qt::Key_Up:
        // Up from channel 10 goes on with channel 0F.
        if (g.Row() == 1 && g.Col() == 6) {
            g.SetRow(16);
            g.SetCol(0);
            *key = 0;
        } else if (g.Row() <= 1) {
            *key = 0;
        }
        return;
    case Qt::Key_Down:
        // Down from channel 0F goes on with channel 10.
        if (g.Row() == 16 && g.Col() == 0) {
            g.SetRow(1);
            g.SetCol(6);
            *key = 0;
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        *key = 0;
        OnEditInputData();
        return;
    case Qt::Key_Delete:
        if (ctrl) {
            *key = 0;
            OnEditDelete();
        }
        return;
    case Qt::Key_T:
    case Qt::Key_W:
    case Qt::Key_R:
    case Qt::Key_P:
        if (ctrl) {
            // Copied first, because *key is cleared before the command is picked.
            const int k = *key;
            *key = 0;
            if (k == Qt::Key_T) {
                // Through the frame, which knows whether a transfer may start now.
                if (auto* f = FrameOf(this))
                    (void)f->RunCommand(kCmdTransfer);
            } else if (k == Qt::Key_W) {
                if (auto* f = FrameOf(this))
                    (void)f->RunCommand(32856u);
            } else if (k == Qt::Key_R) {
                if (auto* f = FrameOf(this))
                    (void)f->RunCommand(32857u);
            } else {
                OnPrint();
            }
        }
        return;
    default: return;
    }
}

// Moves the cursor off the heading row and off the text columns: column 3 goes to 0, column 9 to
// 6. Should these setters raise the signal again, the second pass finds a valid cell and changes
// nothing, so it ends there.
void CViewRioTableEditor::OnGridCellChanged()
{
    platform::CGridCtrl& g = *grid_;
    if (g.Row() < 1)
        g.SetRow(1);
    if (g.Col() >= 1 && g.Col() <= 5)
        g.SetCol(0);
    else if (g.Col() >= 7)
        g.SetCol(6);
}

void CViewRioTableEditor::OnEditInputData()
{
    platform::GridCells& cells = grid_->Cells();
    const int row = std::clamp(cells.Row(), 1, kRioGridRows - 1);
    // Base column of the half the cursor is in; the channel's four texts are at c + 1 to c + 4.
    const int c = cells.Col() >= 6 ? 6 : 0;
    RioChannelCells before{cells.TextMatrix(row, c + 1), cells.TextMatrix(row, c + 2), cells.TextMatrix(row, c + 3),
                           cells.TextMatrix(row, c + 4)};
    const RioInputFields preset = RioPresetFromCells(before);
    CDlgRioInputData dlg(window());
    dlg.SetChannel(cells.TextMatrix(row, c));
    dlg.SetFields(preset);
    dlg.SetOnline(doc_.IsOnline());
    dlg.SetConfigSelector(doc_.Selector());
    if (auto* f = FrameOf(this))
        dlg.SetPlcKind(f->GetPlcKind());
    if (dlg.exec() != QDialog::Accepted)
        return;
    RioInputFields result = dlg.Fields();
    // Worked out from the fields as typed, before the upper-casing below, which serves only the
    // comparison with the preset. An address typed as x0 over a preset X0 thus does not count as a
    // changed field.
    const RioChannelCells after = RioCellsAfterInput(before, preset, result);
    for (char& ch : result.inAddress)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : result.outAddress)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (result != preset || after != before)
        doc_.SetModifiedFlag(true);
    cells.SetTextMatrix(row, c + 1, after.inRange);
    cells.SetTextMatrix(row, c + 2, after.inWords);
    cells.SetTextMatrix(row, c + 3, after.outRange);
    cells.SetTextMatrix(row, c + 4, after.outWords);
    grid_->Refresh();
}

void CViewRioTableEditor::OnEditDelete()
{
    platform::GridCells& cells = grid_->Cells();
    const int row = cells.Row(), c = cells.Col() >= 6 ? 6 : 0;
    if (row < 1)
        return;
    bool had = false;
    for (int i = 1; i <= 4; ++i) {
        // Looks at the text before clearing it, so deleting an already empty channel does not mark
        // the document modified.
        had = had || !cells.TextMatrix(row, c + i).empty();
        cells.SetTextMatrix(row, c + i, std::string());
    }
    if (had)
        doc_.SetModifiedFlag(true);
    grid_->Refresh();
}

void CViewRioTableEditor::OnToolDualAddressInfo()
{
    if (CheckDuplicateAddresses())
        (void)platform::ShowMessage(str::kRioNotDuplicate, PromptButtons::Ok, PromptIcon::Information);
    else
        ShowDualAddressInfo();
}

// Nothing is posted while the check fails; the conflicts are shown instead. The question comes
// only after a passed check.
void CViewRioTableEditor::OnOperationWriteToPLC()
{
    if (!CheckDuplicateAddresses()) {
        ShowDualAddressInfo();
        return;
    }
    if (platform::ShowMessage(str::kRioWriteToPlc, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) ==
        platform::kIdNo)
        return;
    if (doc_.postToMainFrame)
        doc_.postToMainFrame(CDocRioTableEditor::kMsgWriteToPlc, CDocRioTableEditor::kDataKindRio, 0);
}

void CViewRioTableEditor::OnOperationReload()
{
    if (platform::ShowMessage(str::kRioReload, PromptButtons::YesNo, PromptIcon::Question, platform::kIdNo) ==
        platform::kIdNo)
        return;
    // The read is requested before the window closes. Closing is the last step, so nothing here
    // uses the view or the document after it.
    if (doc_.postToMainFrame)
        doc_.postToMainFrame(CDocRioTableEditor::kMsgReadFromPlc, CDocRioTableEditor::kDataKindRio, 0);
    // A stale online window is never refilled: it goes without a save question.
    doc_.SetModifiedFlag(false);
    if (doc_.closeWindow)
        doc_.closeWindow();
}

void CViewRioTableEditor::OnFileTransfer()
{
    if (doc_.IsOnline()) {
        RunTableTransfer(this, false, std::string());
        return;
    }
    // Offline, the transfer works from the document's path, so changes are saved first and the
    // transfer is dropped if that step returns false.
    if (!doc_.DoSaveModified(true))
        return;
    RunTableTransfer(this, true, doc_.Path());
}

// Prints the grid's present text, unsaved edits included. If Prepare fails, Print is not called
// and the result is false.
bool CViewRioTableEditor::PrintTo(QPagedPaintDevice& device)
{
    CRioTablePrint print;
    return print.Prepare(device, plcdef::GetPrintSettings()) &&
           print.Print(device, RioPrintLines(grid_->Cells()), doc_.Title());
}

void CViewRioTableEditor::OnPrint()
{
    if (!platform::RunPrintDialog(this))
        return;
    (void)PrintTo(platform::ApplicationPrinter());
}

void CViewRioTableEditor::OnPrintPreview()
{
    platform::RunPrintPreview(this, [this](QPrinter& p) { (void)PrintTo(p); });
}

void CViewRioTableEditor::OnFileSetPage()
{
    if (RunSetPageTable(this) == kSetPageTablePreview)
        OnPrintPreview();
}

} // namespace korveld::tables::qt
