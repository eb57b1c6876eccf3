/*
 * Asks for a search text, what to look for and in which direction. The public fields kind,
 * direction and text carry values both ways: exec loads them into the widgets, and accept checks
 * the input and writes them back. They outlive a run, so the same object opens again with the
 * previous search. The search itself is left to the caller.
 */
#include "tables/qt/CDlgAdrsmapSearch.h"

#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/DialogText.h"
#include "plcdef/DeviceAddress.h"
#include "res/StringTable.h"
#include "tables/AdrsmapStrings.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    // The length is passed along, so the conversion does not depend on a closing null.
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CDlgAdrsmapSearch::CDlgAdrsmapSearch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(platform::UiText(66709));
    label_ = new QLabel(T(str::kAdrsmapFindTextLabel), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("edit1564"));
    label_->setBuddy(edit_);
    auto* condition = new QGroupBox(platform::UiText(66710), this);
    // Radio buttons exclude each other within one parent, so each pair gets its own group box as
    // parent.
    byName_ = new QRadioButton(platform::UiText(66711), condition);
    byAddress_ = new QRadioButton(platform::UiText(66712), condition);
    auto* c = new QVBoxLayout(condition);
    c->addWidget(byName_);
    c->addWidget(byAddress_);
    auto* dir = new QGroupBox(platform::UiText(66713), this);
    up_ = new QRadioButton(platform::UiText(66714), dir);
    down_ = new QRadioButton(platform::UiText(66715), dir);
    auto* d = new QVBoxLayout(dir);
    d->addWidget(up_);
    d->addWidget(down_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(platform::UiText(66716), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAdrsmapSearch::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgAdrsmapSearch::reject);
    // clicked fires for the user's clicks but not for setChecked, which is why exec has to call
    // UpdateLabel itself.
    connect(byName_, &QRadioButton::clicked, this, [this] {
        kind = 0;
        UpdateLabel();
    });
    connect(byAddress_, &QRadioButton::clicked, this, [this] {
        kind = 1;
        UpdateLabel();
    });
    auto* groups = new QHBoxLayout;
    groups->addWidget(condition);
    groups->addWidget(dir);
    auto* top = new QVBoxLayout(this);
    top->addWidget(label_);
    top->addWidget(edit_);
    top->addLayout(groups);
    top->addWidget(buttons);
}

void CDlgAdrsmapSearch::UpdateLabel()
{
    // Every kind other than 1, the initial -1 included, shows the signal name label.
    label_->setText(T(kind == 1 ? str::kAdrsmapFindAddressLabel : str::kAdrsmapFindTextLabel));
}

// Fields still at -1 open the dialog on signal name and down, because only kind 1 and direction 0
// are tested for.
int CDlgAdrsmapSearch::exec()
{
    (kind == 1 ? byAddress_ : byName_)->setChecked(true);
    (direction == 0 ? up_ : down_)->setChecked(true);
    edit_->setText(QString::fromStdString(platform::ToUtf8(text)));
    edit_->selectAll();
    edit_->setFocus();
    UpdateLabel();
    return QDialog::exec();
}

void CDlgAdrsmapSearch::accept()
{
    const auto bytes = platform::TypedTextToCodePage(edit_->text().toStdString());
    if (!bytes) {
        edit_->setFocus();
        return;
    }
    // Read before the checks below, since the address check depends on kind; from here on neither
    // field is -1.
    kind = byAddress_->isChecked() ? 1 : 0;
    direction = up_->isChecked() ? 0 : 1;
    if (bytes->empty()) {
        (void)platform::ShowMessage(str::kAdrsmapSpecifyFind);
        edit_->setFocus();
        return;
    }
    // Only an address search needs a text that parses as a device; a name may be any text but an
    // empty one. The parsed form is dropped, so text keeps the spelling as typed.
    if (kind == 1 && !plcdef::ParseDeviceAddress(*bytes, plcdef::kAnyAccess, true, true).IsValid()) {
        (void)platform::ShowMessage(str::kAdrsmapAddressIllegal);
        edit_->setFocus();
        return;
    }
    // Reached only when the checks have passed; a refused entry leaves the earlier search text in
    // place.
    text = *bytes;
    QDialog::accept();
}

} // namespace korveld::tables::qt
