#pragma once
// The window manager's close of the main window while a message box is up.
// Qt drops a close request for a window that a modal box blocks, so a box
// left open (a communication error while the user is away, say) would keep
// the program from ending. This filter sees the request on its way in and
// closes the window as its own close command does (the main frame's close,
// asked for from inside the box's loop, ends the boxes first and runs once
// their code has returned; asked for while the close's own questions are up,
// it is that close); without a box it leaves the request to Qt. X11 only:
// elsewhere it does nothing.

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace korveld::platform {

class ModalCloseFilter final : public QAbstractNativeEventFilter {
public:
    // close: the window's own close command (never Qt's close of a window
    // already closing, which Qt takes as done without asking it).
    ModalCloseFilter(QWidget* window, std::function<void()> close);
    ~ModalCloseFilter() override;
    ModalCloseFilter(const ModalCloseFilter&) = delete;
    ModalCloseFilter& operator=(const ModalCloseFilter&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> window_;
    std::function<void()> close_;
    std::uint32_t wmProtocols_ = 0;
    std::uint32_t wmDeleteWindow_ = 0;
};

} // namespace korveld::platform
