#pragma once
// Search in the address map: a signal name (part of one) or a device address,
// up or down from the current row.

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace korveld::tables::qt {

class CDlgAdrsmapSearch final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgAdrsmapSearch(QWidget* parent = nullptr);

    // 0 signal name, 1 address; 0 up, 1 down; -1 until set.
    int kind = -1;
    int direction = -1;
    std::string text; // code-page bytes

    int exec() override;
    void accept() override;

    [[nodiscard]] QLineEdit* TextEdit() const { return edit_; }
    [[nodiscard]] QLabel* TextLabel() const { return label_; }
    [[nodiscard]] QRadioButton* AddressRadio() const { return byAddress_; }

private:
    void UpdateLabel();

    QLabel* label_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QRadioButton* byName_ = nullptr;
    QRadioButton* byAddress_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
};

} // namespace korveld::tables::qt
