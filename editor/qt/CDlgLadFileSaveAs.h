#pragma once
// The ladder window's Save As dialog. Picking another file type puts the
// document's file title back into the name box, so the name never keeps the
// extension of the type left behind; a name without an extension takes the
// chosen type's; a name without a base is refused.

#include "editor/LadderSaveHost.h"

#include <QFileDialog>
#include <QStringList>

#include <optional>
#include <string>

namespace korveld::editor::qt {

class CDlgLadFileSaveAs final : public QFileDialog {
    Q_OBJECT
public:
    CDlgLadFileSaveAs(QWidget* parent, const SaveFileRequest& request);

    // Runs the dialog: the chosen path, none when cancelled.
    static std::optional<std::string> Choose(QWidget* parent, const SaveFileRequest& request);

    // "text|pattern|text|pattern||" as the dialog's name filters.
    [[nodiscard]] static QStringList NameFilters(const std::string& filter);
    // The extension of a name filter ("Ladder program (*.ksq)" gives "ksq";
    // empty when it names none).
    [[nodiscard]] static QString SuffixOf(const QString& nameFilter);
    // The file-type change: the name box gets the file title (when there is one).
    void OnFilterChanged();

protected:
    // A name that is only an extension (".ksq") would be a hidden file the
    // open dialog never lists: refused, the name box gets the title back.
    void accept() override;

private:
    QString fileTitle_;
};

} // namespace korveld::editor::qt
