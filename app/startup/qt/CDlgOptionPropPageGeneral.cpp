/*
 * Shows the general settings as check boxes and a retry field, and copies them back on request.
 * The table kBoxes ties a box to its AppSettings field, so the constructor, Load and Apply all
 * walk the same rows. Edits stay in the widgets until Apply; Validate has to come before it,
 * because Apply leaves out a bad retry count without a message. The password and delete buttons do
 * their work through the hooks the owner sets, and PasswordState() decides which of them shows.
 */
#include "app/startup/qt/CDlgOptionPropPageGeneral.h"

#include "app/startup/AppSettings.h"
#include "app/link/FrameLink.h"
#include "app/link/qt/CDlgPasswordSet.h"
#include "platform/Prompt.h"
#include "platform/qt/DialogText.h"
#include "platform/qt/CTextLengthBound.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korveld::app {

namespace {
constexpr std::uint32_t kRetryRangeText = 64354;
constexpr int kMostRetries = 10;

std::optional<int> RetryCount(const QString& text)
{
    bool ok = false;
    // toInt gives 0 for text it cannot read, so ok is what tells a typed 0 from an empty field. "
    // 7 " gives 7; "2.5" and "11" give nothing.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0 || n > kMostRetries)
        return std::nullopt;
    return n;
}

// The id is both the key in boxes_ and the number in the object name; the field is read as ticked
// when not 0.
struct BoxDef {
    int id;
    std::uint32_t text;
    std::int32_t AppSettings::*field;
};
// Row order is the order on the page. The code below names 1020, 1021 and 1025 directly: without
// such a row, boxes_[id] would yield a null pointer, and without 1021 the retry field would not
// enter the layout.
constexpr BoxDef kBoxes[] = {
    {1013, 66536, &AppSettings::CheckRunStop},
    {1014, 66537, &AppSettings::CheckForceSetReset},
    {1016, 66538, &AppSettings::CheckAutoNegotiation},
    {1017, 66539, &AppSettings::CheckEnableTransA},
    {1018, 66540, &AppSettings::CheckComment},
    {1019, 66541, &AppSettings::EnableUserFunction},
    {1020, 66542, &AppSettings::SendOnly},
    {1021, 66543, &AppSettings::SendAndVerify},
    {1024, 66544, &AppSettings::EnablePlcLink},
    {1025, 66545, &AppSettings::EnableLadderUndo},
};
} // namespace

CDlgOptionPropPageGeneral::CDlgOptionPropPageGeneral(int runMode, QWidget* parent)
    : QWidget(parent), retry_(new QLineEdit(this)), retryLabel_(new QLabel(platform::UiText(66533), this)),
      delete_(new QPushButton(platform::UiText(66534), this)),
      password_(new QPushButton(platform::UiText(66535), this)), runMode_(runMode)
{
    setObjectName(QStringLiteral("Page216"));
    setWindowTitle(platform::UiText(66530));
    auto* l = new QVBoxLayout(this);
    for (const auto& b : kBoxes) {
        auto* c = new QCheckBox(platform::UiText(b.text), this);
        c->setObjectName(QStringLiteral("Check%1").arg(b.id));
        boxes_[b.id] = c;
        l->addWidget(c);
        if (b.id == 1021) {
            c->setContentsMargins(20, 0, 0, 0);
            l->addWidget(retryLabel_);
            l->addWidget(retry_);
        }
        if (b.id == 1020 || b.id == 1021)
            connect(c, &QCheckBox::clicked, this, [this] { SendOnlyRule(); });
        // clicked comes from the user and not from setChecked, so Load does not report a change.
        // For the two send boxes SendOnlyRule is connected first and has run by the time Changed
        // goes out.
        connect(c, &QCheckBox::clicked, this, &CDlgOptionPropPageGeneral::Changed);
    }
    // The label's mnemonic moves to the count it names.
    retryLabel_->setBuddy(retry_);
    retry_->setObjectName(QStringLiteral("Edit1750"));
    platform::CTextLengthBound::Apply(retry_, platform::CTextLengthBound::kCheckedEntryChars);
    delete_->setObjectName(QStringLiteral("Button1735"));
    password_->setObjectName(QStringLiteral("Button1736"));
    l->addWidget(delete_);
    l->addWidget(password_);
    connect(password_, &QPushButton::clicked, this, [this] {
        // An unset hook counts as no window open.
        if (windowsOpen && windowsOpen()) {
            platform::ShowMessage(62640);
            return;
        }
        std::optional<std::uint16_t> n;
        if (askNewPassword) {
            n = askNewPassword();
        } else {
            CDlgPasswordSet dlg(this);
            if (dlg.exec() == QDialog::Accepted)
                n = dlg.Password();
        }
        // A cancelled dialog leaves n empty, and the button stays enabled for another try.
        if (!n)
            return;
        // The button stays disabled until UpdatePasswordButtons enables both again.
        password_->setEnabled(false);
        if (setPassword)
            setPassword(*n);
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        // Any answer but Yes leaves the ladder program alone.
        if (platform::ShowMessage(62633, platform::PromptButtons::YesNo, platform::PromptIcon::Question,
                                  platform::kIdNo) != platform::kIdYes)
            return;
        delete_->setEnabled(false);
        if (deleteLadder)
            deleteLadder();
    });
    Load();
    // Connected after Load, because setText also emits textChanged and filling the field would
    // otherwise count as a change by the user.
    connect(retry_, &QLineEdit::textChanged, this, &CDlgOptionPropPageGeneral::Changed);
}

void CDlgOptionPropPageGeneral::Load()
{
    const AppSettings& s = Settings();
    for (const auto& b : kBoxes)
        boxes_[b.id]->setChecked(s.*b.field != 0);
    retry_->setText(QString::number(s.SendOnryRetry));
    UpdatePasswordButtons();
    SendOnlyRule();
    // The driven modes run with undo off, but the box still shows the stored switch, so Apply
    // writes the same choice back.
    if (runMode_ == 1 || runMode_ == 2)
        boxes_[1025]->setEnabled(false);
}

void CDlgOptionPropPageGeneral::Apply()
{
    AppSettings& s = Settings();
    for (const auto& b : kBoxes)
        s.*b.field = boxes_[b.id]->isChecked() ? 1 : 0;
    // A count out of range keeps the previous setting.
    if (const auto n = RetryCount(retry_->text()))
        s.SendOnryRetry = *n;
}

bool CDlgOptionPropPageGeneral::IsValid() const
{
    return RetryCount(retry_->text()).has_value();
}

bool CDlgOptionPropPageGeneral::Validate()
{
    if (IsValid())
        return true;
    platform::ShowMessage(kRetryRangeText, platform::PromptButtons::Ok, platform::PromptIcon::Warning);
    retry_->setFocus();
    retry_->selectAll();
    return false;
}

void CDlgOptionPropPageGeneral::UpdatePasswordButtons()
{
    const int st = PasswordState();
    // States 0 and 2 offer the delete, state 1 the password; for another value both buttons are
    // hidden.
    delete_->setVisible(st == 0 || st == 2);
    password_->setVisible(st == 1);
    delete_->setEnabled(true);
    password_->setEnabled(true);
}

// Verifying needs send-only, and the retry count needs both. Unticking send-only disables the
// verify box but keeps its tick, which Apply still stores.
void CDlgOptionPropPageGeneral::SendOnlyRule()
{
    const bool sendOnly = boxes_[1020]->isChecked();
    boxes_[1021]->setEnabled(sendOnly);
    const bool retry = sendOnly && boxes_[1021]->isChecked();
    retryLabel_->setEnabled(retry);
    retry_->setEnabled(retry);
}

} // namespace korveld::app
