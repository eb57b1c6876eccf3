#pragma once
// Dialog 225 "Output text": the cross reference (1245 "Present (&A)" 0,
// 1246 "Absent (&N)" 1, in group 1751) and the number format (1243
// "Decimal (&D)" 0, 1244 "Hexa (&H)" 1). With a command-line task the
// cross-reference group is hidden and its member keeps its value.

#include "editor/CLadderOutputCommands.h"

#include <QDialog>

class QGroupBox;
class QRadioButton;

namespace korveld::editor::qt {

class CDlgLadOutputText : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadOutputText(QWidget* parent = nullptr);

    OutputTextChoice& Choice() { return choice_; }
    void HideCrossReference(bool hide) { hideCrossReference_ = hide; }
    [[nodiscard]] QGroupBox* CrossReferenceGroup() const { return crossGroup_; }

    int exec() override;
    void accept() override;

private:
    OutputTextChoice choice_;
    bool hideCrossReference_ = false;
    QGroupBox* crossGroup_ = nullptr;
    QRadioButton* cross_[2] = {};
    QRadioButton* format_[2] = {};
};

} // namespace korveld::editor::qt
