/*
 * Keeps the task table on screen in a grid and carries edits back to the document. The document
 * holds a flat list of strings, three to a task (number, path, previous number), so task k starts
 * at string 3 * k and shows in grid row k + 1, below the heading. An edit goes to the document
 * first, which is then told to update its views; OnDraw copies strings into the grid. Sorting runs
 * the other way: the grid sorts and the document's list is rebuilt from it. Joining and the print
 * commands sort first. Program sizes are kept in the grid, not in that list.
 */
#include "tables/qt/CViewTaskTableEditor.h"

#include "platform/GridCells.h"
#include "platform/Prompt.h"
#include "platform/qt/CGridCtrl.h"
#include "plcdef/PrintPageHeader.h"
#include "plcdef/TextUtil.h"
#include "res/StringTable.h"
#include "tables/TaskProgramJoin.h"
#include "tables/TaskTableStrings.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "tables/qt/CDlgTaskInputData.h"
#include "tables/qt/ChooseSaveFile.h"
#include "tables/qt/CDocTaskTableEditor.h"
#include "tables/qt/CTaskTablePrint.h"
#include "tables/qt/LinkTableWindows.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QMdiSubWindow>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

namespace korveld::tables::qt {
namespace {

using platform::GridCells;
using platform::PromptButtons;
using platform::PromptIcon;

constexpr std::uint32_t kToolBar = 149;
constexpr std::size_t kShownPathChars = 35;

// Fills one %1 and one %2 of a string resource. A placeholder the text lacks is skipped, and
// without a second argument %2 is replaced by nothing.
std::string Format(std::uint32_t id, const std::string& a1, const std::string& a2 = {})
{
    std::string text(res::LoadString(id));
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, a1);
    if (const auto at = text.find("%2"); at != std::string::npos)
        text.replace(at, 2, a2);
    return text;
}

// A string of the form "name|pattern" yields its name part alone; one without a bar comes back
// whole.
QString FilterOf(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).section(QLatin1Char('|'), 0, 0);
}

} // namespace

CViewTaskTableEditor::CViewTaskTableEditor(CDocTaskTableEditor& doc, QWidget* parent)
    : QWidget(parent), doc_(doc), grid_(new platform::CGridCtrl(this))
{
    setFocusProxy(grid_);
    SetUpGrid();
    connect(grid_, &platform::CGridCtrl::DblClick, this, &CViewTaskTableEditor::InputData);
    connect(grid_, &platform::CGridCtrl::KeyDown, this, [this](int* key, int shift) {
        if (shift != 0)
            return;
        // The key comes by pointer and is set to 0 before the command runs, so the grid no longer
        // sees Enter or Delete once this handler returns.
        if (*key == Qt::Key_Return || *key == Qt::Key_Enter) {
            *key = 0;
            InputData();
        } else if (*key == Qt::Key_Delete) {
            *key = 0;
            DeleteTask();
        }
    });
    doc_.SetView(this);
    WatchToolBarFocus(this, kToolBar);
    // Drawn only now, because OnDraw writes into rows and columns that SetUpGrid has to create
    // first.
    OnDraw();
}

void CViewTaskTableEditor::SetUpGrid()
{
    GridCells& c = grid_->Cells();
    c.SetCols(6);
    // One heading row and 256 task rows make 257, so task rows run from 1 to kTaskRows inclusive.
    c.SetRows(kTaskRows + 1);
    c.SetFixedRows(1);
    c.SetFixedCols(0);
    // The sort key and the full path get width 0: out of sight, but still read back by sorting,
    // input and joining.
    const int widths[] = {1000, 4000, 1000, 700, 0, 0};
    for (int col = 0; col < 6; ++col)
        c.SetColWidth(col, widths[col]);
    for (int col = 0; col < 4; ++col)
        c.SetFixedAlignment(col, GridCells::kAlignCenter);
    for (int col : {0, 2, 3})
        c.SetColAlignment(col, GridCells::kAlignCenter);
    const std::uint32_t heads[] = {str::kTaskHeadNew, str::kTaskHeadFile, str::kTaskHeadPrevious, str::kTaskHeadSize};
    for (int col = 0; col < 4; ++col)
        c.SetTextMatrix(0, col, std::string(res::LoadString(heads[col])));
    c.SetRow(1);
    c.SetCol(0);
    grid_->Refresh();
}

void CViewTaskTableEditor::OnDraw()
{
    GridCells& c = grid_->Cells();
    // Tasks beyond 256 have no row and are not drawn. Rows below the last task are left as they
    // were, and so is the size column.
    const std::size_t tasks = std::min<std::size_t>(doc_.TaskCount(), kTaskRows);
    for (std::size_t k = 0; k < tasks; ++k) {
        const int row = static_cast<int>(k) + 1;
        const std::string number = doc_.At(3 * k), path = doc_.At(3 * k + 1), previous = doc_.At(3 * k + 2);
        c.SetTextMatrix(row, kColNew, number);
        // The shortened path is for the eye only; code that needs the file must read kColPath, not
        // this column.
        c.SetTextMatrix(row, kColFile, plcdef::MakeShortNameUtf8(path, kShownPathChars, 1));
        c.SetTextMatrix(row, kColPath, path);
        c.SetTextMatrix(row, kColPrevious, previous);
        // Task numbers go up to 255, so the key 999 sends rows without a number behind every
        // numbered one when the grid sorts.
        c.SetTextMatrix(row, kColKey, number.empty() ? "999" : number);
    }
    grid_->Refresh();
}

// Sizes describe the last join, so a change to a task has to blank them; otherwise they would
// stand beside programs they were not counted for.
void CViewTaskTableEditor::ClearSizes()
{
    for (int row = 1; row <= kTaskRows; ++row)
        grid_->Cells().SetTextMatrix(row, kColSize, "");
}

// Edits the current row in a modal dialog, which also gets the current column. The heading row is
// refused, and grid row r is written back as task r - 1.
void CViewTaskTableEditor::InputData()
{
    const int row = grid_->Row();
    if (row < 1)
        return;
    GridCells& c = grid_->Cells();
    const std::string number = c.TextMatrix(row, kColNew), path = c.TextMatrix(row, kColPath),
                      previous = c.TextMatrix(row, kColPrevious);
    CDlgTaskInputData dlg(number, path, previous, grid_->Col(), doc_.Strings(), this);
    dlg.SetTablePath(doc_.Path());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Accepting the dialog without a change must not mark the document modified or wipe the sizes.
    if (dlg.NewNumber() == number && dlg.Path() == path && dlg.PreviousNumber() == previous)
        return;
    ClearSizes();
    doc_.SetTask(static_cast<std::size_t>(row - 1), dlg.NewNumber(), dlg.Path(), dlg.PreviousNumber());
    doc_.SetModifiedFlag(true);
    doc_.UpdateAllViews();
}

// Writes three empty strings over the task instead of removing it, so the tasks below keep their
// index and row. OnViewSort later drops the gap.
void CViewTaskTableEditor::DeleteTask()
{
    const int row = grid_->Row();
    if (row < 1 || grid_->Cells().TextMatrix(row, kColNew).empty())
        return;
    ClearSizes();
    doc_.SetTask(static_cast<std::size_t>(row - 1), "", "", "");
    doc_.SetModifiedFlag(true);
    doc_.UpdateAllViews();
}

// Sorts in the grid and rebuilds the document's list from the result. Numbers 5, empty, 2 get the
// keys 5, 999, 2 and end up as 2, 5, empty; two rows count as filled and six strings go back to
// the document.
void CViewTaskTableEditor::OnViewSort()
{
    if (doc_.Strings().empty())
        return;
    // The grid must hold the document's present strings before it sorts, since the document is
    // overwritten from it below.
    OnDraw();
    GridCells& c = grid_->Cells();
    const int rows = c.Rows();
    const int tasks = static_cast<int>(std::min<std::size_t>(doc_.TaskCount(), kTaskRows));
    // The grid is cut to the heading and the tasks while it sorts, which keeps the unused rows out
    // of it; the former row count is restored afterwards.
    c.SetRows(tasks + 1);
    c.SetRow(1);
    c.SetRowSel(tasks);
    c.SetCol(kColKey);
    c.SetColSel(kColKey);
    c.SetSort(GridCells::kSortNumberUp);
    c.SetRows(rows);
    c.SetCol(kColNew);
    // Rows without a number now stand last, so the first empty one ends the list. The test against
    // tasks stops the count when no row is empty.
    int filled = 0;
    while (filled < tasks && !c.TextMatrix(filled + 1, kColNew).empty())
        ++filled;
    std::vector<std::string> strings;
    strings.reserve(3 * static_cast<std::size_t>(filled));
    for (int row = 1; row <= filled; ++row) {
        strings.push_back(c.TextMatrix(row, kColNew));
        strings.push_back(c.TextMatrix(row, kColPath));
        strings.push_back(c.TextMatrix(row, kColPrevious));
    }
    doc_.ReplaceStrings(std::move(strings));
    grid_->Refresh();
    grid_->SetTopRow(1);
    doc_.UpdateAllViews();
}

// Stops at the first row without a number. When all 256 are filled the loop ends on the last row,
// which is then selected although it is not blank.
void CViewTaskTableEditor::JumpToBlankLine()
{
    GridCells& c = grid_->Cells();
    c.SetCol(kColNew);
    int row = 1;
    while (row < kTaskRows && !c.TextMatrix(row, kColNew).empty())
        ++row;
    c.SetRow(row);
    grid_->Refresh();
    ScrollToRow(row);
}

void CViewTaskTableEditor::ShowTaskCell(int row, int column)
{
    grid_->Cells().SetRow(row);
    grid_->Cells().SetCol(column);
    grid_->Refresh();
    ScrollToRow(row);
}

void CViewTaskTableEditor::ScrollToRow(int row)
{
    // The heading row scrolls with the grid: a row already in view stays
    // where it is, so that the headings stay in view too.
    if (row < grid_->TopRow() || row >= grid_->BottomRow())
        grid_->SetTopRow(row);
}

// Joins the listed programs into one output file and reports the result, placing the cursor on the
// cell at fault where a single task is to blame.
void CViewTaskTableEditor::MakeLadderProgram()
{
    // Sorting comes first because it can drop tasks: the count, the list and the row numbers below
    // all rely on the sorted order.
    OnViewSort();
    const std::size_t tasks = std::min<std::size_t>(doc_.TaskCount(), kTaskRows);
    if (tasks == 0)
        return;
    // Done before the file is chosen, so a cancelled dialog also leaves the size column blank.
    ClearSizes();
    grid_->Refresh();
    std::optional<std::string> output;
    // A caller that sets chooseOutputFile replaces the dialog entirely; an empty result cancels in
    // both cases.
    if (chooseOutputFile) {
        output = chooseOutputFile();
    } else {
        // No name is offered; the joined program goes beside the table.
        output = ChooseSaveFile(window(), doc_.Path(), {}, FilterOf(str::kTaskOutputFilter), QStringLiteral("ksq"));
    }
    if (!output)
        return;
    GridCells& c = grid_->Cells();
    std::vector<JoinTask> list;
    for (std::size_t k = 0; k < tasks; ++k) {
        const int row = static_cast<int>(k) + 1;
        list.push_back({c.TextMatrix(row, kColNew), c.TextMatrix(row, kColPath), c.TextMatrix(row, kColPrevious)});
    }
    const JoinResult r = JoinTaskPrograms(list, *output);
    // Filled in whatever the status, for as many tasks as the join returned a size.
    for (std::size_t k = 0; k < r.sizes.size(); ++k)
        c.SetTextMatrix(static_cast<int>(k) + 1, kColSize, std::to_string(r.sizes[k]));
    grid_->Refresh();
    // The index of a failed task becomes its grid row: index 0 is row 1. Only the cases that blame
    // a task use it.
    const int row = static_cast<int>(r.failedTask) + 1;
    switch (r.status) {
    case JoinResult::kDone:
        (void)platform::ShowText(Format(str::kTaskCreated, std::to_string(r.totalWords)), PromptButtons::Ok,
                                 PromptIcon::Information, str::kTaskCreated);
        break;
    case JoinResult::kCannotOpen:
        (void)platform::ShowText(Format(str::kTaskCannotFindFile, list[r.failedTask].path), PromptButtons::Ok,
                                 PromptIcon::None, str::kTaskCannotFindFile);
        ShowTaskCell(row, kColFile);
        break;
    case JoinResult::kIllegalData:
        (void)platform::ShowMessage(str::kTaskIllegalProgram);
        ShowTaskCell(row, kColFile);
        break;
    case JoinResult::kTaskNotFound:
        (void)platform::ShowText(
            Format(str::kTaskCannotFindTask, list[r.failedTask].path, list[r.failedTask].previousNumber),
            PromptButtons::Ok, PromptIcon::None, str::kTaskCannotFindTask);
        ShowTaskCell(row, kColPrevious);
        break;
    case JoinResult::kBadNumber:
        (void)platform::ShowMessage(str::kTaskInteger0To255);
        ShowTaskCell(row, r.badNewNumber ? kColNew : kColPrevious);
        break;
    case JoinResult::kTooLarge:
        (void)platform::ShowText(Format(str::kTaskTooLarge, std::to_string(r.totalWords)), PromptButtons::Ok,
                                 PromptIcon::Warning, str::kTaskTooLarge);
        break;
    // Shares its text with the missing input file, but names the output path and moves no cursor,
    // as no task is at fault.
    case JoinResult::kWriteFailed:
        (void)platform::ShowText(Format(str::kTaskCannotFindFile, *output), PromptButtons::Ok, PromptIcon::None,
                                 str::kTaskCannotFindFile);
        break;
    }
}

// Takes the strings from the document but the sizes from the grid, the one place that has them.
// Pages are printed only if Prepare succeeds.
bool CViewTaskTableEditor::PrintTo(QPagedPaintDevice& device)
{
    const std::size_t tasks = std::min<std::size_t>(doc_.TaskCount(), kTaskRows);
    std::vector<TaskPrintRow> rows;
    for (std::size_t k = 0; k < tasks; ++k)
        rows.push_back({doc_.At(3 * k), doc_.At(3 * k + 1), doc_.At(3 * k + 2),
                        grid_->Cells().TextMatrix(static_cast<int>(k) + 1, kColSize)});
    CTaskTablePrint print;
    return print.Prepare(device, tasks, plcdef::GetPrintSettings()) && print.Print(device, rows, doc_.Title());
}

// The sort happens before the dialog, so the table stays sorted even if printing is cancelled.
void CViewTaskTableEditor::OnPrint()
{
    OnViewSort();
    if (!platform::RunPrintDialog(this))
        return;
    (void)PrintTo(platform::ApplicationPrinter());
}

void CViewTaskTableEditor::OnPrintPreview()
{
    OnViewSort();
    platform::RunPrintPreview(this, [this](QPrinter& p) { (void)PrintTo(p); });
}

void CViewTaskTableEditor::OnSetPage()
{
    if (RunSetPageTable(this) == kSetPageTablePreview)
        OnPrintPreview();
}

// Looks up through the parents for the enclosing MDI window; without one there is no title to set.
void CViewTaskTableEditor::RefreshTitle()
{
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            sub->setWindowTitle(QString::fromStdString(doc_.Title()));
            return;
        }
}

void CViewTaskTableEditor::FitFrame()
{
    // The window is fitted to the four shown columns and 16 task rows.
    QMdiSubWindow* sub = nullptr;
    for (QWidget* w = parentWidget(); w != nullptr && sub == nullptr; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(w);
    if (sub == nullptr || sub->isMaximized())
        return;
    const GridCells& c = grid_->Cells();
    const int wantWidth = grid_->FitWidth(0, 4000);
    int wantHeight = 2 * grid_->frameWidth() + 1;
    for (int row = 0; row <= 16; ++row)
        wantHeight += c.RowHeightPixels(row);
    // Resizes the window by the difference between the grid's present and wanted size, which
    // preserves borders and title bar. A window 600 wide around a grid of 580 that wants 500
    // becomes 520.
    sub->resize(sub->width() - grid_->width() + wantWidth, sub->height() - grid_->height() + wantHeight);
}

void CViewTaskTableEditor::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Fitting and the starting cell belong to the first show only; later shows keep the user's
    // window size and cursor. The tool bar calls below run each time.
    if (!fitted_) {
        fitted_ = true;
        FitFrame();
        grid_->Cells().SetRow(1);
        grid_->Cells().SetCol(0);
        grid_->Refresh();
        grid_->setFocus();
    }
    FollowWindowActivation(this, kToolBar);
    ShowEditorToolBar(this, kToolBar);
}

void CViewTaskTableEditor::focusInEvent(QFocusEvent* e)
{
    QWidget::focusInEvent(e);
    ShowEditorToolBar(this, kToolBar);
}

void CViewTaskTableEditor::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // No layout manages the grid, so it has to be stretched over the view here.
    grid_->setGeometry(rect());
}

} // namespace korveld::tables::qt
