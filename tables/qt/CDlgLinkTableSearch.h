#pragma once
// The Search dialog of the link table: the text, the direction and whether
// a PLC number or an address is searched for; OK checks the text.

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace korveld::tables::qt {

class CDlgLinkTableSearch final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLinkTableSearch(QWidget* parent);
    void SetSelector(int selector) { selector_ = selector; }
    // kind 0 PLC number, 1 address; direction 0 up, 1 down.
    void SetData(const std::string& text, int kind, int direction);
    [[nodiscard]] std::string Text() const;
    [[nodiscard]] int Kind() const;
    [[nodiscard]] int Direction() const;
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QRadioButton* AddressKind() const { return address_; }
    [[nodiscard]] QLabel* Label() const { return label_; }
    void accept() override;

private:
    void UpdateLabel();

    int selector_ = 0;
    QLabel* label_;
    QLineEdit* edit_;
    QRadioButton* up_;
    QRadioButton* down_;
    QRadioButton* plc_;
    QRadioButton* address_;
};

} // namespace korveld::tables::qt
