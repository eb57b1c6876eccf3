#include "app/qt/CMfrmKorveld.h"

#include "app/startup/AppSettings.h"
#include "app/ChildFrameSize.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/LadderEditorSettings.h"
#include "app/startup/RecentFileList.h"
#include "app/link/RequestWait.h"
#include "app/online/OnlineHost.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CDocument.h"
#include "app/qt/CDlgFloatButton.h"
#include "app/qt/CDlgPleaseWait.h"
#include "app/qt/LadderBarPictures.h"
#include "app/qt/TableBarPictures.h"
#include "app/link/qt/CDlgConfiguration.h"
#include "app/startup/qt/CDlgOptionPropPageGeneral.h"
#include "app/startup/qt/CDlgOptionPropPageLadderCheck.h"
#include "app/startup/qt/CDlgOptionPropPageLadderEditor.h"
#include "app/transfer/FrameTransfer.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "app/link/qt/CDlgPasswordInput.h"
#include "comm/CPlcPort.h"
#include "monitors/qt/CDlgIndirectMonitor.h"
#include "monitors/qt/CDlgKeepRegister.h"
#include "monitors/qt/CDlgPlcCalendar.h"
#include "monitors/qt/CDlgPlcErrorInfo.h"
#include "monitors/qt/CDlgPlcLinkInfo.h"
#include "comm/CommState.h"
#include "platform/Prompt.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/OutermostLoop.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/ToolBarFlow.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QAction>
#include <QIconEngine>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QMetaObject>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <vector>

namespace korveld::app {

namespace {

using namespace res::cmd;

constexpr std::uint32_t kMoreWindowsText = 66420;
constexpr std::uint32_t kSelectWindowText = 66421;
// Set on an action whose picture has been given.
const char* const kIconGiven = "korveldIconGiven";

QString Text(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QString MenuText(std::string_view t)
{
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

// The keys an item's text names after its tab; Enter names both Enter keys,
// the main keyboard's and the keypad's.
QList<QKeySequence> KeysOfItem(std::string_view text)
{
    const QString t = MenuText(text);
    const auto tab = t.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {};
    const QString key = t.mid(tab + 1);
    if (key.contains(QStringLiteral("Enter")))
        return {QKeySequence(key), QKeySequence(QString(key).replace(QStringLiteral("Enter"), QStringLiteral("Return")))};
    return {QKeySequence(key)};
}

// The ladder editor's buttons: small symbols drawn here.
QIcon LadderGlyph(std::uint32_t command)
{
    if (QIcon picture = LadderBarPicture(command); !picture.isNull())
        return picture;
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(Qt::black, 1));
    const auto contact = [&p](bool closed, bool orLink) {
        p.drawLine(0, 7, 5, 7);
        p.drawLine(10, 7, 15, 7);
        p.drawLine(5, 3, 5, 11);
        p.drawLine(10, 3, 10, 11);
        if (closed)
            p.drawLine(4, 12, 11, 2);
        if (orLink)
            p.drawLine(0, 7, 0, 15);
    };
    switch (command) {
    case 32860: contact(false, false); break;
    case 32861: contact(true, false); break;
    case 32859: contact(false, true); break;
    case 32862: contact(true, true); break;
    case 32866:
        p.drawLine(0, 7, 3, 7);
        p.drawArc(3, 2, 10, 10, 0, 360 * 16);
        break;
    case 32863: p.drawLine(0, 7, 15, 7); break;
    case 32864: p.drawLine(0, 7, 15, 7); p.drawLine(0, 7, 0, 15); break;
    case 32865: p.drawLine(7, 0, 7, 15); break;
    case 32870: p.drawRect(3, 3, 9, 9); break;
    case 32871: p.drawLine(0, 5, 15, 5); p.drawLine(0, 10, 15, 10); break;
    case 32872: p.drawLine(5, 0, 5, 15); p.drawLine(10, 0, 10, 15); break;
    case 32867: p.drawRect(3, 3, 9, 9); p.drawLine(3, 3, 12, 12); break;
    case 32868: p.drawLine(0, 7, 15, 7); p.drawLine(3, 3, 12, 12); break;
    case 32869: p.drawLine(7, 0, 7, 15); p.drawLine(3, 3, 12, 12); break;
    default: return {};
    }
    return QIcon(pm);
}

QIcon CommandIcon(QStyle* st, std::uint32_t command)
{
    switch (command) {
    case kFileNew: return st->standardIcon(QStyle::SP_FileIcon);
    case kFileOpen: return st->standardIcon(QStyle::SP_DialogOpenButton);
    case kFileTransfer: return st->standardIcon(QStyle::SP_ArrowDown);
    case kFileVerify: return st->standardIcon(QStyle::SP_DialogApplyButton);
    case kCommConnect: return st->standardIcon(QStyle::SP_DriveNetIcon);
    case kCommDisconnect: return st->standardIcon(QStyle::SP_BrowserStop);
    case kOpRun: return st->standardIcon(QStyle::SP_MediaPlay);
    case kOpStop: return st->standardIcon(QStyle::SP_MediaStop);
    case kHelpIndex: return st->standardIcon(QStyle::SP_DialogHelpButton);
    case kAppAbout: return st->standardIcon(QStyle::SP_MessageBoxInformation);
    case kOpClearUserMessage: return st->standardIcon(QStyle::SP_DialogResetButton);
    case 57603: return st->standardIcon(QStyle::SP_DialogSaveButton);
    case 32831: return st->standardIcon(QStyle::SP_ArrowDown);
    case 57643: return st->standardIcon(QStyle::SP_ArrowBack);
    case 57644: return st->standardIcon(QStyle::SP_ArrowForward);
    default:
        if (QIcon picture = TableBarPicture(command); !picture.isNull())
            return picture;
        return LadderGlyph(command);
    }
}

// A command's picture, drawn when something first asks for it: most tool
// bars stay hidden until a window of theirs is opened, and drawing every
// picture at the start would hold the main window up for them.
class DeferredCommandIcon final : public QIconEngine {
public:
    explicit DeferredCommandIcon(std::uint32_t command) : command_(command) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("korveldCommandIcon"); }
    QIconEngine* clone() const override
    {
        auto* copy = new DeferredCommandIcon(command_);
        copy->icon_ = icon_;
        return copy;
    }

private:
    const QIcon& Icon()
    {
        if (!icon_)
            icon_ = CommandIcon(QApplication::style(), command_);
        return *icon_;
    }

    std::uint32_t command_;
    std::optional<QIcon> icon_;
};

// Help > View Help: the page is installed beside the program, so it is found
// whatever folder the program was started from.
void OnHelpIndex()
{
    const QString page = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("index.html"));
    if (QFileInfo(page).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        return;
    platform::ShowText(page.toStdString() + std::string(res::LoadString(64109)), platform::PromptButtons::Ok,
                       platform::PromptIcon::Warning, 64109);
}

} // namespace

CMfrmKorveld::CMfrmKorveld(const CommandOptions& options, QWidget* parent)
    : QMainWindow(parent), options_(options), target_([this](const platform::Message& m) { OnMessage(m); })
{
    link_ = std::make_unique<FrameLink>(*this, options_.runMode, Controller().IsSet());
    onlineHost_ = std::make_unique<CFrameOnlineHost>(*this);
    online_ = std::make_unique<COnlineOperation>(*onlineHost_, link_->Target(), link_->Counter());
    link_->SetOnlineOperation(online_.get());
    transferHost_ = std::make_unique<CFrameTransferHost>(*this);
    transfer_ = std::make_unique<FrameTransfer>(*transferHost_);
    // The driven transfer starts from the event loop, not inside the reply.
    link_->onIdentifiedForAutoTransfer = [this] {
        QMetaObject::invokeMethod(this, [this] { transfer_->OnIdentified(); }, Qt::QueuedConnection);
    };
    setWindowTitle(Text(57344));
    setAcceptDrops(true);
    for (const auto& tb : res::EditorToolBars())
        toolBarWanted_[tb.resourceId] = 1;
    resize(1024, 720);
}

CMfrmKorveld::~CMfrmKorveld()
{
    qApp->removeEventFilter(this);
    // The MDI area outlives this part of the frame while the widget base class
    // destroys its children; a child window closing then must not reach the
    // frame's command update.
    if (mdi_)
        mdi_->disconnect(this);
    link_->SetOnlineOperation(nullptr);
    link_->onIdentifiedForAutoTransfer = nullptr;
    online_.reset();
}

void CMfrmKorveld::ReportTransferResult(int code) { transfer_->ReportTransferResult(code); }

void CMfrmKorveld::AutoTransfer(const std::string& path) { transfer_->AutoTransfer(path); }

bool CMfrmKorveld::Create()
{
    qApp->installEventFilter(this);
    idleUpdate_ = new QTimer(this);
    idleUpdate_->setObjectName(QStringLiteral("IdleCommandUpdate"));
    idleUpdate_->setSingleShot(true);
    idleUpdate_->setInterval(0);
    idleUpdate_->setTimerType(Qt::PreciseTimer);
    connect(idleUpdate_, &QTimer::timeout, this, [this] {
        // A modal window's own loop is no idle time of the frame: its
        // closing brings the frame's activation, and with it the update. A
        // change of state put off to the end of a frame is shown all the same.
        if (!destroyed_ && (stateChangeDue_ || QApplication::activeModalWidget() == nullptr))
            UpdateCommandUi();
    });
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        UpdateMenuBar();
        UpdateCommandUi();
    });
    BuildActions();
    BuildMenu();
    if (!BuildToolBars())
        return false;
    BuildStatusBar();

    const bool driven = options_.IsDriven();
    if (options_.runMode == 2) {
        menuBar()->hide();
        mainBar_->hide();
    }
    if (driven) {
        statusBar()->hide();
        userBar_->hide();
        platform::PostMessage(Target(), kMsgAutoConnect, 0, 0);
    }

    SetCommandHandler(kViewUserMessageBar, [this] { userBar_->setVisible(!userBar_->isVisible()); });
    SetCommandHandler(kViewStatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    SetCommandHandler(kViewToolBar, [this] { mainBar_->setVisible(!mainBar_->isVisible()); });
    SetCommandHandler(kViewToolBarFileRegister, [this] {
        const bool show = !IsToolBarVisible(146);
        ToolBarWanted(146) = show ? 1 : 0;
        ShowToolBar(146, show);
    });
    SetCommandHandler(kFilePrintSetup, [this] { (void)platform::RunPrinterSetup(this); });
    SetCommandHandler(kHelpIndex, [] { OnHelpIndex(); });
    SetCommandHandler(kAppExit, [this] { RequestClose(); });
    SetCommandHandler(kWindowCascade, [this] { mdi_->cascadeSubWindows(); });
    SetCommandHandler(kWindowTile, [this] { mdi_->tileSubWindows(); });
    SetCommandHandler(kWindowArrange, [this] { mdi_->tileSubWindows(); });
    // Ctrl+F4 closes the active child window, as its system menu's Close does.
    auto* closeChild = new QAction(this);
    closeChild->setObjectName(QStringLiteral("CloseChildWindow"));
    closeChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(closeChild, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* active = mdi_->activeSubWindow())
            active->close();
    });
    addAction(closeChild);
    InstallOnlineCommands();
    UpdateCommandUi();
    return true;
}

void CMfrmKorveld::InstallOnlineCommands()
{
    FrameLink& l = *link_;
    SetMessageHandler(kMsgAutoConnect, [&l](const platform::Message&) { l.OnConnect(); });
    SetMessageHandler(kMsgReadFromPlc, [this](const platform::Message& m) {
        online_->OnReadFromPlc(static_cast<int>(m.wParam));
        UpdateCommandUi();
    });
    SetMessageHandler(kMsgWriteToPlc, [this](const platform::Message& m) {
        online_->OnWriteToPlc(static_cast<int>(m.wParam), static_cast<int>(m.lParam));
        UpdateCommandUi();
    });
    SetMessageHandler(kMsgProgressEnd, [this](const platform::Message&) {
        online_->OnProgressEnd();
        UpdateCommandUi();
    });
    SetCommandHandler(kCommConnect, [&l] { l.OnConnect(); }, [&l] { return CommandUi{!l.IsConnected()}; });
    SetCommandHandler(kCommDisconnect, [&l] { l.OnDisconnect(); }, [&l] { return CommandUi{l.IsConnected()}; });
    SetCommandHandler(kOpRun, [&l] { l.OnPlcRun(); });
    SetCommandHandler(kOpStop, [&l] { l.OnPlcStop(); });
    SetCommandHandler(kOpClearError, [&l] { l.OnClearError(); });
    SetCommandHandler(kOpClearUserMessage, [&l] { l.OnClearUserMessage(); });
    SetCommandHandler(kOpChangeIo, [&l] { l.OnChangeIO(); });
    SetCommandHandler(kViewPlcLinkInfo, [&l] { l.OnViewPlcLinkInfo(); });
    InstallMonitorDialogs();
    static constexpr std::pair<std::uint32_t, std::uint8_t> kAreas[] = {
        {kAreaClearAll, 0}, {kAreaClearSeq, 2}, {kAreaClearData, 3}, {kAreaClearFileReg, 4},
        {kAreaClearLink, 5}, {kAreaClearRio, 6}, {kAreaClearEio, 7}};
    std::uint32_t question = 64306;
    for (const auto& [cmd, area] : kAreas) {
        SetCommandHandler(cmd, [&l, area = area, question] { l.OnAreaClear(area, question); });
        ++question;
    }
    static constexpr std::int32_t kRates[] = {9600, 19200, 38400, 57600, 115200};
    for (std::uint32_t i = 0; i < 5; ++i)
        SetCommandHandler(kBaud9600 + i, [&l, i] { l.SetRequestedBaud(kRates[i]); });
    SetCommandHandler(kFileTransfer, [this] { transfer_->OnFileTransfer(); });
    SetCommandHandler(kFileVerify, [this] { transfer_->OnFileVerify(); });
    // Commands posted as messages (the communication error of a driven transfer ends the run).
    SetMessageHandler(comm::kMsgCommand, [this](const platform::Message& m) {
        if (m.wParam == comm::kIdAppExit)
            RequestClose();
        else
            (void)RunCommand(static_cast<std::uint32_t>(m.wParam));
    });
    SetCommandHandler(kCommOption, [this] { OnCommOption(); });
    SetCommandHandler(kToolOption, [this] { OnToolOption(); });
    SetCommandHandler(kToolLinkTable, [this] { OnToolOnlineTable(2); });
    SetCommandHandler(kToolRioTable, [this] { OnToolOnlineTable(0); });
    SetCommandHandler(kToolExtendedIo, [this] { OnToolOnlineTable(5); });
    if (onlineCommands)
        onlineCommands(*this);
}

void CMfrmKorveld::InstallMonitorDialogs()
{
    FrameLink& l = *link_;
    l.chooseStation = [this](const LinkInfo& info) -> std::optional<std::uint8_t> {
        monitors::qt::CDlgPlcLinkInfo dlg(this, info.station,
                                         std::span<const std::uint8_t>(info.stations.data(), info.count));
        if (dlg.exec() != QDialog::Accepted || dlg.Station() < 0)
            return std::nullopt;
        return static_cast<std::uint8_t>(dlg.Station());
    };
    l.showErrorInfo = [this](std::span<const std::uint8_t> status) {
        monitors::qt::CDlgPlcErrorInfo dlg(*this);
        dlg.DecodeErrorStatus(status);
        (void)dlg.exec();
    };
    SetCommandHandler(kViewErrorInfo, [&l] { l.OnViewErrorInfo(); });
    SetCommandHandler(kToolKeepRegister, [this] {
        monitors::qt::CDlgKeepRegister dlg(*this);
        (void)dlg.exec();
    });
    SetCommandHandler(kToolPlcCalendar, [this] {
        monitors::qt::CDlgPlcCalendar dlg(*this);
        (void)dlg.exec();
    });
    SetCommandHandler(kToolIndirectMonitor, [this] {
        auto* dlg = new monitors::qt::CDlgIndirectMonitor(*this);
        dlg->show();
    });
}

void CMfrmKorveld::OnCommOption()
{
    CDlgConfiguration dlg(this);
    dlg.kind = GetConnectWay();
    dlg.telNo = GetTelNo();
    dlg.otherComName = Settings().ComEtcName;
    dlg.remoteIp = Settings().RemoteIp;
    dlg.remotePort = Settings().RemotePort;
    const int code = dlg.exec();
    if (code != QDialog::Accepted && code != kConfigurationConnect)
        return;
    SetConnectWay(dlg.kind);
    SetTelNo(dlg.telNo);
    Settings().RemoteIp = dlg.remoteIp;
    Settings().RemotePort = dlg.remotePort;
    comm::State().SetRemote(dlg.remoteIp, dlg.remotePort);
    if (dlg.kind == 2) {
        auto port = dlg.GetPort();
        Settings().ComEtcName = port ? port->GetPortName() : dlg.otherComName;
        comm::SetEtcComPort(std::move(port));
    }
    IdentifyPlcModel();
    if (code == kConfigurationConnect)
        link_->OnConnect();
}

void CMfrmKorveld::OnToolOnlineTable(int kind)
{
    // One online window per table: a second press brings it to the front
    // instead of reading the controller again.
    const OnlineDocuments& docs = korveld::app::Online();
    for (QMdiSubWindow* sub : mdi_->subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(sub);
        CDocument* doc = child == nullptr ? nullptr : child->Document();
        if (doc == nullptr)
            continue;
        bool match = kind == 2 ? docs.linkTableDoc != nullptr && dynamic_cast<ILinkTableDocument*>(doc) == docs.linkTableDoc
                               : docs.extendedIoDoc != nullptr && dynamic_cast<IExtendedIoDocument*>(doc) == docs.extendedIoDoc;
        if (kind == 0)
            match = docs.rioTableDoc != nullptr && dynamic_cast<IRioTableDocument*>(doc) == docs.rioTableDoc;
        if (match) {
            mdi_->setActiveSubWindow(sub);
            sub->raise();
            return;
        }
    }
    (void)platform::PostMessage(Target(), 0x1408, static_cast<std::uint64_t>(kind), 0);
}

void CMfrmKorveld::OnToolOption()
{
    QDialog sheet(this);
    sheet.setObjectName(QStringLiteral("OptionSheet"));
    sheet.setWindowTitle(Text(61969));
    auto* tabs = new QTabWidget(&sheet);
    // The UNDO box shows what Edit > Enable UNDO last left.
    TakeSettingsFromEditor(Settings(), options_);
    generalPage_ = new CDlgOptionPropPageGeneral(options_.runMode);
    generalPage_->windowsOpen = [this] { return HasActiveChild() || indirectMonitors_ > 0; };
    generalPage_->setPassword = [this](std::uint16_t n) { link_->SetPlcPassword(n); };
    generalPage_->deleteLadder = [this] { link_->DeleteLadderProgram(); };
    auto* ladder1 = new CDlgOptionPropPageLadderEditor;
    auto* ladder2 = new CDlgOptionPropPageLadderCheck;
    tabs->addTab(generalPage_, generalPage_->windowTitle());
    tabs->addTab(ladder1, ladder1->windowTitle());
    tabs->addTab(ladder2, ladder2->windowTitle());
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, &sheet);
    // Apply waits for a change on one of the pages, and waits again once
    // the changes are applied.
    QPushButton* applyButton = box->button(QDialogButtonBox::Apply);
    applyButton->setEnabled(false);
    // A field the framework refuses keeps the sheet open on its page.
    auto valid = [this, tabs] {
        if (!generalPage_->IsValid())
            tabs->setCurrentWidget(generalPage_);
        return generalPage_->Validate();
    };
    auto apply = [this, ladder1, ladder2, applyButton] {
        generalPage_->Apply();
        ladder1->Apply();
        ladder2->Apply();
        // Applied values hold from now on, in open windows too.
        PublishSettingsToEditor(Settings(), options_);
        applyButton->setEnabled(false);
    };
    auto changed = [applyButton] { applyButton->setEnabled(true); };
    connect(generalPage_, &CDlgOptionPropPageGeneral::Changed, &sheet, changed);
    connect(ladder1, &CDlgOptionPropPageLadderEditor::Changed, &sheet, changed);
    connect(ladder2, &CDlgOptionPropPageLadderCheck::Changed, &sheet, changed);
    connect(box, &QDialogButtonBox::accepted, &sheet, [&sheet, valid] {
        if (valid())
            sheet.accept();
    });
    connect(box, &QDialogButtonBox::rejected, &sheet, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, &sheet, [valid, apply] {
        if (valid())
            apply();
    });
    auto* l = new QVBoxLayout(&sheet);
    l->addWidget(tabs);
    l->addWidget(box);
    if (sheet.exec() == QDialog::Accepted)
        apply();
    generalPage_ = nullptr;
}

void CMfrmKorveld::AddActions(std::span<const res::MenuEntry> menu)
{
    for (const auto& e : menu) {
        if (e.command == 0 || actions_.count(e.command) != 0)
            continue;
        QString t = MenuText(e.text);
        if (auto tab = t.indexOf(QLatin1Char('\t')); tab >= 0 && !e.shownOnly)
            t = t.left(tab);
        auto* a = new QAction(t, this);
        a->setObjectName(QStringLiteral("cmd%1").arg(e.command));
        a->setData(static_cast<uint>(e.command));
        if (!e.shownOnly) {
            a->setShortcuts(KeysOfItem(e.text));
            itemKeys_[e.command] = a->shortcuts();
        }
        a->setIconVisibleInMenu(false);
        a->setIcon(QIcon(new DeferredCommandIcon(e.command)));
        a->setProperty(kIconGiven, true);
        const std::uint32_t id = e.command;
        connect(a, &QAction::triggered, this, [this, id] { RunCommand(id); });
        actions_[id] = a;
        commandEntriesStale_ = true;
    }
}

void CMfrmKorveld::BuildActions()
{
    AddActions(res::MainMenu());
    // The ladder tool bars carry the ladder menu's commands.
    AddActions(res::LadderMenu());
    auto* clear = new QAction(Text(64160), this);
    clear->setObjectName(QStringLiteral("cmd%1").arg(kOpClearUserMessage));
    if (!actions_.count(kOpClearUserMessage)) {
        connect(clear, &QAction::triggered, this, [this] { RunCommand(kOpClearUserMessage); });
        actions_[kOpClearUserMessage] = clear;
        commandEntriesStale_ = true;
    } else {
        delete clear;
    }
}

std::vector<QMenu*> CMfrmKorveld::MakeMenus(std::span<const res::MenuEntry> menu)
{
    AddActions(menu);
    std::vector<QMenu*> tops;
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    for (const auto& e : menu) {
        if (e.depth == 0) {
            top = new QMenu(MenuText(e.text), this);
            connect(top, &QMenu::aboutToShow, this, &CMfrmKorveld::UpdateCommandUi);
            if (tops.empty())
                connect(top, &QMenu::aboutToShow, this, &CMfrmKorveld::UpdateRecentFileMenu);
            tops.push_back(top);
            sub = nullptr;
            continue;
        }
        if (top == nullptr)
            continue;
        QMenu* into = e.depth == 2 && sub != nullptr ? sub : top;
        if (e.command == 0 && e.text.empty()) {
            into->addSeparator();
        } else if (e.command == 0) {
            sub = top->addMenu(MenuText(e.text));
            connect(sub, &QMenu::aboutToShow, this, &CMfrmKorveld::UpdateCommandUi);
        } else {
            into->addAction(actions_.at(e.command));
            if (e.command == kWindowCascade)
                connect(top, &QMenu::aboutToShow, this, &CMfrmKorveld::UpdateWindowMenu);
        }
    }
    return tops;
}

void CMfrmKorveld::BuildMenu()
{
    shownMenu_ = {};
    UpdateMenuBar();
}

void CMfrmKorveld::UpdateMenuBar()
{
    std::span<const res::MenuEntry> want = res::MainMenu();
    if (mdi_ != nullptr)
        if (auto* child = qobject_cast<CChildFrame*>(mdi_->activeSubWindow()))
            if (child->Template().sharedMenu && !child->Template().menu.empty())
                want = child->Template().menu;
    if (want.data() == shownMenu_.data() && want.size() == shownMenu_.size())
        return;
    // The recent files and the window list are made again when their menu opens.
    for (QAction* a : recentItems_)
        delete a;
    recentItems_.clear();
    for (QAction* a : windowItems_)
        delete a;
    windowItems_.clear();
    auto& tops = menus_[want.data()];
    if (tops.empty())
        tops = MakeMenus(want);
    // The menus' actions stay theirs: clearing the bar only takes them off it,
    // and with them go the accelerators of the menu no longer shown.
    menuBar()->clear();
    GiveKeysToShownMenu(want);
    fileMenu_ = tops.empty() ? nullptr : tops.front();
    windowMenu_ = nullptr;
    for (QMenu* m : tops) {
        menuBar()->addMenu(m);
        if (windowMenu_ == nullptr && Action(kWindowCascade) != nullptr && m->actions().contains(Action(kWindowCascade)))
            windowMenu_ = m;
    }
    shownMenu_ = want;
    UpdateCommandUi();
}

void CMfrmKorveld::GiveKeysToShownMenu(std::span<const res::MenuEntry> shown)
{
    // A key the shown menu names is its item's: an action it does not hold
    // but a tool bar still shows (the main bar's Transfer beside a window's
    // own Transfer, Ctrl+T) gives that key up while the menu is shown, or
    // the two would leave the key dead.
    std::set<std::uint32_t> items;
    QList<QKeySequence> named;
    for (const auto& e : shown) {
        if (e.command == 0)
            continue;
        items.insert(e.command);
        named += KeysOfItem(e.text);
    }
    for (const auto& [command, keys] : itemKeys_) {
        QList<QKeySequence> kept = keys;
        if (items.count(command) == 0)
            kept.removeIf([&named](const QKeySequence& k) { return named.contains(k); });
        if (QAction* a = Action(command); a != nullptr && a->shortcuts() != kept)
            a->setShortcuts(kept);
    }
}

void CMfrmKorveld::UpdateRecentFileMenu()
{
    QAction* exitItem = Action(kAppExit);
    if (fileMenu_ == nullptr || exitItem == nullptr || !fileMenu_->actions().contains(exitItem))
        return;
    for (QAction* a : recentItems_)
        delete a;
    recentItems_.clear();
    const auto& entries = RecentFiles().Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string t = RecentFileList::MenuText(i, entries[i]);
        auto* a = new QAction(QString::fromStdString(t), fileMenu_);
        a->setObjectName(QStringLiteral("recentFile%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, i] {
            if (openRecentFile)
                openRecentFile(i);
        });
        fileMenu_->insertAction(exitItem, a);
        recentItems_.push_back(a);
    }
    // The items sit between the separator above them and one of their own.
    if (!recentItems_.empty())
        recentItems_.push_back(fileMenu_->insertSeparator(exitItem));
}

void CMfrmKorveld::GiveIcons(QToolBar* bar)
{
    // Actions of other windows put on a bar get their pictures here.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator() || a->property(kIconGiven).toBool())
            continue;
        a->setProperty(kIconGiven, true);
        bool isCommand = false;
        const uint command = a->data().toUInt(&isCommand);
        if (!isCommand)
            continue;
        QIcon icon = CommandIcon(style(), command);
        if (!icon.isNull())
            a->setIcon(icon);
    }
}

void CMfrmKorveld::GiveIconsWhenShown(QToolBar* bar)
{
    connect(bar, &QToolBar::visibilityChanged, this, [this, bar](bool visible) {
        if (visible)
            GiveIcons(bar);
    });
}

bool CMfrmKorveld::BuildToolBars()
{
    const bool driven = options_.IsDriven();
    const std::uint32_t mainId = options_.runMode == 1 ? res::kToolBarMainDriven : res::kToolBarMain;
    mainBar_ = new QToolBar(Text(res::kMainToolBarTitleId), this);
    mainBar_->setObjectName(QStringLiteral("ToolBar%1").arg(mainId));
    for (auto c : res::MainToolBarButtons(options_.runMode == 1)) {
        if (c == 0)
            mainBar_->addSeparator();
        else
            mainBar_->addAction(actions_.at(c));
    }
    addToolBar(Qt::TopToolBarArea, mainBar_);
    GiveIconsWhenShown(mainBar_);
    for (const auto& tb : res::EditorToolBars()) {
        auto* bar = new QToolBar(Text(tb.titleId), this);
        bar->setObjectName(QStringLiteral("ToolBar%1").arg(tb.resourceId));
        // Most bars stay hidden until a window of theirs is opened, and that
        // window asks for its bar first: the buttons are put on then.
        unfilledBars_.insert(tb.resourceId);
        bar->hide();
        // Shown some other way (the frame's own bar menu), it is filled too.
        connect(bar, &QToolBar::visibilityChanged, this, [this, bar, id = tb.resourceId](bool visible) {
            if (visible) {
                FillToolBar(id);
                GiveIcons(bar);
            }
        });
        editorBars_[tb.resourceId] = bar;
    }
    for (auto id : res::ToolBarDockOrder())
        if (auto it = editorBars_.find(id); it != editorBars_.end())
            addToolBar(Qt::TopToolBarArea, it->second);

    userBar_ = new QToolBar(QString(), this);
    userBar_->setObjectName(QStringLiteral("ToolBar%1").arg(res::kUserMessageBar));
    // A bar of its own, with its handle: it must not read as the end of the
    // main tool bar, and its text window shows as a field even while empty.
    userBar_->addAction(actions_.at(kOpClearUserMessage));
    userBar_->addSeparator();
    userText_ = new QLabel(userBar_);
    userText_->setObjectName(QStringLiteral("UserMessageText"));
    userText_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    userText_->setFixedWidth(150);
    userBar_->addWidget(userText_);
    GiveIconsWhenShown(userBar_);
    userBar_->addSeparator();
    // The bar sits on the main bar's row, right of it.
    insertToolBar(editorBars_.at(132), userBar_);
    std::vector<QToolBar*> topBars = {mainBar_, userBar_};
    for (auto id : res::ToolBarDockOrder())
        if (auto it = editorBars_.find(id); it != editorBars_.end())
            topBars.push_back(it->second);
    new platform::ToolBarFlow(*this, std::move(topBars));

    if (driven) {
        for (QToolBar* b : findChildren<QToolBar*>())
            b->setIconSize(QSize(16, 15));
    }
    return true;
}

void CMfrmKorveld::BuildStatusBar()
{
    auto* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar"));
    const auto ind = res::StatusIndicators();
    for (std::size_t i = 0; i < ind.size(); ++i) {
        auto* l = new QLabel(Text(ind[i]), sb);
        l->setObjectName(QStringLiteral("StatusPane%1").arg(i));
        if (i == 0) {
            sb->addWidget(l, 1);
        } else {
            l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            l->setMinimumWidth(l->fontMetrics().horizontalAdvance(Text(ind[i])) + 8);
            sb->addPermanentWidget(l);
        }
        panes_[i] = l;
    }
}

bool CMfrmKorveld::IsPlcUnidentified() const
{
    return link_->IsConnected() && GetPlcKind() == kPlcKindNone;
}

bool CMfrmKorveld::HasActiveChild() const { return mdi_ != nullptr && mdi_->activeSubWindow() != nullptr; }

FrameUiState CMfrmKorveld::UiState() const
{
    FrameUiState s;
    s.controller.connected = link_->IsConnected();
    s.controller.plcKind = GetPlcKind();
    s.controller.lastPollFailed = override_ ? override_->lastPollFailed : link_->LastPollFailed();
    s.runMode = options_.runMode;
    s.statusBarSwitch = options_.statusBarSwitch;
    s.userBarSwitch = options_.userBarSwitch;
    s.errorFlags = link_->ErrorFlags();
    s.userMessagePresent = link_->UserMessagePresent();
    s.runState = GetPlcRunState();
    s.plcModel = GetPlcModel();
    s.enablePlcLink = Settings().EnablePlcLink;
    s.requestedBaud = link_->RequestedBaud();
    s.userBarVisible = userBar_ != nullptr && userBar_->isVisible();
    s.statusBarVisible = statusBar()->isVisible();
    s.mainToolBarVisible = mainBar_ != nullptr && mainBar_->isVisible();
    s.fileRegisterBarVisible = IsToolBarVisible(146);
    s.compositionColumns = CompositionColumns();
    return s;
}

bool CMfrmKorveld::IsCommandEnabled(int restriction, int needConnection, int allowUnknown) const
{
    return CommandEnabler::IsCommandEnabled(UiState().controller, restriction, needConnection, allowUnknown);
}

void CMfrmKorveld::SetStatusText(int pane, std::uint32_t stringId)
{
    SetStatusString(pane, std::string(res::LoadString(stringId)));
}

void CMfrmKorveld::SetStatusString(int pane, const std::string& text)
{
    if (pane < 0 || pane >= static_cast<int>(panes_.size()) || panes_[static_cast<std::size_t>(pane)] == nullptr)
        return;
    QLabel* l = panes_[static_cast<std::size_t>(pane)];
    // A pane holds one line: a box text given to it shows its first line.
    const QString line = QString::fromStdString(text.substr(0, text.find('\n')));
    if (line != l->text()) {
        l->setText(line);
        // The text must show at once, even while the caller keeps the thread busy.
        l->repaint();
        emit StatusTextShown(pane, line);
    }
    CommandStateChanged();
}

std::string CMfrmKorveld::GetStatusText(int pane) const
{
    if (pane < 0 || pane >= static_cast<int>(panes_.size()) || panes_[static_cast<std::size_t>(pane)] == nullptr)
        return {};
    return panes_[static_cast<std::size_t>(pane)]->text().toStdString();
}

void CMfrmKorveld::SetStatusIdle() { SetStatusText(0, 57345); }

QToolBar* CMfrmKorveld::GetToolBar(std::uint32_t resourceId) const
{
    if (auto it = editorBars_.find(resourceId); it != editorBars_.end()) {
        FillToolBar(resourceId);
        return it->second;
    }
    return mainBar_;
}

void CMfrmKorveld::FillToolBar(std::uint32_t resourceId) const
{
    if (unfilledBars_.erase(resourceId) == 0)
        return;
    QToolBar* bar = editorBars_.at(resourceId);
    for (auto c : res::LadderToolBarButtons(resourceId)) {
        if (c == 0)
            bar->addSeparator();
        else if (QAction* a = Action(c))
            bar->addAction(a);
    }
    if (auto it = pendingFills_.find(resourceId); it != pendingFills_.end()) {
        const std::vector<std::function<void()>> fills = std::move(it->second);
        pendingFills_.erase(it);
        for (const auto& fill : fills)
            fill();
    }
}

void CMfrmKorveld::FillToolBarWhenAsked(std::uint32_t resourceId, std::function<void()> fill)
{
    if (unfilledBars_.count(resourceId) != 0)
        pendingFills_[resourceId].push_back(std::move(fill));
    else
        fill();
}

void CMfrmKorveld::ShowToolBar(std::uint32_t resourceId, bool show)
{
    if (QToolBar* b = GetToolBar(resourceId)) {
        // Shown while the frame itself is hidden, a bar is not told it is.
        if (show)
            GiveIcons(b);
        b->setVisible(show);
    }
}

bool CMfrmKorveld::IsToolBarVisible(std::uint32_t resourceId) const
{
    // Asked at every command update: a bar is not filled for it.
    auto it = editorBars_.find(resourceId);
    QToolBar* b = it != editorBars_.end() ? it->second : mainBar_;
    return b != nullptr && b->isVisible();
}

int& CMfrmKorveld::ToolBarWanted(std::uint32_t resourceId) { return toolBarWanted_[resourceId]; }

void CMfrmKorveld::SetUserMessage(const std::string& text)
{
    if (userText_ != nullptr)
        userText_->setText(QString::fromStdString(text));
}

void CMfrmKorveld::SetControllerState(std::int32_t kind, std::int32_t model, std::int32_t runState, bool lastPollFailed)
{
    override_ = StateOverride{kind, model, runState, lastPollFailed};
    UpdateCommandUi();
}

void CMfrmKorveld::Beep() { QApplication::beep(); }

std::optional<std::string> CMfrmKorveld::AskPassword()
{
    if (passwordInput)
        return passwordInput();
    CDlgPasswordInput dlg(this);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Password();
}

void CMfrmKorveld::RefreshGeneralPage()
{
    if (generalPage_)
        generalPage_->UpdatePasswordButtons();
    if (refreshGeneralPage)
        refreshGeneralPage();
}

void CMfrmKorveld::CreateFloatButton()
{
    if (options_.keepCaption != 0 || floatButton_)
        return;
    floatButton_ = new CDlgFloatButton(this);
    PlaceFloatButton();
    floatButton_->show();
}

void CMfrmKorveld::PlaceFloatButton()
{
    if (!floatButton_)
        return;
    const QRect fr = frameGeometry();
    const int x = fr.right() + 1 - floatButton_->width() - (options_.runMode == 2 ? 4 : 6);
    int y = fr.top() + 5;
    if (options_.runMode != 2 && mainBar_ != nullptr)
        y = mainBar_->mapToGlobal(QPoint(0, 0)).y() + 5;
    floatButton_->move(x, y);
}

void CMfrmKorveld::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A window manager places a frame only once it is shown, and may move
    // it again: the button stands where the frame does.
    PlaceFloatButton();
}

void CMfrmKorveld::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    PlaceFloatButton();
}

void CMfrmKorveld::SetCommandHandler(std::uint32_t command, CommandHandler handler, CommandUpdater updater)
{
    handlers_[command] = {std::move(handler), std::move(updater)};
}

std::pair<CMfrmKorveld::CommandHandler, CMfrmKorveld::CommandUpdater> CMfrmKorveld::Handler(std::uint32_t command) const
{
    auto it = handlers_.find(command);
    return it == handlers_.end() ? std::pair<CommandHandler, CommandUpdater>{} : it->second;
}

QAction* CMfrmKorveld::Action(std::uint32_t command) const
{
    auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

QAction* CMfrmKorveld::AddCommandButton(QToolBar* bar, std::uint32_t command, const QIcon& icon, const QString& tip)
{
    const QString name = tip.isEmpty() ? Text(command) : tip;
    auto* a = new QAction(icon.isNull() ? QIcon(new DeferredCommandIcon(command)) : icon, name, bar);
    a->setObjectName(QStringLiteral("button%1").arg(command));
    a->setToolTip(name);
    a->setData(static_cast<uint>(command));
    a->setProperty(kIconGiven, true);
    connect(a, &QAction::triggered, this, [this, command] { (void)RunCommand(command); });
    bar->addAction(a);
    buttons_.emplace(command, a);
    commandEntriesStale_ = true;
    const CommandUi ui = CommandState(command);
    a->setEnabled(ui.enabled);
    a->setCheckable(ui.checked.has_value());
    if (ui.checked)
        a->setChecked(*ui.checked);
    return a;
}

CommandUi CMfrmKorveld::StateOf(std::uint32_t command, const FrameUiState& s) const
{
    auto h = handlers_.find(command);
    if (h == handlers_.end())
        return CommandUi{false, {}};
    if (auto rule = FrameCommandUi(command, s))
        return *rule;
    if (h->second.second)
        return h->second.second();
    return CommandUi{};
}

CommandUi CMfrmKorveld::CommandState(std::uint32_t command) const { return StateOf(command, UiState()); }

bool CMfrmKorveld::RunCommand(std::uint32_t command)
{
    UpdateCommandUi();
    auto h = handlers_.find(command);
    if (h == handlers_.end())
        return false;
    // A command whose menu is not shown, or that only a button carries,
    // follows the same enabling as an item.
    if (!CommandState(command).enabled)
        return false;
    auto handler = h->second.first; // the handler may replace itself
    handler();
    // What the command did may change what the commands may do (a window's
    // mode, a document opened): once its posted work has run.
    ScheduleCommandUiUpdate();
    return true;
}

void CMfrmKorveld::PostCommand(std::uint32_t command)
{
    QMetaObject::invokeMethod(this, [this, command] { RunCommand(command); }, Qt::QueuedConnection);
}

void CMfrmKorveld::UpdateCommandUi() { ShowCommandUi(UiState()); }

void CMfrmKorveld::ShowCommandUi(const FrameUiState& s)
{
    ++commandUiUpdates_;
    sinceCommandUi_.start();
    stateChangeDue_ = false;
    shownUiState_ = s;
    // Whatever was due is seen now.
    if (idleUpdate_ != nullptr)
        idleUpdate_->stop();
    if (commandEntriesStale_)
        RebuildCommandEntries();
    // A command's item and its buttons show one state, asked for once; only
    // what differs from what they show is set.
    for (const CommandEntry& e : commandEntries_) {
        const CommandUi ui = StateOf(e.id, s);
        if (e.action != nullptr)
            commandUiChanges_ += ShowOn(*e.action, ui) ? 1 : 0;
        for (const QPointer<QAction>& b : e.buttons)
            if (b)
                commandUiChanges_ += ShowOn(*b, ui) ? 1 : 0;
    }
}

bool CMfrmKorveld::ShowOn(QAction& a, const CommandUi& ui)
{
    bool changed = false;
    if (a.isEnabled() != ui.enabled) {
        a.setEnabled(ui.enabled);
        changed = true;
    }
    if (a.isCheckable() != ui.checked.has_value()) {
        a.setCheckable(ui.checked.has_value());
        changed = true;
    }
    if (ui.checked && a.isChecked() != *ui.checked) {
        a.setChecked(*ui.checked);
        changed = true;
    }
    return changed;
}

void CMfrmKorveld::RebuildCommandEntries()
{
    commandEntriesStale_ = false;
    commandEntries_.clear();
    commandEntries_.reserve(actions_.size());
    for (const auto& [id, action] : actions_)
        commandEntries_.push_back({id, action, {}});
    for (const auto& [id, button] : buttons_) {
        if (!button)
            continue;
        auto it = std::lower_bound(commandEntries_.begin(), commandEntries_.end(), id,
                                   [](const CommandEntry& e, std::uint32_t c) { return e.id < c; });
        if (it == commandEntries_.end() || it->id != id)
            it = commandEntries_.insert(it, CommandEntry{id, nullptr, {}});
        it->buttons.push_back(button);
    }
}

void CMfrmKorveld::ScheduleCommandUiUpdate() { ScheduleCommandUiUpdate(0); }

void CMfrmKorveld::ScheduleCommandUiUpdate(int delayMs)
{
    if (idleUpdate_ == nullptr || destroyed_)
        return;
    // An update already due sooner stays as it is.
    if (idleUpdate_->isActive() && idleUpdate_->remainingTime() <= delayMs)
        return;
    idleUpdate_->start(delayMs);
}

int CMfrmKorveld::FrameIntervalMs() const
{
    const QScreen* s = screen();
    const qreal rate = s != nullptr && s->refreshRate() > 0 ? s->refreshRate() : 60.0;
    return std::clamp(static_cast<int>(1000.0 / rate), 4, 50);
}

int CMfrmKorveld::CommandUiDueInMs() const
{
    if (!sinceCommandUi_.isValid())
        return 0;
    return std::max<int>(0, FrameIntervalMs() - static_cast<int>(sinceCommandUi_.elapsed()));
}

void CMfrmKorveld::CommandStateChanged()
{
    if (idleUpdate_ == nullptr || destroyed_)
        return;
    // The frame's own state (the link's) changed: at once. Otherwise what
    // changed is a window's, or nothing (a reply like the one before).
    const FrameUiState s = UiState();
    const int due = CommandUiDueInMs();
    if (due == 0 || !shownUiState_ || s != *shownUiState_) {
        ShowCommandUi(s);
        return;
    }
    stateChangeDue_ = true;
    ScheduleCommandUiUpdate(due);
}

void CMfrmKorveld::LinkStateChanged()
{
    if (idleUpdate_ == nullptr || destroyed_)
        return;
    const FrameUiState s = UiState();
    if (!shownUiState_ || s != *shownUiState_)
        ShowCommandUi(s);
}

void CMfrmKorveld::SetMessageHandler(std::uint32_t msg, std::function<void(const platform::Message&)> handler)
{
    messageHandlers_[msg] = std::move(handler);
}

void CMfrmKorveld::OnMessage(const platform::Message& m)
{
    if (auto it = messageHandlers_.find(m.msg); it != messageHandlers_.end() && it->second)
        it->second(m);
}

void CMfrmKorveld::AddChildFrame(CChildFrame* child)
{
    const auto open = static_cast<int>(mdi_->subWindowList().size());
    mdi_->addSubWindow(child);
    // A file named on the command line opens before the frame is shown: its
    // MDI area takes its size from the frame's layout first.
    if (!isVisible() && layout() != nullptr)
        layout()->activate();
    const QSize area = mdi_->viewport()->isVisible() ? mdi_->viewport()->size() : mdi_->contentsRect().size();
    QStyleOptionTitleBar title;
    title.initFrom(child);
    const int step = child->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, child) +
                     child->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, child);
    const FramePlace place = CascadePlace(area.width(), area.height(), open, step);
    QSize size(place.width, place.height);
    if (child->Template().frame.fourFifths) {
        // The client area lies below the menu bar; the tool bars and the
        // status bar are in it.
        const QWidget* menu = menuWidget();
        const int clientHeight = height() - (menu != nullptr && !menu->isHidden() ? menu->height() : 0);
        const FrameSize s = FourFifthsSize(width(), clientHeight, frameGeometry().height());
        size = QSize(s.width, s.height);
    }
    child->setGeometry(place.x, place.y, size.width(), size.height());
    child->ActivateFrame();
}

void CMfrmKorveld::UpdateWindowMenu()
{
    if (windowMenu_ == nullptr)
        return;
    for (QAction* a : windowItems_)
        delete a;
    windowItems_.clear();
    const auto windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    windowItems_.push_back(windowMenu_->addSeparator());
    QMdiSubWindow* active = mdi_->activeSubWindow();
    // The first nine windows, numbered, the active one checked; the rest
    // are reached through More windows....
    for (qsizetype i = 0; i < windows.size() && i < 9; ++i) {
        QMdiSubWindow* w = windows[i];
        QString title = w->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* a = windowMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        a->setObjectName(QStringLiteral("windowItem%1").arg(i + 1));
        a->setCheckable(true);
        a->setChecked(w == active);
        connect(a, &QAction::triggered, this, [this, p = QPointer<QMdiSubWindow>(w)] {
            if (!p)
                return;
            if (p->isMinimized())
                p->showNormal();
            mdi_->setActiveSubWindow(p);
        });
        windowItems_.push_back(a);
    }
    if (windows.size() > 9) {
        auto* more = windowMenu_->addAction(Text(kMoreWindowsText));
        more->setObjectName(QStringLiteral("windowItemMore"));
        connect(more, &QAction::triggered, this, &CMfrmKorveld::OnMoreWindows);
        windowItems_.push_back(more);
    }
}

void CMfrmKorveld::OnMoreWindows()
{
    const auto windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("SelectWindowDialog"));
    dlg.setWindowTitle(Text(kSelectWindowText));
    auto* list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("WindowList"));
    for (QMdiSubWindow* w : windows)
        list->addItem(w->windowTitle());
    list->setCurrentRow(std::max<int>(0, static_cast<int>(windows.indexOf(mdi_->activeSubWindow()))));
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    connect(list, &QListWidget::itemActivated, &dlg, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dlg);
    layout->addWidget(list);
    layout->addWidget(box);
    const std::vector<QPointer<QMdiSubWindow>> kept(windows.begin(), windows.end());
    if (dlg.exec() != QDialog::Accepted)
        return;
    const int row = list->currentRow();
    if (row < 0 || row >= static_cast<int>(kept.size()) || !kept[static_cast<std::size_t>(row)])
        return;
    QMdiSubWindow* w = kept[static_cast<std::size_t>(row)];
    if (w->isMinimized())
        w->showNormal();
    mdi_->setActiveSubWindow(w);
}

bool CMfrmKorveld::CloseAllDocuments()
{
    // A window opened while the questions are up (by a reply that came
    // meanwhile) is asked too; one closed meanwhile is neither asked nor
    // closed again.
    std::vector<QPointer<CChildFrame>> asked;
    for (bool more = true; more;) {
        more = false;
        std::vector<QPointer<CChildFrame>> open;
        for (QMdiSubWindow* w : mdi_->subWindowList()) {
            auto* c = qobject_cast<CChildFrame*>(w);
            if (c != nullptr && std::find(asked.begin(), asked.end(), c) == asked.end())
                open.emplace_back(c);
        }
        for (const auto& c : open) {
            if (!c)
                continue;
            more = true;
            asked.push_back(c);
            // The window that asks is the one in front: the user sees what
            // the question is about, and an answer whose work closes the
            // window later (an online window's write to the controller,
            // which closes the active window when it is done) finds it.
            if (c->isVisible() && mdi_->activeSubWindow() != c)
                mdi_->setActiveSubWindow(c);
            // A refusal, or such an answer, keeps every window.
            if (!c->Document()->CanCloseFrame())
                return false;
        }
    }
    for (const auto& c : asked)
        if (c && mdi_->subWindowList().contains(c.data()))
            c->CloseAnswered();
    return true;
}

void CMfrmKorveld::DestroyWindowSequence()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (!Controller().IsSet()) {
        pleaseWait_ = std::make_unique<CDlgPleaseWait>();
        // The notice stays on top of every window. A box of the closing
        // ("Saving of setting failed.") belongs to it: window managers keep a
        // window above the one it belongs to, where a box of the frame's
        // would come up under the notice.
        platform::QtPrompt::SetParentWindow(pleaseWait_.get());
    }
    // Requests first: their workers must be done with the ports before the
    // settings are saved (saving opens the COM ports on trial). Past the bound
    // a worker finishes alone; it holds its port and request itself.
    for (auto& r : link_->Slots())
        if (r)
            r->Cancel();
    online_->CancelRequest();
    // A close that comes while an online read or write runs (the start-up
    // connection of a driven run, say) ends that chain here: its progress
    // window must not outlive the frame and keep the program running.
    onlineHost_->CloseProgress();
    if (floatButton_) {
        delete floatButton_.data();
        floatButton_ = nullptr;
    }
    link_->KillStatusTimer();
    WaitForRequests(*link_->Counter(), ShellEvent());
    if (saveSettings && !saveSettings())
        platform::ShowMessage(64100);
    if (deleteEtcComPort)
        deleteEtcComPort();
}

bool CMfrmKorveld::eventFilter(QObject* watched, QEvent* event)
{
    // Called for every event of the application: only the user's input and
    // a window's activation are looked at. Posted work (a reply handled, a
    // monitor's cycle) changes what the commands may do only where a window
    // says so (CommandStateChanged).
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (auto* w = qobject_cast<QWidget*>(watched); !destroyed_ && w != nullptr && w->window() == this)
            UpdateCommandUi();
        [[fallthrough]];
    case QEvent::KeyPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        // What the user did may change what the commands may do: the tool
        // bars follow once it has been handled, as the menus do when opened.
        if (watched->isWidgetType())
            ScheduleCommandUiUpdate();
        return false;
    default: return false;
    }
}

void CMfrmKorveld::closeEvent(QCloseEvent* event)
{
    // A close asked for from inside a box (the window manager's close button,
    // the driven run's exit posted while a question is up) would free the
    // documents under the code that opened the box. The boxes end as their
    // close button ends them, that code returns, and the close comes again
    // from the application's own loop, with its questions. A close asked for
    // while those questions are up is the same close: it waits for them.
    if (closing_ || (!destroyed_ && platform::OutermostLoop::Nested())) {
        event->ignore();
        if (!closing_ && !closeWaiting_) {
            closeWaiting_ = true;
            platform::OutermostLoop::RunEndingModals(this, [this] {
                closeWaiting_ = false;
                RequestClose();
            });
        }
        return;
    }
    if (!destroyed_) {
        closing_ = true;
        const bool closed = CloseAllDocuments();
        closing_ = false;
        if (!closed || !mdi_->subWindowList().isEmpty()) {
            event->ignore();
            return;
        }
    }
    DestroyWindowSequence();
    event->accept();
    if (closed)
        closed();
}

void CMfrmKorveld::RequestClose()
{
    // Qt takes a second close of a window whose close is running as done,
    // without a close event: the window would go, and the program with it,
    // under the questions still to come.
    if (closing_ || destroyed_)
        return;
    (void)close();
}

void CMfrmKorveld::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (floatButton_ && options_.IsDriven())
        floatButton_->show();
}

void CMfrmKorveld::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    if (floatButton_ && options_.IsDriven())
        floatButton_->hide();
}

void CMfrmKorveld::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMfrmKorveld::dropEvent(QDropEvent* event)
{
    std::vector<std::string> files;
    for (const QUrl& u : event->mimeData()->urls())
        if (u.isLocalFile())
            files.push_back(u.toLocalFile().toStdString());
    event->acceptProposedAction();
    if (openDroppedFile)
        for (const auto& f : files)
            openDroppedFile(f);
}

} // namespace korveld::app
