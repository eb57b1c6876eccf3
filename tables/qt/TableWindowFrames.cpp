/*
 * Finds the main frame among the application's top-level widgets, and through it a document's
 * child window, so that documents can post messages and close their windows; a view's menu command
 * goes to the frame the view sits in. The frame is searched for at each use and not kept, so
 * without one these calls do nothing.
 */
#include "tables/qt/TableWindowFrames.h"

#include "app/qt/CChildFrame.h"
#include "app/qt/CMfrmKorveld.h"
#include "platform/Messages.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace korveld::tables::qt {

namespace {

app::CChildFrame* FrameOf(const app::CDocument* doc)
{
    if (auto* f = MainFrame())
        for (QMdiSubWindow* sub : f->MdiArea()->subWindowList())
            if (auto* child = qobject_cast<app::CChildFrame*>(sub); child != nullptr && child->Document() == doc)
                return child;
    return nullptr;
}

} // namespace

app::CMfrmKorveld* MainFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<app::CMfrmKorveld*>(w))
            return f;
    return nullptr;
}

void PostToMainFrame(std::uint32_t msg, std::uint64_t w, std::int64_t l)
{
    if (auto* f = MainFrame())
        (void)platform::PostMessage(f->Target(), msg, w, l);
}

// The window is looked up when the returned function runs, so a document can be given it before
// its window exists.
std::function<void()> CloseWindowLater(const app::CDocument* doc, bool answered)
{
    // Later, because the document asking is still at work inside its window.
    return [doc, answered] {
        if (app::CChildFrame* child = FrameOf(doc))
            QMetaObject::invokeMethod(child, [c = QPointer<app::CChildFrame>(child), answered] {
                // The window may have gone between the call and the queued event.
                if (!c)
                    return;
                if (answered)
                    c->CloseAnswered();
                else
                    c->close();
            }, Qt::QueuedConnection);
    };
}

bool RunMenuCommand(const QWidget* view, std::uint32_t command)
{
    auto* f = view == nullptr ? nullptr : qobject_cast<app::CMfrmKorveld*>(view->window());
    return f != nullptr && f->RunCommand(command);
}

} // namespace korveld::tables::qt
