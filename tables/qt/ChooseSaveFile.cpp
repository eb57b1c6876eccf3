/*
 * Supplies the name an untitled document is proposed under, and runs a modal Save dialog whose
 * outcome becomes an optional path.
 */
#include "tables/qt/ChooseSaveFile.h"

#include "app/DocumentString.h"
#include "app/qt/CDocument.h"
#include "app/qt/DialogFolder.h"
#include "res/Resources.h"

#include <QFileDialog>

namespace korveld::tables::qt {

std::string UnsavedDocumentName(const app::CDocument& doc, std::uint32_t resourceId)
{
    // A title wins; the document name of the resource string is parsed only when there is none.
    if (!doc.Title().empty())
        return doc.Title();
    return app::DocumentString::Parse(res::DocumentStringOf(resourceId)).docName;
}

std::optional<std::string> ChooseSaveFile(QWidget* parent, const std::string& documentPath,
                                          const std::string& proposedName, const QString& filter,
                                          const QString& defaultSuffix)
{
    const QString start = app::DialogStart(documentPath, proposedName);
    QFileDialog dlg(parent, QString(), start, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (!defaultSuffix.isEmpty())
        dlg.setDefaultSuffix(defaultSuffix);
    // An empty proposal skips this, so the start path is not put forward as a file name.
    if (!proposedName.empty())
        dlg.selectFile(start);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dlg.selectedFiles().front();
    // An accepted but empty choice counts as a cancel, so a returned path is never empty.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

} // namespace korveld::tables::qt
