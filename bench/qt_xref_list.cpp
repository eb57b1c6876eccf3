// The cross-reference list of every register and the device list of a
// 65,536-word program, as the user gets them: the list built from the
// program, the grid filled, and the window's grid painted once. Each must
// stay under 300 ms. The cross-reference dialog's search for one address
// runs beside them as a baseline.
#include "support/ProgramGenerator.h"

#include "editor/CrossReferenceList.h"
#include "editor/CrossReferenceSearch.h"
#include "editor/DeviceListFill.h"
#include "editor/DeviceUsageTables.h"
#include "ladder/CLadderProgram.h"
#include "platform/qt/CGridCtrl.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>

namespace {

using namespace korveld;

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "korveld_bench_qt_xref_list";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
}

ladder::CLadderProgram& ProgramOf(std::size_t words)
{
    static std::map<std::size_t, std::unique_ptr<ladder::CLadderProgram>> cache;
    auto& p = cache[words];
    if (!p) {
        p = std::make_unique<ladder::CLadderProgram>();
        bench::ProgramGenerator::Generate(*p, words);
        p->Renumber();
    }
    return *p;
}

platform::CGridCtrl& Grid()
{
    static platform::CGridCtrl* grid = nullptr;
    if (grid == nullptr) {
        grid = new platform::CGridCtrl;
        grid->resize(1000, 700);
    }
    return *grid;
}

void Paint(platform::CGridCtrl& grid)
{
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    benchmark::DoNotOptimize(image.bits());
}

// Arg: kind (0 contact, 1 coil, 2 argument), class 0 (every register).
void BM_CrossReferenceListAllRegisters(benchmark::State& state)
{
    EnsureApplication();
    auto& program = ProgramOf(65536);
    auto& grid = Grid();
    std::size_t rows = 0;
    for (auto _ : state) {
        editor::CrossReferenceList list;
        list.Build(program, static_cast<int>(state.range(0)), 0, 0);
        list.Fill(grid.Cells());
        grid.Refresh();
        Paint(grid);
        rows = list.Rows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CrossReferenceListAllRegisters)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The device list opening on X/Y relays, then switching to the D words.
void BM_DeviceList(benchmark::State& state)
{
    EnsureApplication();
    auto& program = ProgramOf(65536);
    auto& grid = Grid();
    for (auto _ : state) {
        editor::DeviceUsageTables tables;
        tables.Build(program, 0);
        editor::DeviceListFill::Fill(grid.Cells(), tables, editor::DeviceListFill::kKindXY,
                                     editor::DeviceListFill::kRelayLayout, 0);
        grid.Refresh();
        Paint(grid);
        editor::DeviceListFill::Fill(grid.Cells(), tables, 0, editor::DeviceListFill::kWordLayout, 0);
        grid.Refresh();
        Paint(grid);
    }
}
BENCHMARK(BM_DeviceList)->Unit(benchmark::kMillisecond);

// Baseline: the cross-reference dialog's search of one contact.
void BM_DialogSearchOneContact(benchmark::State& state)
{
    auto& program = ProgramOf(65536);
    for (auto _ : state) {
        editor::CrossReferenceSearch s;
        s.Run(program, "X000", editor::CrossReferenceSearch::kContact, 0);
        benchmark::DoNotOptimize(s.Hits());
    }
}
BENCHMARK(BM_DialogSearchOneContact)->Unit(benchmark::kMillisecond);

} // namespace
