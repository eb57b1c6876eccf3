#pragma once
// Replace (dialog 221): the text to replace, the new text, where, the
// direction and whether to ask first. Replace ends it with OK, Replace all
// with 1635; an empty text or one with a wild card keeps it open.

#include "editor/LadderSearchCommands.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korveld::editor::qt {

class CDlgLadReplace final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadReplace(QWidget* parent = nullptr);

    void SetData(const ReplaceDialogData& data);
    [[nodiscard]] const ReplaceDialogData& Data() const { return data_; }

    [[nodiscard]] QLineEdit* ReplaceEdit() const { return replace_; }
    [[nodiscard]] QLineEdit* ReplacementEdit() const { return replacement_; }
    [[nodiscard]] QCheckBox* CheckBox() const { return check_; }
    [[nodiscard]] QPushButton* ReplaceButton() const { return replaceButton_; }
    [[nodiscard]] QPushButton* ReplaceAllButton() const { return replaceAllButton_; }

private:
    // True when both texts pass; the focus goes to the one that does not.
    bool CheckTexts();
    void Finish(int code);

    ReplaceDialogData data_;
    QLineEdit* replace_ = nullptr;
    QLineEdit* replacement_ = nullptr;
    QCheckBox* arguments_ = nullptr;
    QCheckBox* check_ = nullptr;
    QCheckBox* coils_ = nullptr;
    QCheckBox* contacts_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
};

} // namespace korveld::editor::qt
