#pragma once
// Replace: finds a text in the comments of the view's grid, marks the hit
// and replaces it there, or everywhere at once, in the document's list.

#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;

namespace korveld::tables::qt {

class CViewCommentEditor;

class CDlgCommentReplace final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgCommentReplace(CViewCommentEditor& view);
    ~CDlgCommentReplace() override;

    std::string strFindText;
    std::string strReplaceText;
    CViewCommentEditor* pView;

    QLineEdit* findEdit = nullptr;    // 1225
    QLineEdit* replaceEdit = nullptr; // 1226
    QPushButton* findNext = nullptr;  // 1227
    QPushButton* replace = nullptr;   // 1223
    QPushButton* replaceAll = nullptr; // 1224
    QPushButton* close = nullptr;     // 2

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

protected:
    void done(int result) override;

private:
    // False (the user told why, the edit focused) when a text holds a
    // character the code page cannot hold.
    [[nodiscard]] bool Exchange();
    void Mark(int row);
    void Unmark();
    bool SearchFrom(int row);

    int markedRow_ = 0;
};

} // namespace korveld::tables::qt
