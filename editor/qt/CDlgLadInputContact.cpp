#include "editor/qt/CDlgLadInputContact.h"

#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/DialogPlacement.h"
#include "ladder/ProgramTextLimits.h"
#include "platform/CodePage.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "plcdef/CPlcConfigList.h"
#include "platform/Prompt.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korveld::editor::qt {

CDlgLadInputContact::CDlgLadInputContact(int addressMode, const std::string& text, QWidget* parent)
    : QDialog(parent), addressMode_(addressMode), text_(text)
{
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kContactCaption)));
    auto* form = new QFormLayout(this);
    // The program's texts are code-page bytes; the edit shows them as text.
    edit_ = new QLineEdit(QString::fromStdString(platform::ToUtf8(text)), this);
    edit_->setObjectName(QStringLiteral("address"));
    // A name kept as typed is a text of the editor program.
    platform::CTextLengthBound::Apply(edit_, ladder::kMaxProgramTextChars);
    form->addRow(platform::UiText(66651), edit_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = box->button(QDialogButtonBox::Ok);
    form->addRow(box);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadInputContact::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadInputContact::reject);
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { ok_->setEnabled(!t.isEmpty()); });
    ok_->setEnabled(!edit_->text().isEmpty());
}

CDlgLadInputContact::~CDlgLadInputContact()
{
    RememberDialogPosition(*this);
}

void CDlgLadInputContact::showEvent(QShowEvent* event)
{
    PlaceAtRememberedPosition(*this);
    QDialog::showEvent(event);
}

std::string CDlgLadInputContact::CheckContact(const std::string& text, int addressMode)
{
    if (addressMode != 0)
        return text;
    return plcdef::PlcConfigList().NormalizeContactText(text, 0);
}

void CDlgLadInputContact::accept()
{
    // A name kept as typed is stored in the code page, as the address map
    // holds the names it is matched with; a character the page cannot hold
    // is named to the user and the dialog stays.
    const std::optional<std::string> typed = platform::TypedTextToCodePage(edit_->text().toStdString());
    if (!typed) {
        edit_->setFocus();
        return;
    }
    const std::string checked = CheckContact(*typed, addressMode_);
    if (checked.empty()) {
        SetEditorStatusText(this, str::kIllegalStringStatus);
        platform::ShowMessage(str::kContactIllegal);
        edit_->setFocus();
        return;
    }
    edit_->setText(QString::fromStdString(platform::ToUtf8(checked)));
    text_ = checked;
    QDialog::accept();
}

} // namespace korveld::editor::qt
