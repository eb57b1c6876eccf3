/*
 * Shows two text fields filled from the settings handed in and builds new settings from them on
 * request. The object passed to the constructor is never written to, so the opener has to fetch
 * the result with Settings() once the dialog has been accepted.
 */
#include "app/link/qt/CDlgModemLineConfig.h"

#include "platform/Settings.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace korveld::app {

namespace {
constexpr std::uint32_t kCaption = 66573;
constexpr std::uint32_t kDeviceLabel = 66574;
constexpr std::uint32_t kInitLabel = 66575;
constexpr std::uint32_t kOk = 66576;
constexpr std::uint32_t kCancel = 66577;
} // namespace

CDlgModemLineConfig::CDlgModemLineConfig(const comm::ModemLineSettings& settings, QWidget* parent)
    : QDialog(parent), device_(new QLineEdit(QString::fromStdString(settings.device), this)),
      init_(new QLineEdit(QString::fromStdString(settings.init), this))
{
    setObjectName(QStringLiteral("ModemLineConfig"));
    setWindowTitle(platform::UiText(kCaption));
    device_->setObjectName(QStringLiteral("device"));
    init_->setObjectName(QStringLiteral("init"));
    device_->setMinimumWidth(220);
    platform::CTextLengthBound::Apply(device_, platform::kMaxSettingTextChars);
    platform::CTextLengthBound::Apply(init_, platform::kMaxSettingTextChars);
    auto* form = new QFormLayout(this);
    form->addRow(platform::UiText(kDeviceLabel), device_);
    form->addRow(platform::UiText(kInitLabel), init_);
    auto* box = platform::OkCancelButtons(this, kOk, kCancel);
    form->addRow(box);
}

comm::ModemLineSettings CDlgModemLineConfig::Settings() const
{
    // Blanks around either text are dropped, so " ATZ " comes back as "ATZ", while blanks inside a
    // text stay. The values are placed by position: the device first, then the init command.
    return {device_->text().trimmed().toStdString(), init_->text().trimmed().toStdString()};
}

} // namespace korveld::app
