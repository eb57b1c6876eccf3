#pragma once
// Dialog "Set time-out": the line's time-out constant (slider x 100 ms), its
// multiplier (ms per byte) and the retry wait in seconds.

#include <QDialog>

class QLabel;
class QLineEdit;
class QSlider;

namespace korveld::app {

class CDlgSetTimeOut final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSetTimeOut(QWidget* parent = nullptr);
    void SetValues(int constantSlider, int multiplierSlider, int retryWaitSeconds);
    [[nodiscard]] int ConstantSlider() const;
    [[nodiscard]] int MultiplierSlider() const;
    [[nodiscard]] int RetryWaitSeconds() const;
    void RestoreStandard();
    void accept() override;
    [[nodiscard]] QLabel* ConstantText() const { return constantText_; }
    [[nodiscard]] QLabel* MultiplierText() const { return multiplierText_; }
    [[nodiscard]] QLineEdit* RetryEdit() const { return retry_; }

private:
    QSlider* multiplier_;
    QSlider* constant_;
    QLabel* multiplierText_;
    QLabel* constantText_;
    QLineEdit* retry_;
};

} // namespace korveld::app
