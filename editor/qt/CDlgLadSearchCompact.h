#pragma once
// Search in run mode 2 (dialog 420): a short text and two picture toggles,
// contacts and coils; "ENT" is OK. Whatever way it closes, the text and the
// two switches are read back.

#include "editor/LadderSearchCommands.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace korveld::editor::qt {

class CDlgLadSearchCompact final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadSearchCompact(QWidget* parent = nullptr);

    void SetData(const SearchDialogData& data);
    [[nodiscard]] const SearchDialogData& Data() const { return data_; }

    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QPushButton* EnterButton() const { return enter_; }
    // The picture now shown for the switch (0 contacts, 1 coils).
    [[nodiscard]] QLabel* VisiblePicture(int which) const;
    [[nodiscard]] bool Switch(int which) const { return which == 0 ? data_.contacts != 0 : data_.coils != 0; }

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ReadControls();
    void ShowPictures();

    SearchDialogData data_;
    QLineEdit* edit_ = nullptr;
    QPushButton* enter_ = nullptr;
    // [switch][0 off, 1 on]: statics 1743/1744 (contacts), 1745/1746 (coils).
    QLabel* pictures_[2][2] = {};
};

} // namespace korveld::editor::qt
