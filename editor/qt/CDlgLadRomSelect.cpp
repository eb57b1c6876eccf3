/*
 * Lets the user pick one of two ROM sizes through the reference that RomSize() gives out. The
 * caller sets the value, exec() turns it into a checked button, and accept() writes the choice
 * back; Cancel leaves it alone.
 */
#include "editor/qt/CDlgLadRomSelect.h"

#include "editor/OutputStrings.h"
#include "res/StringTable.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

CDlgLadRomSelect::CDlgLadRomSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LadRomSelect"));
    setWindowTitle(QString::fromUtf8(res::LoadString(str::kRomSelectCaption)));
    auto* layout = new QVBoxLayout(this);
    const std::uint32_t texts[] = {str::kRom1Mbit, str::kRom4Mbit};
    for (int i = 0; i < 2; ++i) {
        buttons_[i] = new QRadioButton(QString::fromUtf8(res::LoadString(texts[i])), this);
        buttons_[i]->setObjectName(QStringLiteral("rom%1").arg(1746 + i));
        layout->addWidget(buttons_[i]);
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CDlgLadRomSelect::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgLadRomSelect::reject);
    layout->addWidget(box);
}

int CDlgLadRomSelect::exec()
{
    // A value other than 1 checks the first button, so a 7 becomes 0 once OK is pressed.
    buttons_[romSize_ == 1 ? 1 : 0]->setChecked(true);
    return QDialog::exec();
}

void CDlgLadRomSelect::accept()
{
    // Radio buttons with one parent exclude each other, so testing the second is enough.
    romSize_ = buttons_[1]->isChecked() ? 1 : 0;
    QDialog::accept();
}

} // namespace korveld::editor::qt
