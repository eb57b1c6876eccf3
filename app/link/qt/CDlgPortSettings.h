#pragma once
// The settings of a serial connection's port, as Property of the connection
// dialog shows them: the speed and the flow control, which the port takes
// over on OK, and the character frame the link protocol needs (8 data bits,
// no parity, one stop bit), shown as it stays.

#include "platform/SerialLink.h"

#include <QDialog>
#include <string>

class QComboBox;

namespace korveld::app {

class CDlgPortSettings final : public QDialog {
    Q_OBJECT
public:
    CDlgPortSettings(const std::string& portName, const platform::SerialSettings& settings, QWidget* parent = nullptr);

    // The settings as the dialog leaves them.
    [[nodiscard]] platform::SerialSettings Settings() const;
    [[nodiscard]] QComboBox* BaudBox() const { return baud_; }
    [[nodiscard]] QComboBox* FlowBox() const { return flow_; }

private:
    platform::SerialSettings settings_;
    QComboBox* baud_;
    QComboBox* flow_;
};

} // namespace korveld::app
