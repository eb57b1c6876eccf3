#include "tables/qt/LinkTableWindows.h"

#include "app/online/OnlineHost.h"
#include "app/qt/CChildFrame.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "platform/Messages.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/CViewLinkTableEditor.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>

namespace korveld::tables::qt {
namespace {

app::CMfrmKorveld* MainFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w))
            return f;
    return nullptr;
}

void Post(std::uint32_t msg, std::uint64_t w, std::int64_t l)
{
    if (auto* f = MainFrame())
        (void)platform::PostMessage(f->Target(), msg, w, l);
}

// The child frame that shows a document.
app::CChildFrame* FrameOf(const app::CDocument* doc)
{
    if (auto* f = MainFrame())
        for (QMdiSubWindow* sub : f->MdiArea()->subWindowList())
            if (auto* child = qobject_cast<app::CChildFrame*>(sub); child != nullptr && child->Document() == doc)
                return child;
    return nullptr;
}

std::unique_ptr<app::CDocument> MakeLinkDocument()
{
    auto doc = std::make_unique<CDocLinkTableEditor>();
    doc->postToMainFrame = Post;
    CDocLinkTableEditor* raw = doc.get();
    doc->closeWindow = [raw] {
        // After the close the frame opens a new online window for the read it was posted.
        if (app::CChildFrame* child = FrameOf(raw))
            QMetaObject::invokeMethod(child, [c = QPointer<app::CChildFrame>(child)] {
                if (c)
                    c->close();
            }, Qt::QueuedConnection);
    };
    return doc;
}

std::unique_ptr<app::CDocument> MakeExtendedIoDocument()
{
    auto doc = std::make_unique<CDocExtendedIO>();
    doc->postToMainFrame = Post;
    doc->setExtendedIoData = [](std::span<const std::uint8_t> bytes) {
        if (auto* f = MainFrame())
            f->SetExtendedIOData(bytes);
    };
    CDocExtendedIO* raw = doc.get();
    doc->closeWindow = [raw] {
        if (app::CChildFrame* child = FrameOf(raw))
            QMetaObject::invokeMethod(child, [c = QPointer<app::CChildFrame>(child)] {
                if (c)
                    c->close();
            }, Qt::QueuedConnection);
    };
    return doc;
}

app::CDocTemplate LinkTemplate(std::uint32_t id)
{
    app::CDocTemplate t;
    t.resourceId = id;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(id));
    t.makeDocument = MakeLinkDocument;
    t.frame.toolBarsToHide = {144};
    t.frame.fourFifths = true;
    return t;
}

app::CDocTemplate ExtendedIoTemplate()
{
    app::CDocTemplate t;
    t.resourceId = 156;
    t.strings = app::DocumentString::Parse(res::DocumentStringOf(156));
    t.makeDocument = MakeExtendedIoDocument;
    t.frame.toolBarsToHide = {156};
    return t;
}

template <class Doc>
Doc* OpenWindow(app::CMfrmKorveld& frame, const app::CDocTemplate& tmpl, const std::string& title)
{
    auto made = tmpl.makeDocument();
    auto* doc = dynamic_cast<Doc*>(made.get());
    if (doc == nullptr || !doc->OnNewDocument())
        return nullptr;
    doc->SetTitle(title);
    auto* child = new app::CChildFrame(&frame, tmpl, std::move(made));
    child->setWindowTitle(QString::fromStdString(title));
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    return doc;
}

} // namespace

void ShowEditorToolBar(QWidget* view, std::uint32_t ownBar)
{
    auto* frame = view == nullptr ? nullptr : qobject_cast<app::CMfrmKorveld*>(view->window());
    if (frame == nullptr)
        return;
    for (std::uint32_t id : {132u, 133u, 136u, 137u, 139u, 141u, 142u, 144u, 146u, 147u, 149u, 151u, 152u, 153u,
                             154u, 155u, 156u, 157u})
        if (id != ownBar && frame->IsToolBarVisible(id))
            frame->ShowToolBar(id, false);
    if (frame->ToolBarWanted(ownBar) != 0 && !frame->IsToolBarVisible(ownBar))
        frame->ShowToolBar(ownBar, true);
}

CDocLinkTableEditor* OpenOnlineLinkTable(app::CMfrmKorveld& frame)
{
    auto* doc = OpenWindow<CDocLinkTableEditor>(frame, LinkTemplate(144),
                                                std::string(res::LoadString(str::kLinkOnlineTitle)));
    if (doc != nullptr)
        doc->SetOnline(1);
    return doc;
}

CDocExtendedIO* OpenOnlineExtendedIO(app::CMfrmKorveld& frame)
{
    auto* doc = OpenWindow<CDocExtendedIO>(frame, ExtendedIoTemplate(), std::string(res::LoadString(str::kEioOnlineTitle)));
    if (doc != nullptr)
        app::Online().extendedIoDoc = doc;
    return doc;
}

void RegisterLinkTableTemplates()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    app::TemplateRegistrations().push_back([] { return LinkTemplate(144); });
    app::TemplateRegistrations().push_back([] { return LinkTemplate(145); });
    app::TemplateRegistrations().push_back([] { return ExtendedIoTemplate(); });
}

void RegisterLinkTableOnlineOpeners()
{
    auto& o = app::OnlineOpeners();
    o.openLink = [](app::CMfrmKorveld& frame) -> app::ILinkTableDocument* { return OpenOnlineLinkTable(frame); };
    o.openExtendedIo = [](app::CMfrmKorveld& frame) -> app::IExtendedIoDocument* {
        return OpenOnlineExtendedIO(frame);
    };
    o.activeLink = [](app::CMfrmKorveld& frame) -> app::ILinkTableDocument* {
        QMdiSubWindow* sub = frame.MdiArea()->activeSubWindow();
        auto* child = qobject_cast<app::CChildFrame*>(sub);
        return child == nullptr ? nullptr : dynamic_cast<CDocLinkTableEditor*>(child->Document());
    };
}

} // namespace korveld::tables::qt
