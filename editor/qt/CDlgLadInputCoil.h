#pragma once
// Dialog 409 "Input coil address": the output box's coil or instruction and
// up to three arguments, each as an address (A), a decimal (D) or a
// hexadecimal (H) constant. The decisions are CoilInputLogic's; this widget
// shows its members and forwards the controls' notifications.

#include "editor/CoilInputLogic.h"

#include <QDialog>

#include <array>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korveld::editor::qt {

class CDlgLadInputCoil : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadInputCoil(QWidget* parent = nullptr);
    ~CDlgLadInputCoil() override;

    // The document's texts are code-page bytes; the edits show them as text,
    // and what OK took is given back in the code page.
    void SetData(int addressMode, int radix, const ladder::CAddressTokenList& texts, int column, int line);
    [[nodiscard]] ladder::CAddressTokenList GetData() const;
    [[nodiscard]] CoilInputLogic& Logic() { return logic_; }

    [[nodiscard]] QLineEdit* AddressEdit() const { return address_; }
    [[nodiscard]] QLineEdit* ArgumentEdit(int i) const { return args_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] QRadioButton* FormButton(int i, ArgumentForm f) const;
    [[nodiscard]] QPushButton* OkButton() const { return ok_; }
    [[nodiscard]] QComboBox* KindBox() const { return kinds_; }
    [[nodiscard]] QLabel* Symbol(int i) const { return symbols_[static_cast<std::size_t>(i)]; }

    int exec() override;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    // The dialog's tab stops: an argument's form buttons are one stop.
    [[nodiscard]] std::vector<QWidget*> TabStops() const;
    void Move(QWidget* from, int steps);
    QWidget* FieldWidget(CoilField f) const;

    CoilInputLogic logic_;
    bool refreshing_ = false;
    QLineEdit* address_ = nullptr;
    QComboBox* kinds_ = nullptr;
    QLabel* instruction_ = nullptr;
    std::array<QGroupBox*, 3> groups_{};
    std::array<QLineEdit*, 3> args_{};
    std::array<QLabel*, 3> argLabels_{};
    std::array<QLabel*, 2> symbols_{}; // the symbols between the arguments
    std::array<std::array<QRadioButton*, 3>, 3> forms_{};
    std::array<QButtonGroup*, 3> formGroups_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace korveld::editor::qt
