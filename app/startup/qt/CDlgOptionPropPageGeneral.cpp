#include "app/startup/qt/CDlgOptionPropPageGeneral.h"

#include "app/startup/AppSettings.h"
#include "app/link/FrameLink.h"
#include "app/link/qt/CDlgPasswordSet.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace korveld::app {

namespace {
struct BoxDef {
    int id;
    const char* text;
    std::int32_t AppSettings::*field;
};
constexpr BoxDef kBoxes[] = {
    {1013, "Display confirm message at PLC run/stop (&R)", &AppSettings::CheckRunStop},
    {1014, "Display confirm message at force-set/reset(&S)", &AppSettings::CheckForceSetReset},
    {1016, "Auto negotiation(&N)", &AppSettings::CheckAutoNegotiation},
    {1017, "Enable Trans A register(&T)", &AppSettings::CheckEnableTransA},
    {1018, "Check comment before saving(&C)", &AppSettings::CheckComment},
    {1019, "Enable user function(&U)", &AppSettings::EnableUserFunction},
    {1020, "Enable send only mode(&O)", &AppSettings::SendOnly},
    {1021, "Verify after send(&V)", &AppSettings::SendAndVerify},
    {1024, "Enable PLC Link Info on RQX700(&L)", &AppSettings::EnablePlcLink},
    {1025, "Enable UNDO on ladder editor(&E)", &AppSettings::EnableLadderUndo},
};
} // namespace

CDlgOptionPropPageGeneral::CDlgOptionPropPageGeneral(int runMode, QWidget* parent)
    : QWidget(parent), retry_(new QSpinBox(this)), retryLabel_(new QLabel(QStringLiteral("Retry count(&Y)"), this)),
      delete_(new QPushButton(QStringLiteral("Ladder delete(&D)"), this)),
      password_(new QPushButton(QStringLiteral("Password set(&P)"), this)), runMode_(runMode)
{
    setObjectName(QStringLiteral("Page216"));
    setWindowTitle(QStringLiteral("Normal"));
    auto* l = new QVBoxLayout(this);
    for (const auto& b : kBoxes) {
        auto* c = new QCheckBox(QString::fromLatin1(b.text), this);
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
        connect(c, &QCheckBox::clicked, this, &CDlgOptionPropPageGeneral::Changed);
    }
    // The label's mnemonic moves to the count it names.
    retryLabel_->setBuddy(retry_);
    retry_->setObjectName(QStringLiteral("Edit1750"));
    retry_->setRange(0, 10);
    delete_->setObjectName(QStringLiteral("Button1735"));
    password_->setObjectName(QStringLiteral("Button1736"));
    l->addWidget(delete_);
    l->addWidget(password_);
    connect(password_, &QPushButton::clicked, this, [this] {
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
        if (!n)
            return;
        password_->setEnabled(false);
        if (setPassword)
            setPassword(*n);
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (platform::ShowMessage(62633, platform::PromptButtons::YesNo, platform::PromptIcon::Question,
                                  platform::kIdNo) != platform::kIdYes)
            return;
        delete_->setEnabled(false);
        if (deleteLadder)
            deleteLadder();
    });
    Load();
    connect(retry_, &QSpinBox::textChanged, this, &CDlgOptionPropPageGeneral::Changed);
}

void CDlgOptionPropPageGeneral::Load()
{
    const AppSettings& s = Settings();
    for (const auto& b : kBoxes)
        boxes_[b.id]->setChecked(s.*b.field != 0);
    retry_->setValue(s.SendOnryRetry);
    UpdatePasswordButtons();
    SendOnlyRule();
    if (runMode_ == 1 || runMode_ == 2)
        boxes_[1025]->setEnabled(false);
}

void CDlgOptionPropPageGeneral::Apply()
{
    AppSettings& s = Settings();
    for (const auto& b : kBoxes)
        s.*b.field = boxes_[b.id]->isChecked() ? 1 : 0;
    s.SendOnryRetry = retry_->value();
}

void CDlgOptionPropPageGeneral::UpdatePasswordButtons()
{
    const int st = PasswordState();
    delete_->setVisible(st == 0 || st == 2);
    password_->setVisible(st == 1);
    delete_->setEnabled(true);
    password_->setEnabled(true);
}

void CDlgOptionPropPageGeneral::SendOnlyRule()
{
    const bool sendOnly = boxes_[1020]->isChecked();
    boxes_[1021]->setEnabled(sendOnly);
    const bool retry = sendOnly && boxes_[1021]->isChecked();
    retryLabel_->setEnabled(retry);
    retry_->setEnabled(retry);
}

} // namespace korveld::app
