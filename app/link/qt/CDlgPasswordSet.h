#pragma once
// Dialog "Password" for a new controller password: the password and its
// check, both without echo. OK only with two equal valid numbers.

#include <QDialog>
#include <cstdint>
#include <optional>

class QLineEdit;

namespace korveld::app {

class CDlgPasswordSet final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPasswordSet(QWidget* parent = nullptr);
    ~CDlgPasswordSet() override;
    // The number entered, after OK.
    [[nodiscard]] std::optional<std::uint16_t> Password() const { return number_; }
    [[nodiscard]] QLineEdit* PasswordEdit() const { return password_; }
    [[nodiscard]] QLineEdit* CheckEdit() const { return check_; }
    void accept() override;

private:
    QLineEdit* password_;
    QLineEdit* check_;
    std::optional<std::uint16_t> number_;
};

} // namespace korveld::app
