#pragma once
// The modem line's configuration, as Property of the connection dialog shows
// it for the modem: the modem's device and the command that readies it.

#include "comm/CModemLine.h"

#include <QDialog>

class QLineEdit;

namespace korveld::app {

class CDlgModemLineConfig final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgModemLineConfig(const comm::ModemLineSettings& settings, QWidget* parent = nullptr);

    [[nodiscard]] comm::ModemLineSettings Settings() const;
    [[nodiscard]] QLineEdit* DeviceEdit() const { return device_; }
    [[nodiscard]] QLineEdit* InitEdit() const { return init_; }

private:
    QLineEdit* device_;
    QLineEdit* init_;
};

} // namespace korveld::app
