#pragma once
// Dialog "Register verify results": OK or NG beside each of the 108 register
// blocks. Kinds other than 7 have no M, Q, U, I/O, J or K blocks: those
// labels and results are hidden.

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QLabel;

namespace korveld::comm {

class CDlgRegisterVerifyResults final : public QDialog {
    Q_OBJECT
public:
    CDlgRegisterVerifyResults(QWidget* parent, int plcKind);
    // Before the dialog is shown: the text of one block.
    void SetResult(int block, const std::string& text);
    void SetResults(const std::vector<std::string>& results);
    [[nodiscard]] QString Result(int block) const;
    [[nodiscard]] bool IsBlockVisible(int block) const;

private:
    std::array<QLabel*, 108> labels_{};
    std::array<QLabel*, 108> results_{};
};

} // namespace korveld::comm
