/*
 * Edits one member's comment in a modal dialog. Text changes form on the way: SetComment turns
 * code-page bytes with CR LF into Unicode text with plain line breaks, and accept turns it back
 * and keeps the bytes for Comment. Edit runs the steps in the order they need: fill the fields,
 * run the dialog, read the result.
 */
#include "project/qt/CDlgEditFileComment.h"

#include "platform/CodePage.h"
#include "platform/qt/CPlainTextLengthBound.h"
#include "project/ProjectFile.h"
#include "project/ProjectStrings.h"
#include "res/StringTable.h"

#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korveld::project::qt {

namespace {
constexpr std::uint32_t kOk = 66751;
constexpr std::uint32_t kFileNamePlaceholder = 66752;
QString Q(std::uint32_t id) { return QString::fromStdString(std::string(res::LoadString(id))); }
} // namespace

CDlgEditFileComment::CDlgEditFileComment(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgEditFileComment"));
    setWindowTitle(Q(str::kEditCommentCaption));
    // The dialog's own face, for the comment and its labels alike.
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Q(str::kFileNameColon), this), 0, 0);
    name_ = new QLabel(Q(kFileNamePlaceholder), this);
    name_->setObjectName(QStringLiteral("id1020"));
    grid->addWidget(name_, 0, 1, 1, 2);
    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("id1015"));
    // Enter starts a new line; Tab goes on to the buttons, as in every dialog.
    edit_->setTabChangesFocus(true);
    // The file keeps each line break as CR LF, two characters.
    platform::CPlainTextLengthBound::Apply(edit_, kMaxMemberCommentChars, 2);
    grid->addWidget(edit_, 1, 0, 3, 2);
    auto* ok = new QPushButton(Q(kOk), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(Q(str::kCancel), this);
    grid->addWidget(ok, 2, 2);
    grid->addWidget(cancel, 3, 2);
    // accept is virtual, so this connection reaches the override below and its conversion.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgEditFileComment::SetFileName(const std::string& name)
{
    name_->setText(QString::fromStdString(name));
}

void CDlgEditFileComment::SetComment(const std::string& comment)
{
    // The file keeps CR LF; the edit box shows plain line breaks.
    QString t = QString::fromStdString(platform::ToUtf8(comment));
    // Without this the CR would be taken as a break of its own and the box would show extra lines.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(t);
}

void CDlgEditFileComment::accept()
{
    QString t = edit_->toPlainText();
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    auto bytes = platform::TypedTextToCodePage(t.toStdString());
    // A character the code page lacks leaves the dialog open with the typed text intact, and
    // comment_ keeps its former value.
    if (!bytes) {
        edit_->setFocus();
        return;
    }
    comment_ = std::move(*bytes);
    QDialog::accept();
}

std::optional<std::string> CDlgEditFileComment::Edit(QWidget* parent, const std::string& name,
                                                     const std::string& comment)
{
    CDlgEditFileComment dlg(parent);
    dlg.SetFileName(name);
    dlg.SetComment(comment);
    // Cancel gives nullopt, which a caller can tell from an emptied comment: that comes back as an
    // empty string.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Comment();
}

} // namespace korveld::project::qt
