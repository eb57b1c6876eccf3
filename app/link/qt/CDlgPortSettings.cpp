/*
 * Lets the user pick a speed and a flow control for a named port. The constructor keeps a copy of
 * the given settings and selects the matching entries; Settings() lays the two choices over that
 * copy. Each choice travels as the item data of its box, so the texts shown can change without
 * affecting the result.
 */
#include "app/link/qt/CDlgPortSettings.h"

#include "platform/qt/DialogText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>

namespace korveld::app {

namespace {
constexpr std::uint32_t kCaption = 66560;
constexpr std::uint32_t kLabels[] = {66561, 66562, 66563, 66564, 66565};
constexpr std::uint32_t kFrameTexts[] = {66566, 66567, 66568}; // data bits, parity, stop bits
constexpr std::uint32_t kHardware = 66569;
constexpr std::uint32_t kNoFlow = 66570;
constexpr std::uint32_t kOk = 66571;
constexpr std::uint32_t kCancel = 66572;
// The speeds the connections accept.
constexpr int kRates[] = {9600, 19200, 38400, 56000, 57600, 115200};
} // namespace

CDlgPortSettings::CDlgPortSettings(const std::string& portName, const platform::SerialSettings& settings,
                                   QWidget* parent)
    : QDialog(parent), settings_(settings), baud_(new QComboBox(this)), flow_(new QComboBox(this))
{
    setObjectName(QStringLiteral("PortSettings"));
    setWindowTitle(platform::UiText(kCaption).arg(QString::fromStdString(portName)));
    baud_->setObjectName(QStringLiteral("baud"));
    flow_->setObjectName(QStringLiteral("flow"));
    for (int rate : kRates)
        baud_->addItem(QString::number(rate), rate);
    // A speed outside the list gets an entry of its own at the end, so the lookup below finds it:
    // 4800 becomes the seventh entry, index 6. Without it the box would have no selection and
    // Settings() would read 0.
    if (baud_->findData(settings.baud) < 0)
        baud_->addItem(QString::number(settings.baud), settings.baud);
    baud_->setCurrentIndex(baud_->findData(settings.baud));
    flow_->addItem(platform::UiText(kHardware), true);
    flow_->addItem(platform::UiText(kNoFlow), false);
    flow_->setCurrentIndex(settings.ctsFlow ? 0 : 1);

    auto* form = new QFormLayout(this);
    form->addRow(platform::UiText(kLabels[0]), baud_);
    // The frame rows take labels 1 to 3, between the speed's label 0 and the flow control's label
    // 4. Their boxes are disabled and never read back.
    for (std::size_t i = 0; i < std::size(kFrameTexts); ++i) {
        auto* fixed = new QComboBox(this);
        fixed->addItem(platform::UiText(kFrameTexts[i]));
        fixed->setEnabled(false);
        form->addRow(platform::UiText(kLabels[i + 1]), fixed);
    }
    form->addRow(platform::UiText(kLabels[4]), flow_);
    auto* box = platform::OkCancelButtons(this, kOk, kCancel);
    form->addRow(box);
}

platform::SerialSettings CDlgPortSettings::Settings() const
{
    platform::SerialSettings s = settings_;
    s.baud = baud_->currentData().toInt();
    s.ctsFlow = flow_->currentData().toBool();
    // Both flags come from the one flow choice, so they leave here equal whatever the given
    // settings held.
    s.rtsHandshake = s.ctsFlow;
    return s;
}

} // namespace korveld::app
