#pragma once
// Cross reference (dialog 226): one address and a condition; the circuits
// found are listed in the grid, Jump ends the dialog with the circuit of the
// current row (or cell), Print and Print preview end it with the texts of a
// printout.

#include "editor/CrossReferenceSearch.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korveld::ladder {
class CLadderProgram;
}
namespace korveld::platform {
class CGridCtrl;
}

namespace korveld::editor::qt {

class CDlgCrossReference final : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPrint = 1512;
    static constexpr int kPrintPreview = 1173;

    explicit CDlgCrossReference(QWidget* parent = nullptr);

    void SetProgram(const ladder::CLadderProgram* program) { program_ = program; }
    void SetOnline(bool online) { online_ = online; }
    // QDialog::Accepted after Jump, kPrint, kPrintPreview, or Rejected after Close.
    int exec() override;

    [[nodiscard]] std::int32_t JumpCircuit() const { return jumpCircuit_; }
    [[nodiscard]] const std::vector<std::string>& PrintTexts() const { return printTexts_; }
    [[nodiscard]] std::string AddressText() const;
    [[nodiscard]] int Condition() const { return condition_; }
    [[nodiscard]] int ResultRows() const { return search_.Hits() == 0 ? 0 : search_.Rows(); }

    [[nodiscard]] QLineEdit* AddressEdit() const { return edit_; }
    [[nodiscard]] QRadioButton* ConditionButton(int condition) const { return conditions_[condition]; }
    [[nodiscard]] QPushButton* FindButton() const { return find_; }
    [[nodiscard]] QPushButton* JumpButton() const { return jump_; }
    [[nodiscard]] QPushButton* PrintButton() const { return print_; }
    [[nodiscard]] QPushButton* PreviewButton() const { return preview_; }
    [[nodiscard]] platform::CGridCtrl* Grid() const { return grid_; }

private:
    void OnCondition(int condition);
    void OnFind();
    void OnJump();
    void OnRowColChange();
    void EndWithPrint(int code);
    void ClearGrid();
    void SetResultButtons(bool enabled);

    const ladder::CLadderProgram* program_ = nullptr;
    bool online_ = false;
    int condition_ = CrossReferenceSearch::kContact;
    std::int32_t jumpCircuit_ = -1;
    CrossReferenceSearch search_;
    std::vector<std::string> printTexts_;

    QLineEdit* edit_ = nullptr;
    QLabel* label_ = nullptr;
    QRadioButton* conditions_[3] = {};
    platform::CGridCtrl* grid_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* jump_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* preview_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace korveld::editor::qt
