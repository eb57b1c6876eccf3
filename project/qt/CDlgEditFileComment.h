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
    // The comment in code-page bytes, as taken at OK.
    [[nodiscard]] const std::string& Comment() const { return comment_; }
    // Runs the dialog; the new comment on OK.
    static std::optional<std::string> Edit(QWidget* parent, const std::string& name, const std::string& comment);

    // OK takes the text only when the code page holds it; else says why.
    void accept() override;

private:
    QLabel* name_;
    QPlainTextEdit* edit_;
    std::string comment_;
};

} // namespace korveld::project::qt
