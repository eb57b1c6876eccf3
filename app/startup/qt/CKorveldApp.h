#pragma once
// The application: start-up in its fixed order, the document types, opening
// files (by extension, File > New, dropped, handed over by a second start),
// and the end that tells a controlling program.

#include "app/startup/CommandOptions.h"
#include "app/shell/SingleInstance.h"
#include "app/qt/CDocTemplate.h"

#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;

namespace korveld::comm {
class CDlgModemConnect;
}

namespace korveld::platform {
class ModalCloseFilter;
}

namespace korveld::app {

class CDocument;
class CMfrmKorveld;
class ISettingsPeers;

// Document types register themselves here before start-up (each editor adds
// its own); the application takes them in the fixed order.
using TemplateRegistration = std::function<CDocTemplate()>;
std::vector<TemplateRegistration>& TemplateRegistrations();
// Commands of the application that editors bring along (the openers of their
// online windows); each runs once the main frame exists.
using CommandRegistration = std::function<void(class CKorveldApp&, CMfrmKorveld&)>;
std::vector<CommandRegistration>& CommandRegistrations();
// True the first time a registering function of that name asks: it then
// adds its entries above, once however often it is called.
bool FirstRegistration(const std::string& name);
// The names that have registered (a test puts them back with the lists).
std::set<std::string>& RegisteredNames();

class CKorveldApp : public QObject {
    Q_OBJECT
public:
    CKorveldApp();
    ~CKorveldApp() override;

    // Start-up; false ends the program before the event loop.
    bool InitInstance(const std::vector<std::string>& args);
    // The end: tells the controlling program; returns the exit code.
    int ExitInstance();

    [[nodiscard]] CMfrmKorveld* MainFrame() const { return frame_.get(); }
    [[nodiscard]] const std::vector<CDocTemplate>& Templates() const { return templates_; }
    // Adds a type in its place of the fixed order (editors, tests).
    void RegisterTemplate(CDocTemplate tmpl);
    // The first type whose document name is that string's text.
    [[nodiscard]] const CDocTemplate* FindTemplate(std::uint32_t stringId) const;
    // The types File > New offers, in order.
    [[nodiscard]] std::vector<const CDocTemplate*> FileNewTemplates() const;
    // The open dialog's filters, in order, then all files.
    [[nodiscard]] std::string OpenFilters() const;

    // Opens the file in the type its extension selects (an open document of
    // that path is activated instead). Null when it could not be opened.
    CDocument* OpenFile(const std::string& path);
    // File menu's recent file of that index (0 the most recent); an entry
    // that cannot be opened leaves the list.
    CDocument* OpenRecentFile(std::size_t index);
    // A new document of the type.
    CDocument* OpenNew(const CDocTemplate& tmpl);
    // File > New: the chosen type (asked when there are several).
    void OnFileNew();
    [[nodiscard]] bool IsNewDocument() const { return newDocument_; }
    // The shell's command; false when it was not understood.
    bool OnDdeCommand(const std::string& command);
    // The send-only write of a .ksq file; comes with the driven transfer.
    std::function<void(const std::string& path)> autoTransfer;
    // File > New chooser: the index among FileNewTemplates, -1 cancel.
    std::function<int(const std::vector<const CDocTemplate*>&)> chooseNewType;

    // Takes the peers waiting at the socket (it is readable); their commands
    // are run as they arrive, from the event loop.
    void ServeInstanceSocket();
    [[nodiscard]] SingleInstanceServer& InstanceServer() { return server_; }

    // Help > About application.
    void OnAppAbout();
    // Tool > Ladder editor (F8): the online ladder window to the front, or
    // the controller's program read into a new one.
    void OnToolLadderEditor();
    // Window > Close all: every modified document asks first; a Cancel to
    // any of them closes none.
    void OnWindowCloseAll();
    // The child frame of the document's first view to the top of the MDI
    // windows; false when no window shows it.
    bool BringToFront(const CDocument* doc);

private:
    void InstallCommands();
    bool SaveAllSettings();
    void ClearReadFailure();
    void ServeInstancePeer(std::uint64_t id);
    void EndInstancePeer(std::uint64_t id);

    std::vector<CDocTemplate> templates_;
    std::unique_ptr<CMfrmKorveld> frame_;
    // Closing the main window ends the program, whatever boxes are up, from
    // the first box of the start-up on.
    std::unique_ptr<platform::ModalCloseFilter> closeOverBoxes_;
    std::unique_ptr<ISettingsPeers> peers_;
    class ModemStatus;
    std::unique_ptr<ModemStatus> modemStatus_;
    std::unique_ptr<comm::CDlgModemConnect> modemWindow_;
    SingleInstanceServer server_;
    QSocketNotifier* notifier_ = nullptr;
    struct PeerWatch {
        QSocketNotifier* notifier = nullptr;
        QTimer* timer = nullptr;
    };
    std::map<std::uint64_t, PeerWatch> peerWatches_;
    bool newDocument_ = false;
    bool recentLoaded_ = false;
    bool settingsSaved_ = false; // by the main frame's close
};

} // namespace korveld::app
