#include "editor/qt/LadderOnlineAdapter.h"

#include "app/startup/CommandOptions.h"
#include "app/DocumentString.h"
#include "app/TableEditorServices.h"
#include "app/qt/CChildFrame.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/EditorStrings.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace korveld::editor::qt {

LadderOnlineAdapter::LadderOnlineAdapter(CLadderDocument& doc, QMdiSubWindow* window) : doc_(doc), window_(window) {}

void LadderOnlineAdapter::SetProgramPath(const std::string& path) { doc_.Ladder().SetProgramPath(path); }

void LadderOnlineAdapter::SetTitle(const std::string& title)
{
    doc_.SetTitle(title);
    // The document's own title too: the caption a command puts back, the
    // printout's header and the list windows' titles name the window.
    doc_.Ladder().SetTitle(title);
    doc_.Ladder().SetOnlineTitle(title);
    if (window_)
        window_->setWindowTitle(QString::fromStdString(title));
}

void LadderOnlineAdapter::SetOnline(bool online)
{
    doc_.Ladder().SetOnline(online);
    CDocLadder::SetOnlineDocumentExists(online);
}

int LadderOnlineAdapter::LoadProgramImage(std::span<const std::uint8_t> image)
{
    const int result = doc_.Ladder().LoadProgramImage(image);
    doc_.Ladder().UpdateAllViews();
    return result;
}

void LadderOnlineAdapter::SetModified(bool modified) { doc_.Ladder().SetModifiedFlag(modified); }

void LadderOnlineAdapter::SetMonitorMode(int flag) { doc_.Ladder().SetMonitorMode(flag); }

std::unique_ptr<app::ILadderOnlineDocument> OpenOnlineLadder(app::CMfrmKorveld& frame)
{
    app::CDocTemplate tmpl = LadderTemplate(135);
    // The same "Ladder program" type the application registered.
    tmpl.strings = app::DocumentString::Parse(res::DocumentStringOf(tmpl.resourceId));
    if (app::CommandLine().runMode == 2)
        tmpl.sharedMenu = false;
    auto made = tmpl.makeDocument();
    auto* doc = dynamic_cast<CLadderDocument*>(made.get());
    if (doc == nullptr || !doc->OnNewDocument())
        return nullptr;
    doc->Ladder().SetFileKind(kFileKsq);
    QPointer<app::CMfrmKorveld> f(&frame);
    doc->Ladder().host.setProgramImage = [f](std::span<const std::uint8_t> image) {
        if (f)
            f->SetProgramImage(image);
    };
    // The application's online ladder document until this one goes.
    app::Online().ladderDoc = static_cast<app::CDocument*>(doc);
    auto* child = new app::CChildFrame(&frame, tmpl, std::move(made));
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    return std::make_unique<LadderOnlineAdapter>(*doc, child);
}

void RegisterLadderOnlineOpeners()
{
    auto& o = app::OnlineOpeners();
    o.openLadder = [](app::CMfrmKorveld& frame) { return OpenOnlineLadder(frame); };
    // The online window shows the program read before a Transfer wrote
    // another one: its monitor mode ends (it would draw states of circuits
    // the controller no longer runs) and its caption says so until a Reload
    // or a write of its own program.
    o.controllerProgramChanged = [](app::CMfrmKorveld&) {
        // Stored as the shell's document (see OpenOnlineLadder).
        auto* doc = dynamic_cast<CLadderDocument*>(static_cast<app::CDocument*>(app::Online().ladderDoc));
        if (doc == nullptr)
            return;
        if (doc->Ladder().IsMonitoring())
            doc->Ladder().OnEditMode();
        CViewLadder* view = doc->View();
        for (QWidget* w = view != nullptr ? view->parentWidget() : nullptr; w != nullptr; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                const QString mark = QString::fromUtf8(res::LoadString(str::kPlcProgramChangedMark));
                if (!sub->windowTitle().endsWith(mark))
                    sub->setWindowTitle(sub->windowTitle() + mark);
                break;
            }
    };
    o.ladderOf = [](app::CDocument& d) -> std::unique_ptr<app::ILadderOnlineDocument> {
        auto* doc = dynamic_cast<CLadderDocument*>(&d);
        if (doc == nullptr)
            return nullptr;
        return std::make_unique<LadderOnlineAdapter>(*doc, nullptr);
    };
}

} // namespace korveld::editor::qt
