#pragma once
// The keys a drawn monitor view scrolls by: arrows a step, Page Up/Down a
// page, Home/End to either end of the line (with Ctrl, of the whole view).

class QAbstractScrollArea;
class QKeyEvent;

namespace korveld::monitors::qt {

// True when the key is one of them and the view scrolled.
bool ScrollByKey(QAbstractScrollArea& view, const QKeyEvent& event);

} // namespace korveld::monitors::qt
