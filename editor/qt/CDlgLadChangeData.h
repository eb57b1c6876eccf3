#pragma once
// Dialog 222 "Change data": a byte or word operand's new value, or a timer's
// or counter's set value and current value, each with the box that says it
// is to be changed.

#include "editor/CLadderMonitor.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace korveld::editor::qt {

class CDlgLadChangeData : public QDialog {
    Q_OBJECT
public:
    CDlgLadChangeData(const ChangeDataValues& values, QWidget* parent = nullptr);

    [[nodiscard]] const ChangeDataValues& Values() const { return values_; }
    // Status pane 0 (the texts shown before their boxes).
    std::function<void(std::uint32_t)> setStatusText;

    [[nodiscard]] QLineEdit* Edit1() const { return edit1_; }
    [[nodiscard]] QLineEdit* Edit2() const { return edit2_; }
    [[nodiscard]] QCheckBox* Check1() const { return check1_; }
    [[nodiscard]] QCheckBox* Check2() const { return check2_; }
    [[nodiscard]] QRadioButton* RadixButton(int radix) const { return radix == 0 ? dec_ : hex_; }
    [[nodiscard]] QLabel* Label1() const { return label1_; }
    void accept() override;

private:
    void Refuse(std::uint32_t statusId, std::uint32_t boxId, QLineEdit* focus);
    bool Parse(const QString& text, std::uint16_t& word) const;

    ChangeDataValues values_;
    bool initialising_ = true;
    QRadioButton* dec_ = nullptr;
    QRadioButton* hex_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* label2_ = nullptr;
    QLabel* checkLabel_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
};

} // namespace korveld::editor::qt
