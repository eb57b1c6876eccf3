#pragma once
// Dialog 411 "Force-set/reset": Set or Reset of the bit device at the cursor.

#include <QDialog>

class QRadioButton;

namespace korveld::editor::qt {

class CDlgLadForceSetReset : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadForceSetReset(QWidget* parent = nullptr);

    // 0 Set, 1 Reset; 0 at construction.
    [[nodiscard]] int Choice() const { return choice_; }
    [[nodiscard]] QRadioButton* Button(int choice) const { return choice == 0 ? set_ : reset_; }
    void accept() override;

private:
    int choice_ = 0;
    QRadioButton* set_ = nullptr;
    QRadioButton* reset_ = nullptr;
};

} // namespace korveld::editor::qt
