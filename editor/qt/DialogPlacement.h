#pragma once
// The contact and coil address dialogs open where one of them was last
// closed (for the run of the program only), and set the main frame's
// status pane 0 when they refuse an entry.

#include <cstdint>

class QWidget;

namespace korveld::editor::qt {

void PlaceAtRememberedPosition(QWidget& dialog);
void RememberDialogPosition(const QWidget& dialog);
// Status pane 0 of the main frame that holds the widget's parent, if any.
void SetEditorStatusText(const QWidget* widget, std::uint32_t stringId);

} // namespace korveld::editor::qt
