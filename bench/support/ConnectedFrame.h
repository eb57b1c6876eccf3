#pragma once
// What the window benchmarks against the simulated controller share: the
// event loop run as the program runs it, a scratch folder and the program's
// own main frame connected over TCP/IP. Header only: the support library
// itself links no window code.

#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CPlcPort.h"
#include "ladder/CSymbolBitmaps.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "support/QtEventLoop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMdiArea>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korveld::bench {

// The application as the program runs it, offscreen, its posts on the Qt
// dispatcher. Workers may post after a bench ends: both live to the end of
// the process.
inline QApplication& OnlineApp()
{
    static int argc = 1;
    static char name[] = "korveld_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* a = new QApplication(argc, argv);
        platform::SetDispatcher(new platform::QtDispatcher);
        (void)ladder::GlobalSymbolBitmaps().Load();
        return a;
    }();
    return *app;
}

// The program's settings kept in `dir`, as it keeps them in the user's
// folder; the store they replace, to be put back.
inline std::unique_ptr<platform::ISettingsStore> UseSettingsIn(const std::string& dir)
{
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    return platform::SetSettingsStore(
        std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
}

inline std::string MakeTempDir(const std::string& tag)
{
    std::string t = (std::filesystem::temp_directory_path() / ("korveld-" + tag + "-XXXXXX")).string();
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = ::mkdtemp(buf.data());
    return d != nullptr ? d : "";
}

// The main frame shown at the size given and connected to the controller on
// the loopback port, identified; null with the reason when it is not.
inline std::unique_ptr<app::CKorveldApp> StartConnectedFrame(std::uint16_t port, int width, int height,
                                                             std::string& error)
{
    auto korveld = std::make_unique<app::CKorveldApp>();
    if (!korveld->InitInstance({})) {
        error = "no main frame";
        return nullptr;
    }
    app::CMfrmKorveld* frame = korveld->MainFrame();
    frame->resize(width, height);
    frame->show();
    app::Settings().RemoteIp = "127.0.0.1";
    app::Settings().RemotePort = port;
    app::Settings().CheckRunStop = 0;
    app::Settings().CheckAutoNegotiation = 0;
    frame->SetConnectWay(8);
    frame->Link().OnConnect();
    if (!PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != app::kPlcKindNone; })) {
        error = "no controller";
        return nullptr;
    }
    return korveld;
}

// Its windows closed, the link let go, the frame gone.
inline void EndConnectedFrame(std::unique_ptr<app::CKorveldApp>& korveld)
{
    app::CMfrmKorveld* frame = korveld->MainFrame();
    frame->MdiArea()->closeAllSubWindows();
    QCoreApplication::processEvents();
    if (frame->GetPlcPort())
        (void)frame->GetPlcPort()->Disconnect();
    korveld.reset();
}

} // namespace korveld::bench
