#pragma once
// "Input data" (dialog 246): one task's new task number, program file and
// previous task number, checked before the dialog closes.

#include <QDialog>

#include <string>
#include <vector>

class QLineEdit;
class QPushButton;

namespace korveld::tables::qt {

class CDlgTaskInputData final : public QDialog {
    Q_OBJECT
public:
    // The row's texts, the grid column that was current (1 puts the focus
    // on the file name, 2 on the previous number) and the task table array
    // for the duplicate check.
    CDlgTaskInputData(const std::string& newNumber, const std::string& path, const std::string& previousNumber,
                      int column, const std::vector<std::string>& table, QWidget* parent);

    // The task table's own file: Reference opens beside it when the row
    // names no program file yet.
    void SetTablePath(const std::string& path) { tablePath_ = path; }

    [[nodiscard]] std::string NewNumber() const;
    [[nodiscard]] std::string Path() const;
    [[nodiscard]] std::string PreviousNumber() const;
    [[nodiscard]] QLineEdit* NewEdit() const { return new_; }
    [[nodiscard]] QLineEdit* PathEdit() const { return path_; }
    [[nodiscard]] QLineEdit* PreviousEdit() const { return previous_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnReference();
    bool Refuse(std::uint32_t id, QLineEdit* focus, const std::string& arg = {});

    QLineEdit* new_;
    QLineEdit* path_;
    QLineEdit* previous_;
    QPushButton* reference_;
    std::string opened_;
    std::string tablePath_;
    int column_;
    const std::vector<std::string>& table_;
};

} // namespace korveld::tables::qt
