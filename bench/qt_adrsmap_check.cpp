// The address map check of 20,000 pairs, each a different device: the check
// alone, Tool > Check address map as the user runs it in the editor window
// (the check, its "No error" answer and the grid painted again), and the same
// command in the running shell on a map with a fault in every tenth row (its
// results window of 2,000 lines replaced and painted). The command must stay
// under 100 ms.
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/DeviceAddress.h"
#include "tables/CAddressMap.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CDocAdrsmapError.h"
#include "tables/qt/CViewAdrsmapEditor.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

void EnsureApplication()
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both must
    // be static.
    static int argc = 1;
    static char name[] = "korveld_bench_qt_adrsmap_check";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        // The last argument 0 keeps a platform the caller has already chosen. It must be set
        // before the constructor below, which loads the platform plugin.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Never deleted: the windowed benchmarks share this one instance up to the end of the
        // process.
        new QApplication(argc, argv);
    }
}

// 20,000 pairs naming 20,000 different devices (words, bytes and bits of
// every letter in turn).
const std::vector<std::string>& Pairs()
{
    // A flat list with the name at each even index and its device at the odd index after it, so
    // 20,000 pairs are 40,000 strings. It is filled once and then shared, so a benchmark that
    // alters pairs has to work on a copy.
    static std::vector<std::string> pairs;
    if (!pairs.empty())
        return pairs;
    const std::string letters = "XRTLSAGHEIJKDPVBMQU";
    const std::string hex = "0123456789ABCDEF";
    std::set<std::tuple<std::uint32_t, std::uint8_t, char>> seen;
    // The loops offer 19 letters x 16 x 8 digits x 19 endings = 46,208 texts, which leaves room
    // for those that are rejected below.
    for (char letter : letters)
        for (char d1 : hex)
            for (char d2 : std::string("01234567"))
                for (char last : hex + "WHL") {
                    const std::string text{letter, d1, d2, last};
                    const auto p = korveld::plcdef::ParseDeviceAddress(text, korveld::plcdef::kAnyAccess, true, true);
                    // At 40,000 strings the remaining candidates are passed over one by one
                    // instead of leaving the four loops.
                    if (!p.IsValid() || pairs.size() >= 40000)
                        continue;
                    // Address and bit alone do not identify a device here; the last character of
                    // the parsed text also counts. Of several texts with the same three values
                    // only the first is kept.
                    if (!seen.insert({p.address, p.bit, p.text.back()}).second)
                        continue;
                    // The size is even at this point, so half of it numbers the pair: size 0 gives
                    // SIGNAL_0, size 2 gives SIGNAL_1.
                    pairs.push_back("SIGNAL_" + std::to_string(pairs.size() / 2));
                    pairs.push_back(text);
                }
    return pairs;
}

void BM_CheckOnly(benchmark::State& state)
{
    korveld::tables::CAddressMap map;
    map.Pairs() = Pairs();
    for (auto _ : state) {
        map.CheckAddressMap();
        benchmark::DoNotOptimize(map.GetErrorCount());
    }
    state.counters["pairs"] = map.PairCount();
    // Messages left after the last check. Anything but 0 shows that the list was not the faultless
    // case this benchmark is meant to time.
    state.counters["errors"] = static_cast<double>(map.Messages().size());
}
BENCHMARK(BM_CheckOnly)->Unit(benchmark::kMillisecond);

void BM_CheckCommandInWindow(benchmark::State& state)
{
    EnsureApplication();
    // Stands in for the installed prompt during the run, so the command's answer goes to it; the
    // previous prompt is put back at the end.
    auto previous = korveld::platform::SetPrompt(std::make_unique<korveld::platform::ScriptedPrompt>());
    korveld::tables::qt::CDocAdrsmapEditor doc;
    doc.Pairs() = Pairs();
    auto* view = static_cast<korveld::tables::qt::CViewAdrsmapEditor*>(doc.CreateView(nullptr));
    view->resize(1000, 800);
    view->show();
    // Delivers the pending show and layout events before timing starts.
    QCoreApplication::processEvents();
    QImage image(1000, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        view->OnToolCheckAddressMap();
        // Paints at once into the image, which has the size of the view, so the drawing falls
        // inside the measured time without an event loop.
        view->render(&image);
    }
    state.counters["pairs"] = doc.PairCount();
    // The view goes first, while the document it was created from still exists.
    delete view;
    korveld::platform::SetPrompt(std::move(previous));
}
BENCHMARK(BM_CheckCommandInWindow)->Unit(benchmark::kMillisecond);

void BM_CheckCommandWithFaultsInTheShell(benchmark::State& state)
{
    EnsureApplication();
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time from sharing a directory.
    const fs::path dir = fs::temp_directory_path() / ("korveld-bench-adrsmap-" + std::to_string(::getpid()));
    fs::create_directories(dir / "run");
    // A runtime directory has to be accessible to its owner alone, as Qt checks.
    fs::permissions(dir / "run", fs::perms::owner_all);
    // Overwrites the user's value, unlike the platform setting above, and comes before the
    // settings store and the shell are created.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (dir / "run").c_str(), 1);
    korveld::platform::QtDispatcher dispatcher;
    korveld::platform::SetDispatcher(&dispatcher);
    auto previousStore = korveld::platform::SetSettingsStore(
        std::make_unique<korveld::platform::QtSettingsStore>(korveld::platform::QtSettingsStore::DefaultPath()));
    auto previousPrompt = korveld::platform::SetPrompt(std::make_unique<korveld::platform::ScriptedPrompt>());
    korveld::tables::qt::RegisterAdrsmapTemplates();
    {
        // The shell lives in a block of its own, so that it is gone before the prompt, the store
        // and the dispatcher it ran with are replaced.
        korveld::app::CKorveldApp app;
        if (!app.InitInstance({})) {
            state.SkipWithError("no shell");
            return;
        }
        app.MainFrame()->resize(1200, 900);
        app.MainFrame()->show();
        // Every tenth row names the device of the row before it.
        std::vector<std::string> pairs = Pairs();
        // Row 9 has its device at index 19 and takes over the one at index 17, that of row 8. With
        // 20,000 pairs this makes 2,000 faults.
        for (std::size_t row = 9; 2 * row + 1 < pairs.size(); row += 10)
            pairs[2 * row + 1] = pairs[2 * row - 1];
        const std::string path = (dir / "faults.kam").string();
        {
            // The block closes the stream, so the whole file is written before it is opened in the
            // shell.
            std::ofstream out(path, std::ios::binary);
            out << korveld::tables::CAddressMap::Format(pairs);
        }
        (void)app.OpenFile(path);
        // Handling events can post new ones, hence several rounds.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Fetched before the command has opened its results window, while the list holds what
        // opening the file produced.
        auto* editorWindow = app.MainFrame()->MdiArea()->subWindowList().front();
        for (auto _ : state) {
            // Each pass starts from the editor window, whichever window the pass before left
            // active.
            app.MainFrame()->MdiArea()->setActiveSubWindow(editorWindow);
            (void)app.MainFrame()->RunCommand(32991u);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    w->repaint();
            // Objects released with deleteLater are not destroyed by themselves here, as no event
            // loop is running. Without this call they would pile up from pass to pass.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Read before the windows are closed below, since closing them would change the counts.
        const auto live = korveld::tables::qt::CDocAdrsmapError::LiveDocuments();
        state.counters["windows"] = static_cast<double>(live.size());
        state.counters["lines"] = live.empty() ? 0.0 : static_cast<double>(live.front()->Messages().size());
        app.MainFrame()->MdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    korveld::platform::SetPrompt(std::move(previousPrompt));
    korveld::platform::SetSettingsStore(std::move(previousStore));
    korveld::platform::SetDispatcher(nullptr);
    std::error_code ec;
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not end the run.
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_CheckCommandWithFaultsInTheShell)->Unit(benchmark::kMillisecond);

} // namespace
