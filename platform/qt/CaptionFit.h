#pragma once
// Dialogs and message boxes wide enough for their captions: the window
// manager draws the title beside its icon and buttons, and a window sized to
// its contents alone gets an elided title ("KORV...-W(E)").

#include <QObject>

class QWidget;

namespace korveld::platform {

class CaptionFit final : public QObject {
    Q_OBJECT
public:
    // Fits every dialog of the application as it is shown (once per process).
    static void Install();
    // The width a window needs to show its caption whole (bounded by its screen).
    [[nodiscard]] static int NeededWidth(const QWidget* window);
    // Widens the window to that width when it is narrower.
    static void Fit(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};

} // namespace korveld::platform
