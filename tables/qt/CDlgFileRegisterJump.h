#pragma once
// "Jump" of the file register editor (dialog 236): a bank number and an
// address within it; refused texts keep the dialog open with their message.

#include <QDialog>

#include <functional>
#include <string>

class QLineEdit;

namespace korveld::tables::qt {

class CDlgFileRegisterJump final : public QDialog {
    Q_OBJECT
public:
    CDlgFileRegisterJump(const std::string& bank, const std::string& address, QWidget* parent);

    [[nodiscard]] int Row() const { return row_; }
    QLineEdit* bankEdit = nullptr;
    QLineEdit* addressEdit = nullptr;

    // Runs the dialog; tests replace it with a script.
    static std::function<int(CDlgFileRegisterJump&)>& Runner();
    int Run();

    void accept() override;

private:
    int row_ = 0;
};

} // namespace korveld::tables::qt
