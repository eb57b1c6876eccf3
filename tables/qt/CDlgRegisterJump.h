#pragma once
// The register editor's jump dialog: a device address typed (at most four
// characters); OK refuses an illegal one with a message and keeps the text.

#include "plcdef/DeviceAddress.h"

#include <QDialog>
#include <string>

class QLineEdit;

namespace korveld::tables::qt {

class CDlgRegisterJump final : public QDialog {
    Q_OBJECT
public:
    // The cursor word's address text, its bit and the cursor column's suffix.
    CDlgRegisterJump(const std::string& deviceText, int bit, const std::string& suffix, QWidget* parent);

    [[nodiscard]] const plcdef::CDeviceAddress& Address() const { return address_; }
    [[nodiscard]] QLineEdit* Edit() const { return edit_; }

    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
    plcdef::CDeviceAddress address_;
};

} // namespace korveld::tables::qt
