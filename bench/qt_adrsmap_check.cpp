// The address map check of 20,000 pairs, each a different device: the check
// alone, and Tool > Check address map as the user runs it in the editor
// window (the check, its "No error" answer and the grid painted again). The
// command must stay under 100 ms.
#include "platform/Prompt.h"
#include "plcdef/DeviceAddress.h"
#include "tables/CAddressMap.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CViewAdrsmapEditor.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_adrsmap_check";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
}

// 20,000 pairs naming 20,000 different devices (words, bytes and bits of
// every letter in turn).
const std::vector<std::string>& Pairs()
{
    static std::vector<std::string> pairs;
    if (!pairs.empty())
        return pairs;
    const std::string letters = "XRTLSAGHEIJKDPVBMQU";
    const std::string hex = "0123456789ABCDEF";
    std::set<std::tuple<std::uint32_t, std::uint8_t, char>> seen;
    for (char letter : letters)
        for (char d1 : hex)
            for (char d2 : std::string("01234567"))
                for (char last : hex + "WHL") {
                    const std::string text{letter, d1, d2, last};
                    const auto p = korveld::plcdef::ParseDeviceAddress(text, korveld::plcdef::kAnyAccess, true, true);
                    if (!p.IsValid() || pairs.size() >= 40000)
                        continue;
                    if (!seen.insert({p.address, p.bit, p.text.back()}).second)
                        continue;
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
    state.counters["errors"] = static_cast<double>(map.Messages().size());
}
BENCHMARK(BM_CheckOnly)->Unit(benchmark::kMillisecond);

void BM_CheckCommandInWindow(benchmark::State& state)
{
    EnsureApplication();
    auto previous = korveld::platform::SetPrompt(std::make_unique<korveld::platform::ScriptedPrompt>());
    korveld::tables::qt::CDocAdrsmapEditor doc;
    doc.Pairs() = Pairs();
    auto* view = static_cast<korveld::tables::qt::CViewAdrsmapEditor*>(doc.CreateView(nullptr));
    view->resize(1000, 800);
    view->show();
    QCoreApplication::processEvents();
    QImage image(1000, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        view->OnToolCheckAddressMap();
        view->render(&image);
    }
    state.counters["pairs"] = doc.PairCount();
    delete view;
    korveld::platform::SetPrompt(std::move(previous));
}
BENCHMARK(BM_CheckCommandInWindow)->Unit(benchmark::kMillisecond);

} // namespace
