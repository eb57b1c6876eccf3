#include "tables/qt/ChooseSaveFile.h"

#include <QFileDialog>

namespace korveld::tables::qt {

std::optional<std::string> ChooseSaveFile(QWidget* parent, const std::string& documentPath,
                                          const std::string& proposedName, const QString& filter)
{
    QString start = QString::fromStdString(proposedName);
    if (const auto at = documentPath.find_last_of("\\/"); at != std::string::npos)
        start = QString::fromStdString(documentPath.substr(0, at + 1)) + start;
    QFileDialog dlg(parent, QString(), start, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.selectFile(start);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dlg.selectedFiles().front();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

} // namespace korveld::tables::qt
