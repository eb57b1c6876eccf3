// Opening a project of 1,000 members in 9 kinds and drawing its window (tree
// and property pane) offscreen, as File > Open does. The budget is 100 ms.
#include "platform/Prompt.h"
#include "project/CDocProjectManager.h"
#include "project/ProjectFile.h"
#include "project/qt/CProjectDocument.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdlib.h>

namespace {

using korveld::project::CDocProjectManager;
using korveld::project::ProjectRecord;

// The lambda runs only on the first call, and later calls return the same object. Here the
// offscreen platform replaces any value already in the environment.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_project_open";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The project file and its kind folders with every member in place.
std::string MakeProject()
{
    // Filled only once everything is written, so after a failed mkdtemp the next call tries again.
    static std::string path;
    if (!path.empty())
        return path;
    // mkdtemp replaces the six X characters in place, so the string then holds the real directory
    // name.
    std::string dir = "/tmp/korveld_bench_project_XXXXXX";
    if (::mkdtemp(dir.data()) == nullptr)
        return {};
    // Holds its own copy of the directory name and removes the tree at exit. The error_code
    // overload keeps a failed removal from throwing out of the destructor.
    static const struct RemoveAtExit {
        std::string dir;
        ~RemoveAtExit()
        {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup{dir};
    static const char* const kExt[9] = {".ksq", ".kdt", ".kcm", ".klk", ".rio", ".ktk", ".kfr", ".eio", ".kam"};
    std::vector<ProjectRecord> records;
    for (int i = 0; i < 1000; ++i) {
        // Kinds run from 1 to 9 in the order of kExt: member 0 is kind 1 (.ksq), member 8 is kind
        // 9 (.kam), member 9 is kind 1 again. Kind 1 thus gets 112 members, the others 111.
        const int kind = 1 + i % 9;
        records.push_back({kind, "member" + std::to_string(i) + kExt[kind - 1], "comment " + std::to_string(i)});
        const std::string folder = dir + "/line/" + CDocProjectManager::GetKindLabel(kind);
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + records.back().fileName) << "x";
    }
    const auto bytes = korveld::project::WriteProjectFile(records);
    path = dir + "/line.kpj";
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return path;
}

void BM_OpenAndDrawProjectOf1000(benchmark::State& state)
{
    App();
    korveld::platform::ScopedScriptedPrompt prompt;
    const std::string path = MakeProject();
    for (auto _ : state) {
        // Document and frame are new on each pass, so their construction and destruction count
        // towards the time.
        korveld::project::qt::CProjectDocument doc;
        if (!doc.OnOpenDocument(path)) {
            state.SkipWithError("the project did not open");
            break;
        }
        QWidget frame;
        frame.resize(800, 600);
        QWidget* view = doc.CreateView(&frame);
        view->resize(800, 600);
        // Draws the frame with its child widgets into a pixmap without showing it.
        QPixmap shot = frame.grab();
        benchmark::DoNotOptimize(shot);
        // Deleted before frame and doc, which go at the end of the pass.
        delete view;
    }
}
BENCHMARK(BM_OpenAndDrawProjectOf1000)->Unit(benchmark::kMillisecond);

} // namespace
