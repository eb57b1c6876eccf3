#include "editor/qt/CLadderDocument.h"

#include "app/DocumentString.h"
#include "app/TableEditorServices.h"
#include "app/startup/RecentFileList.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/qt/DialogFolder.h"
#include "editor/qt/CDlgLadFileSaveAs.h"
#include "editor/qt/CDlgLadRomSelect.h"
#include "editor/EditorStrings.h"
#include "editor/qt/CViewLadder.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <filesystem>
#include <system_error>

namespace korveld::editor::qt {

namespace {

// The one main frame: the document reports through it before its view exists.
app::CMfrmKorveld* MainFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w))
            return f;
    return nullptr;
}

} // namespace

CLadderDocument::CLadderDocument()
{
    doc_.host.setStatusText = [](int pane, std::uint32_t id) {
        if (auto* f = MainFrame())
            f->SetStatusText(pane, id);
    };
    doc_.host.postToMainFrame = [](std::uint32_t msg, std::uint64_t w, std::int64_t l) {
        if (auto* f = MainFrame())
            platform::PostMessage(f->Target(), msg, w, l);
    };
    doc_.host.isCommandEnabled = [](int r, int n, int a) {
        auto* f = MainFrame();
        return f != nullptr && f->IsCommandEnabled(r, n, a);
    };
    doc_.host.setProgramImage = [](std::span<const std::uint8_t> image) {
        if (auto* f = MainFrame())
            f->SetProgramImage(image);
    };
    doc_.saveHost.freeProgramImage = [] {
        if (auto* f = MainFrame())
            f->FreeProgramImage();
    };
    doc_.saveHost.setStatusString = [](int pane, const std::string& text) {
        if (auto* f = MainFrame())
            f->SetStatusString(pane, text);
    };
    doc_.saveHost.addToRecentFiles = [](const std::string& path) {
        std::error_code ec;
        const auto full = std::filesystem::absolute(path, ec);
        app::RecentFiles().Add(ec ? path : full.lexically_normal().string());
    };
    doc_.saveHost.refuseSave = [this](const std::string& path) { return RefusesSaveOutOfProject(path); };
    // The window's caption, and the shell's record by which an open of the
    // same file finds this window, follow the file the program is bound to.
    doc_.saveHost.namesChanged = [this] {
        if (!doc_.IsOnline() && doc_.GetPathName().find('/') != std::string::npos)
            SetPathName(doc_.GetPathName(), false);
        if (doc_.GetTitle().empty())
            return;
        for (QWidget* w = view_ ? view_->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                sub->setWindowTitle(QString::fromStdString(doc_.GetTitle()));
                return;
            }
    };
}

// The child frame lets its document go before its widgets: the view, which
// works on the document, goes first.
CLadderDocument::~CLadderDocument()
{
    if (app::Online().ladderDoc == static_cast<app::CDocument*>(this))
        app::Online().ladderDoc = nullptr;
    delete view_.data();
}

bool CLadderDocument::OnNewDocument()
{
    // A new program is named as its window is ("Ladder program"): Save As
    // and the save question propose that name, never a bare extension.
    std::string title = Title();
    if (title.empty())
        title = app::DocumentString::Parse(res::DocumentStringOf(135)).docName;
    return doc_.OnNewDocument(title);
}

bool CLadderDocument::OnOpenDocument(const std::string& path)
{
    return doc_.OnOpenDocument(path);
}

QWidget* CLadderDocument::CreateView(QWidget* parent)
{
    auto* view = new CViewLadder(doc_, parent);
    view_ = view;
    QPointer<CViewLadder> guard(view);
    // The program's own file is the one every dialog of the window starts
    // beside; the requests name files without a folder. The program path is
    // that file's folder even while a Save As binds the document to another
    // one: the dialogs of that save (the editor program's, an address map's)
    // start beside the file just chosen.
    doc_.host.chooseAddressMapFile = [this, guard](const std::string& current) -> std::optional<std::string> {
        std::string filter(res::LoadString(str::kAddressMapFilter));
        // "Address map (*.kam)|*.kam||" in the dialog's own filter form.
        filter = filter.substr(0, filter.find('|'));
        const QString f = QFileDialog::getOpenFileName(guard, QString::fromUtf8(res::LoadString(str::kSpecifyAddressMapTitle)),
                                                       app::DialogStart(doc_.GetProgramPath(), current),
                                                       QString::fromStdString(filter));
        if (f.isEmpty())
            return std::nullopt;
        return f.toStdString();
    };
    doc_.saveHost.chooseSaveFile = [this, guard](const SaveFileRequest& request) {
        SaveFileRequest beside = request;
        beside.fileName = app::DialogStart(doc_.GetProgramPath(), request.fileName).toStdString();
        return CDlgLadFileSaveAs::Choose(guard, beside);
    };
    doc_.saveHost.chooseOpenFile = [this, guard](const OpenFileRequest& request) -> std::optional<std::string> {
        QFileDialog dlg(guard);
        dlg.setObjectName(QStringLiteral("LadFileOpen"));
        dlg.setOption(QFileDialog::DontUseNativeDialog, true);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        if (!request.title.empty())
            dlg.setWindowTitle(QString::fromStdString(request.title));
        dlg.setNameFilters(CDlgLadFileSaveAs::NameFilters(request.filter));
        const QFileInfo start(app::DialogStart(doc_.GetProgramPath(), request.fileName));
        if (start.path() != QStringLiteral("."))
            dlg.setDirectory(start.path());
        dlg.selectFile(start.fileName());
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().front().toStdString();
    };
    doc_.host.chooseRomSize = [guard]() -> std::optional<int> {
        CDlgLadRomSelect dlg(guard);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.RomSize();
    };
    doc_.saveHost.activateFrame = [guard] {
        for (QWidget* w = guard ? guard->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                if (QMdiArea* area = sub->mdiArea())
                    area->setActiveSubWindow(sub);
                sub->raise();
                return;
            }
    };
    doc_.host.closeDocument = [guard] {
        for (QWidget* w = guard ? guard->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                sub->close();
                return;
            }
    };
    return view;
}

CViewLadder* CLadderDocument::View() const
{
    return view_.data();
}

bool CLadderDocument::CanCloseFrame()
{
    return doc_.CanCloseFrame();
}

app::ICancelableView* CLadderDocument::CancelableView()
{
    return view_.data();
}

} // namespace korveld::editor::qt
