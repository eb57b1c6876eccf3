#pragma once
// Option page "Ladder editor 1".

#include <QWidget>
#include <cstdint>
#include <map>

class QCheckBox;

namespace korveld::app {

// The ladder editor's off-line monitor switch: starts at 0, never stored.
std::int32_t& OfflineMonitorSwitch();

class CDlgOptionPropPageLadderEditor final : public QWidget {
    Q_OBJECT
public:
    explicit CDlgOptionPropPageLadderEditor(QWidget* parent = nullptr);
    void Apply();
    [[nodiscard]] QCheckBox* Box(int id) const { return boxes_.at(id); }

signals:
    // The user changed a setting: the sheet's Apply has something to apply.
    void Changed();

private:
    std::map<int, QCheckBox*> boxes_;
};

} // namespace korveld::app
