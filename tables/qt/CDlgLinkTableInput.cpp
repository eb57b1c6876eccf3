/*
 * Collects two texts and returns them as typed, with no check beyond a length bound. SetData is
 * called before the dialog is shown; it fills both edits and notes which half should have the
 * focus.
 */
#include "tables/qt/CDlgLinkTableInput.h"

#include "platform/qt/CTextLengthBound.h"
#include "res/StringTable.h"
#include "tables/LinkTableStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CDlgLinkTableInput::CDlgLinkTableInput(QWidget* parent)
    : QDialog(parent), plc_(new QLineEdit(this)), address_(new QLineEdit(this))
{
    setWindowTitle(T(str::kLinkInputCaption));
    plc_->setObjectName(QStringLiteral("Edit1266"));
    address_->setObjectName(QStringLiteral("Edit1267"));
    // Both edits share one bound, which limits only the length; a text within it can still be
    // refused by the view.
    for (QLineEdit* e : {plc_, address_})
        platform::CTextLengthBound::Apply(e, platform::CTextLengthBound::kCheckedEntryChars);
    auto* form = new QFormLayout;
    form->addRow(T(str::kLinkInputPlcLabel), plc_);
    form->addRow(T(str::kLinkInputAddressLabel), address_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(buttons);
}

void CDlgLinkTableInput::SetData(int focusHalf, const std::string& plc, const std::string& address)
{
    // The half is only stored here, and showEvent applies it once the window appears. 1 means the
    // address, and any other value falls to the PLC number.
    focusHalf_ = focusHalf;
    plc_->setText(QString::fromStdString(plc));
    address_->setText(QString::fromStdString(address));
}

// Runs on each show, not just the first. When the dialog is reopened after a refusal, the half
// named by the last SetData is focused with its text selected, ready to be typed over.
void CDlgLinkTableInput::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QLineEdit* edit = focusHalf_ == 1 ? address_ : plc_;
    edit->setFocus();
    edit->selectAll();
}

std::string CDlgLinkTableInput::PlcText() const { return plc_->text().toStdString(); }
std::string CDlgLinkTableInput::AddressText() const { return address_->text().toStdString(); }

} // namespace korveld::tables::qt
