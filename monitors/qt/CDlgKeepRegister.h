/*
 * Declares the dialog that pairs one check box, edit and range label per register family with a
 * core that does the reading and writing.
 */
#pragma once
// Dialog 213 "Keep register": the kept range of each register family, read
// when it opens and written on OK.

#include "monitors/CKeepRegisterCore.h"
#include "monitors/qt/FrameMonitorHost.h"

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace korveld::monitors::qt {

class CDlgKeepRegister final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgKeepRegister(app::CMfrmKorveld& frame);
    ~CDlgKeepRegister() override;

    // The core exists from the constructor's body on, so the reference is valid for as long as the
    // dialog lives.
    [[nodiscard]] CKeepRegisterCore& Core() { return *core_; }
    // The family is used as an index without a check: it must be from 0 to kKeepFamilies - 1.
    [[nodiscard]] QCheckBox* Box(int family) const { return boxes_[static_cast<std::size_t>(family)]; }
    [[nodiscard]] QLineEdit* Edit(int family) const { return edits_[static_cast<std::size_t>(family)]; }
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // Declared before core_, so it is destroyed after the core that was built on it.
    FrameMonitorHost host_;
    std::unique_ptr<CKeepRegisterCore> core_;
    std::array<QCheckBox*, kKeepFamilies> boxes_{};
    std::array<QLineEdit*, kKeepFamilies> edits_{};
    std::array<QLabel*, kKeepFamilies> ranges_{};
    QPushButton* ok_;
    QPushButton* cancel_;
    // Set by the first show, which starts the core.
    bool started_ = false;
};

} // namespace korveld::monitors::qt
