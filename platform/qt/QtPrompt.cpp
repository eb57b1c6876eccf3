#include "platform/qt/QtPrompt.h"

#include "platform/qt/CaptionFit.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
#include <QMessageBox>
#include <QMoveEvent>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace korveld::platform {

namespace {

QPointer<QWidget>& Parent()
{
    static QPointer<QWidget> p;
    return p;
}

// A window a box can come above: on screen and staying there. A box that
// was answered a moment ago, or a window on its way out, is hidden already
// but may still be the active one; a box given it would be placed by Qt or
// the window manager at the corner of the screen.
bool OnScreen(const QWidget* w)
{
    if (w == nullptr || !w->isWindow() || !w->isVisible() || w->isMinimized() ||
        w->testAttribute(Qt::WA_DontShowOnScreen) || w->windowHandle() == nullptr || !w->windowHandle()->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

bool StaysOnTop(const QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// The window a box belongs to: the one the user works in (a modal dialog or
// box below it, the window in front), else the program's window for boxes
// (the main frame, the please-wait notice while the program closes); none
// while none is on screen (the start-up's boxes before the frame shows).
QWidget* Owner()
{
    // The modal one first: right after a box of its code was answered, the
    // window system has not given it the keys back yet.
    if (QWidget* modal = QApplication::activeModalWidget(); OnScreen(modal))
        return modal;
    QWidget* registered = OnScreen(Parent().data()) ? Parent().data() : nullptr;
    // Not one that the program's window stays on top of (the frame below the
    // please-wait notice): the box would come up under it.
    if (QWidget* active = QApplication::activeWindow();
        OnScreen(active) && (registered == nullptr || !StaysOnTop(registered) || StaysOnTop(active)))
        return active;
    return registered;
}

// A box sizes itself to its text as it shows, and again whenever its layout,
// font or style changes (on a desktop that happens after it shows); the
// caption may need more each time. Whatever size it is then given (a window
// manager's, an earlier box's), it never stays smaller than its text and
// buttons need: the text would be cut.
class FittedBox final : public QMessageBox {
public:
    FittedBox(QWidget* parent, QWidget* owner) : QMessageBox(parent), owner_(owner) {}

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        Fit();
        if (!event->spontaneous()) {
            Place();
            // The window it comes above may not stand where it is shown yet
            // (a frame just shown, which the window manager places next):
            // the box goes on standing centred over it.
            if (QWidget* owner = owner_.data(); owner != nullptr && !followed_) {
                owner->installEventFilter(this);
                followed_ = true;
            }
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == owner_.data() && (event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
            isVisible())
            Place();
        return QMessageBox::eventFilter(watched, event);
    }
    bool event(QEvent* event) override
    {
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            Fit();
        return done;
    }
    void changeEvent(QEvent* event) override
    {
        QMessageBox::changeEvent(event);
        if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && isVisible())
            Fit();
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        if (isVisible() && !fitting_)
            Fit();
    }
    // The window manager frames the box once it is mapped, and only then
    // is its frame known: it stands centred by that frame, which may not be
    // the one it was placed by (an owner without a frame, a window manager
    // that frames a box as it does not frame a main window). A box placed
    // by a frame of nothing stood with its caption above its place, off the
    // screen at its top edge.
    void moveEvent(QMoveEvent* event) override
    {
        QMessageBox::moveEvent(event);
        if (isVisible() && placed_ && !placing_ && !OwnFrame().isNull() && OwnFrame() != placedBy_)
            Place();
    }

private:
    // Before the box is on screen: it belongs to its owner, for the window
    // manager, which keeps it above that window, and it stands centred over
    // it with its frame inside the screen, at a place of its own, which a
    // window manager keeps (Qt's own place is a guess that the box's growing
    // to its caption moves off centre).
    void Place()
    {
        placing_ = true;
        PlaceOverOwner();
        placing_ = false;
        placed_ = true;
    }
    void PlaceOverOwner()
    {
        QWidget* owner = OnScreen(owner_.data()) ? owner_.data() : nullptr;
        if (QWindow* w = windowHandle())
            w->setTransientParent(owner != nullptr ? owner->windowHandle() : nullptr);
        const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (screen == nullptr)
            return;
        const QRect around = owner != nullptr ? owner->frameGeometry() : screen->availableGeometry();
        // Its own frame where the window system has told it; before the box
        // is mapped a frame like the owner's, where it has one.
        QMargins m = OwnFrame();
        if (m.isNull() && owner != nullptr)
            m = FrameOf(owner);
        placedBy_ = m;
        const QSize outer(width() + m.left() + m.right(), height() + m.top() + m.bottom());
        QRect frame(QPoint(0, 0), outer);
        frame.moveCenter(around.center());
        const QRect avail = screen->availableGeometry();
        frame.moveLeft(std::max(avail.left(), std::min(frame.left(), avail.right() + 1 - outer.width())));
        frame.moveTop(std::max(avail.top(), std::min(frame.top(), avail.bottom() + 1 - outer.height())));
        setGeometry(QRect(frame.topLeft() + QPoint(m.left(), m.top()), size()));
    }
    static QMargins FrameOf(const QWidget* w)
    {
        const QRect f = w->frameGeometry();
        const QRect g = w->geometry();
        return {g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom()};
    }
    [[nodiscard]] QMargins OwnFrame() const { return FrameOf(this); }

    void Fit()
    {
        const QSize was = size();
        fitting_ = true;
        CaptionFit::Fit(this);
        FitContents();
        fitting_ = false;
        // Grown once it is up (a desktop's font or style comes after the
        // show): still centred, not grown from its corner.
        if (placed_ && !placing_ && size() != was && isVisible())
            Place();
    }
    // At least the width the layout needs (a line that does not wrap, the
    // longest word of one that does, the buttons) and the height it needs at
    // that width.
    void FitContents()
    {
        QLayout* l = layout();
        if (l == nullptr)
            return;
        l->activate();
        const QSize least = l->totalMinimumSize();
        const int w = std::max(width(), least.width());
        const int h = std::max({height(), least.height(), l->hasHeightForWidth() ? l->totalHeightForWidth(w) : 0});
        if (w != width() || h != height())
            setFixedSize(w, h);
    }

    bool fitting_ = false;
    bool followed_ = false;
    bool placed_ = false;
    bool placing_ = false;
    QMargins placedBy_;
    QPointer<QWidget> owner_;
};

struct Map {
    QMessageBox::StandardButton button;
    int result;
};

} // namespace

void QtPrompt::SetParentWindow(QWidget* parent) { Parent() = parent; }

int QtPrompt::Show(const PromptRequest& r)
{
    // Owned by the program's window for boxes, which lives while they are up;
    // the window it comes above may be another one, and may go meanwhile.
    FittedBox box(Parent().data(), Owner());
    // A message box has its caption and close button only: a window manager
    // left to its defaults gives a window without these hints minimize and
    // maximize buttons.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const auto caption = res::LoadString(r.captionId != 0 ? r.captionId : 57344);
    box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    box.setText(QString::fromStdString(r.text));
    switch (r.icon) {
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::None: break;
    }
    static const Map ok[] = {{QMessageBox::Ok, kIdOk}};
    static const Map okCancel[] = {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    static const Map yesNo[] = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    static const Map yesNoCancel[] = {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    static const Map retryCancel[] = {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    static const Map abortRetryIgnore[] = {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    const Map* first = ok;
    std::size_t count = 1;
    switch (r.buttons) {
    case PromptButtons::Ok: first = ok; count = std::size(ok); break;
    case PromptButtons::OkCancel: first = okCancel; count = std::size(okCancel); break;
    case PromptButtons::YesNo: first = yesNo; count = std::size(yesNo); break;
    case PromptButtons::YesNoCancel: first = yesNoCancel; count = std::size(yesNoCancel); break;
    case PromptButtons::RetryCancel: first = retryCancel; count = std::size(retryCancel); break;
    case PromptButtons::AbortRetryIgnore: first = abortRetryIgnore; count = std::size(abortRetryIgnore); break;
    }
    QMessageBox::StandardButtons set;
    for (std::size_t i = 0; i < count; ++i)
        set |= first[i].button;
    box.setStandardButtons(set);
    const int wanted = DefaultButton(r);
    QMessageBox::StandardButton preset = first[0].button;
    for (std::size_t i = 0; i < count; ++i)
        if (first[i].result == wanted)
            preset = first[i].button;
    box.setDefaultButton(preset);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (std::size_t i = 0; i < count; ++i)
        if (first[i].button == pressed)
            return first[i].result;
    // Closing the box by its window button counts as Cancel where there is one.
    for (std::size_t i = 0; i < count; ++i)
        if (first[i].result == kIdCancel)
            return kIdCancel;
    return first[count - 1].result;
}

} // namespace korveld::platform
