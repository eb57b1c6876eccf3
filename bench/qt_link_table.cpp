// The largest link table the .klk format holds (as many full lines of 63
// destinations as its 33,792 bytes take): opened from its file, checked by
// building its word image, and one window of it drawn. Each must stay well
// within a frame (16 ms).
#include "tables/CLinkTable.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewLinkTableEditor.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using korveld::tables::CLinkTable;
using korveld::tables::LinkCell;

// Creates the application on the first call if none exists. The argument count and array are
// static because QApplication keeps references to them for its whole life. A platform already set
// in the environment wins, since setenv is told not to overwrite.
void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_link_table";
    static char* argv[] = {name, nullptr};
    static QApplication* app = nullptr;
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        app = new QApplication(argc, argv);
    }
}

// Full lines (source, count, 63 destinations: 129 words) while they fit.
const std::string& LargestFile()
{
    static std::string path;
    if (path.empty()) {
        std::vector<std::uint16_t> words;
        // Each line takes 3 + 63 * 2 = 129 words and the limit is 16,896 words, so 130 lines fit
        // (16,770 words). Sources run 0 to 63 and then repeat.
        for (std::uint16_t line = 0; words.size() + 129 <= 33792 / 2; ++line) {
            words.insert(words.end(), {static_cast<std::uint16_t>(line % 64), 0x0020, 63});
            for (std::uint16_t k = 0; k < 63; ++k)
                words.insert(words.end(), {static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(0x4000 + 2 * k)});
        }
        // Fills the 126 words left over with zeros, so the file has the full size.
        words.resize(33792 / 2, 0);
        path = (std::filesystem::temp_directory_path() / ("bench-" + std::to_string(::getpid()) + ".klk")).string();
        // Registered after path was constructed, so it runs before path is destroyed and can still
        // read it.
        std::atexit([] { std::filesystem::remove(path); });
        std::ofstream out(path, std::ios::binary);
        // Words are stored low byte first, whatever the byte order of the host.
        for (std::uint16_t w : words)
            out.put(static_cast<char>(w & 0xFF)).put(static_cast<char>(w >> 8));
    }
    return path;
}

void BM_OpenLargest(benchmark::State& state)
{
    const std::string& path = LargestFile();
    for (auto _ : state) {
        // The file is read again on each pass, so reading is part of the time; building it is not,
        // as LargestFile ran before the loop.
        auto words = CLinkTable::ReadFileWords(path, 0);
        CLinkTable table(0);
        const std::uint16_t* p = words->data();
        std::size_t left = words->size();
        benchmark::DoNotOptimize(table.ReadWordImage(p, left));
    }
}
BENCHMARK(BM_OpenLargest)->Unit(benchmark::kMillisecond);

void BM_ValidateLargest(benchmark::State& state)
{
    auto words = CLinkTable::ReadFileWords(LargestFile(), 0);
    CLinkTable table(0);
    const std::uint16_t* p = words->data();
    std::size_t left = words->size();
    (void)table.ReadWordImage(p, left);
    // Allocated once at full capacity, so the loop times the building of the image and no
    // allocation.
    std::vector<std::uint16_t> out(table.CapacityWords());
    for (auto _ : state) {
        LinkCell error;
        std::size_t used = 0;
        benchmark::DoNotOptimize(table.WriteWordImage(out.data(), error, out.size(), used));
    }
}
BENCHMARK(BM_ValidateLargest)->Unit(benchmark::kMillisecond);

void BM_DrawLargest(benchmark::State& state)
{
    // Qt needs the application object before any widget is made.
    EnsureApplication();
    korveld::tables::qt::CDocLinkTableEditor doc;
    (void)doc.OnOpenDocument(LargestFile());
    auto* view = static_cast<korveld::tables::qt::CViewLinkTableEditor*>(doc.CreateView(nullptr));
    view->resize(1600, 1000);
    // As large as the view, so the whole window is drawn. It is reused, which keeps its allocation
    // out of the time.
    QImage image(1600, 1000, QImage::Format_RGB32);
    for (auto _ : state)
        view->render(&image);
    // The view has no parent and is deleted here, while doc still exists.
    delete view;
}
BENCHMARK(BM_DrawLargest)->Unit(benchmark::kMillisecond);

} // namespace
