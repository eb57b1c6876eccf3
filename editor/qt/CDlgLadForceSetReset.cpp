/*
 * Lets the user pick set or reset with two radio buttons and stores the pick as 0 or 1 only when
 * OK is pressed, so Cancel leaves the stored value as it was.
 */
#include "editor/qt/CDlgLadForceSetReset.h"

#include "editor/EditorStrings.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

CDlgLadForceSetReset::CDlgLadForceSetReset(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kForceCaption)));
    auto* layout = new QVBoxLayout(this);
    set_ = new QRadioButton(QString::fromUtf8(res::LoadString(str::kForceSetChoice)), this);
    reset_ = new QRadioButton(QString::fromUtf8(res::LoadString(str::kForceResetChoice)), this);
    set_->setChecked(true);
    layout->addWidget(set_);
    layout->addWidget(reset_);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadForceSetReset::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadForceSetReset::reject);
    layout->addWidget(box);
}

void CDlgLadForceSetReset::accept()
{
    // Both buttons have the dialog as parent, so Qt keeps them exclusive and testing one of them
    // is enough.
    choice_ = reset_->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace korveld::editor::qt
