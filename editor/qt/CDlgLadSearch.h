/*
 * Holds the search dialog's controls and the data they stand for. The caller passes its settings
 * to SetData, runs the dialog and reads Data() after OK; until then Data() gives what was last
 * set, not what the controls show.
 */
#pragma once
// Search (dialog 220): the text, where to look and the direction.

#include "editor/LadderSearchCommands.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korveld::editor::qt {

class CDlgLadSearch final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadSearch(QWidget* parent = nullptr);

    void SetData(const SearchDialogData& data);
    [[nodiscard]] const SearchDialogData& Data() const { return data_; }

    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    [[nodiscard]] QCheckBox* ContactsBox() const { return contacts_; }
    [[nodiscard]] QCheckBox* CoilsBox() const { return coils_; }
    [[nodiscard]] QCheckBox* ArgumentsBox() const { return arguments_; }
    [[nodiscard]] QRadioButton* UpButton() const { return up_; }
    [[nodiscard]] QRadioButton* DownButton() const { return down_; }
    [[nodiscard]] QPushButton* OkButton() const { return ok_; }

    // Overridden so that OK can be refused: the base class is called only once the text has
    // passed.
    void accept() override;

private:
    SearchDialogData data_;
    QLineEdit* edit_ = nullptr;
    QCheckBox* contacts_ = nullptr;
    QCheckBox* coils_ = nullptr;
    QCheckBox* arguments_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace korveld::editor::qt
