#pragma once
// Work that must wait until no modal loop runs. While a message box, a modal
// dialog or a popup menu is open, the code that opened it waits below it on
// the stack and goes on with its own objects once it returns: a window that
// is closed or deleted from inside that loop (by the window manager's close,
// a posted command, a reply) would be freed under it. Such work is kept here
// and runs from the outermost event loop, once every modal loop has returned.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>
#include <vector>

namespace korveld::platform {

class OutermostLoop final : public QObject {
    Q_OBJECT
public:
    // True while a modal loop runs on the UI thread.
    [[nodiscard]] static bool Nested();
    // The loop level of the application's own loop: 1 once it runs (so
    // the level of any loop above it counts as nested), 0 while the program
    // starts before it, when a box's loop is already one above the program.
    static void SetOutermostLevel(int level);
    // fn runs from the outermost event loop (dropped when context goes first).
    static void Run(QObject* context, std::function<void()> fn);
    // The same, and until fn has run every modal box, dialog and popup menu,
    // the ones open now and any that opens meanwhile, ends as its close
    // button (or Escape) ends it, so that the code below returns. One that
    // refuses is asked again until it goes.
    static void RunEndingModals(QObject* context, std::function<void()> fn);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OutermostLoop();
    static OutermostLoop& Instance();
    void Add(QObject* context, std::function<void()> fn, bool endModals);
    void Tick();
    void EndOpenModals();
    void End(QWidget* w);

    // Whether the window was asked to close a moment ago: one that refuses
    // (a transfer dialog while its transfer runs) is asked again a while
    // later, not at every tick.
    [[nodiscard]] bool AskedLately(const QWidget* w) const;

    QTimer timer_;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> pending_;
    bool endingModals_ = false;
    QElapsedTimer clock_;
    std::vector<std::pair<QPointer<QWidget>, qint64>> asked_;
    static constexpr qint64 kAskAgainMs = 250;
    static inline int outermostLevel_ = 1;
};

} // namespace korveld::platform
