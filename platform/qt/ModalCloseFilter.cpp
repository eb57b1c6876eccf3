/*
 * Watches the native X11 events for a window manager's close request and runs the given close
 * function when a modal window is up. The constructor looks up the two atoms that mark such a
 * request and installs the filter only if it has both; nativeEventFilter compares each event
 * against them and posts the close to the event loop.
 */
#include "platform/qt/ModalCloseFilter.h"

#include <QGuiApplication>
#include <QTimer>

#include <utility>

#if defined(KORVELD_HAVE_XCB)
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace korveld::platform {

namespace {
#if defined(KORVELD_HAVE_XCB)
std::uint32_t InternAtom(xcb_connection_t* c, const char* name)
{
    // The 0 (only_if_exists) has the server create a missing atom, so a 0 result means the request
    // failed.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (reply == nullptr)
        return 0;
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}
#endif
} // namespace

ModalCloseFilter::ModalCloseFilter(QWidget* window, std::function<void()> close)
    : window_(window), close_(std::move(close))
{
#if defined(KORVELD_HAVE_XCB)
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    wmProtocols_ = InternAtom(x11->connection(), "WM_PROTOCOLS");
    wmDeleteWindow_ = InternAtom(x11->connection(), "WM_DELETE_WINDOW");
    if (wmProtocols_ != 0 && wmDeleteWindow_ != 0)
        qGuiApp->installNativeEventFilter(this);
#endif
}

ModalCloseFilter::~ModalCloseFilter()
{
    // Qt ignores the removal of a filter that was never installed, so the constructor's early
    // return needs no flag.
    if (qGuiApp != nullptr)
        qGuiApp->removeNativeEventFilter(this);
}

bool ModalCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
#if defined(KORVELD_HAVE_XCB)
    if (eventType != "xcb_generic_event_t" || window_.isNull() || QGuiApplication::modalWindow() == nullptr)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client: 0xA1 masked gives 0x21, a client message.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* m = static_cast<const xcb_client_message_event_t*>(message);
    if (m->format != 32 || m->type != wmProtocols_ || m->data.data32[0] != wmDeleteWindow_ ||
        m->window != static_cast<xcb_window_t>(window_->winId()))
        return false;
    // Not from inside the native dispatch: the close runs the window's whole
    // shut-down (child windows, requests, settings).
    QTimer::singleShot(0, window_.data(), [close = close_] {
        if (close)
            close();
    });
    return true;
#else
    (void)eventType;
    (void)message;
    return false;
#endif
}

} // namespace korveld::platform
