/*
 * Searches a ladder program for one address under a chosen condition and lists the hits in a grid.
 * OnFind runs the search and fills the grid; from there a jump or a print button ends the dialog
 * with its own result code, after storing what the caller reads once exec returns. The search
 * object, the grid and the result buttons have to agree, so a new condition or a new search clears
 * all three first. The program is a borrowed pointer that must be set before a search can run and
 * must stay alive while the dialog uses it.
 */
#include "editor/qt/CDlgCrossReference.h"

#include "editor/EditorStrings.h"
#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {

constexpr int kColumns = CrossReferenceSearch::kColumns;

QString Load(std::uint32_t id) { return QString::fromUtf8(res::LoadString(id)); }

// Indexed by the condition, so the order has to match the ids given to the radio buttons.
const std::uint32_t kLabels[] = {str::kXrefContactLabel, str::kXrefCoilLabel, str::kXrefRegisterLabel};

} // namespace

CDlgCrossReference::CDlgCrossReference(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(Load(str::kXrefCaption));
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("label1180"));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("address"));
    edit_->setMaxLength(5);
    label_->setBuddy(edit_);
    row->addWidget(label_);
    row->addWidget(edit_);
    auto* box = new QGroupBox(this);
    auto* radios = new QHBoxLayout(box);
    auto* group = new QButtonGroup(this);
    const QString names[] = {platform::UiText(66652), platform::UiText(66653), platform::UiText(66654)};
    for (int i = 0; i < 3; ++i) {
        conditions_[i] = new QRadioButton(names[i], box);
        // The id is the condition itself, which idClicked hands to OnCondition.
        group->addButton(conditions_[i], i);
        radios->addWidget(conditions_[i]);
    }
    conditions_[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, &CDlgCrossReference::OnCondition);
    row->addWidget(box);
    top->addLayout(row);

    grid_ = new platform::CGridCtrl(this);
    grid_->setObjectName(QStringLiteral("grid1169"));
    top->addWidget(grid_);

    auto* buttons = new QHBoxLayout;
    find_ = new QPushButton(platform::UiText(66655), this);
    jump_ = new QPushButton(platform::UiText(66656), this);
    print_ = new QPushButton(platform::UiText(66657), this);
    preview_ = new QPushButton(platform::UiText(66658), this);
    close_ = new QPushButton(platform::UiText(66659), this);
    // With auto-default off, a focused button does not take over the Enter key, and Find remains
    // the default.
    for (QPushButton* b : {find_, jump_, print_, preview_, close_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    find_->setDefault(true);
    top->addLayout(buttons);
    connect(find_, &QPushButton::clicked, this, &CDlgCrossReference::OnFind);
    connect(jump_, &QPushButton::clicked, this, &CDlgCrossReference::OnJump);
    connect(print_, &QPushButton::clicked, this, [this] { EndWithPrint(kPrint); });
    connect(preview_, &QPushButton::clicked, this, [this] { EndWithPrint(kPrintPreview); });
    connect(close_, &QPushButton::clicked, this, &CDlgCrossReference::reject);
    connect(grid_, &platform::CGridCtrl::RowColChange, this, &CDlgCrossReference::OnRowColChange);

    // The grid: 7 centred columns under one fixed row whose equal cells merge.
    platform::GridCells& cells = grid_->Cells();
    cells.SetCols(kColumns);
    cells.SetFixedRows(1);
    cells.SetFixedCols(0);
    cells.SetRows(CrossReferenceSearch::kMinimumRows);
    cells.SetColWidth(-1, 1200);
    cells.SetColWidth(0, 1800); // room for its header
    cells.SetColAlignment(-1, platform::GridCells::kAlignCenter);
    cells.SetFixedAlignment(-1, platform::GridCells::kAlignCenter);
    cells.SetMergeCells(platform::GridCells::kMergeFree);
    cells.SetMergeRow(0, true);
    grid_->SetGridLines(2);
    grid_->SetScrollTrack(true);
    // Checking a button in code does not emit idClicked, so the first state is set up by hand.
    // This comes last because it touches the label, the grid and the buttons.
    OnCondition(condition_);
}

int CDlgCrossReference::exec()
{
    // Every column shown: the grid as wide as its columns once, within the screen.
    const QScreen* screen = this->screen();
    // Keeps 80 pixels of the screen free: 1920 available allow 1840. Without a screen the limit is
    // 1200.
    const int most = screen != nullptr ? screen->availableGeometry().width() - 80 : 1200;
    // The width is fixed before adjustSize, so that the dialog takes its size from the final grid.
    grid_->setFixedWidth(grid_->FitWidth(200, most));
    adjustSize();
    edit_->setFocus();
    return QDialog::exec();
}

// Returns the trimmed address in the code page, or the typed UTF-8 unchanged if the conversion
// gives nothing.
std::string CDlgCrossReference::AddressText() const
{
    // The program's texts it is matched with are code-page bytes.
    const std::string typed = edit_->text().trimmed().toStdString();
    return platform::FromUtf8(typed).value_or(typed);
}

void CDlgCrossReference::SetResultButtons(bool enabled)
{
    jump_->setEnabled(enabled);
    print_->setEnabled(enabled);
    preview_->setEnabled(enabled);
}

void CDlgCrossReference::ClearGrid()
{
    platform::GridCells& cells = grid_->Cells();
    // Cutting back to the header row first drops the rows of the last result; going straight to
    // the minimum would keep the first of them.
    cells.SetRows(1);
    cells.SetRows(CrossReferenceSearch::kMinimumRows);
    for (int c = 0; c < kColumns; ++c)
        cells.SetTextMatrix(0, c, CrossReferenceSearch::HeaderText(condition_, c));
    // Column 0 of a contact or argument list reads as a header.
    if (condition_ != CrossReferenceSearch::kCoil)
        for (int r = 1; r < cells.Rows(); ++r)
            cells.SetCellBackColorAt(r, 0, cells.BackColorFixed());
    // Row 0 is the fixed header, so the cursor starts in the first row below it.
    cells.SetRow(1);
    cells.SetCol(0);
    grid_->Refresh();
}

// A result belongs to the condition it was found under, so it is discarded here. condition_ is set
// before ClearGrid, which takes the headings and the shading of column 0 from it.
void CDlgCrossReference::OnCondition(int condition)
{
    condition_ = condition;
    search_ = CrossReferenceSearch{};
    label_->setText(Load(kLabels[condition]));
    ClearGrid();
    SetResultButtons(false);
}

// The old result goes before any check is made, so each early return leaves an empty grid with the
// result buttons disabled.
void CDlgCrossReference::OnFind()
{
    search_ = CrossReferenceSearch{};
    ClearGrid();
    SetResultButtons(false);
    // A character the code page cannot hold is named, and the dialog stays.
    if (!platform::TypedTextToCodePage(edit_->text().trimmed().toStdString())) {
        edit_->setFocus();
        return;
    }
    const std::string address = AddressText();
    // No program is treated like an empty address: nothing is searched and the focus returns to
    // the input.
    if (address.empty() || program_ == nullptr) {
        edit_->setFocus();
        return;
    }
    search_.Run(*program_, address, condition_, online_ ? 1 : 0);
    if (search_.Hits() == 0) {
        platform::ShowMessage(str::kNotUsed);
        edit_->setFocus();
        return;
    }
    platform::GridCells& cells = grid_->Cells();
    cells.SetRows(search_.Rows());
    // Starts at 1 to keep the headings that ClearGrid wrote into row 0.
    for (int r = 1; r < search_.Rows(); ++r) {
        // Cells are addressed here by one running index: with 7 columns, row 2, column 3 is 2 * 7
        // + 3 = 17.
        for (int c = 0; c < kColumns; ++c)
            cells.SetTextArray(r * kColumns + c, platform::ToUtf8(search_.Cell(r, c)));
        if (condition_ != CrossReferenceSearch::kCoil)
            cells.SetCellBackColorAt(r, 0, cells.BackColorFixed());
    }
    cells.SetRow(1);
    cells.SetCol(0);
    grid_->Refresh();
    grid_->setFocus();
    SetResultButtons(true);
}

void CDlgCrossReference::OnRowColChange()
{
    // Contact and argument lists hold the cursor in column 0, while in a coil list it may stand on
    // any cell. The test for column 0 also stops a repeat if moving the cursor raises the signal
    // again.
    if (condition_ != CrossReferenceSearch::kCoil && grid_->Col() != 0)
        grid_->SetCol(0);
    // Jump depends on the current cell, whereas printing depends on the first result cell, which
    // is empty when there is no result.
    jump_->setEnabled(!grid_->Text().empty());
    const bool results = !grid_->TextMatrix(1, 0).empty();
    print_->setEnabled(results);
    preview_->setEnabled(results);
}

void CDlgCrossReference::OnJump()
{
    // A negative circuit means there is nowhere to jump from this cell, and the dialog stays open.
    const std::int32_t circuit = search_.CircuitAt(grid_->Row(), grid_->Col());
    if (circuit < 0)
        return;
    jumpCircuit_ = circuit;
    done(QDialog::Accepted);
}

// The texts are stored before done, so PrintTexts is ready when exec returns. The code becomes the
// result of exec and differs from both Accepted and Rejected.
void CDlgCrossReference::EndWithPrint(int code)
{
    printTexts_ = search_.PrintTexts();
    done(code);
}

} // namespace korveld::editor::qt
