#pragma once
// Search: a device ("Find address") or a text in the comments ("Find
// comment", up or down). OK refuses an empty text and, by address, a text
// that does not parse.

#include <QDialog>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace korveld::tables::qt {

class CDlgCommentSearch final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCommentSearch(QWidget* parent);

    std::string strFindText;
    int nCondition = -1;
    int nDirection = -1;

    QLineEdit* edit = nullptr;            // 1216
    QRadioButton* findAddress = nullptr;  // 1217
    QRadioButton* findComment = nullptr;  // 1218
    QRadioButton* up = nullptr;           // 1219
    QRadioButton* down = nullptr;         // 1220
    QGroupBox* direction = nullptr;       // 1229
    QLabel* label = nullptr;              // 1279

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnCondition();
    bool shown_ = false;
};

} // namespace korveld::tables::qt
