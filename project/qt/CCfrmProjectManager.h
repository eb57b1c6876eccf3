#pragma once
// The project window's frame: its document type and the split client of the
// tree on the left and the property pane on the right.

#include "app/qt/CDocTemplate.h"

class QWidget;

namespace korveld::project::qt {

class CProjectDocument;

class CCfrmProjectManager {
public:
    [[nodiscard]] static app::ChildFrameTraits Traits();
    // The splitter with the tree (200 pixels wide at first) and the pane.
    [[nodiscard]] static QWidget* OnCreateClient(QWidget* parent, CProjectDocument& doc);
};

app::CDocTemplate ProjectTemplate();
// Adds the project type to the application's registrations (once).
void RegisterProjectTemplate();

} // namespace korveld::project::qt
