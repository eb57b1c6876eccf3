#pragma once
// Dialog "Configration": the kind of connection and its parameters (the
// other COM port's name, the telephone number, the IP address and port), the
// time-outs of the chosen line, and the Connect button. The other COM port
// gets a connection of the dialog's own, which the opener takes over.

#include "app/link/ConfigurationBaudSwitch.h"

#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korveld::comm {
class CPlcPort;
}

namespace korveld::app {

inline constexpr int kConfigurationConnect = 32776;

class CDlgConfiguration final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgConfiguration(QWidget* parent = nullptr);
    ~CDlgConfiguration() override;

    // The opener sets these before exec(); they are read back after it.
    std::int32_t kind = -1;
    std::string telNo;
    std::string otherComName;
    std::string remoteIp;
    std::int32_t remotePort = 0;

    int exec() override;
    // The dialog's own other-COM connection (taken over by the opener).
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> GetPort() const { return ownPort_; }
    void DeletePort() { ownPort_.reset(); }
    // The connection the chosen kind works on.
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> SelectedPort() const;

    void SelectKind(int k);
    void OnSelectOtherCom();
    void OnTimeOut();
    void OnProperty();
    void OnConnect();
    void accept() override;
    // Cancel: stops the baud switch and waits for its worker before closing.
    void reject() override;
    // System command 32804: the baud switch. With no system menu to hold it,
    // the dialog's context menu offers it.
    void OnSysCommand(std::uint32_t command);
    [[nodiscard]] ConfigurationBaudSwitch& BaudSwitch() { return baud_; }

    [[nodiscard]] QRadioButton* KindButton(int k) const { return kinds_[static_cast<std::size_t>(k)]; }
    [[nodiscard]] QLineEdit* TelEdit() const { return tel_; }
    [[nodiscard]] QLineEdit* OtherComEdit() const { return otherCom_; }
    [[nodiscard]] QLineEdit* IpEdit() const { return ip_; }
    [[nodiscard]] QLineEdit* PortEdit() const { return port_; }
    [[nodiscard]] QPushButton* PropertyButton() const { return property_; }
    [[nodiscard]] QPushButton* TimeOutButton() const { return timeOut_; }
    [[nodiscard]] QPushButton* ConnectButton() const { return connect_; }
    [[nodiscard]] QPushButton* OkButton() const { return ok_; }
    [[nodiscard]] QLabel* BoardText(int i) const { return boards_[static_cast<std::size_t>(i)]; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadFields();
    void UpdateEnabling();
    bool CheckNumber();
    void TakeBaud();

    std::array<QRadioButton*, 9> kinds_{};
    QButtonGroup* group_;
    QLineEdit* tel_;
    QLineEdit* otherCom_;
    QLineEdit* ip_;
    QLineEdit* port_;
    QPushButton* property_;
    QPushButton* timeOut_;
    QPushButton* connect_;
    QPushButton* ok_;
    std::array<QLabel*, 4> boards_{};
    QPushButton* cancel_;
    std::shared_ptr<comm::CPlcPort> ownPort_;
    ConfigurationBaudSwitch baud_;
};

// "%05X~%05X" of a card window, or "No board".
[[nodiscard]] std::string BoardWindowText(std::uint32_t address);

} // namespace korveld::app
