#pragma once
// Dialog 214 "Indirect register monitor": modeless; several may be open, each
// polling on its own. The frame counts the open ones.

#include "monitors/CIndirectMonitorCore.h"
#include "monitors/qt/FrameMonitorHost.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace korveld::monitors::qt {

class CDlgIndirectMonitor final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgIndirectMonitor(app::CMfrmKorveld& frame);
    ~CDlgIndirectMonitor() override;

    [[nodiscard]] CIndirectMonitorCore& Core() { return core_; }
    [[nodiscard]] QLineEdit* RegisterEdit() const { return edit_; }
    [[nodiscard]] QRadioButton* HexRadio() const { return hex_; }
    [[nodiscard]] QLabel* SetRegisterText() const { return set_; }
    [[nodiscard]] QLabel* IndirectRegisterText() const { return indirect_; }
    [[nodiscard]] QLabel* DataText() const { return data_; }
    void OnSet();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void StopAndEnd();
    // The poll's texts reach their labels at most at the screen's rate: the
    // first at once, the next ones gathered until a frame's time has passed.
    void ShowPolled(std::optional<QString>& pending, const std::string& text);
    void FlushPolled();

    FrameMonitorHost host_;
    CIndirectMonitorCore core_;
    QLineEdit* edit_;
    QRadioButton* dec_;
    QRadioButton* hex_;
    QLabel* set_;
    QLabel* indirect_;
    QLabel* data_;
    QPushButton* setButton_;
    QPushButton* closeButton_;
    QTimer* resume_;
    QTimer* flush_;
    QElapsedTimer sinceFlush_;
    std::optional<QString> pendingIndirect_;
    std::optional<QString> pendingData_;
    bool ended_ = false;
};

} // namespace korveld::monitors::qt
