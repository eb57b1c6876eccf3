#pragma once
// The check results window's view: one list line per faulty row; a double
// click brings the map's editor forward with that row selected.

#include <QWidget>

class QListWidget;

namespace korveld::tables::qt {

class CDocAdrsmapEditor;
class CDocAdrsmapError;

class CViewAdrsmapError final : public QWidget {
    Q_OBJECT
public:
    CViewAdrsmapError(CDocAdrsmapError& doc, QWidget* parent);

    // Copies the map's result lines into the document and the list.
    void ShowErrors(const CDocAdrsmapEditor& map);
    [[nodiscard]] QListWidget* List() const { return list_; }
    // The row the selected line reports into the map's editor.
    void OnDoubleClick();
    // Its window, made at the size any new window gets, shrunk to the form's
    // own size where it is larger (never grown, never when maximized).
    void ShrinkFrameToForm();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    CDocAdrsmapError& doc_;
    QListWidget* list_ = nullptr;
};

} // namespace korveld::tables::qt
