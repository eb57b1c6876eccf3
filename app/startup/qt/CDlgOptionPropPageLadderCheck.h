#pragma once
// Option page "Ladder editor 2": which checks report at save and transfer.
// Only dual coil, undefined task and undefined subroutine are settings; the
// four other boxes always open ticked and change nothing.

#include <QWidget>
#include <map>

class QCheckBox;

namespace korveld::app {

class CDlgOptionPropPageLadderCheck final : public QWidget {
    Q_OBJECT
public:
    explicit CDlgOptionPropPageLadderCheck(QWidget* parent = nullptr);
    void Apply();
    [[nodiscard]] QCheckBox* Box(int id) const { return boxes_.at(id); }

signals:
    // The user changed a setting: the sheet's Apply has something to apply.
    void Changed();

private:
    std::map<int, QCheckBox*> boxes_;
};

} // namespace korveld::app
