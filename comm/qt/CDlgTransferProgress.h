#pragma once
// The transfer progress window (caption "KORVELD-W(E)"): direction, area and
// file, a bar, the step line and a blinking "Translating...", with Cancel.
// Modeless on the UI thread: the transfer feeds it between replies, Cancel
// only sets the stop flags the chain reads at its next reply. When it goes it
// posts 0x1406 to its owner; the controlling program hears of it opening
// (1) and closing (0) through the notice callback, which the application
// wires to its channel (message 0x140C).

#include "comm/ProgressStepLine.h"
#include "platform/Messages.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace korveld::comm {

class CDlgTransferProgress final : public QDialog {
    Q_OBJECT
public:
    // notice(1) once the window exists, notice(0) when it goes; may be empty.
    CDlgTransferProgress(QWidget* parent, platform::TargetId owner, std::function<void(int)> notice);
    ~CDlgTransferProgress() override;

    void SetTexts(const std::string& direction, const std::string& area, const std::string& fileName);
    // In a driven run with /PX: /PY: /CX: /CY: all given: centred on that rectangle.
    void CentreOn(int px, int py, int cx, int cy);

    void StartProgress(int range);
    // One block done: the step moves now; the bar and the step line show it
    // at the next frame of the screen, not at once for every block.
    void SetProgress(int kind, std::uint32_t position, std::uint32_t total, std::uint32_t extra);
    // The transfer is over: the window goes and the owner gets 0x1406.
    void CloseProgress();

    // The step and bar as the blocks have moved them (the window shows them
    // by the next frame).
    [[nodiscard]] QString StepLine() const;
    // The steps as the blocks went, an area a line: the last step line of
    // each area, in the order the areas went. The window shows a step a
    // frame at most; this record only grows.
    [[nodiscard]] const QStringList& StepsGone() const;
    [[nodiscard]] QString BlinkLine() const;
    [[nodiscard]] QString DirectionLine() const;
    [[nodiscard]] QString AreaLine() const;
    [[nodiscard]] QString FileLine() const;
    [[nodiscard]] int BarValue() const;
    [[nodiscard]] int BarMaximum() const;
    [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }
    // One blink tick (the timer's, for tests).
    void Blink();

protected:
    void reject() override; // Cancel and Escape

private:
    void Gone();
    // The step and bar of the last block onto the window; drawn by its next paint.
    void ShowStep();
    // How long a frame of the screen the window is on lasts.
    [[nodiscard]] int FrameMs() const;

    platform::TargetId owner_;
    std::function<void(int)> notice_;
    ProgressStepLine lines_;
    std::string direction_, area_, file_;
    bool blink_ = false;
    bool gone_ = false;
    QProgressBar* bar_;
    QLabel* step_;
    QLabel* blinkLine_;
    QLabel* directionLine_;
    QLabel* areaLine_;
    QLabel* fileLine_;
    QPushButton* cancel_;
    QTimer* timer_;
    QTimer* showStep_;
    QElapsedTimer sinceShown_;
    bool showPosted_ = false; // ShowStep runs once the current handler is done
    int frameMs_ = 16;        // as of the last step shown
    int barValue_ = 0;
    int barMaximum_ = 100;
    ProgressStepLine::Update lastStep_;
    std::optional<int> stepKind_;
    // Its last line is the current area's, written when it is read.
    mutable QStringList stepsGone_;
    mutable bool lastGoneDue_ = false;
};

} // namespace korveld::comm
