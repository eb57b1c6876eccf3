#pragma once
// The Input data dialog of the link table: a PLC number and an address; the
// view checks what was typed and reopens it on a refusal.

#include <QDialog>
#include <string>

class QLineEdit;

namespace korveld::tables::qt {

class CDlgLinkTableInput final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLinkTableInput(QWidget* parent);
    // The half that gets the focus (0 PLC number, 1 address) and the texts.
    void SetData(int focusHalf, const std::string& plc, const std::string& address);
    [[nodiscard]] std::string PlcText() const;
    [[nodiscard]] std::string AddressText() const;
    [[nodiscard]] QLineEdit* PlcEdit() const { return plc_; }
    [[nodiscard]] QLineEdit* AddressEdit() const { return address_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* plc_;
    QLineEdit* address_;
    int focusHalf_ = 0;
};

} // namespace korveld::tables::qt
