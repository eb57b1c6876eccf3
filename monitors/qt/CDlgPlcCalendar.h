#pragma once
// Dialog 215 "PLC calendar": the controller's clock, read without pause, and
// the date and time to set it to.

#include "monitors/CPlcCalendarCore.h"
#include "monitors/qt/FrameMonitorHost.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korveld::monitors::qt {

class CDlgPlcCalendar final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPlcCalendar(app::CMfrmKorveld& frame);
    ~CDlgPlcCalendar() override;

    [[nodiscard]] CPlcCalendarCore& Core() { return core_; }
    // Year, month, day, hour, minute, second.
    [[nodiscard]] QLineEdit* Edit(int field) const { return edits_[static_cast<std::size_t>(field)]; }
    [[nodiscard]] QLabel* ClockText() const { return clock_; }
    [[nodiscard]] QPushButton* NewButton() const { return new_; }
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    [[nodiscard]] CalendarTexts Typed() const;

    FrameMonitorHost host_;
    CPlcCalendarCore core_;
    std::array<QLineEdit*, 6> edits_{};
    QLabel* clock_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* new_;
    bool started_ = false;
};

} // namespace korveld::monitors::qt
