#pragma once
// Dialog "Password": the controller's access password at log-in. The edit
// shows no echo; its text is never logged.

#include <QDialog>
#include <string>

class QLineEdit;

namespace korveld::app {

class CDlgPasswordInput final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPasswordInput(QWidget* parent = nullptr);
    ~CDlgPasswordInput() override;
    [[nodiscard]] std::string Password() const;
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }

private:
    QLineEdit* edit_;
};

} // namespace korveld::app
