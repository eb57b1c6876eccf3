// The online register and file register windows' read cycles against the
// simulated controller started as its own process, offscreen: Tool >
// Register editor (bit view) or Tool > File register editor opens the window
// in the program's own main frame, as tall as it grows (1,200 pixels of
// rows), and its reply-driven cycle, repaints and all, is timed in reads a
// second against a plain blocking client that exchanges the same read frame
// with the same process, nothing between request and reply, and against the
// floor (bench/support/FloorLink: the same frame handed to a kept worker and
// back through the Qt event loop, none of the program's code). The three
// take turns in one run (the window closed while the others read), so all
// see the same load; the rounds' lowest, median and highest ratio are given
// (ratio*: the window over the plain client, floor_ratio*: the floor over
// it, vs_floor_ratio*: the window over the floor), and the processor time a
// read took on each side (the whole process's).
// Arg changing 1: a second connection changes the first shown word once every
// read (window and baseline alike), so every reply brings news and the window
// repaints at the screen's rate. Arg delay_us: the controller answers that
// long after each request, as one on a network does (0: over loopback at
// once).
#include "app/TableEditorServices.h"
#include "app/link/FrameLink.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "support/ConnectedFrame.h"
#include "support/FakePlcProcess.h"
#include "support/FloorLink.h"
#include "support/RatioRounds.h"
#include "support/RawTcpLink.h"
#include "tables/FileRegisterImage.h"
#include "tables/FileRegisterLayout.h"
#include "tables/RegisterImage.h"
#include "tables/RegisterLayout.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "tables/qt/CViewRegisterEditor.h"

#include <QApplication>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QElapsedTimer>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;

// What the benchmark needs of either window.
struct Window {
    tables::qt::CWordTableView* view = nullptr;
    std::function<int()> reads;
    std::uint16_t start = 0;
    std::uint16_t length = 0;
    std::uint8_t area = 0;
};

Window OpenWindow(app::CMfrmKorveld& frame, bool fileRegister)
{
    Window w;
    if (!frame.RunCommand(fileRegister ? res::cmd::kToolFileRegister : res::cmd::kToolRegister))
        return w;
    QCoreApplication::processEvents();
    tables::qt::CWordTableView* view = nullptr;
    if (fileRegister) {
        auto* doc = dynamic_cast<tables::qt::CDocFileRegisterEditor*>(app::Online().fileRegisterDoc);
        if (doc != nullptr && doc->View() != nullptr) {
            auto* v = doc->View();
            view = v;
            w.reads = [v] { return v->ReadsSent(); };
        }
    } else {
        auto* doc = dynamic_cast<tables::qt::CDocRegisterEditor*>(app::Online().registerDoc);
        if (doc != nullptr && doc->View() != nullptr) {
            auto* v = doc->View();
            view = v;
            w.reads = [v] { return v->PiecesSent(); };
        }
    }
    if (view == nullptr)
        return w;
    // The window as tall as it grows: 1,200 pixels of rows.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
        sub->resize(sub->width(), sub->height() - view->viewport()->height() + 1200);
        QCoreApplication::processEvents();
    }
    w.view = view;
    if (fileRegister) {
        const auto r = tables::ComputeFileRegisterReadRange(view->FirstRow(), view->RowsPerPage());
        w.start = static_cast<std::uint16_t>(r.start);
        w.length = static_cast<std::uint16_t>(r.length);
        w.area = 4;
    } else {
        auto* v = static_cast<tables::qt::CViewRegisterEditor*>(view);
        const auto r = tables::ComputeReadRange(v->Kind(), v->FirstRow(), v->RowsPerPage(), v->TotalRowCount(),
                                                v->Extent());
        w.start = r.start;
        w.length = r.length;
        w.area = 0;
    }
    return w;
}

void CloseWindow(app::CMfrmKorveld& frame)
{
    frame.MdiArea()->closeAllSubWindows();
    (void)bench::PumpUntil([] { return app::Online().registerDoc == nullptr && app::Online().fileRegisterDoc == nullptr; });
    QCoreApplication::processEvents();
}

// 0x05: the word at `address` of `area`, written from the frame layout.
std::vector<std::uint8_t> WriteWordFrame(std::uint16_t address, std::uint16_t value, std::uint8_t area)
{
    return {0x05, 0x00, 0x05, static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value), area};
}

// Changes the word over a connection of its own: Change() only sends the
// write frame (no wait, so the loop timed is not held up by it); a thread
// reads the replies away.
class WordChanger {
public:
    WordChanger(std::uint16_t port, std::uint16_t address, std::uint8_t area) : address_(address), area_(area)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        if (fd_ >= 0 && (::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0 ||
                         ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0)) {
            ::close(fd_);
            fd_ = -1;
        }
        if (fd_ >= 0)
            reader_ = std::thread([this] {
                // Each reply to a write is 4 bytes: command, length, status.
                std::uint8_t buf[256];
                std::size_t got = 0;
                for (;;) {
                    pollfd p{fd_, POLLIN, 0};
                    if (::poll(&p, 1, 100) < 0 || stop_.load())
                        break;
                    if ((p.revents & POLLIN) == 0)
                        continue;
                    const ssize_t r = ::recv(fd_, buf, sizeof buf, 0);
                    if (r <= 0)
                        break;
                    got += static_cast<std::size_t>(r);
                    changes.store(static_cast<int>(got / 4));
                }
            });
    }
    ~WordChanger()
    {
        // The replies still on their way are waited for, within a bound, so
        // that the next phase starts on a quiet server.
        const auto until = Clock::now() + std::chrono::seconds(2);
        while (changes.load() < sent_ && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop_.store(true);
        if (reader_.joinable())
            reader_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }
    void Change()
    {
        if (fd_ < 0)
            return;
        const auto frame = WriteWordFrame(address_, ++value_, area_);
        if (::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size()))
            ++sent_;
    }
    [[nodiscard]] int Sent() const { return sent_; }
    std::atomic<int> changes{0};

private:
    int fd_ = -1;
    std::uint16_t address_;
    std::uint8_t area_;
    std::uint16_t value_ = 0;
    int sent_ = 0;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

void BM_RegisterCycleAgainstRawSocket(benchmark::State& state)
{
    bench::OnlineApp();
    const bool fileRegister = state.range(0) != 0;
    const bool changing = state.range(1) != 0;
    const auto delayUs = state.range(2);
    const std::string dir = bench::MakeTempDir("regcycle");
    auto previous = bench::UseSettingsIn(dir);
    comm::State().Reset();
    tables::GlobalRegisterImage().fill(0);
    tables::GlobalFileRegisterImage().fill(0);
    tables::qt::RegisterRegisterEditorTemplates();
    tables::qt::RegisterFileRegisterEditorTemplates();
    platform::ScopedScriptedPrompt prompt;
    bench::FakePlcProcess plc({"--tcp", "127.0.0.1:0", "--reply-delay-us", std::to_string(delayUs)});
    if (!plc.Running()) {
        state.SkipWithError(plc.Error().c_str());
        return;
    }
    {
        std::string error;
        auto korveld = bench::StartConnectedFrame(plc.TcpPort(), 1000, 1600, error);
        if (!korveld) {
            state.SkipWithError(error.c_str());
            return;
        }
        app::CMfrmKorveld* frame = korveld->MainFrame();
        bench::RawTcpLink raw(plc.TcpPort());
        if (!raw.Connected()) {
            state.SkipWithError("no raw socket");
            return;
        }
        bench::FloorLink floor(plc.TcpPort());
        if (!floor.Connected()) {
            state.SkipWithError("no floor connection");
            return;
        }

        // About half a second a side and round.
        const int kChunk = delayUs > 0 ? static_cast<int>(500'000 / (delayUs + 100)) : 3000;
        double cycleSeconds = 0;
        long cycles = 0, paints = 0, changes = 0, commandUpdates = 0;
        bench::FloorRounds rounds;
        Window shape;
        bool failed = false;
        for (auto _ : state) {
            Window w = OpenWindow(*frame, fileRegister);
            if (w.view == nullptr) {
                state.SkipWithError("no window");
                break;
            }
            shape = w;
            std::unique_ptr<WordChanger> changer;
            if (changing)
                changer = std::make_unique<WordChanger>(plc.TcpPort(), w.start, w.area);
            // From the first send after the window settled: a read of an
            // earlier size may still be in flight.
            const int settled = w.reads() + 2;
            (void)bench::PumpUntil([&] { return w.reads() >= settled; });
            const int start = w.reads();
            const int paintsBefore = w.view->Paints();
            const int changesBefore = changer ? changer->Sent() : 0;
            int seen = start;
            const int updatesBefore = frame->CommandUiUpdates();
            bench::CpuClock cpu;
            cpu.Start();
            const auto t0 = Clock::now();
            failed |= !bench::PumpUntil([&] {
                const int n = w.reads();
                if (changer && n != seen)
                    changer->Change();
                seen = n;
                return n >= start + kChunk;
            });
            const double c = std::chrono::duration<double>(Clock::now() - t0).count();
            const double cpuSeconds = cpu.Seconds();
            commandUpdates += frame->CommandUiUpdates() - updatesBefore;
            cycleSeconds += c;
            const int readsDone = w.reads() - start;
            cycles += readsDone;
            paints += w.view->Paints() - paintsBefore;
            if (changer)
                changes += changer->Sent() - changesBefore;
            changer.reset();
            CloseWindow(*frame);

            const auto frameBytes = bench::rawframe::ReadMemory(w.start, w.length, w.area);
            // The floor: the same read frame through the hand-over alone, the
            // word changing as often (from the reply's handler, as the
            // window's turn changes it when a read has gone out).
            if (changing)
                changer = std::make_unique<WordChanger>(plc.TcpPort(), w.start, w.area);
            double fl = -1, floorCpuSeconds = 0;
            // Each baseline from a loop at rest: the closed window's repaints
            // and deletes are not the floor's.
            failed |= !bench::PumpUntilIdle();
            if (!failed) {
                cpu.Start();
                const std::function<void()> change = [&] { changer->Change(); };
                fl = floor.TimeRounds({frameBytes}, kChunk, std::chrono::milliseconds(60000),
                                      changer ? change : nullptr);
                floorCpuSeconds = cpu.Seconds();
                failed |= fl < 0;
            }
            changer.reset();

            // The baseline: the same read frame on a raw socket to the same
            // process, the word changing as often.
            if (changing)
                changer = std::make_unique<WordChanger>(plc.TcpPort(), w.start, w.area);
            failed |= !bench::PumpUntilIdle();
            cpu.Start();
            const auto t1 = Clock::now();
            // The word changes while the read is on its way, as in the
            // window's turn (its next read goes out from the reply before
            // the change is sent).
            const std::function<void()> change = [&] { changer->Change(); };
            for (int i = 0; i < kChunk && !failed; ++i)
                failed |= !raw.Exchange(frameBytes, std::chrono::milliseconds(5000), changer ? change : nullptr);
            const double r = std::chrono::duration<double>(Clock::now() - t1).count();
            const double baseCpuSeconds = cpu.Seconds();
            changer.reset();
            rounds.Add({double(readsDone), c, cpuSeconds}, {double(kChunk), fl, floorCpuSeconds},
                       {double(kChunk), r, baseCpuSeconds});
            state.SetIterationTime(c + std::max(0.0, fl) + r);
        }
        rounds.Report(state, "reads");
        state.counters["paints_per_s"] = cycleSeconds > 0 ? paints / cycleSeconds : 0;
        state.counters["command_updates_per_s"] = cycleSeconds > 0 ? commandUpdates / cycleSeconds : 0;
        state.counters["changes_per_cycle"] = cycles > 0 ? static_cast<double>(changes) / cycles : 0;
        state.counters["read_bytes"] = shape.length;
        state.counters["failed"] = failed ? 1 : 0;
        state.counters["boxes"] = static_cast<double>(prompt->Shown().size());

        bench::EndConnectedFrame(korveld);
    }
    (void)comm::CCommThread::WaitForNoWorkers(std::chrono::seconds(10));
    QCoreApplication::sendPostedEvents();
    plc.Stop();
    platform::SetSettingsStore(std::move(previous));
    comm::State().Reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RegisterCycleAgainstRawSocket)
    ->ArgNames({"file_register", "changing", "delay_us"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({0, 0, 1000})
    ->Args({1, 0, 1000})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

} // namespace
