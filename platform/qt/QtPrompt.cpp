#include "platform/qt/QtPrompt.h"

#include "platform/qt/CaptionFit.h"
#include "res/StringTable.h"

#include <QEvent>
#include <QMessageBox>
#include <QPointer>

namespace korveld::platform {

namespace {

QPointer<QWidget>& Parent()
{
    static QPointer<QWidget> p;
    return p;
}

// A box sizes itself to its text as it shows, and again whenever its layout,
// font or style changes (on a desktop that happens after it shows); the
// caption may need more each time.
class FittedBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        CaptionFit::Fit(this);
    }
    bool event(QEvent* event) override
    {
        const bool done = QMessageBox::event(event);
        if (event->type() == QEvent::LayoutRequest && isVisible())
            CaptionFit::Fit(this);
        return done;
    }
    void changeEvent(QEvent* event) override
    {
        QMessageBox::changeEvent(event);
        if ((event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) && isVisible())
            CaptionFit::Fit(this);
    }
};

struct Map {
    QMessageBox::StandardButton button;
    int result;
};

} // namespace

void QtPrompt::SetParentWindow(QWidget* parent) { Parent() = parent; }

int QtPrompt::Show(const PromptRequest& r)
{
    FittedBox box(Parent().data());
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
