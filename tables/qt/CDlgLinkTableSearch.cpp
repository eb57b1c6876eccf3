/*
 * Asks for the text to look for in the link table and closes with OK only when that text is legal
 * for the chosen kind. A caller gives the selector and the starting values, runs the dialog and
 * then reads text, kind and direction back from the widgets, which hold this state themselves. The
 * selector matters only to the check in accept(), so it has to be set before OK is pressed.
 */
#include "tables/qt/CDlgLinkTableSearch.h"

#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"
#include "res/StringTable.h"
#include "tables/LinkTableReplace.h"
#include "tables/LinkTableStrings.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QButtonGroup>

namespace korveld::tables::qt {
namespace {

QString T(std::uint32_t id)
{
    const auto s = res::LoadString(id);
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

CDlgLinkTableSearch::CDlgLinkTableSearch(QWidget* parent)
    : QDialog(parent),
      label_(new QLabel(this)),
      edit_(new QLineEdit(this)),
      up_(new QRadioButton(T(str::kLinkUp), this)),
      down_(new QRadioButton(T(str::kLinkDown), this)),
      plc_(new QRadioButton(T(str::kLinkFindPlc), this)),
      address_(new QRadioButton(T(str::kLinkFindAddress), this))
{
    setWindowTitle(T(str::kLinkSearchCaption));
    // The four radio buttons share one parent, so without two groups Qt would treat them as one
    // exclusive set and choosing a direction would clear the kind.
    auto* direction = new QButtonGroup(this);
    direction->addButton(up_);
    direction->addButton(down_);
    auto* kind = new QButtonGroup(this);
    kind->addButton(plc_);
    kind->addButton(address_);
    // One connection covers both kinds: within the group, checking either button flips plc_, and
    // by then address_ already has its new state.
    connect(plc_, &QRadioButton::toggled, this, [this] { UpdateLabel(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    label_->setBuddy(edit_);
    auto* g = new QGridLayout(this);
    g->addWidget(label_, 0, 0);
    g->addWidget(edit_, 0, 1);
    g->addWidget(up_, 1, 0);
    g->addWidget(down_, 1, 1);
    g->addWidget(plc_, 2, 0);
    g->addWidget(address_, 2, 1);
    g->addWidget(buttons, 3, 0, 1, 2);
    SetData({}, 0, 1);
}

void CDlgLinkTableSearch::SetData(const std::string& text, int kind, int direction)
{
    edit_->setText(QString::fromStdString(text));
    (kind == 1 ? address_ : plc_)->setChecked(true);
    (direction == 0 ? up_ : down_)->setChecked(true);
    // setChecked() sends no signal when the button was already checked, so the label is set here
    // as well.
    UpdateLabel();
}

void CDlgLinkTableSearch::UpdateLabel()
{
    label_->setText(T(address_->isChecked() ? str::kLinkSearchAddressLabel : str::kLinkSearchPlcLabel));
}

std::string CDlgLinkTableSearch::Text() const { return edit_->text().toStdString(); }
int CDlgLinkTableSearch::Kind() const { return address_->isChecked() ? 1 : 0; }
int CDlgLinkTableSearch::Direction() const { return up_->isChecked() ? 0 : 1; }

void CDlgLinkTableSearch::accept()
{
    const std::string text = Text();
    bool ok;
    std::uint32_t refusal;
    if (Kind() == 1) {
        // An address passes when neither the text nor its normalised form is empty; the normalised
        // form is dropped, so Text() still gives what was typed.
        ok = !text.empty() && !plcdef::PlcConfigList().NormalizeValueTextUpper(text, selector_).empty();
        refusal = str::kIllegalAddress;
    } else {
        std::int32_t value = 0;
        ok = ParsePlcNumberText(text, selector_, value);
        refusal = str::kLinkPlcIllegal;
    }
    if (!ok) {
        (void)platform::ShowMessage(refusal);
        edit_->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace korveld::tables::qt
