#pragma once
// Dialog 410: a device comment (mode 1) or a circuit comment (any other
// mode), one edit exchanged with the caller around exec().

#include <QDialog>

#include <string>

class QLineEdit;

namespace korveld::editor::qt {

class CDlgLadInputComment : public QDialog {
    Q_OBJECT
public:
    explicit CDlgLadInputComment(QWidget* parent = nullptr);

    int mode = 1;
    std::string comment; // code-page bytes

    [[nodiscard]] QLineEdit* Edit() const { return edit_; }
    int exec() override;
    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
};

} // namespace korveld::editor::qt
