/*
 * Runs a window that lists the cross references of one kind and register class in a grid and leads
 * from a row back to the ladder. UpdateList is the centre: it builds the list from the live
 * program and fills the grid, and the jump and the printout work from that result. The ladder
 * document can go while this window stays open, so it is fetched anew through AliveBase for each
 * use and never kept. After such a loss the rows can still be printed, but not refreshed or
 * followed.
 */
#include "editor/qt/CViewCrossReference.h"

#include "app/qt/CMfrmKorveld.h"
#include "editor/CDocLadder.h"
#include "editor/XrefListStrings.h"
#include "editor/qt/CDlgCrossRefRegister.h"
#include "editor/qt/CDocCrossReference.h"
#include "editor/qt/CViewLadder.h"
#include "editor/qt/CrossReferenceListPrinter.h"
#include "editor/qt/ListWindows.h"
#include "platform/Prompt.h"
#include "platform/qt/CGridCtrl.h"
#include "plcdef/TextUtil.h"
#include "res/StringTable.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "platform/qt/ApplicationPrinter.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {
constexpr std::uint32_t kOwnToolBar = 157;
// F7 sends this to the main frame, so the key takes the frame's command route instead of calling
// OnCheckCondition directly.
constexpr std::uint32_t kCheckCondition = 32972;

std::string S(std::uint32_t id) { return std::string(res::LoadString(id)); }
} // namespace

CViewCrossReference::CViewCrossReference(CDocCrossReference& doc, QWidget* parent) : QWidget(parent), doc_(doc)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    grid_ = new platform::CGridCtrl(this);
    grid_->setObjectName(QStringLiteral("grid1531"));
    grid_->SetGridLines(2);
    // A new view has no rows and no columns until its first list.
    grid_->Cells().SetFixedRows(0);
    grid_->Cells().SetFixedCols(0);
    grid_->Cells().SetRows(0);
    grid_->Cells().SetCols(0);
    grid_->Refresh();
    layout->addWidget(grid_);
    setFocusProxy(grid_);
    connect(grid_, &platform::CGridCtrl::DblClick, this, [this] { (void)JumpToLadder(); });
    // The focus proxy hands the keyboard to the grid, so keys have to be caught there and not in
    // this widget.
    grid_->installEventFilter(this);
}

// F7 is also Connect on the main tool bar; in this window it checks the
// condition, as the window's own accelerator comes first.
bool CViewCrossReference::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the ShortcutOverride makes Qt deliver F7 as an ordinary key press instead of
        // firing the tool bar's shortcut. That key press then runs the command and is kept from
        // the grid.
        if (key->key() == Qt::Key_F7 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                if (auto* f = qobject_cast<app::CMfrmKorveld*>(window()))
                    (void)f->RunCommand(kCheckCondition);
            return event->type() == QEvent::KeyPress;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CViewCrossReference::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    grid_->setFocus();
    auto* frame = qobject_cast<app::CMfrmKorveld*>(window());
    // A widget can be shown many times, but the activation hook is to be set once. Without a main
    // frame above it the flag stays clear, so a later show tries again.
    if (activationHooked_ || frame == nullptr)
        return;
    activationHooked_ = true;
    FollowListWindowActivation(*frame, this, kOwnToolBar, [this] { SetStatusIdle(); });
}

void CViewCrossReference::SetStatus(const std::string& text)
{
    if (auto* f = qobject_cast<app::CMfrmKorveld*>(window()))
        f->SetStatusString(0, text);
}

void CViewCrossReference::SetStatusIdle()
{
    if (auto* f = qobject_cast<app::CMfrmKorveld*>(window()))
        f->SetStatusIdle();
    // With the text gone from the pane, the next NoteUpdateState may show the refusal again.
    refusalShown_ = false;
}

// Only records the choice; the grid keeps its old rows until UpdateList runs.
void CViewCrossReference::SetList(int kind, int registerClass, CViewLadder* ladderView)
{
    kind_ = kind;
    class_ = registerClass;
    ladderView_ = ladderView;
}

bool CViewCrossReference::CanUpdate() const { return doc_.AliveBase() != nullptr; }

void CViewCrossReference::NoteUpdateState()
{
    if (CanUpdate()) {
        refusalShown_ = false;
        return;
    }
    if (refusalShown_)
        return;
    // Setting the status runs the update handlers again.
    refusalShown_ = true;
    SetStatus(S(str::kXrefListNoBase));
}

bool CViewCrossReference::UpdateList()
{
    CDocLadder* ladder = doc_.AliveBase();
    if (ladder == nullptr || ladder->GetProgram() == nullptr) {
        // Set before the text, because setting the status runs the update handlers, and
        // NoteUpdateState would otherwise put up the same refusal again.
        refusalShown_ = true;
        SetStatus(S(str::kXrefListNoBase));
        return false;
    }
    ladder->Renumber();
    static constexpr std::uint32_t kFinding[] = {str::kXrefListFindingContact, str::kXrefListFindingCoil,
                                                 str::kXrefListFindingArgument};
    // A kind outside 0 to 2 shows the contact text, so the table is never read past its end; Build
    // still gets the kind unchanged.
    SetStatus(S(kFinding[kind_ >= 0 && kind_ < 3 ? kind_ : 0]));
    list_.Build(*ladder->GetProgram(), kind_, class_, ladder->IsOnline() ? 1 : 0);
    list_.Fill(grid_->Cells());
    grid_->Refresh();
    // Stays set even if a later update is refused, since the rows of the last list remain.
    filled_ = true;
    SetStatusIdle();
    return true;
}

void CViewCrossReference::OnChooseList(int kind)
{
    if (!CanUpdate())
        return;
    CDlgCrossRefRegister dlg(this);
    dlg.nKind = kind;
    // Cancel leaves kind and class as they were. Only the kind is preset in the dialog; both are
    // taken back from it.
    if (dlg.exec() != QDialog::Accepted)
        return;
    kind_ = dlg.nKind;
    class_ = dlg.nRegisterClass;
    (void)UpdateList();
}

void CViewCrossReference::OnCheckCondition()
{
    if (!filled_) {
        (void)platform::ShowMessage(str::kXrefListNotSpecified, platform::PromptButtons::Ok,
                                    platform::PromptIcon::Warning);
        return;
    }
    std::string text = S(str::kXrefListCondition);
    // Replaces the first occurrence of a two-character mark; a text without the mark is left as it
    // is.
    auto put = [&text](const char* mark, const std::string& value) {
        if (const auto at = text.find(mark); at != std::string::npos)
            text.replace(at, 2, value);
    };
    put("%1", CrossReferenceList::KindName(kind_));
    put("%2", CrossReferenceList::ClassName(class_));
    (void)platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::Information);
}

bool CViewCrossReference::JumpToLadder()
{
    CDocLadder* ladder = doc_.AliveBase();
    CViewLadder* view = ladderView_.data();
    // The ladder view must still exist and must show the very document this list belongs to;
    // otherwise the cursor would be set in another program.
    if (ladder == nullptr || view == nullptr || &view->Doc() != ladder)
        return false;
    // Grid rows run one ahead of the list's entries: row 5 asks for entry 4. An empty label means
    // there is no circuit to go to.
    const std::string label = list_.JumpLabel(grid_->Row() - 1);
    if (label.empty())
        return false;
    for (std::int32_t c = 0; c < ladder->GetProgram()->GetCircuitCount(); ++c) {
        // The circuit is looked up by its present label, not by a remembered position, and the
        // first match decides. A label no longer in the program ends in false.
        if (ladder->GetProgram()->GetCircuitLabel(c) != label)
            continue;
        const std::int32_t line = ladder->GetFirstLineOfCircuit(c);
        if (line < 0 || line >= ladder->GetLineCount())
            return false;
        view->SetCursor(0, line);
        view->EnsureCursorVisible();
        view->Invalidate();
        // Climbs from the ladder view to its MDI window and brings that to the front. The cursor
        // is already set, so the jump counts as done even when no such window is found.
        if (auto* frame = qobject_cast<app::CMfrmKorveld*>(window()))
            for (QWidget* p = view->parentWidget(); p != nullptr; p = p->parentWidget())
                if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
                    frame->MdiArea()->setActiveSubWindow(sub);
                    break;
                }
        return true;
    }
    return false;
}

std::string CViewCrossReference::PrintTitle() const
{
    // A document titled T, with class C and kind K, gives "T [C]-[K]".
    return doc_.Title() + " [" + CrossReferenceList::ClassName(class_) + "]-[" + CrossReferenceList::KindName(kind_) +
           "]";
}

int CViewCrossReference::PrintTo(QPagedPaintDevice& device)
{
    // Prints the grid's cells as they stand, without a rebuild, so it needs no ladder document.
    return PrintCrossReferenceList(device, grid_->Cells(), list_.Kind(), PrintTitle());
}

void CViewCrossReference::OnPrint()
{
    if (!platform::RunPrintDialog(this))
        return;
    (void)PrintTo(platform::ApplicationPrinter());
}

void CViewCrossReference::OnPrintPreview()
{
    platform::RunPrintPreview(this, [this](QPrinter& p) { (void)PrintTo(p); });
}

void CViewCrossReference::OnSetPage()
{
    if (tables::qt::RunSetPageTable(this) == tables::qt::kSetPageTablePreview)
        OnPrintPreview();
}

} // namespace korveld::editor::qt
