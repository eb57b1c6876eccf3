#pragma once
// Add to project: the open-file dialog with the eleven member filters.

#include <QFileDialog>
#include <optional>
#include <string>

namespace korveld::project::qt {

class CDlgAddToProject : public QFileDialog {
    Q_OBJECT
public:
    explicit CDlgAddToProject(QWidget* parent = nullptr);
    // Presets filter index 1-11.
    void SetFilterIndex(int index);
    // Runs the dialog in that folder (empty: the working folder); the
    // chosen file's full path on OK.
    static std::optional<std::string> Choose(QWidget* parent, int filterIndex, const std::string& folder);
    // The dialog's filters as the string table holds them (| separated).
    [[nodiscard]] static QStringList Filters();
};

} // namespace korveld::project::qt
