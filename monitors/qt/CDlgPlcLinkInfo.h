#pragma once
// Dialog 209 "PLC link info": one of the 64 link stations, by PLC number;
// only the stations the controller listed can be chosen.

#include <QDialog>
#include <array>
#include <cstdint>
#include <span>

class QButtonGroup;
class QRadioButton;

namespace korveld::monitors::qt {

class CDlgPlcLinkInfo final : public QDialog {
    Q_OBJECT
public:
    CDlgPlcLinkInfo(QWidget* parent, int selectedStation, std::span<const std::uint8_t> listed);

    // The chosen station; -1 when none is selected.
    [[nodiscard]] int Station() const;
    [[nodiscard]] QRadioButton* Button(int station) const { return buttons_[static_cast<std::size_t>(station)]; }

private:
    std::array<QRadioButton*, 64> buttons_{};
    QButtonGroup* group_;
};

} // namespace korveld::monitors::qt
