/*
 * Runs the modal dialog in which the user picks one of nine connection kinds, 0 to 8, with its
 * parameters. exec fills the widgets from the dialog's members, and ReadFields carries the edited
 * texts back. Which controls are usable follows from kind and ownPort_ in UpdateEnabling, so code
 * that changes either must call it afterwards. Kind 2 uses a port built here from the typed name,
 * while the other kinds take theirs from ConnectionOfWay. Connect and OK pass through CheckNumber
 * and TakeBaud before the dialog ends; cancelling goes through reject, which also gives up the
 * dialog's own port.
 */
#include "app/link/qt/CDlgConfiguration.h"

#include "app/startup/AppSettings.h"
#include "app/link/Connections.h"
#include "app/link/FrameLink.h"
#include "app/link/qt/CDlgModemLineConfig.h"
#include "app/link/qt/CDlgPortSettings.h"
#include "app/link/qt/CDlgSetTimeOut.h"
#include "comm/CModemLine.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CTextLengthBound.h"
#include "res/StringTable.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>

namespace korveld::app {

namespace {
QString Q(std::uint32_t id) { return QString::fromUtf8(res::LoadString(id).data(), static_cast<qsizetype>(res::LoadString(id).size())); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Both arrays are indexed by kind, so their order must match each other and the kind numbers
// tested in UpdateEnabling and OnTimeOut.
constexpr std::uint32_t kKindTexts[] = {66500, 66501, 66502, 66503, 66504, 66505, 66506, 66507, 66508};
constexpr int kKindIds[] = {1000, 1001, 1002, 1003, 1287, 1470, 1471, 1472, 1004};

// The other COM port's baud rate, as the dialog builds the port and as OK
// leaves it: the setting, or the setting's default where it holds none the
// port accepts.
int OtherComBaud() { return IsValidBaudRate(Settings().ConfigEtc) ? Settings().ConfigEtc : 9600; }

} // namespace

// Shows the 4 KB window as first and last address: 0xC8000 gives "C8000~C8FFF". Address 0, which
// the card scan sets when it finds nothing, gives a fixed text instead.
std::string BoardWindowText(std::uint32_t address)
{
    if (address == 0)
        return std::string(res::LoadString(64351));
    char b[32];
    std::snprintf(b, sizeof b, "%05X%s%X", address, "~", address + 4095);
    return b;
}

// The parent also serves as the frame view for baud_; the cast yields null when the parent does
// not implement IFrameView.
CDlgConfiguration::CDlgConfiguration(QWidget* parent)
    : QDialog(parent), group_(new QButtonGroup(this)), tel_(new QLineEdit(this)), otherCom_(new QLineEdit(this)),
      ip_(new QLineEdit(this)), port_(new QLineEdit(this)), property_(new QPushButton(Q(66509), this)),
      timeOut_(new QPushButton(Q(66510), this)),
      connect_(new QPushButton(Q(66511), this)), ok_(new QPushButton(Q(66512), this)),
      cancel_(new QPushButton(Q(66513), this)), baud_(dynamic_cast<IFrameView*>(parent))
{
    setObjectName(QStringLiteral("Dialog204"));
    setWindowTitle(Q(64340));
    auto* g = new QGridLayout(this);
    for (int k = 0; k < 9; ++k) {
        auto* r = new QRadioButton(Q(kKindTexts[k]), this);
        r->setObjectName(QStringLiteral("Radio%1").arg(kKindIds[k]));
        // The button's id in the group is the kind itself, so idClicked hands SelectKind the right
        // number.
        group_->addButton(r, k);
        kinds_[static_cast<std::size_t>(k)] = r;
        g->addWidget(r, k, 0);
    }
    for (int i = 0; i < 4; ++i) {
        boards_[static_cast<std::size_t>(i)] = new QLabel(this);
        boards_[static_cast<std::size_t>(i)]->setObjectName(QStringLiteral("Static%1").arg(1473 + i));
        // Rows 4 to 7 put the four window texts beside the radio buttons of kinds 4 to 7.
        g->addWidget(boards_[static_cast<std::size_t>(i)], 4 + i, 1);
    }
    tel_->setObjectName(QStringLiteral("Edit1008"));
    otherCom_->setObjectName(QStringLiteral("Edit1019"));
    ip_->setObjectName(QStringLiteral("Edit1010"));
    port_->setObjectName(QStringLiteral("Edit1012"));
    platform::CTextLengthBound::Apply(port_, platform::CTextLengthBound::kCheckedEntryChars, new QIntValidator(0, 65535));
    for (QLineEdit* e : {tel_, otherCom_, ip_})
        platform::CTextLengthBound::Apply(e, platform::kMaxSettingTextChars);
    property_->setObjectName(QStringLiteral("Button1005"));
    timeOut_->setObjectName(QStringLiteral("Button1006"));
    connect_->setObjectName(QStringLiteral("Button1095"));
    ok_->setObjectName(QStringLiteral("IDOK"));
    auto* cancel = cancel_;
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    g->addWidget(new QLabel(Q(66514), this), 2, 1);
    g->addWidget(otherCom_, 2, 2);
    g->addWidget(new QLabel(Q(66515), this), 3, 1);
    g->addWidget(tel_, 3, 2);
    g->addWidget(new QLabel(Q(66516), this), 8, 1);
    g->addWidget(ip_, 8, 2);
    g->addWidget(new QLabel(Q(66517), this), 9, 1);
    g->addWidget(port_, 9, 2);
    g->addWidget(property_, 0, 3);
    g->addWidget(timeOut_, 1, 3);
    g->addWidget(connect_, 2, 3);
    g->addWidget(ok_, 3, 3);
    g->addWidget(cancel, 4, 3);
    // idClicked and textEdited fire on user input only. Setting the widgets in exec therefore
    // triggers neither SelectKind nor OnSelectOtherCom.
    connect(group_, &QButtonGroup::idClicked, this, [this](int k) { SelectKind(k); });
    connect(otherCom_, &QLineEdit::textEdited, this, [this] { OnSelectOtherCom(); });
    connect(property_, &QPushButton::clicked, this, [this] { OnProperty(); });
    connect(timeOut_, &QPushButton::clicked, this, [this] { OnTimeOut(); });
    connect(connect_, &QPushButton::clicked, this, [this] { OnConnect(); });
    connect(ok_, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}

CDlgConfiguration::~CDlgConfiguration() = default;

// Loads the widgets anew on each run, then brings port and enabling in line with kind before the
// modal loop starts.
int CDlgConfiguration::exec()
{
    tel_->setText(Q(telNo));
    otherCom_->setText(Q(otherComName));
    ip_->setText(Q(remoteIp));
    port_->setText(QString::number(remotePort));
    for (int i = 0; i < 4; ++i)
        boards_[static_cast<std::size_t>(i)]->setText(
            Q(BoardWindowText(Connections().isa[static_cast<std::size_t>(i)]->GetCardAddress())));
    // kind indexes kinds_ below, so a value outside 0 to 8 falls back to the first entry.
    if (kind < 0 || kind > 8)
        kind = 0;
    // Filling the name field sends no edit signal, so the port for kind 2 has to be built here.
    if (kind == 2 && !otherComName.empty())
        ownPort_ = comm::CreateComPort(otherComName, OtherComBaud());
    kinds_[static_cast<std::size_t>(kind)]->setChecked(true);
    // reject disables all five buttons; UpdateEnabling sets the other four again, but not this
    // one.
    cancel_->setEnabled(true);
    UpdateEnabling();
    return QDialog::exec();
}

void CDlgConfiguration::ReadFields()
{
    telNo = tel_->text().toStdString();
    otherComName = otherCom_->text().toStdString();
    remoteIp = ip_->text().trimmed().toStdString();
    // Empty text converts to 0.
    remotePort = port_->text().toInt();
}

// The result may be null for kind 2, when no port has been built from the typed name.
std::shared_ptr<comm::CPlcPort> CDlgConfiguration::SelectedPort() const
{
    return kind == 2 ? ownPort_ : ConnectionOfWay(kind);
}

void CDlgConfiguration::UpdateEnabling()
{
    const bool serial = kind <= 2;
    const bool modem = kind == 3;
    const bool isa = kind >= 4 && kind <= 7;
    const bool tcp = kind == 8;
    // Only kind 2 can lack its port. Connect, OK and the two settings buttons then stay disabled
    // until an edited name yields one.
    const bool haveOther = kind != 2 || ownPort_ != nullptr;
    tel_->setEnabled(modem);
    ip_->setEnabled(tcp);
    port_->setEnabled(tcp);
    otherCom_->setEnabled(kind == 2);
    property_->setEnabled((serial && haveOther) || modem);
    timeOut_->setEnabled((serial && haveOther) || modem);
    (void)isa;
    connect_->setEnabled(haveOther);
    ok_->setEnabled(haveOther);
}

void CDlgConfiguration::SelectKind(int k)
{
    kind = k;
    // OnSelectOtherCom rebuilds the port from the current name and updates the enabling itself.
    if (k == 2) {
        OnSelectOtherCom();
        return;
    }
    UpdateEnabling();
    if (k == 3)
        tel_->setFocus();
    else if (k == 8)
        ip_->setFocus();
}

// Runs on each edit of the name as well as on choosing kind 2. The dialog lets go of the old port
// before it asks for the new one.
void CDlgConfiguration::OnSelectOtherCom()
{
    ReadFields();
    ownPort_.reset();
    ownPort_ = comm::CreateComPort(otherComName, OtherComBaud());
    UpdateEnabling();
}

void CDlgConfiguration::OnProperty()
{
    ReadFields();
    if (kind == 3) {
        auto* modem = Connections().modem->ModemLine();
        // Handed to ModemLineConfig to edit its settings in place; false on cancel leaves them
        // unchanged.
        const auto configure = [this](comm::ModemLineSettings& settings) {
            CDlgModemLineConfig dlg(settings, this);
            if (dlg.exec() != QDialog::Accepted)
                return false;
            settings = dlg.Settings();
            return true;
        };
        // The checks run left to right, so the configuration dialog is reached only with a modem
        // line that has opened.
        if (modem == nullptr || modem->ModemLineOpen(0) == 0 || modem->ModemLineConfig(configure) == 0)
            platform::ShowMessage(64342);
        return;
    }
    // The port's settings are shown only for a port that can be opened; one
    // in use by the connection is open already.
    auto p = SelectedPort();
    if (!p || (!p->IsConnected() && !p->TestOpen())) {
        platform::ShowMessage(64341);
        return;
    }
    CDlgPortSettings dlg(p->GetPortName(), p->GetDcb(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (!p->SetDcb(dlg.Settings()))
        platform::ShowMessage(64341);
}

void CDlgConfiguration::OnTimeOut()
{
    ReadFields();
    // The button is enabled for kinds 0 to 3 only, so the last choice stands for kind 0.
    const int index = kind == 1 ? comm::kTimeoutCom2 : kind == 2 ? comm::kTimeoutComEtc
                      : kind == 3 ? comm::kTimeoutModem : comm::kTimeoutCom1;
    auto& st = comm::State();
    CDlgSetTimeOut dlg(this);
    // The constant is shown in steps of 100 and the retry wait in seconds. Division drops the
    // rest: a stored constant of 1250 appears as 12, and OK writes back 1200.
    dlg.SetValues(st.timeoutConstant[static_cast<std::size_t>(index)] / 100,
                  st.timeoutMultiplier[static_cast<std::size_t>(index)], st.retryWait / 1000);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const int c = dlg.ConstantSlider() * 100;
    const int m = dlg.MultiplierSlider();
    // The new values go to the selected port for immediate use, to the shared state and to the
    // settings; all three must stay in step.
    if (auto p = SelectedPort()) {
        p->SetTimeoutConstant(c);
        p->SetTimeoutMultiplier(m);
    }
    st.timeoutConstant[static_cast<std::size_t>(index)] = c;
    st.timeoutMultiplier[static_cast<std::size_t>(index)] = m;
    st.retryWait = dlg.RetryWaitSeconds() * 1000;
    AppSettings& s = Settings();
    // The order must follow the kTimeout indexes chosen above, since index picks the entry in both
    // arrays.
    std::int32_t* constants[] = {&s.TimeoutConstantCom1, &s.TimeoutConstantCom2, &s.TimeoutConstantComEtc,
                                 &s.TimeoutConstantModem};
    std::int32_t* multipliers[] = {&s.TimeoutMultiplierCom1, &s.TimeoutMultiplierCom2, &s.TimeoutMultiplierComEtc,
                                   &s.TimeoutMultiplierModem};
    *constants[index] = c;
    *multipliers[index] = m;
    s.RetryWait = st.retryWait;
}

// Also the step that brings the edited fields into the members before OK or Connect. A number is
// required for the modem only, but one that was typed is checked for every kind.
bool CDlgConfiguration::CheckNumber()
{
    ReadFields();
    if (kind == 3 && telNo.empty()) {
        platform::ShowMessage(64343);
        tel_->setFocus();
        return false;
    }
    if (!telNo.empty() && !comm::IsDialableNumber(telNo)) {
        platform::ShowMessage(64344);
        tel_->setFocus();
        return false;
    }
    return true;
}

// Sets the configured rate on the own port again, whatever rate it has at that moment. Without an
// own port there is nothing to do.
void CDlgConfiguration::TakeBaud()
{
    if (ownPort_)
        (void)ownPort_->SetBaudRate(OtherComBaud());
}

void CDlgConfiguration::OnConnect()
{
    if (!CheckNumber())
        return;
    TakeBaud();
    // A result code of its own lets the caller of exec tell Connect from OK.
    done(kConfigurationConnect);
}

void CDlgConfiguration::accept()
{
    // Returning without the base call keeps the dialog open, with the focus on the faulty number.
    if (!CheckNumber())
        return;
    TakeBaud();
    QDialog::accept();
}

void CDlgConfiguration::reject()
{
    // The buttons are disabled first, so none of them can start an action while the rest is wound
    // up. baud_ is closed before the port goes, because Run was given that port.
    for (QPushButton* b : {property_, timeOut_, connect_, ok_, cancel_})
        b->setEnabled(false);
    baud_.Close();
    ownPort_.reset();
    QDialog::reject();
}

void CDlgConfiguration::closeEvent(QCloseEvent* event)
{
    TakeBaud();
    // The event is refused because reject ends the dialog itself; closing the window thus takes
    // the same path as Cancel.
    event->ignore();
    reject();
}

void CDlgConfiguration::OnSysCommand(std::uint32_t command)
{
    // Runs with the current selection; for kind 2 the port passed on may be null.
    if (command == kCmdBaudSwitch)
        baud_.Run(kind, SelectedPort());
}

void CDlgConfiguration::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* a = menu.addAction(Q(64350));
    a->setObjectName(QStringLiteral("Command32804"));
    connect(a, &QAction::triggered, this, [this] { OnSysCommand(kCmdBaudSwitch); });
    // Blocks until the menu closes, so the menu can live on the stack; the chosen action arrives
    // through its triggered signal.
    menu.exec(event->globalPos());
}

} // namespace korveld::app
