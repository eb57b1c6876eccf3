#pragma once
// Edit file comment: the member's name and its comment of several lines.

#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace korveld::project::qt {

class CDlgEditFileComment : public QDialog {
    Q_OBJECT
public:
    explicit CDlgEditFileComment(QWidget* parent = nullptr);
    void SetFileName(const std::string& name);
    void SetComment(const std::string& comment);
    [[nodiscard]] std::string Comment() const;
    // Runs the dialog; the new comment on OK.
    static std::optional<std::string> Edit(const std::string& name, const std::string& comment);

private:
    QLabel* name_;
    QPlainTextEdit* edit_;
};

} // namespace korveld::project::qt
