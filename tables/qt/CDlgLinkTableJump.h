#pragma once
// The Jump dialog of the link table: a line and an entry number, each within
// the table's limits.

#include <QDialog>

class QLineEdit;

namespace korveld::tables::qt {

class CDlgLinkTableJump final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLinkTableJump(QWidget* parent);
    void SetLimits(int maxLine, int maxEntry);
    [[nodiscard]] int Line() const { return line_; }
    [[nodiscard]] int Entry() const { return entry_; }
    [[nodiscard]] QLineEdit* LineEdit() const { return lineEdit_; }
    [[nodiscard]] QLineEdit* EntryEdit() const { return entryEdit_; }
    void accept() override;

private:
    QLineEdit* lineEdit_;
    QLineEdit* entryEdit_;
    int maxLine_ = 0, maxEntry_ = 0;
    int line_ = 0, entry_ = 0;
};

} // namespace korveld::tables::qt
