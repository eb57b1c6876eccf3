#pragma once
// Input comment: the device text and comment of one row. OK refuses an
// empty half, a device text that does not parse and one another entry
// already names; both texts empty empty the row.

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;

namespace korveld::tables::qt {

class CDlgCommentInput final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCommentInput(QWidget* parent);

    std::string strAddress;
    std::string strComment;
    std::string strOriginalAddress;
    const std::vector<std::string>* pstraryComment = nullptr;
    bool bFocusComment = false;

    QLineEdit* address = nullptr; // edit 1221
    QLineEdit* comment = nullptr; // edit 1222

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refuse(std::uint32_t id, const std::string& text, QLineEdit* focus);
    bool shown_ = false;
};

} // namespace korveld::tables::qt
