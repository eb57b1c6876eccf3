#include "editor/qt/CDlgLadInputComment.h"

#include "editor/EditorStrings.h"
#include "ladder/ProgramTextLimits.h"
#include "platform/CodePage.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace korveld::editor::qt {

CDlgLadInputComment::CDlgLadInputComment(QWidget* parent) : QDialog(parent)
{
    auto* form = new QFormLayout(this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("comment"));
    // What an editor program may hold of it; a longer one is not read.
    platform::CTextLengthBound::Apply(edit_, ladder::kMaxProgramTextChars);
    form->addRow(platform::UiText(66650), edit_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadInputComment::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadInputComment::reject);
    form->addRow(box);
}

int CDlgLadInputComment::exec()
{
    setWindowTitle(QString::fromUtf8(res::LoadString(mode == 1 ? str::kCommentCaption : str::kCircuitCommentCaption)));
    edit_->setText(QString::fromStdString(platform::ToUtf8(comment)));
    return QDialog::exec();
}

void CDlgLadInputComment::accept()
{
    // A character the code page cannot hold is not taken: the user is told
    // which, and the edit stays open.
    auto bytes = platform::TypedTextToCodePage(edit_->text().toStdString());
    if (!bytes) {
        edit_->setFocus();
        return;
    }
    comment = std::move(*bytes);
    QDialog::accept();
}

} // namespace korveld::editor::qt
