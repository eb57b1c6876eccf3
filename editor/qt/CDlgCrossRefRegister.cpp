/*
 * Offers three kinds and a grid of register classes as radio buttons and keeps the choice in two
 * public fields. exec checks the button for nKind and runs OnKind, which enables the classes that
 * kind may take and returns the class to 0, so a class set beforehand is not kept. accept reads
 * the buttons back into the fields. nKind follows each click at once, even if the dialog is then
 * cancelled, so the result of exec tells whether the choice counts.
 */
#include "editor/qt/CDlgCrossRefRegister.h"

#include "editor/CrossReferenceList.h"
#include "editor/XrefListStrings.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::editor::qt {

namespace {
QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}
} // namespace

CDlgCrossRefRegister::CDlgCrossRefRegister(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(T(str::kXrefListDialogTitle));
    auto* top = new QVBoxLayout(this);
    auto* kindBox = new QGroupBox(this);
    auto* kindLayout = new QVBoxLayout(kindBox);
    auto* kindGroup = new QButtonGroup(this);
    for (int k = 0; k < 3; ++k) {
        auto* b = new QRadioButton(T(str::kXrefListKindLabel0 + static_cast<std::uint32_t>(k)), kindBox);
        // The names run radio1174, radio1176, radio1178.
        b->setObjectName(QStringLiteral("radio%1").arg(1174 + 2 * k));
        kindLayout->addWidget(b);
        kindGroup->addButton(b, k);
        kinds_[static_cast<std::size_t>(k)] = b;
        // clicked is not emitted by setChecked, which is why exec calls OnKind itself.
        connect(b, &QRadioButton::clicked, this, [this, k] { OnKind(k); });
    }
    top->addWidget(kindBox);
    auto* classBox = new QGroupBox(this);
    auto* grid = new QGridLayout(classBox);
    auto* classGroup = new QButtonGroup(this);
    for (int c = 0; c < kClasses; ++c) {
        auto* b = new QRadioButton(T(str::kXrefListClassLabel0 + static_cast<std::uint32_t>(c)), classBox);
        b->setObjectName(QStringLiteral("radio%1").arg(1534 + c));
        // Fills downwards in columns of 11: class 13 lands in row 2 of column 1.
        grid->addWidget(b, c % 11, c / 11);
        classGroup->addButton(b, c);
        classes_[static_cast<std::size_t>(c)] = b;
    }
    top->addWidget(classBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);
}

void CDlgCrossRefRegister::OnKind(int kind)
{
    nKind = kind;
    for (int c = 0; c < kClasses; ++c)
        classes_[static_cast<std::size_t>(c)]->setEnabled(CrossReferenceList::ClassAllowed(kind, c));
    // The class chosen before may be one this kind cannot take, so the choice starts again at 0.
    classes_[0]->setChecked(true);
    nRegisterClass = 0;
}

int CDlgCrossRefRegister::exec()
{
    // A kind out of range becomes 0 before it is used as an index.
    const int kind = nKind >= 0 && nKind < 3 ? nKind : 0;
    kinds_[static_cast<std::size_t>(kind)]->setChecked(true);
    OnKind(kind);
    return QDialog::exec();
}

void CDlgCrossRefRegister::accept()
{
    for (int k = 0; k < 3; ++k)
        if (kinds_[static_cast<std::size_t>(k)]->isChecked())
            nKind = k;
    // A checked but disabled class is passed over, and nRegisterClass then keeps the value it had.
    for (int c = 0; c < kClasses; ++c)
        if (classes_[static_cast<std::size_t>(c)]->isChecked() && classes_[static_cast<std::size_t>(c)]->isEnabled())
            nRegisterClass = c;
    QDialog::accept();
}

} // namespace korveld::editor::qt
