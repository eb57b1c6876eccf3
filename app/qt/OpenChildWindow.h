#pragma once
// A new child window the program opens by itself (an online table, a
// monitor), not from a file: its document is made new, titled and, where
// the kind needs it, set up before its view exists.

#include "app/qt/CChildFrame.h"
#include "app/qt/CDocTemplate.h"
#include "app/qt/CMfrmKorveld.h"

#include <QMdiArea>
#include <QString>

#include <functional>
#include <string>

namespace korveld::app {

// The new window's document; nullptr when the template made none of the
// kind or it would not start.
template <class Doc>
Doc* OpenChildWindow(CMfrmKorveld& frame, const CDocTemplate& tmpl, const std::string& title,
                     const std::function<void(Doc&)>& beforeView = {})
{
    auto made = tmpl.makeDocument();
    auto* doc = dynamic_cast<Doc*>(made.get());
    if (doc == nullptr || !doc->OnNewDocument())
        return nullptr;
    doc->SetTitle(title);
    if (beforeView)
        beforeView(*doc);
    auto* child = new CChildFrame(&frame, tmpl, std::move(made));
    child->setWindowTitle(QString::fromStdString(title));
    frame.AddChildFrame(child);
    frame.MdiArea()->setActiveSubWindow(child);
    return doc;
}

} // namespace korveld::app
