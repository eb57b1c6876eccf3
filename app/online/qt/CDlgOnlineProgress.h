#pragma once
// The progress window of the main frame's online reads and writes: direction,
// area and file lines, the bar, the step line with its byte count, a blinking
// "Translating..." and Cancel. Cancel only raises the stop flags; the read or
// write notices them at its next reply and closes the window.

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace korveld::app {

class CDlgOnlineProgress : public QDialog {
    Q_OBJECT
public:
    CDlgOnlineProgress(QWidget* owner, const std::string& direction, const std::string& area, const std::string& file);

    void StartProgress(int range);
    void SetProgress(int kind, int position, int total);
    [[nodiscard]] QString StepText() const;
    [[nodiscard]] QPushButton* CancelButton() const { return cancel_; }

protected:
    void reject() override;

private:
    QLabel* direction_ = nullptr;
    QLabel* area_ = nullptr;
    QLabel* file_ = nullptr;
    QLabel* step_ = nullptr;
    QLabel* blink_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    bool blinkOn_ = false;
    std::uint16_t count0_ = 0, count1_ = 0;
    std::uint32_t count2_ = 0, count15_ = 0;
};

} // namespace korveld::app
