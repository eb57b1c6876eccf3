#pragma once
// Option page "Normal": the general switches, the send-only retry count, and
// the controller's Ladder delete and Password set buttons, shown by the
// password state.

#include <QWidget>
#include <functional>
#include <cstdint>
#include <map>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QLineEdit;

namespace korveld::app {

class CDlgOptionPropPageGeneral final : public QWidget {
    Q_OBJECT
public:
    explicit CDlgOptionPropPageGeneral(int runMode, QWidget* parent = nullptr);
    // Fields from the settings, and back.
    void Load();
    void Apply();
    void UpdatePasswordButtons();
    void SendOnlyRule();
    // OK and Apply first: a retry count that is no whole number from 0 to 10
    // gets the range message and the field; false then, and nothing applies.
    // The count is checked also while the send-only rule disables its field,
    // so a count typed before is never dropped without a word.
    [[nodiscard]] bool Validate();
    [[nodiscard]] bool IsValid() const;
    [[nodiscard]] QCheckBox* Box(int id) const { return boxes_.at(id); }
    [[nodiscard]] QLineEdit* RetryField() const { return retry_; }
    [[nodiscard]] QLabel* RetryLabel() const { return retryLabel_; }
    [[nodiscard]] QPushButton* LadderDeleteButton() const { return delete_; }
    [[nodiscard]] QPushButton* PasswordSetButton() const { return password_; }

    // The frame's side of the two buttons.
    std::function<bool()> windowsOpen;                 // a child window or an indirect monitor is open
    std::function<void(std::uint16_t)> setPassword;    // SetPlcPassword
    std::function<void()> deleteLadder;                // DeleteLadderProgram
    std::function<std::optional<std::uint16_t>()> askNewPassword; // null runs CDlgPasswordSet

signals:
    // The user changed a switch or the retry count: the sheet's Apply has
    // something to apply.
    void Changed();

private:
    std::map<int, QCheckBox*> boxes_;
    QLineEdit* retry_;
    QLabel* retryLabel_;
    QPushButton* delete_;
    QPushButton* password_;
    int runMode_;
};

} // namespace korveld::app
