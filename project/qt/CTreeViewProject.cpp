/*
 * Shows a project as a three-level tree and turns mouse, key and menu actions on it into calls on
 * the project document, besides printing the same tree as a list. The nodes are built from the
 * document's member array by OnInitialUpdate, or singly by OnProjectUpdate, and afterwards a
 * node's text is what leads back to its member or kind. Changes of the current node meet in
 * OnSelChanged, which passes level, filter and selection to the document and then refreshes the
 * other views and the tool bar. While building_ is set, or once attached_ is cleared, OnSelChanged
 * does nothing. The document has to outlive its use here, so Detach must come before the document
 * goes.
 */
#include "project/qt/CTreeViewProject.h"

#include "platform/Prompt.h"
#include "platform/qt/KeyModifiers.h"
#include "project/CDocProjectManager.h"
#include "project/ProjectStrings.h"
#include "project/qt/CDlgSetPageProject.h"
#include "project/qt/CProjectDocument.h"
#include "project/qt/ProjectCommands.h"
#include "project/qt/ProjectPictures.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "res/StringTable.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/DialogText.h"
#include "platform/qt/ScrollBarWheel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace korveld::project::qt {

namespace {

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }
// Node texts are member names, kind labels and the project name: the
// platform's own texts, as the file system names the files.
QString Shown(const std::string& text) { return QString::fromStdString(text); }
std::string Bytes(const QString& shown) { return shown.toStdString(); }

constexpr int kKindRole = Qt::UserRole + 1;
constexpr std::uint32_t kContextMenuExport = 66777;

// Both the layout step and the drawing step build their font here, so rows are drawn with the
// metrics they were measured with.
QFont PrintFont()
{
    QFont f(QString::fromStdString(app::Settings().FontName));
    // The hint matters when the configured family is not installed: the substitute is then sought
    // among fixed-pitch fonts.
    f.setStyleHint(QFont::TypeWriter);
    // atoi gives 0 for text that is not a number, and a pixel size must be above 0, hence the
    // lower bound of 1.
    f.setPixelSize(std::max(1, std::atoi(std::string(res::LoadString(str::kPrintFontHeight)).c_str())));
    return f;
}

// The printer's device context: text with its top at y, one logical unit
// per device unit.
class PainterCanvas final : public IProjectPrintCanvas {
public:
    // The metrics are taken once from the painter's present font, at the resolution of its device.
    // The font must therefore be set on the painter before the canvas is made; a later change
    // would not reach fm_.
    explicit PainterCanvas(QPainter& p) : p_(p), fm_(p.font(), p.device()) {}
    [[nodiscard]] int AverageCharWidth() const override { return fm_.averageCharWidth(); }
    void DrawText(int x, int y, const std::string& text) override
    {
        // QPainter places text by its baseline, so the ascent is added to the top: with y = 100
        // and an ascent of 12 the baseline lies at 112.
        p_.drawText(QPoint(x, y + fm_.ascent()), Shown(text));
    }
    void ThickLine(int x1, int y1, int x2, int y2) override
    {
        // Flat caps end the line exactly at the given points; square or round ones would lengthen
        // it by half the pen's width at both ends.
        p_.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::FlatCap));
        p_.drawLine(x1, y1, x2, y2);
    }
    void ThinLine(int x1, int y1, int x2, int y2) override
    {
        // Width 0 is Qt's cosmetic pen, one device pixel wide whatever the painter's scale.
        p_.setPen(QPen(Qt::black, 0));
        p_.drawLine(x1, y1, x2, y2);
    }

private:
    QPainter& p_;
    QFontMetrics fm_;
};

} // namespace

CTreeViewProject::CTreeViewProject(CProjectDocument& doc, QWidget* parent)
    : QTreeWidget(parent),
      owner_(doc),
      // Drawn once for the view; the nodes share them.
      closedIcon_(FolderIcon(FolderPicture::Closed)),
      openIcon_(FolderIcon(FolderPicture::Open))
{
    for (int k = 0; k < static_cast<int>(kindIcons_.size()); ++k)
        kindIcons_[static_cast<std::size_t>(k)] = KindIcon(k);
    // Without tracking, mouseMoveEvent would come only while a button is held, and it resets the
    // status line on plain movement too.
    viewport()->setMouseTracking(true);
    platform::ScrollBarWheel::RouteToViewport(this);
    setObjectName(QStringLiteral("projectTree"));
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setColumnCount(1);
    // Folding on a double-click is done by mouseDoubleClickEvent, under its own condition.
    setExpandsOnDoubleClick(false);
    // Registers a raw pointer with the document; the destructor takes it back, unless Detach was
    // called first.
    Doc().AddView(this);
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnSelChanged(); });
    connect(this, &QTreeWidget::itemExpanded, this, [this] { RefreshFolderImages(); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { RefreshFolderImages(); });
}

CTreeViewProject::~CTreeViewProject()
{
    // The base class still takes the nodes down after this destructor has run. Cutting the tree's
    // connections to itself keeps selection and folding signals from reaching members that are
    // already gone.
    disconnect(this, nullptr, this, nullptr);
    // After Detach the document may no longer exist, so it is not even asked to forget the view.
    if (attached_)
        Doc().RemoveView(this);
    attached_ = false;
}

CDocProjectManager& CTreeViewProject::Doc() { return owner_.Project(); }

// The level follows from the number of parents alone, except that a node two below the root must
// also have no children to count as a file. An emptied kind folder is still level 1, which the
// removal in OnSelChanged relies on.
int CTreeViewProject::LevelOf(const QTreeWidgetItem* item)
{
    if (item == nullptr)
        return -1;
    const QTreeWidgetItem* p = item->parent();
    if (p == nullptr)
        return 0;
    if (p->parent() == nullptr)
        return 1;
    if (p->parent()->parent() == nullptr && item->childCount() == 0)
        return 2;
    return -1;
}

void CTreeViewProject::ResetTree()
{
    // Clearing moves the current item, and OnSelChanged must not report nodes that are just being
    // destroyed.
    building_ = true;
    clear();
    auto* root = new QTreeWidgetItem(this);
    // A new project without a path yet is shown under the document's title; in the other cases the
    // project name is used.
    const std::string label = Doc().IsNew() && Doc().ProjectPath().empty() ? Doc().GetTitle() : Doc().GetProjectName();
    root->setText(0, Shown(label));
    root->setIcon(0, closedIcon_);
    building_ = false;
}

void CTreeViewProject::SetRootLabel(const std::string& text)
{
    if (QTreeWidgetItem* r = Root())
        r->setText(0, Shown(text));
}

void CTreeViewProject::OnInitialUpdate()
{
    CDocProjectManager& d = Doc();
    // This must precede ResetTree, whose choice of root label reads the project path.
    if (!d.GetPathName().empty())
        d.SetPathsFromDocument();
    d.SetFileChecks(false);
    ResetTree();
    // With the file checks off, selecting each new node on the way would
    // tell the document nothing: the build selects only the root at its end.
    setUpdatesEnabled(false);
    building_ = true;
    InsertAllMembers(d.GetProjectArray());
    building_ = false;
    if (QTreeWidgetItem* r = Root())
        for (int i = 0; i < r->childCount(); ++i)
            r->child(i)->setExpanded(true);
    setUpdatesEnabled(true);
    if (QTreeWidgetItem* r = Root()) {
        r->setExpanded(true);
        setCurrentItem(r);
    }
    d.SetFileChecks(true);
    // The root was selected while the file checks were off, so the selection is reported again now
    // that they are on.
    OnSelChanged();
    RefreshFolderImages();
}

QTreeWidgetItem* CTreeViewProject::FolderNode(const std::string& label) const
{
    QTreeWidgetItem* r = Root();
    if (r == nullptr)
        return nullptr;
    // Folders are found by their visible label, so the text set in KindFolder must stay exactly
    // the kind's label. OnSelChanged also turns that text back into a filter index.
    const QString l = Shown(label);
    for (int i = 0; i < r->childCount(); ++i)
        if (r->child(i)->text(0) == l)
            return r->child(i);
    return nullptr;
}

QTreeWidgetItem* CTreeViewProject::KindFolder(const CDataProject& member)
{
    const std::string label = CDocProjectManager::GetKindLabel(member.GetKind());
    if (label.empty())
        return nullptr;
    // A missing folder is appended below the root, so folders stand in the order in which their
    // kinds first occur, not by name.
    QTreeWidgetItem* folder = FolderNode(label);
    if (folder == nullptr) {
        folder = new QTreeWidgetItem(Root());
        folder->setText(0, Shown(label));
        folder->setIcon(0, openIcon_);
        folder->setData(0, kKindRole, member.GetKind());
    }
    return folder;
}

QTreeWidgetItem* CTreeViewProject::MemberNode(int index, const CDataProject& member) const
{
    // Made without a parent, so the node belongs to the caller until insertChild or addChildren
    // hands it to a folder. This lets its place be settled first.
    auto* node = new QTreeWidgetItem();
    node->setText(0, Shown(member.GetFileName()));
    const int kind = member.GetKind();
    node->setIcon(0, kindIcons_[kind >= 1 && kind <= 9 ? static_cast<std::size_t>(kind) : 0]);
    node->setData(0, Qt::UserRole, index);
    return node;
}

void CTreeViewProject::InsertAllMembers(const std::vector<std::unique_ptr<CDataProject>>& members)
{
    // Each folder's nodes are sorted once and put in together, as one by one
    // they would stand (a later member of an equal name before an earlier
    // one): sorted into its folder one at a time, each node looked at every
    // node before it.
    std::vector<std::pair<QTreeWidgetItem*, QList<QTreeWidgetItem*>>> folders;
    for (std::size_t i = 0; i < members.size(); ++i) {
        QTreeWidgetItem* folder = KindFolder(*members[i]);
        if (folder == nullptr)
            continue;
        auto at = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
        if (at == folders.end())
            at = folders.insert(folders.end(), {folder, {}});
        at->second.push_back(MemberNode(static_cast<int>(i), *members[i]));
    }
    for (auto& [folder, nodes] : folders) {
        // Reversing before a stable sort puts the later of two equal names first, as InsertMember
        // does. Members b (0), a (1), a (2) become a (2), a (1), b (0) by either way.
        std::reverse(nodes.begin(), nodes.end());
        std::stable_sort(nodes.begin(), nodes.end(),
                         [](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return a->text(0) < b->text(0); });
        folder->addChildren(nodes);
    }
}

void CTreeViewProject::InsertMember(int index, const CDataProject& member)
{
    QTreeWidgetItem* folder = KindFolder(member);
    if (folder == nullptr)
        return;
    QTreeWidgetItem* node = MemberNode(index, member);
    // Sorted by the control: by file name within the folder.
    int at = 0;
    // Stops at the first name that is not smaller, so a node with an equal name goes in front of
    // the one already there. The comparison is QString's, by character code and with regard to
    // case.
    while (at < folder->childCount() && folder->child(at)->text(0) < node->text(0))
        ++at;
    folder->insertChild(at, node);
    if (!building_) {
        folder->setExpanded(true);
        // Selecting the new node runs OnSelChanged, so the document learns of it as if the user
        // had picked it.
        setCurrentItem(node);
    }
}

void CTreeViewProject::OnProjectUpdate(int hint, const CDataProject* member)
{
    // The hint is the member's index and is stored in the node; an update without a member leaves
    // the tree as it is.
    if (member != nullptr)
        InsertMember(hint, *member);
}

// Clears the document's file properties first, then fills in what fits the new level. It can
// re-enter itself, because deleting the node of a vanished file moves the selection; the outer
// call then returns without touching the deleted item.
void CTreeViewProject::OnSelChanged()
{
    if (building_ || !attached_)
        return;
    CDocProjectManager& d = Doc();
    QTreeWidgetItem* item = currentItem();
    d.ClearFileProperties();
    const int level = LevelOf(item);
    d.SetSelectedLevel(level);
    if (level == 2) {
        const std::string name = Bytes(item->text(0));
        // A result of 1 is handled as the file being gone: the project is marked modified and the
        // node removed.
        if (d.CheckSelectedFileExists(name) == 1) {
            d.SetModifiedFlag(true);
            QTreeWidgetItem* folder = item->parent();
            // The count is taken before the deletion, so 1 means that this node is the last and
            // the folder has to go as well.
            if (folder->childCount() == 1)
                deleteEmptiedFolder_ = true;
            delete item; // the selection moves on and this runs again
            // If the selection landed elsewhere, it is brought to the emptied folder. That runs
            // the level 1 branch below, which clears the flag and queues the folder's removal.
            if (deleteEmptiedFolder_ && currentItem() != folder)
                setCurrentItem(folder);
            return;
        }
        d.SetAddFilterIndex(CDocProjectManager::GetFilterIndexOfLabel(Bytes(item->parent()->text(0))));
        d.SelectFile(name);
    } else if (level == 1) {
        const std::string label = Bytes(item->text(0));
        d.SetAddFilterIndex(CDocProjectManager::GetFilterIndexOfLabel(label));
        d.SelectFolder(label);
        if (deleteEmptiedFolder_) {
            deleteEmptiedFolder_ = false;
            // Not inside the control's own selection change.
            QTimer::singleShot(0, this, [this, label] {
                // The folder is looked up again by label, since by the time the event loop gets
                // here it may be gone or hold a member again. With the tree as the timer's
                // context, the call is dropped if the tree is destroyed first.
                if (QTreeWidgetItem* f = FolderNode(label); f != nullptr && f->childCount() == 0)
                    delete f;
            });
        }
    } else if (level == 0) {
        d.SetAddFilterIndex(1);
        d.SelectRoot(Bytes(item->text(0)));
        if (item->childCount() == 0)
            RefreshFolderImages();
    } else {
        d.SetAddFilterIndex(1);
    }
    // Views and tool bar are refreshed last, when the document already holds the new level, filter
    // and selection.
    d.UpdateAllViews(this);
    if (app::CMfrmKorveld* f = FrameOf(this))
        RefreshProjectToolBar(*f);
}

void CTreeViewProject::RefreshFolderImages()
{
    QTreeWidgetItem* r = Root();
    if (r == nullptr)
        return;
    // A folder picture is open only if the node is expanded and has something in it. Below a
    // closed root the folders are not visible, so their pictures wait until it is expanded.
    const bool open = r->isExpanded() && r->childCount() > 0;
    r->setIcon(0, open ? openIcon_ : closedIcon_);
    if (!open)
        return;
    for (int i = 0; i < r->childCount(); ++i) {
        QTreeWidgetItem* f = r->child(i);
        f->setIcon(0, f->isExpanded() && f->childCount() > 0 ? openIcon_ : closedIcon_);
    }
}

void CTreeViewProject::OnEditStartEditor()
{
    QTreeWidgetItem* item = currentItem();
    if (LevelOf(item) != 2)
        return;
    // The name is copied because saving may rebuild the tree and destroy the item; from here on
    // the member is found by name.
    const std::string name = Bytes(item->text(0));
    CDocProjectManager& d = Doc();
    if (d.IsChanged() || d.IsModified()) {
        const int answer = platform::ShowText(Text(str::kSaveBeforeEditor), platform::PromptButtons::OkCancel,
                                              platform::PromptIcon::Question, str::kSaveBeforeEditor);
        if (answer != platform::kIdOk)
            return;
        if (d.IsNew())
            owner_.OnFileSaveAs();
        else
            owner_.OnFileSave();
        // Still changed after the save means it did not go through, for instance because Save as
        // was cancelled, so the editor is not opened.
        if (d.IsChanged())
            return;
    }
    for (const auto& m : d.GetProjectArray())
        if (m->GetFileName() == name) {
            // A member the document refuses is not opened, and the search ends there too, as only
            // the first match by name counts.
            if (!d.RefuseMemberBehindLink(name))
                OpenProjectMember(m->Path(), d.ProjectFolder());
            break;
        }
    // The save may have rebuilt the tree: select the member again.
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        if (LevelOf(*it) == 2 && (*it)->text(0) == Shown(name)) {
            setCurrentItem(*it);
            break;
        }
}

void CTreeViewProject::OnEditDeleteFromProject()
{
    QTreeWidgetItem* item = currentItem();
    if (LevelOf(item) != 2)
        return;
    const std::string name = Bytes(item->text(0));
    CDocProjectManager& d = Doc();
    // Cancel is the default button, so a stray Enter removes nothing.
    const int answer = platform::ShowText(name + Text(str::kDeleteFromProjectOk), platform::PromptButtons::OkCancel,
                                          platform::PromptIcon::Question, str::kDeleteFromProjectOk,
                                          platform::kIdCancel);
    if (answer == platform::kIdOk) {
        // The document drops the member before the node is deleted, because the deletion moves the
        // selection and OnSelChanged then queries the document.
        d.RemoveFile(name);
        d.SetModifiedFlag(true);
        QTreeWidgetItem* folder = item->parent();
        delete item;
        if (folder->childCount() == 0)
            delete folder;
        if (topLevelItemCount() == 0)
            ResetTree();
    }
    d.SetChanged(true);
}

void CTreeViewProject::OnEditAddToProject() { Doc().OnEditAddToProject(); }

void CTreeViewProject::OnEditComment()
{
    if (SelectedLevel() == 2)
        Doc().OnEditComment();
}

void CTreeViewProject::OnFileSave() { owner_.OnFileSave(); }

void CTreeViewProject::OnFileExportToMemoryCard()
{
    if (Doc().OnUpdateFileExportToMemoryCard())
        Doc().OnFileExportToMemoryCard();
}

// Reads the nodes rather than the document, so the printed list has the order seen on screen;
// collapsed folders are included with their files.
PrintedTree CTreeViewProject::CurrentTree() const
{
    PrintedTree t;
    QTreeWidgetItem* r = Root();
    if (r == nullptr)
        return t;
    t.root = Bytes(r->text(0));
    for (int i = 0; i < r->childCount(); ++i) {
        PrintedTree::Folder f;
        f.label = Bytes(r->child(i)->text(0));
        for (int j = 0; j < r->child(i)->childCount(); ++j)
            f.files.push_back(Bytes(r->child(i)->child(j)->text(0)));
        t.folders.push_back(std::move(f));
    }
    return t;
}

std::optional<ProjectPrintLayout> CTreeViewProject::OnPreparePrinting(QPrinter& printer)
{
    // Measures the whole sheet in device pixels, which fits the full-page mode PrintFileList sets
    // before calling this. In another mode the origin of the drawing would not be the paper's
    // corner.
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    // Device pixels per millimetre: 600 dpi gives 600 / 25.4, about 23.6. The same value serves
    // both directions.
    const double mm = printer.resolution() / 25.4;
    const QFontMetrics fm(PrintFont(), &printer);
    const PrintedTree t = CurrentTree();
    auto layout = LayoutProjectPrint(page.width(), page.height(), mm, mm, fm.height(), fm.averageCharWidth(),
                                     t.NodeCount(), t.FileCount());
    if (!layout)
        platform::ShowMessage(str::kPageTooSmall, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    return layout;
}

bool CTreeViewProject::PrintFileList(QPrinter& printer)
{
    // The list measures its margins from the paper's edge; the printer is the
    // application's, and the other jobs measure from its printable area.
    struct FullPage {
        QPrinter& printer;
        bool was;
        // Restores the earlier mode on each way out of the function. The painter is declared later
        // and so destroyed earlier, which means its job has ended by then.
        ~FullPage() { printer.setFullPage(was); }
    } fullPage{printer, printer.fullPage()};
    printer.setFullPage(true);
    const auto layout = OnPreparePrinting(printer);
    if (!layout)
        return false;
    const PrintedTree t = CurrentTree();
    const std::vector<int> chosen = platform::PagesToPrint(printer, layout->lastPage);
    if (chosen.empty())
        return false;
    QPainter p;
    if (!p.begin(&printer))
        return false;
    // Has to come before the canvas, which takes its metrics from the painter's font on
    // construction.
    p.setFont(PrintFont());
    PainterCanvas canvas(p);
    for (int c : chosen) {
        // begin() already provides the first sheet, so a new one is asked for only from the second
        // chosen page on. For pages 2 and 3, page 2 goes on the sheet begin() opened and newPage()
        // is called once, before 3.
        if (c != chosen.front() && !printer.newPage())
            return false;
        PrintProjectPage(c, *layout, t, Doc(), Doc().GetTitle(), canvas);
    }
    return p.end();
}

void CTreeViewProject::OnFilePrint()
{
    if (platform::RunPrintDialog(this))
        (void)PrintFileList(platform::ApplicationPrinter());
}

void CTreeViewProject::OnFilePrintPreview()
{
    // The preview draws through the same routine as the real print, with the preview's printer in
    // place of the application's.
    platform::RunPrintPreview(this, [this](QPrinter& pr) { (void)PrintFileList(pr); });
}

void CTreeViewProject::OnFileSetPage()
{
    CDlgSetPageProject dlg(this);
    dlg.LoadSettings();
    const int end = dlg.exec();
    // Asking for the preview also stores the settings, and does so before the preview is drawn;
    // any other end of the dialog discards them.
    if (end == QDialog::Accepted || end == CDlgSetPageProject::kPrintPreview) {
        dlg.StoreSettings();
        if (end == CDlgSetPageProject::kPrintPreview)
            OnFilePrintPreview();
    }
}

void CTreeViewProject::keyPressEvent(QKeyEvent* event)
{
    if (!attached_)
        return;
    // Ctrl alone: Ctrl+Shift+S is the menu's STOP, never the project's Save.
    const bool ctrl = platform::OnlyCtrl(*event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter uses up a remembered click, so a double-click afterwards needs a fresh one before
        // it counts.
        clickPending_ = false;
        if (SelectedLevel() == 2)
            OnEditStartEditor();
        return;
    case Qt::Key_Delete:
        OnEditDeleteFromProject();
        return;
    case Qt::Key_Insert:
        OnEditAddToProject();
        return;
    case Qt::Key_E:
        if (ctrl) {
            OnEditComment();
            return;
        }
        break;
    case Qt::Key_S:
        if (ctrl) {
            OnFileSave();
            return;
        }
        break;
    case Qt::Key_P:
        if (ctrl) {
            OnFilePrint();
            return;
        }
        break;
    default:
        break;
    }
    // Keys not taken above, such as the arrows or a plain E, S or P, keep the tree's usual
    // navigation and search by typing.
    QTreeWidget::keyPressEvent(event);
}

void CTreeViewProject::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // The control's click report: a double-click counts only after it.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr)
        clickPending_ = true;
}

void CTreeViewProject::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!attached_)
        return;
    if (event->button() != Qt::LeftButton)
        return;
    QTreeWidgetItem* item = currentItem();
    const int level = LevelOf(item);
    if (level == 2) {
        const bool pending = clickPending_;
        // Cleared before the editor starts, because that call may show a prompt and run for a
        // while; a further double-click must not find the old click still pending.
        clickPending_ = false;
        if (pending)
            OnEditStartEditor();
    } else if ((level == 0 || level == 1) && clickPending_) {
        item->setExpanded(!item->isExpanded());
        RefreshFolderImages();
    }
}

void CTreeViewProject::wheelEvent(QWheelEvent* event)
{
    // A tilt of the wheel sideways turns it by no vertical step: it neither
    // moves the selection nor scrolls the tree.
    event->accept();
    // Only the direction counts: a turn of -120 and one of -240 each move the selection one
    // visible row down. At either end there is no neighbour and the selection stays.
    const int turn = event->angleDelta().y();
    QTreeWidgetItem* item = currentItem();
    if (item == nullptr || turn == 0)
        return;
    QTreeWidgetItem* next = turn < 0 ? itemBelow(item) : itemAbove(item);
    if (next != nullptr)
        setCurrentItem(next);
}

void CTreeViewProject::contextMenuEvent(QContextMenuEvent* event)
{
    if (!attached_)
        return;
    QMenu menu(this);
    const bool file = SelectedLevel() == 2;
    // The menu strings may carry a shortcut after a tab; the part before the tab is what is shown
    // here.
    menu.addAction(Shown(Text(str::kMenuAdd)).section(QLatin1Char('\t'), 0, 0), this,
                   &CTreeViewProject::OnEditAddToProject);
    menu.addAction(Shown(Text(str::kMenuDelete)).section(QLatin1Char('\t'), 0, 0), this,
                   &CTreeViewProject::OnEditDeleteFromProject)
        ->setEnabled(file);
    menu.addAction(Shown(Text(str::kMenuStartEditor)).section(QLatin1Char('\t'), 0, 0), this,
                   &CTreeViewProject::OnEditStartEditor)
        ->setEnabled(file);
    menu.addAction(Shown(Text(str::kMenuEditComment)).section(QLatin1Char('\t'), 0, 0), this,
                   &CTreeViewProject::OnEditComment)
        ->setEnabled(file);
    menu.addSeparator();
    menu.addAction(platform::UiText(kContextMenuExport), this, &CTreeViewProject::OnFileExportToMemoryCard)
        ->setEnabled(Doc().OnUpdateFileExportToMemoryCard());
    menu.addAction(Shown(Text(str::kMenuSetPage)), this, &CTreeViewProject::OnFileSetPage);
    menu.addAction(Shown(Text(str::kMenuPrint)).section(QLatin1Char('\t'), 0, 0), this,
                   &CTreeViewProject::OnFilePrint);
    menu.addAction(Shown(Text(str::kPrintPreview)), this, &CTreeViewProject::OnFilePrintPreview);
    menu.exec(event->globalPos());
}

void CTreeViewProject::mouseMoveEvent(QMouseEvent* event)
{
    // Plain movement over the tree returns the frame's status line to its idle state.
    if (app::CMfrmKorveld* f = FrameOf(this))
        f->SetStatusIdle();
    QTreeWidget::mouseMoveEvent(event);
}

void CTreeViewProject::showEvent(QShowEvent* event)
{
    QTreeWidget::showEvent(event);
    app::CMfrmKorveld* f = FrameOf(this);
    // The flag is cleared only once a frame is found, so a show without one leaves the set-up to a
    // later show. After that it must not run again, or the activation handler would be connected
    // twice.
    if (!firstShow_ || f == nullptr)
        return;
    firstShow_ = false;
    InstallProjectToolBar(*f);
    // The window's activation, whichever of its two views has the focus.
    connect(f->MdiArea(), &QMdiArea::subWindowActivated, this, [this, f](QMdiSubWindow* w) {
        // The signal comes for any subwindow, and with null when none is active; only the one
        // holding this tree brings up the project tool bar.
        if (w != nullptr && w->isAncestorOf(this))
            ShowProjectToolBar(*f);
    });
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
            // The subwindow may have been activated before the handler above was connected, and
            // that signal would be missed, so the present state is checked once by hand.
            if (f->MdiArea()->activeSubWindow() == sub)
                ShowProjectToolBar(*f);
            break;
        }
}

void CTreeViewProject::focusInEvent(QFocusEvent* event)
{
    // Marks the tree as the window's active view, which is what PaneActive then reports.
    owner_.SetPaneActive(false);
    QTreeWidget::focusInEvent(event);
}

void CTreeViewProject::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    // Passes on the widget that has the focus now, or null when the focus has left the
    // application.
    if (app::CMfrmKorveld* f = FrameOf(this))
        OnProjectViewFocusLost(*f, QApplication::focusWidget());
}

} // namespace korveld::project::qt
