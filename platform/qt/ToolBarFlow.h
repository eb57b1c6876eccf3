#pragma once
// The tool bars of a window's top edge wrap as a dock wraps them: a bar that
// does not fit beside the bars before it on their row starts a row of its
// own, so that no shown bar hides buttons behind its extension arrow while
// the window is wide enough for the bar alone. The rows are worked out
// again whenever a bar is shown or hidden and whenever the window's width
// changes.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QMainWindow;
class QToolBar;

namespace korveld::platform {

class ToolBarFlow final : public QObject {
    Q_OBJECT
public:
    // `bars`: the window's top-edge bars in the order they stand there. The
    // flow belongs to the window.
    ToolBarFlow(QMainWindow& window, std::vector<QToolBar*> bars);

    // Works the rows out now (it happens by itself after the events above).
    void Flow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMainWindow& window_;
    std::vector<QPointer<QToolBar>> bars_;
    QTimer pending_;
    int flowedWidth_ = -1;
};

} // namespace korveld::platform
