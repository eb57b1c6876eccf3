/*
 * Shows the document's device usage tables in a grid, one kind at a time, in a word or bit layout.
 * The kind and layout kept here choose what is shown, and a change to either refills the grid
 * through FillGrid from the tables as they stand. The tables belong to the document, and this view
 * only asks it to rebuild them. The ladder document is needed for that rebuild alone; switching
 * and printing go on without it.
 */
#include "editor/qt/CViewDeviceList.h"

#include "app/qt/CMfrmKorveld.h"
#include "editor/DeviceListFill.h"
#include "editor/XrefListStrings.h"
#include "editor/qt/CDocDeviceList.h"
#include "editor/qt/CrossReferenceListPrinter.h"
#include "editor/qt/ListWindows.h"
#include "platform/qt/CGridCtrl.h"
#include "res/StringTable.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QMdiSubWindow>
#include <QPrinter>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {
constexpr std::uint32_t kOwnToolBar = 154;
} // namespace

CViewDeviceList::CViewDeviceList(CDocDeviceList& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new platform::CGridCtrl(this);
    grid_->setObjectName(QStringLiteral("grid1525"));
    // A face that has the Japanese character set.
    grid_->setFont(platform::CGridCtrl::FormFont(QStringLiteral("MS Gothic")));
    grid_->SetGridLines(2);
    layout->addWidget(grid_);
    setFocusProxy(grid_);
}

void CViewDeviceList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FillGrid also sets this flag, so a fill made before the first show suppresses both the fill
    // and the frame fitting here.
    if (!initialUpdateDone_ && doc_.FillOnInitialUpdate()) {
        initialUpdateDone_ = true;
        FillGrid();
        AdjustFrameSize();
    }
    auto* frame = qobject_cast<app::CMfrmKorveld*>(window());
    if (activationHooked_ || frame == nullptr)
        return;
    activationHooked_ = true;
    FollowListWindowActivation(*frame, this, kOwnToolBar, [this] {
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(window()))
            f->SetStatusIdle();
    });
}

void CViewDeviceList::SetStatus(const std::string& text)
{
    if (auto* f = qobject_cast<app::CMfrmKorveld*>(window()))
        f->SetStatusString(0, text);
}

void CViewDeviceList::FillGrid()
{
    initialUpdateDone_ = true;
    dataRows_ = DeviceListFill::Fill(grid_->Cells(), doc_.Tables(), kind_, layout_, doc_.Selector());
    grid_->Refresh();
}

void CViewDeviceList::AdjustFrameSize()
{
    QMdiSubWindow* sub = nullptr;
    for (QWidget* p = parentWidget(); p != nullptr && sub == nullptr; p = p->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(p);
    // A maximized frame keeps its size, and without an MDI window around the view there is nothing
    // to fit.
    if (sub == nullptr || sub->isMaximized())
        return;
    // The frame narrowed until no column is left beyond the last one shown,
    // plus one pixel.
    const int around = sub->width() - grid_->width();
    // With a frame 420 wide around a grid of 400, the border takes 20; columns that need 300 then
    // give a frame of 321. The height is kept.
    sub->resize(around + grid_->FitWidth(0, 1 << 20) + 1, sub->height());
}

bool CViewDeviceList::CanSetLayout(int layout) const
{
    // The word layout goes with every kind, the bit layouts only with kinds that have them.
    return layout == DeviceListFill::kWordLayout || DeviceListFill::HasBitLayouts(kind_);
}

void CViewDeviceList::SetLayout(int layout)
{
    if (!CanSetLayout(layout) || layout == layout_)
        return;
    layout_ = layout;
    FillGrid();
}

void CViewDeviceList::SetKind(int kind)
{
    // Which kinds are known depends on the configuration the tables were built with. An unknown
    // kind, or the present one, leaves the grid untouched.
    if (kind == kind_ || !DeviceListFill::Known(kind, doc_.Selector()))
        return;
    kind_ = kind;
    // Keeps kind and layout a pair that CanSetLayout accepts. Going back to a kind with bit
    // layouts does not bring the earlier bit layout back.
    if (!DeviceListFill::HasBitLayouts(kind))
        layout_ = DeviceListFill::kWordLayout;
    FillGrid();
}

// Tells whether the ladder document is still there. The flag limits only the status text, not the
// answer, and is cleared once the document is found again, so a later loss is shown anew.
bool CViewDeviceList::NoteUpdateState()
{
    if (doc_.AliveBase() != nullptr) {
        refusalShown_ = false;
        return true;
    }
    if (!refusalShown_) {
        // Setting the status runs the update handlers again.
        refusalShown_ = true;
        SetStatus(std::string(res::LoadString(str::kDeviceListNoBase)));
    }
    return false;
}

void CViewDeviceList::OnUpdateCircuitInfo()
{
    if (!doc_.UpdateCircuitInfo()) {
        // Set before the text, as the update handlers that run with it would otherwise show the
        // refusal a second time.
        refusalShown_ = true;
        SetStatus(std::string(res::LoadString(str::kDeviceListNoBase)));
        return;
    }
    for (QWidget* p = parentWidget(); p != nullptr; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            // The rebuild may have changed the document's title, so the caption is set from it
            // again.
            sub->setWindowTitle(QString::fromStdString(doc_.Title()));
            break;
        }
}

std::string CViewDeviceList::PrintTitle() const
{
    return doc_.Title() + " [" + DeviceListFill::KindName(kind_) + "]-[" + DeviceListFill::LayoutName(layout_) + "]";
}

int CViewDeviceList::PrintTo(QPagedPaintDevice& device)
{
    // Takes the cells as last filled, so the printout has the kind and layout on screen.
    return PrintDeviceList(device, grid_->Cells(), grid_->Cols() - 1, PrintTitle());
}

void CViewDeviceList::OnPrint()
{
    // The current cell is remembered and put back after printing, and also when the dialog is
    // cancelled, so the user's place in the list is kept.
    const int row = grid_->Row(), col = grid_->Col();
    if (platform::RunPrintDialog(this))
        (void)PrintTo(platform::ApplicationPrinter());
    grid_->SetRow(row);
    grid_->SetCol(col);
}

void CViewDeviceList::OnPrintPreview()
{
    const int row = grid_->Row(), col = grid_->Col();
    platform::RunPrintPreview(this, [this](QPrinter& p) { (void)PrintTo(p); });
    grid_->SetRow(row);
    grid_->SetCol(col);
}

void CViewDeviceList::OnSetPage()
{
    if (tables::qt::RunSetPageTable(this) == tables::qt::kSetPageTablePreview)
        OnPrintPreview();
}

} // namespace korveld::editor::qt
