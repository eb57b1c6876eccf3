#pragma once
// Dialog 219 "Jump": a circuit number from 0 to count - 1 with four step
// buttons; the caller reads and writes the circuit around exec().

#include "editor/JumpLogic.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korveld::editor::qt {

class CDlgLadJump : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadJump(std::uint16_t count, QWidget* parent = nullptr);

    // The caption shown instead of the dialog's own; empty keeps it.
    void SetTitle(const std::string& title) { title_ = title; }
    std::uint32_t& Circuit() { return logic_.circuit; }
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QLabel* Range() const { return range_; }
    [[nodiscard]] QPushButton* Button(int which) const { return buttons_[which]; } // |< < > >|

    int exec() override;
    void accept() override;

private:
    void Step(void (JumpLogic::*step)());

    JumpLogic logic_;
    std::string title_;
    QLabel* range_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QPushButton* buttons_[4] = {};
};

} // namespace korveld::editor::qt
