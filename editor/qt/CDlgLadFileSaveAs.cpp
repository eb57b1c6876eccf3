#include "editor/qt/CDlgLadFileSaveAs.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>

namespace korveld::editor::qt {

CDlgLadFileSaveAs::CDlgLadFileSaveAs(QWidget* parent, const SaveFileRequest& request)
    : QFileDialog(parent), fileTitle_(QString::fromStdString(request.fileTitle))
{
    setObjectName(QStringLiteral("LadFileSaveAs"));
    // Our own widgets, so the file-type change can reach the name box.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // The default extension "*.*" adds nothing to a typed name.
    const QStringList filters = NameFilters(request.filter);
    setNameFilters(filters);
    if (!filters.isEmpty())
        selectNameFilter(filters.front());
    const QFileInfo start(QString::fromStdString(request.fileName));
    if (!start.path().isEmpty() && start.path() != QStringLiteral("."))
        setDirectory(start.path());
    selectFile(start.fileName());
    connect(this, &QFileDialog::filterSelected, this, [this] { OnFilterChanged(); });
}

QStringList CDlgLadFileSaveAs::NameFilters(const std::string& filter)
{
    // Pairs of display text and pattern; the display texts already name
    // their patterns in brackets, which is the form the dialog reads.
    QStringList out;
    std::size_t at = 0;
    while (at < filter.size()) {
        const std::size_t bar = filter.find('|', at);
        if (bar == std::string::npos || bar == at)
            break;
        const std::string text = filter.substr(at, bar - at);
        const std::size_t patEnd = filter.find('|', bar + 1);
        const std::string pattern = filter.substr(bar + 1, patEnd == std::string::npos ? std::string::npos
                                                                                       : patEnd - bar - 1);
        QString entry = QString::fromStdString(text);
        if (!entry.contains(QLatin1Char('(')))
            entry += QStringLiteral(" (%1)").arg(QString::fromStdString(pattern));
        out.push_back(entry);
        if (patEnd == std::string::npos)
            break;
        at = patEnd + 1;
    }
    return out;
}

void CDlgLadFileSaveAs::OnFilterChanged()
{
    if (fileTitle_.isEmpty())
        return;
    // After the dialog's own handling of the change, which may put the new
    // type's extension on the old name.
    const auto put = [this] {
        if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(fileTitle_);
        else
            selectFile(fileTitle_);
    };
    put();
    QMetaObject::invokeMethod(this, put, Qt::QueuedConnection);
}

std::optional<std::string> CDlgLadFileSaveAs::Choose(QWidget* parent, const SaveFileRequest& request)
{
    CDlgLadFileSaveAs dlg(parent, request);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front().toStdString();
}

} // namespace korveld::editor::qt
