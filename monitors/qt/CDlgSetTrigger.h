#pragma once
// Dialog 212 "Set trigger": the trigger contact and whether the capture
// happens when it rises or when it falls.

#include <QDialog>
#include <string>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace korveld::monitors::qt {

class CDlgSetTrigger final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgSetTrigger(QWidget* parent = nullptr);

    // Read and written around exec(): the label, and 0 up, 1 down (-1 none).
    std::string label;
    int condition = -1;

    int exec() override;
    void accept() override;
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QRadioButton* UpRadio() const { return up_; }
    [[nodiscard]] QRadioButton* DownRadio() const { return down_; }

private:
    QLineEdit* edit_;
    QRadioButton* up_;
    QRadioButton* down_;
    QButtonGroup* group_ = nullptr;
};

} // namespace korveld::monitors::qt
