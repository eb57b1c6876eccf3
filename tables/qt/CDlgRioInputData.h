#pragma once
// Edit > Input data of the remote I/O table: one channel's IN and OUT start
// addresses and word counts, in the X/Y or the I/O registers, checked against
// the configuration and the limits of a channel before the dialog closes.

#include "tables/RioInputData.h"

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace korveld::tables::qt {

class CDlgRioInputData final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgRioInputData(QWidget* parent = nullptr);

    void SetChannel(const std::string& channel);
    void SetFields(const RioInputFields& fields);
    void SetOnline(bool online) { online_ = online; }
    void SetConfigSelector(int selector) { selector_ = selector; }
    // The connected controller's kind: below 7 an online table has no I/O registers.
    void SetPlcKind(int kind) { plcKind_ = kind; }
    // The texts as typed, once the dialog was accepted.
    [[nodiscard]] const RioInputFields& Fields() const { return fields_; }

    void SetRegisterLabels(int kind);
    void UpdateRangeLabel(bool in);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void accept() override;

private:
    void ReadControls();
    void OnKind(int kind);

    QLabel* channel_;
    QRadioButton* xy_;
    QRadioButton* io_;
    QLabel* inLabel_;
    QLabel* outLabel_;
    QLineEdit* inAddress_;
    QLineEdit* inWords_;
    QLineEdit* outAddress_;
    QLineEdit* outWords_;
    QLabel* inRange_;
    QLabel* outRange_;
    RioInputFields fields_;
    std::string channelText_;
    int selector_ = 0;
    bool online_ = false;
    int plcKind_ = 7;
};

} // namespace korveld::tables::qt
