/*
 * Declares the dialog that shows the status held by its core and passes selections and clearing
 * back to it.
 */
#pragma once
// Dialog 210 "Error info": the controller's alarms and errors, the selected
// one explained, and clearing it in the controller.

#include "monitors/CPlcErrorInfoCore.h"
#include "monitors/qt/FrameMonitorHost.h"

#include <QDialog>
#include <array>
#include <span>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korveld::monitors::qt {

class CDlgPlcErrorInfo final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPlcErrorInfo(app::CMfrmKorveld& frame);
    ~CDlgPlcErrorInfo() override;

    // Decoding and requesting are left to the core, which calls back through showItems when the
    // list is to be redrawn.
    void DecodeErrorStatus(std::span<const std::uint8_t> statusReply) { core_.DecodeErrorStatus(statusReply); }
    void RequestErrorStatus() { core_.RequestErrorStatus(); }
    [[nodiscard]] CPlcErrorInfoCore& Core() { return core_; }
    // The item is not checked: it must be from 0 to kErrorItems - 1.
    [[nodiscard]] QRadioButton* Item(int i) const { return items_[static_cast<std::size_t>(i)]; }
    [[nodiscard]] QLabel* DetailText() const { return detail_; }
    [[nodiscard]] QLineEdit* CauseText() const { return cause_; }
    [[nodiscard]] QLineEdit* RemedyText() const { return remedy_; }
    [[nodiscard]] QLineEdit* ReferenceText() const { return reference_; }
    [[nodiscard]] QPushButton* ClearButton() const { return clear_; }
    void ShowErrorItems();
    void reject() override;
    // Overridden because show() and hide() both go through it, which lets one kind of hiding leave
    // the modal run alive.
    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void Explain(int item);

    // Must stay above core_: members are initialised in the order of declaration, and the core is
    // built from the host.
    FrameMonitorHost host_;
    CPlcErrorInfoCore core_;
    // The position is the item number, which is also the button's id in group_.
    std::array<QRadioButton*, kErrorItems> items_{};
    QButtonGroup* group_;
    QLabel* detail_;
    QLineEdit* cause_;
    QLineEdit* remedy_;
    QLineEdit* reference_;
    QPushButton* changeIo_;
    QPushButton* clear_;
    QPushButton* message_;
    QPushButton* close_;
    bool shown_ = false;
    // True from the press of Change I/O until the refresh callback or reject() resets it.
    bool hiddenForChangeIo_ = false;
};

} // namespace korveld::monitors::qt
