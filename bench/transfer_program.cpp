// The Transfer dialog's program write: a .ksq with 64 KiB of program sent to
// fakeplc over its pty at 115200 baud (10 bits a byte each way), from OK to
// the dialog's end, the load and check of the file included. The time is set
// against the line time of every byte that crossed the line: the ENQs and
// request frames the controller received and the replies that came back.
//
// Kind 0 (one program page): the program is exactly 0x10000 bytes, 32768
// words, which is also the check's word limit for that kind.
#include "app/transfer/TransferProgramCheck.h"
#include "comm/CDlgTransfer.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "tools/fakeplc/FakePlc.h"

#include "support/BenchDispatcher.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <unistd.h>

using namespace korveld;

namespace {

using Clock = std::chrono::steady_clock;

using bench::Dispatcher;

class Frame final : public comm::ITransferFrame {
public:
    std::shared_ptr<comm::CPlcPort> port;
    std::shared_ptr<comm::CPlcPort> GetPlcPort() override { return port; }
    int GetPlcKind() const override { return 0; }
    int GetPlcModel() const override { return 0; }
    int GetPlcRunState() const override { return 0; }
    void SetStatusText(std::uint32_t) override {}
    bool IsRioTableForPlc(std::span<const std::uint8_t>) override { return true; }
    void ShowCommError() override {}
    void SetLinkTableFileName(const std::string&) override {}
    void SetExtendedIOFileName(const std::string&) override {}
    platform::TargetId MainWindow() const override { return 0; }
    bool IsTransAEnabled() const override { return false; }
    comm::ProgramCheck LoadAndCheckProgram(std::span<const std::uint8_t> image, std::uint32_t limitWords) override
    {
        return app::CheckTransferProgram(image, limitWords);
    }
};

class Window final : public comm::ITransferWindow {
public:
    comm::CDlgTransfer* dlg = nullptr;
    std::optional<int> ended;
    void StartProgressWindow(const std::string&, const std::string&, const std::string&) override {}
    void StartProgress(int) override {}
    void SetProgress(int, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void CloseProgress() override { platform::PostMessage(dlg->Id(), comm::kMsgProgressClosed, 0, 0); }
    void EndDialog(int code) override { ended = code; }
    void AfterPause(int, std::function<void()> then) override { then(); }
    void FocusEdit(comm::RangeEdit) override {}
    void EnableControls(bool) override {}
};

// The program image as a file holds it: header, then ----( INT K5 ) once,
// X001 --( Y010 ) for the rest and END; every word low byte first.
std::vector<std::uint8_t> ProgramFile()
{
    std::vector<std::uint8_t> f(0x1500, 0);
    for (std::size_t i = 0x800; i < 0x820; ++i)
        f[i] = ' ';
    for (std::size_t i = 0x1150; i < 0x11D0; ++i)
        f[i] = 0xFF; // XY marks: unused
    f[0x1150] = 0x00; // word 0 as X
    f[0x1151] = 0x04; // word 1 as Y
    // A three-word circuit (INT K5) makes the count even: 32768 words.
    std::vector<std::uint16_t> words = {0xFF52, 0x1005, 0x0005};
    while (words.size() < 32767)
        words.insert(words.end(), {0x8001, 0xC010});
    words.push_back(0xFFFF);
    for (std::uint16_t w : words) {
        f.push_back(static_cast<std::uint8_t>(w));
        f.push_back(static_cast<std::uint8_t>(w >> 8));
    }
    const std::uint16_t size = static_cast<std::uint16_t>(words.size() * 2 - 2);
    f[0x113E] = static_cast<std::uint8_t>(size);
    f[0x113F] = static_cast<std::uint8_t>(size >> 8);
    return f;
}

// Reply data bytes of each command the program write sends.
std::size_t ReplyData(std::uint8_t command) { return command == 0x09 ? 26 : 1; }

void BM_TransferProgramWrite64KiBAt115200(benchmark::State& state)
{
    constexpr unsigned kBaud = 115200;
    auto previous = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
    platform::ScopedScriptedPrompt prompt;
    comm::State().Reset();
    fakeplc::FakePlc plc;
    fakeplc::PtyOptions o;
    o.baud = kBaud;
    auto path = plc.StartPty(o);
    if (!path) {
        state.SkipWithError("no pty");
        return;
    }
    platform::SettingsStore().WriteText("ComDevice1", *path);
    (void)Dispatcher();
    platform::MessageTarget connectWindow([](const platform::Message&) {});
    Frame frame;
    frame.port = std::make_shared<comm::CPlcPort>("COM1");
    (void)frame.port->SetBaudRate(static_cast<int>(kBaud));
    frame.port->SetTimeoutConstant(2000);
    frame.port->SetTimeoutMultiplier(1);
    if (frame.port->Connect(connectWindow.Id()) != 1) {
        state.SkipWithError("no connection");
        return;
    }
    Dispatcher().PumpAll();
    const auto file = ProgramFile();
    const std::string ksq =
        (std::filesystem::temp_directory_path() / ("korveld-bench-" + std::to_string(::getpid()) + ".ksq")).string();
    std::ofstream(ksq, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    double ratio = 0;
    std::size_t lineBytes = 0;
    for (auto _ : state) {
        plc.ClearTrace();
        Window window;
        comm::CDlgTransfer dlg(frame, window);
        window.dlg = &dlg;
        dlg.SetTransferFile(comm::kWinToPlc, comm::kAreaNormal, ksq);
        const auto t0 = Clock::now();
        dlg.OnTransfer();
        Dispatcher().PumpUntil([&] { return window.ended.has_value(); }, std::chrono::seconds(120));
        const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
        if (window.ended != comm::kFinishDone) {
            state.SkipWithError(("transfer ended with " + std::to_string(window.ended.value_or(-1))).c_str());
            break;
        }
        lineBytes = 0;
        for (const auto& t : plc.Trace())
            lineBytes += t.prefix.size() + t.frame.size() + comm::kFrameHeaderSize + ReplyData(t.frame[0]);
        const std::size_t enqs = plc.EnqCount();
        lineBytes += enqs > plc.RequestCount() ? enqs - plc.RequestCount() : 0; // ENQs of lost frames
        ratio = seconds / (static_cast<double>(lineBytes) * 10.0 / kBaud);
        state.SetIterationTime(seconds);
    }
    state.counters["line_bytes"] = static_cast<double>(lineBytes);
    state.counters["x_line_time"] = ratio;
    std::remove(ksq.c_str());
    (void)frame.port->Disconnect();
    frame.port.reset();
    platform::SetSettingsStore(std::move(previous));
}
BENCHMARK(BM_TransferProgramWrite64KiBAt115200)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
