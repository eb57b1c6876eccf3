#include "editor/qt/LadderOnlineAdapter.h"

#include "app/startup/CommandOptions.h"
#include "app/DocumentString.h"
#include "app/qt/CChildFrame.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "platform/CodePage.h"
#include "res/Resources.h"

#include <QMdiArea>
#include <QPointer>

namespace korveld::editor::qt {

LadderOnlineAdapter::LadderOnlineAdapter(CLadderDocument& doc, QMdiSubWindow* window) : doc_(doc), window_(window) {}

void LadderOnlineAdapter::SetProgramPath(const std::string& path) { doc_.Ladder().SetProgramPath(path); }

void LadderOnlineAdapter::SetTitle(const std::string& title)
{
    doc_.SetTitle(title);
    doc_.Ladder().SetOnlineTitle(title);
    if (window_)
        window_->setWindowTitle(QString::fromStdString(platform::ToUtf8(title)));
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
    auto* child = new app::CChildFrame(&frame, tmpl, std::move(made));
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    return std::make_unique<LadderOnlineAdapter>(*doc, child);
}

void RegisterLadderOnlineOpeners()
{
    auto& o = app::OnlineOpeners();
    o.openLadder = [](app::CMfrmKorveld& frame) { return OpenOnlineLadder(frame); };
    o.ladderOf = [](app::CDocument& d) -> std::unique_ptr<app::ILadderOnlineDocument> {
        auto* doc = dynamic_cast<CLadderDocument*>(&d);
        if (doc == nullptr)
            return nullptr;
        return std::make_unique<LadderOnlineAdapter>(*doc, nullptr);
    };
}

} // namespace korveld::editor::qt
