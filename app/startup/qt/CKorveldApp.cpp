#include "app/startup/qt/CKorveldApp.h"

#include "ladder/SymbolBitmapsStartUp.h"

#include "app/startup/AppSettings.h"
#include "app/ChildFrameSize.h"
#include "app/TableEditorServices.h"
#include "app/link/Connections.h"
#include "app/link/RequestWait.h"
#include "app/online/COnlineOperation.h"
#include "app/shell/ControllingChannel.h"
#include "app/shell/DdeCommand.h"
#include "app/startup/LadderEditorSettings.h"
#include "app/startup/RecentFileList.h"
#include "app/startup/StartupSteps.h"
#include "app/TemplateOrder.h"
#include "app/qt/CChildFrame.h"
#include "platform/qt/ModalCloseFilter.h"
#include "platform/CodePage.h"
#include "platform/FileIdentity.h"
#include "app/qt/CDlgAbout.h"
#include "app/qt/CDocument.h"
#include "app/qt/CDlgNewType.h"
#include "app/qt/DialogFolder.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/qt/ProgramIcon.h"
#include "comm/CModemLine.h"
#include "editor/EditorStrings.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/qt/CDlgModemConnect.h"
#include "editor/LadderEditorGlobals.h"
#include "platform/Prompt.h"
#include "platform/RegularFileRead.h"
#include "platform/SafeFileWrite.h"
#include "platform/Settings.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/QtPrompt.h"
#include "res/Resources.h"
#include "res/StringTable.h"

#include <QApplication>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace korveld::app {

namespace {

constexpr std::uint32_t kAllFilesFilter = 66590;
// The open dialog's own words for a name that leads to no file.
constexpr std::uint32_t kFileNotFound = 66430;

bool NothingAt(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::status(path, ec).type() == std::filesystem::file_type::not_found;
}

// The frame keeps ConnectWay and TelNo; the connections do the rest.
class FramePeers final : public ISettingsPeers {
public:
    FramePeers(CMfrmKorveld& frame, std::unique_ptr<ISettingsPeers> connections)
        : frame_(frame), conn_(connections ? std::move(connections) : std::make_unique<NullSettingsPeers>())
    {
    }
    void SetConnectWay(std::int32_t way) override { frame_.SetConnectWay(way); }
    [[nodiscard]] std::int32_t GetConnectWay() const override { return frame_.GetConnectWay(); }
    void SetTelNo(const std::string& t) override { frame_.SetTelNo(t); }
    [[nodiscard]] std::string GetTelNo() const override { return frame_.GetTelNo(); }
    void ApplyComBaud(int port, std::int32_t baud) override { conn_->ApplyComBaud(port, baud); }
    void ApplyTimeouts(int which, std::int32_t c, std::int32_t m) override { conn_->ApplyTimeouts(which, c, m); }
    void ApplyRetryWait(std::int32_t ms) override { conn_->ApplyRetryWait(ms); }
    bool BuildEtcComPort(const AppSettings& s) override { return conn_->BuildEtcComPort(s); }
    [[nodiscard]] std::optional<std::int32_t> TrialOpenBaud(int port) override { return conn_->TrialOpenBaud(port); }

private:
    CMfrmKorveld& frame_;
    std::unique_ptr<ISettingsPeers> conn_;
};

} // namespace

// The modem line reports its progress to the frame's panes.
class CKorveldApp::ModemStatus final : public comm::IFrameStatus {
public:
    explicit ModemStatus(CMfrmKorveld& f) : f_(f) {}
    void SetStatusText(int pane, std::uint32_t id) override { f_.SetStatusText(pane, id); }
    [[nodiscard]] platform::TargetId FrameTarget() const override { return f_.Target(); }

private:
    CMfrmKorveld& f_;
};

std::vector<TemplateRegistration>& TemplateRegistrations()
{
    static std::vector<TemplateRegistration> list;
    return list;
}

std::vector<CommandRegistration>& CommandRegistrations()
{
    static std::vector<CommandRegistration> list;
    return list;
}

std::set<std::string>& RegisteredNames()
{
    static std::set<std::string> names;
    return names;
}

bool FirstRegistration(const std::string& name) { return RegisteredNames().insert(name).second; }

CKorveldApp::CKorveldApp() = default;

CKorveldApp::~CKorveldApp()
{
    for (auto& [id, w] : peerWatches_) {
        delete w.notifier;
        delete w.timer;
    }
    peerWatches_.clear();
    comm::SetModemUi(nullptr, nullptr);
    platform::QtPrompt::SetParentWindow(nullptr);
}

void CKorveldApp::RegisterTemplate(CDocTemplate tmpl)
{
    if (tmpl.strings.windowTitle.empty() && tmpl.strings.docName.empty() && tmpl.strings.filterExt.empty())
        if (auto ds = res::DocumentStringOf(tmpl.resourceId); !ds.empty())
            tmpl.strings = DocumentString::Parse(ds);
    if (UsesFourFifthsRule(tmpl.resourceId))
        tmpl.frame.fourFifths = true;
    // The address map check results keep the framework's window in every mode.
    if (tmpl.resourceId == 130)
        tmpl.frame.maximizeWhenDriven = false;
    // Run mode 2: the two ladder types show no menu or accelerators of their own.
    if (CommandLine().runMode == 2 && (tmpl.resourceId == 135 || tmpl.resourceId == 136))
        tmpl.sharedMenu = false;
    const int rank = TemplateRank(tmpl.resourceId);
    auto at = std::find_if(templates_.begin(), templates_.end(),
                           [rank](const CDocTemplate& t) { return TemplateRank(t.resourceId) > rank; });
    templates_.insert(at, std::move(tmpl));
}

const CDocTemplate* CKorveldApp::FindTemplate(std::uint32_t stringId) const
{
    const auto name = res::LoadString(stringId);
    for (const auto& t : templates_)
        if (t.strings.docName == name)
            return &t;
    return nullptr;
}

std::vector<const CDocTemplate*> CKorveldApp::FileNewTemplates() const
{
    std::vector<const CDocTemplate*> r;
    for (const auto& t : templates_)
        if (t.strings.OfferedByFileNew())
            r.push_back(&t);
    return r;
}

std::string CKorveldApp::OpenFilters() const
{
    std::string f;
    for (const auto& t : templates_)
        if (t.strings.OfferedByOpen())
            f += t.strings.filterName + ";;";
    return f + std::string(res::LoadString(kAllFilesFilter));
}

bool CKorveldApp::InitInstance(const std::vector<std::string>& args)
{
    CommandOptions& o = CommandLine();
    o = ParseCommandOptions(args);
    // The frame, its float button and the progress window work with the
    // placement: a place or size beyond the desktop would overflow there.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen != nullptr ? screen->virtualGeometry() : QRect(0, 0, 32767, 32767);
    ClampFramePlacement(o, desktop.x(), desktop.y(), desktop.width(), desktop.height());
    PublishCommandLineToEditor(o);
    platform::CaptionFit::Install();
    comm::State().automaticTransferState = o.autoTransferState;
    ControllingChannel::IgnoreSigPipe();
    platform::IgnoreFileSizeSignal();
    Controller().Open(o.controllingFd);

    // The connections exist before anything of the run uses them.
    (void)Connections();
    const StartupSteps& steps = Steps();
    if (steps.isaCards)
        DetectIsaCards(steps.isaCards());
    RecentFiles().Load(platform::SettingsStore());
    recentLoaded_ = true;

    for (const auto& reg : TemplateRegistrations())
        RegisterTemplate(reg());

    frame_ = std::make_unique<CMfrmKorveld>(o);
    if (!frame_->Create())
        return false;
    closeOverBoxes_ =
        std::make_unique<platform::ModalCloseFilter>(frame_.get(), [f = frame_.get()] { f->RequestClose(); });
    QApplication::setWindowIcon(ProgramIcon());
    frame_->setWindowIcon(ProgramIcon());
    platform::QtPrompt::SetParentWindow(frame_.get());
    peers_ = std::make_unique<FramePeers>(*frame_, steps.settingsPeers ? steps.settingsPeers() : nullptr);
    frame_->saveSettings = [this] { return SaveAllSettings(); };
    frame_->openDroppedFile = [this](const std::string& p) { OpenFile(p); };
    frame_->openRecentFile = [this](std::size_t index) { OpenRecentFile(index); };
    frame_->deleteEtcComPort = [] { comm::DeleteEtcComPort(); };
    modemStatus_ = std::make_unique<ModemStatus>(*frame_);
    modemWindow_ = std::make_unique<comm::CDlgModemConnect>(frame_.get());
    comm::SetModemUi(modemStatus_.get(), modemWindow_.get());
    InstallCommands();
    autoTransfer = [this](const std::string& path) { frame_->AutoTransfer(path); };

    // Open commands from later plain starts.
    if (auto path = DefaultInstanceSocketPath(); path && server_.Listen(*path)) {
        notifier_ = new QSocketNotifier(server_.Fd(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, [this] { ServeInstanceSocket(); });
    }
    // The first file argument is the one the start opens; one that cannot be
    // opened ends the start-up.
    if (!o.files.empty() && OpenFile(o.files.front()) == nullptr)
        return false;

    // The symbol pictures; a failure has been reported ("Loading of bit-map
    // image failed.") and ends the start-up. A test may put its own step here.
    if (steps.loadSymbolBitmaps ? !steps.loadSymbolBitmaps() : !ladder::LoadSymbolBitmapsAtStartUp())
        return false;

    Qt::WindowFlags flags = frame_->windowFlags();
    if (o.runMode == 2 || (o.runMode == 1 && o.keepCaption == 0)) {
        flags |= Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    } else if (o.runMode == 1) {
        // Caption kept; no sizing border, no minimize or maximize box.
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint;
    }
    frame_->setWindowFlags(flags);
    if (o.HasFramePlacement()) {
        frame_->move(o.frameX, o.frameY);
        frame_->resize(o.frameWidth, o.frameHeight);
    }
    if (o.runMode == 1 && o.keepCaption != 0)
        frame_->setFixedSize(frame_->size());
    frame_->show();
    // Only the driven modes have the button; other values keep a normal frame.
    if (o.IsDriven())
        frame_->CreateFloatButton();

    Settings() = AppSettings{};
    comm::LoadTimeoutSettings();
    LoadSettings(platform::SettingsStore(), o, Settings(), *peers_);
    PublishSettingsToEditor(Settings(), o);
    // The code page of controller texts; an unknown name keeps the default.
    if (!platform::SetCodePage(platform::SettingsStore().Text("CodePage", std::string(platform::kDefaultCodePage))))
        (void)platform::SetCodePage(platform::kDefaultCodePage);
    // The TCP/IP peer and header mode: the command line over the settings.
    comm::State().SetRemote(Settings().RemoteIp, Settings().RemotePort);
    comm::State().tcpHeaderMode = o.tcpHeader;
    frame_->IdentifyPlcModel();
    LoadModelListFile(ModelListRead());
    frame_->UpdateCommandUi();
    return true;
}

bool CKorveldApp::SaveAllSettings()
{
    TakeSettingsFromEditor(Settings(), CommandLine());
    // One write of the file as the program ends, the recent files with the
    // rest; a failed one is reported once and not tried again.
    RecentFiles().Save(platform::SettingsStore());
    settingsSaved_ = true;
    return SaveSettings(platform::SettingsStore(), CommandLine(), Settings(), *peers_);
}

int CKorveldApp::ExitInstance()
{
    // The frame's close has written the recent files with the settings; a
    // start that ended before the list was read must not overwrite it.
    if (recentLoaded_ && !settingsSaved_) {
        RecentFiles().Save(platform::SettingsStore());
        (void)platform::SettingsStore().Flush();
    }
    if (Controller().IsSet()) {
        Controller().Post(kMsgTransferWindow, 0, 0);
        Controller().Post(kMsgProgramEnds, 0, 0);
    }
    return 0;
}

void CKorveldApp::InstallCommands()
{
    using namespace res::cmd;
    frame_->SetCommandHandler(kFileNew, [this] { OnFileNew(); });
    frame_->SetCommandHandler(kFileOpen, [this] {
        // Where the user last opened or saved a file.
        const QString f = QFileDialog::getOpenFileName(frame_.get(), QString(), DialogStart({}, {}),
                                                       QString::fromStdString(OpenFilters()));
        if (!f.isEmpty())
            OpenFile(f.toStdString());
    });
    frame_->SetCommandHandler(kAppAbout, [this] { OnAppAbout(); });
    for (const auto& reg : CommandRegistrations())
        reg(*this, *frame_);
    frame_->SetCommandHandler(kToolLadder, [this] { OnToolLadderEditor(); });
    frame_->SetCommandHandler(kWindowCloseAll, [this] { OnWindowCloseAll(); },
                              [this] { return CommandUi{!frame_->MdiArea()->subWindowList().isEmpty()}; });
}

bool CKorveldApp::BringToFront(const CDocument* doc)
{
    if (doc == nullptr)
        return false;
    for (QMdiSubWindow* w : frame_->MdiArea()->subWindowList()) {
        auto* c = qobject_cast<CChildFrame*>(w);
        if (c != nullptr && c->Document() == doc) {
            if (c->isMinimized())
                c->showNormal();
            c->raise();
            frame_->MdiArea()->setActiveSubWindow(c);
            return true;
        }
    }
    return false;
}

void CKorveldApp::OnToolLadderEditor()
{
    if (BringToFront(static_cast<const CDocument*>(Online().ladderDoc)))
        return;
    // A read already under way opens the window once.
    if (frame_->Online().IsBusy())
        return;
    (void)platform::PostMessage(frame_->Target(), kMsgReadFromPlc, kOnlineLadder, 0);
}

void CKorveldApp::OnWindowCloseAll()
{
    (void)frame_->CloseAllDocuments();
}

CDocument* CKorveldApp::OpenFile(const std::string& asGiven)
{
    if (templates_.empty())
        return nullptr;
    // A relative name (the command line's, a drop's) means the working folder
    // of now; the document, its boxes and its saves keep that folder.
    const std::string path = platform::AbsolutePath(asGiven);
    // A file already open, by whatever name it is given (relative, absolute,
    // through a link), has one window: that one comes to the front.
    for (QMdiSubWindow* w : frame_->MdiArea()->subWindowList()) {
        auto* c = qobject_cast<CChildFrame*>(w);
        if (c != nullptr && !c->Document()->Path().empty() && platform::SameFile(c->Document()->Path(), path)) {
            (void)BringToFront(c->Document());
            c->Document()->SetPathName(c->Document()->Path(), true);
            ClearReadFailure();
            return c->Document();
        }
    }
    const CDocTemplate* tmpl = nullptr;
    for (const auto& t : templates_)
        if (t.strings.MatchesPath(path)) {
            tmpl = &t;
            break;
        }
    // A file no type claims by its extension goes to the first type, the
    // ladder program.
    const bool claimed = tmpl != nullptr;
    if (!claimed)
        tmpl = &templates_.front();
    if (!tmpl->makeDocument)
        return nullptr;
    // Open, drop, recent file and a second start all come here: a folder or a
    // FIFO named like a document is refused before any reader opens it (a FIFO
    // would hold the windows for ever), and no reader's exception goes further.
    auto refuse = [this] {
        frame_->SetStatusText(0, editor::str::kReadFailedStatus);
        platform::ShowMessage(editor::str::kReadFailed);
        return nullptr;
    };
    // A file that is gone (a recent file deleted since, a name mistyped) is
    // told as File > Open's dialog tells it, whichever way it was named.
    if (NothingAt(path)) {
        const std::string name = std::filesystem::path(path).filename().string();
        platform::ShowText(name + std::string(res::LoadString(kFileNotFound)), platform::PromptButtons::Ok,
                           platform::PromptIcon::Warning, kFileNotFound);
        return nullptr;
    }
    if (!platform::IsReadableRegularFile(path))
        return refuse();
    std::unique_ptr<CDocument> doc;
    try {
        doc = tmpl->makeDocument();
        if (!doc)
            return nullptr;
        if (!doc->OnOpenDocument(path)) {
            // The ladder program's reader turns away a file of another kind
            // (a .csv, say) before it reads a byte, and says nothing: the
            // user hears that it cannot be read.
            return claimed ? nullptr : refuse();
        }
    } catch (const std::exception&) {
        return refuse();
    }
    doc->SetPathName(path, true);
    if (doc->Title().empty()) {
        auto slash = path.find_last_of('/');
        doc->SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    }
    CDocument* raw = doc.get();
    frame_->AddChildFrame(new CChildFrame(frame_.get(), *tmpl, std::move(doc)));
    ClearReadFailure();
    return raw;
}

void CKorveldApp::ClearReadFailure()
{
    // An earlier open's failure is no news once a file has opened.
    if (frame_->GetStatusText(0) == res::LoadString(editor::str::kReadFailedStatus))
        frame_->SetStatusIdle();
}

CDocument* CKorveldApp::OpenRecentFile(std::size_t index)
{
    const auto& entries = RecentFiles().Entries();
    if (index >= entries.size())
        return nullptr;
    // The open reports why it failed, as File > Open does; the entry goes.
    CDocument* doc = OpenFile(std::string(entries[index]));
    if (doc == nullptr)
        RecentFiles().Remove(index);
    return doc;
}

CDocument* CKorveldApp::OpenNew(const CDocTemplate& tmpl)
{
    if (!tmpl.makeDocument)
        return nullptr;
    auto doc = tmpl.makeDocument();
    if (!doc || !doc->OnNewDocument())
        return nullptr;
    CDocument* raw = doc.get();
    frame_->AddChildFrame(new CChildFrame(frame_.get(), tmpl, std::move(doc)));
    return raw;
}

void CKorveldApp::OnFileNew()
{
    const auto types = FileNewTemplates();
    if (types.empty())
        return;
    int pick = 0;
    if (types.size() > 1) {
        if (chooseNewType) {
            pick = chooseNewType(types);
        } else {
            QStringList names;
            for (const auto* t : types)
                names << QString::fromStdString(t->strings.fileNewName);
            CDlgNewType dlg(names, frame_.get());
            pick = dlg.exec() == QDialog::Accepted ? dlg.Chosen() : -1;
        }
    }
    if (pick < 0 || pick >= static_cast<int>(types.size()))
        return;
    // The documents tell File > New from other ways of being made by it
    // (the ladder editor refuses a new program while a task is selected).
    newDocument_ = true;
    editor::EditorGlobals().fileNewRunning = true;
    OpenNew(*types[static_cast<std::size_t>(pick)]);
    editor::EditorGlobals().fileNewRunning = false;
    newDocument_ = false;
}

bool CKorveldApp::OnDdeCommand(const std::string& command)
{
    CommandOptions& o = CommandLine();
    const bool examine = o.autoTransferState == 0 && Settings().SendOnly != 0;
    o.autoTransferState = 1;
    comm::State().automaticTransferState = 1;
    if (examine && autoTransfer) {
        if (auto ksq = ParseKsqOpenCommand(command)) {
            const std::string text = "\"" + *ksq + "\"" + std::string(res::LoadString(62667));
            if (platform::ShowText(text, platform::PromptButtons::OkCancel, platform::PromptIcon::Question, 62667,
                                   platform::kIdCancel) == platform::kIdOk) {
                o.autoTransferState = 2;
                // The communication side ends the run on an error from here on.
                comm::State().automaticTransferState = 2;
                autoTransfer(*ksq);
            } else {
                frame_->PostCommand(res::cmd::kAppExit);
            }
            return true;
        }
    }
    auto path = ParseOpenCommand(command);
    if (!path)
        return false;
    return OpenFile(*path) != nullptr;
}

void CKorveldApp::ServeInstanceSocket()
{
    const auto now = std::chrono::steady_clock::now();
    for (std::uint64_t id : server_.AcceptPeers(now)) {
        // Each peer is read as its bytes come, and dropped at its deadline.
        auto* n = new QSocketNotifier(server_.PeerFd(id), QSocketNotifier::Read, this);
        connect(n, &QSocketNotifier::activated, this, [this, id] { ServeInstancePeer(id); });
        auto* t = new QTimer(this);
        t->setSingleShot(true);
        connect(t, &QTimer::timeout, this, [this, id] { EndInstancePeer(id); });
        t->start(SingleInstanceServer::kPeerDeadline);
        peerWatches_[id] = {n, t};
    }
}

void CKorveldApp::ServeInstancePeer(std::uint64_t id)
{
    SingleInstanceServer::PeerRead r = server_.ReadPeer(id);
    if (r.done)
        EndInstancePeer(id);
    if (r.commands.empty())
        return;
    // The window the files open in is shown before anything is asked; a
    // minimised one comes back as it was (maximised or not).
    if (frame_ && frame_->isMinimized())
        frame_->setWindowState((frame_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // A command may ask (send-only mode): the peer is settled first.
    for (const auto& c : r.commands)
        OnDdeCommand(c);
    if (frame_) {
        frame_->raise();
        frame_->activateWindow();
    }
}

void CKorveldApp::EndInstancePeer(std::uint64_t id)
{
    auto it = peerWatches_.find(id);
    if (it != peerWatches_.end()) {
        // The watch ends before its descriptor is closed.
        it->second.notifier->setEnabled(false);
        it->second.notifier->deleteLater();
        it->second.timer->stop();
        it->second.timer->deleteLater();
        peerWatches_.erase(it);
    }
    server_.DropPeer(id);
}

void CKorveldApp::OnAppAbout()
{
    CDlgAbout dlg(frame_.get());
    if (frame_->GetStatusText(5) != res::LoadString(59158))
        dlg.SetControllerText(frame_->GetIdentificationText());
    dlg.exec();
}

} // namespace korveld::app
