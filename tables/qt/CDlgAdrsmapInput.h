#pragma once
// Input address map: the signal name and the device address of one row,
// refused while the address is missing or illegal, the name missing or
// holding a comma (the file's separator), or the device named by another row.

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;

namespace korveld::tables::qt {

class CDlgAdrsmapInput final : public QDialog {
    Q_OBJECT
public:
    CDlgAdrsmapInput(const std::vector<std::string>* pairs, QWidget* parent = nullptr);

    // Set before exec: the row's texts (code-page bytes) and where the focus starts.
    bool startOnAddress = false;
    std::string address;
    std::string signal;

    int exec() override;
    void accept() override;

    [[nodiscard]] QLineEdit* SignalEdit() const { return signalEdit_; }
    [[nodiscard]] QLineEdit* AddressEdit() const { return addressEdit_; }

private:
    const std::vector<std::string>* pairs_;
    QLineEdit* signalEdit_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    std::string initialAddress_;
};

} // namespace korveld::tables::qt
