#pragma once
// The Replace dialog of the link table: finds PLC numbers or addresses from
// the view's cursor and replaces them one by one or all at once, working on
// the view and its document while it is open.

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace korveld::tables::qt {

class CViewLinkTableEditor;

class CDlgLinkTableReplace final : public QDialog {
    Q_OBJECT
public:
    CDlgLinkTableReplace(CViewLinkTableEditor& view, QWidget* parent);
    // condition 0 PLC number, 1 address.
    void SetData(int condition, const std::string& search, const std::string& replacing);
    [[nodiscard]] int Condition() const;
    [[nodiscard]] std::string SearchText() const;
    [[nodiscard]] std::string ReplacingText() const;

    void OnFindNext();
    void OnReplace();
    void OnReplaceAll();

    [[nodiscard]] QPushButton* ReplaceButton() const { return replace_; }
    [[nodiscard]] QLineEdit* SearchEdit() const { return search_; }
    [[nodiscard]] QLineEdit* ReplacingEdit() const { return replacing_; }

private:
    void UpdateLabels();
    // Checks the search text; a message and false when it cannot be searched for.
    bool CheckSearch();

    CViewLinkTableEditor& view_;
    QRadioButton* plc_;
    QRadioButton* address_;
    QLabel* searchLabel_;
    QLabel* replacingLabel_;
    QLineEdit* search_;
    QLineEdit* replacing_;
    QPushButton* findNext_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
};

} // namespace korveld::tables::qt
