#pragma once
// Dialog 429 "ROM Select": the ROM size of an Intel-hex output, "1Mbit"
// (control 1746, 0) or "4Mbit" (control 1747, 1).

#include <QDialog>

class QRadioButton;

namespace korveld::editor::qt {

class CDlgLadRomSelect : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadRomSelect(QWidget* parent = nullptr);

    std::int32_t& RomSize() { return romSize_; }
    [[nodiscard]] QRadioButton* Button(int index) const { return buttons_[index]; }

    int exec() override;
    void accept() override;

private:
    std::int32_t romSize_ = 0;
    QRadioButton* buttons_[2] = {};
};

} // namespace korveld::editor::qt
