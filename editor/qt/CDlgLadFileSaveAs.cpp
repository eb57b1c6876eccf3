#include "editor/qt/CDlgLadFileSaveAs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QItemSelectionModel>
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
    // A name typed without an extension takes the chosen type's (the
    // extension alone decides the form written, and a bare name would be
    // written as an editor program whatever type was chosen).
    setDefaultSuffix(SuffixOf(selectedNameFilter()));
    const QFileInfo start(QString::fromStdString(request.fileName));
    if (!start.path().isEmpty() && start.path() != QStringLiteral("."))
        setDirectory(start.path());
    selectFile(start.fileName());
    connect(this, &QFileDialog::filterSelected, this, [this](const QString& filter) {
        setDefaultSuffix(SuffixOf(filter));
        OnFilterChanged();
    });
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

QString CDlgLadFileSaveAs::SuffixOf(const QString& nameFilter)
{
    // "Ladder program (*.ksq)": the pattern in the brackets.
    const qsizetype open = nameFilter.lastIndexOf(QStringLiteral("(*."));
    const qsizetype close = nameFilter.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return {};
    const QString suffix = nameFilter.mid(open + 3, close - open - 3).trimmed();
    // "*.*" and lists of patterns name no one extension.
    if (suffix.isEmpty() || suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char(' ')) ||
        suffix.contains(QLatin1Char(';')))
        return {};
    return suffix;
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

void CDlgLadFileSaveAs::accept()
{
    auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = name != nullptr ? name->text().trimmed() : QString();
    const QString base = QFileInfo(typed).completeBaseName().trimmed();
    if (name != nullptr && !typed.isEmpty() && base.isEmpty()) {
        QApplication::beep();
        name->setText(fileTitle_);
        name->setFocus();
        return;
    }
    // The list keeps a file selected that the name box has since left (the
    // document's own file, proposed and there in its folder, until the box
    // has had the focus): the dialog takes the name the box shows.
    const QStringList chosen = selectedFiles();
    if (!typed.isEmpty() && (chosen.isEmpty() || QFileInfo(chosen.front()).fileName() != QFileInfo(typed).fileName()))
        for (auto* view : findChildren<QAbstractItemView*>())
            if (view->selectionModel() != nullptr)
                view->selectionModel()->clearSelection();
    QFileDialog::accept();
}

std::optional<std::string> CDlgLadFileSaveAs::Choose(QWidget* parent, const SaveFileRequest& request)
{
    CDlgLadFileSaveAs dlg(parent, request);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return std::nullopt;
    return dlg.selectedFiles().front().toStdString();
}

} // namespace korveld::editor::qt
