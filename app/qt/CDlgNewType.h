#pragma once
// File > New's choice of a document kind when more than one is offered: the
// kinds' new-file names in a list, the first chosen; a double click or OK
// takes the one chosen.

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace korveld::app {

class CDlgNewType final : public QDialog {
    Q_OBJECT
public:
    explicit CDlgNewType(const QStringList& names, QWidget* parent = nullptr);

    // The kind chosen (its place in the list), -1 when none.
    [[nodiscard]] int Chosen() const;
    [[nodiscard]] QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

} // namespace korveld::app
