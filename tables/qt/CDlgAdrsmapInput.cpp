#include "tables/qt/CDlgAdrsmapInput.h"

#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/DialogText.h"
#include "plcdef/DeviceAddress.h"
#include "res/StringTable.h"
#include "tables/AdrsmapStrings.h"
#include "tables/CAddressMap.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace korveld::tables::qt {
namespace {

std::string WithArg(std::uint32_t id, const std::string& arg)
{
    std::string text(res::LoadString(id));
    if (const auto at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

// The device's canonical text, or the text as written when it names none.
std::string NormalisedOrAsWritten(const std::string& text)
{
    const auto parsed = plcdef::ParseDeviceAddress(text, plcdef::kAnyAccess, true, true);
    return parsed.IsValid() ? parsed.text : text;
}

} // namespace

CDlgAdrsmapInput::CDlgAdrsmapInput(const std::vector<std::string>* pairs, QWidget* parent)
    : QDialog(parent), pairs_(pairs)
{
    setWindowTitle(platform::UiText(66706));
    auto* form = new QFormLayout;
    signalEdit_ = new QLineEdit(this);
    signalEdit_->setObjectName(QStringLiteral("edit1581"));
    signalEdit_->setMinimumWidth(320);
    addressEdit_ = new QLineEdit(this);
    addressEdit_->setObjectName(QStringLiteral("edit1571"));
    // What a map file may hold of each; a longer one is not read.
    platform::CTextLengthBound::Apply(signalEdit_, kMaxAddressMapFieldChars);
    platform::CTextLengthBound::Apply(addressEdit_, kMaxAddressMapFieldChars);
    auto* signalLabel = new QLabel(platform::UiText(66707), this);
    signalLabel->setBuddy(signalEdit_);
    auto* addressLabel = new QLabel(platform::UiText(66708), this);
    addressLabel->setBuddy(addressEdit_);
    form->addRow(signalLabel, signalEdit_);
    form->addRow(addressLabel, addressEdit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAdrsmapInput::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgAdrsmapInput::reject);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(buttons);
}

int CDlgAdrsmapInput::exec()
{
    initialAddress_ = address;
    signalEdit_->setText(QString::fromStdString(platform::ToUtf8(signal)));
    addressEdit_->setText(QString::fromStdString(platform::ToUtf8(address)));
    // Opened on the address column: the focus starts in the address.
    QLineEdit* first = startOnAddress ? addressEdit_ : signalEdit_;
    startOnAddress = false;
    first->setFocus();
    first->selectAll();
    return QDialog::exec();
}

void CDlgAdrsmapInput::accept()
{
    // A character the code page cannot hold is not taken: the user is told
    // which, and the edit stays open.
    const auto signalBytes = platform::TypedTextToCodePage(signalEdit_->text().toStdString());
    if (!signalBytes) {
        signalEdit_->setFocus();
        return;
    }
    const auto addressBytes = platform::TypedTextToCodePage(addressEdit_->text().toStdString());
    if (!addressBytes) {
        addressEdit_->setFocus();
        return;
    }
    const std::string& newSignal = *signalBytes;
    const std::string& newAddress = *addressBytes;
    if (newSignal.empty() && newAddress.empty()) {
        signal.clear();
        address.clear();
        QDialog::accept();
        return;
    }
    auto refuse = [](QLineEdit* edit, const std::string& text, std::uint32_t id) {
        (void)platform::ShowText(text, platform::PromptButtons::Ok, platform::PromptIcon::None, id);
        edit->setFocus();
    };
    if (newAddress.empty())
        return refuse(addressEdit_, std::string(res::LoadString(str::kAdrsmapSpecifyAddress)), str::kAdrsmapSpecifyAddress);
    if (newSignal.empty())
        return refuse(signalEdit_, std::string(res::LoadString(str::kAdrsmapInputSignal)), str::kAdrsmapInputSignal);
    const auto parsed = plcdef::ParseDeviceAddress(newAddress, plcdef::kAnyAccess, true, true);
    if (!parsed.IsValid())
        return refuse(addressEdit_, std::string(res::LoadString(str::kAdrsmapAddressIllegal)), str::kAdrsmapAddressIllegal);
    // The file keeps "name,address" per line: a comma in a name would move
    // the rest of the name into the address when the map is read again, and
    // a line break (a pasted one) would end the pair's line inside the name.
    if (newSignal.find_first_of(",\r\n") != std::string::npos)
        return refuse(signalEdit_, std::string(res::LoadString(str::kAdrsmapSignalComma)), str::kAdrsmapSignalComma);
    if (pairs_ != nullptr) {
        const std::string own = NormalisedOrAsWritten(initialAddress_);
        for (std::size_t i = 1; i < pairs_->size(); i += 2) {
            if (!plcdef::CheckDuplicateDevice(parsed.text, NormalisedOrAsWritten((*pairs_)[i]), own))
                return refuse(addressEdit_, WithArg(str::kAdrsmapSignalExists, parsed.text), str::kAdrsmapSignalExists);
        }
    }
    signal = newSignal;
    address = newAddress;
    QDialog::accept();
}

} // namespace korveld::tables::qt
