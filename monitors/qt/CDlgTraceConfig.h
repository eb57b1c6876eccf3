#pragma once
// Dialog 211 "Set trace configration": per channel a trigger box, an address
// and a set value; the sampling time, trigger combination, trace point and
// timing. OK checks the entries, normalises the addresses and encodes the
// block it was given.

#include "monitors/TraceConfig.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace korveld::monitors::qt {

class CDlgTraceConfig final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgTraceConfig(QWidget* parent);

    // The view's remembered settings into the controls.
    void SetSettings(const TraceDialogSettings& s);
    [[nodiscard]] const TraceDialogSettings& Settings() const { return settings_; }
    // Remembers the block and encodes the settings into it.
    void EncodeConfig(TraceConfigBlock& block);

    [[nodiscard]] QCheckBox* TriggerBox(int channel) const { return trigger_[static_cast<std::size_t>(channel)]; }
    [[nodiscard]] QLineEdit* AddressEdit(int channel) const { return address_[static_cast<std::size_t>(channel)]; }
    [[nodiscard]] QLineEdit* SetValueEdit(int channel) const { return setValue_[static_cast<std::size_t>(channel)]; }
    [[nodiscard]] QButtonGroup* SamplingGroup() const { return sampling_; }
    [[nodiscard]] QButtonGroup* CombinationGroup() const { return combination_; }
    [[nodiscard]] QButtonGroup* TracePointGroup() const { return tracePoint_; }
    [[nodiscard]] QButtonGroup* TimingGroup() const { return timing_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdateData();
    void EnableSetValue(int channel);

    TraceDialogSettings settings_;
    TraceConfigBlock* block_ = nullptr;
    std::array<QCheckBox*, kTraceChannels> trigger_{};
    std::array<QLineEdit*, kTraceChannels> address_{};
    std::array<QLineEdit*, kTraceChannels> setValue_{};
    QButtonGroup* sampling_ = nullptr;
    QButtonGroup* combination_ = nullptr;
    QButtonGroup* tracePoint_ = nullptr;
    QButtonGroup* timing_ = nullptr;
    bool shown_ = false;
};

} // namespace korveld::monitors::qt
