#pragma once
// Dialog "Connect": the progress of a modem call. Break ends it with 1; the
// line ends it with 2 (connected, or failed). Escape does nothing.

#include "comm/IModemConnectWindow.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace korveld::comm {

class CDlgModemConnect final : public QDialog, public IModemConnectWindow {
    Q_OBJECT
public:
    explicit CDlgModemConnect(QWidget* parent = nullptr);

    int RunModal(const std::string& modemName, const std::string& number) override;
    void ShowCalling() override;
    void ShowConnected() override;
    void EnableBreak(bool on) override;
    void End(int code) override;
    [[nodiscard]] bool IsShown() const override { return shown_; }

    [[nodiscard]] QString ProgressText() const;
    [[nodiscard]] QPushButton* BreakButton() const { return break_; }

protected:
    void reject() override {}

private:
    void SetProgress(std::uint32_t stringId);

    QLabel* modem_;
    QLabel* number_;
    QLabel* progress_;
    QPushButton* break_;
    bool shown_ = false;
};

} // namespace korveld::comm
