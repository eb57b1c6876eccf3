#pragma once
// A controller program for the hold monitor tests, assembled by hand as the
// controller holds it, and a view host that records what the view asks of
// its window.

#include "ladder/GoldenImage.h"
#include "support/HangGuard.h"
#include "monitors/CHoldMonitorViewCore.h"

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

namespace korveld::monitors::test {

// Circuits: 0 X000 -> Y010; 1 X001 X002 -> Y011; 2 X003 | X004 -> Y012, Y013
// (two rows); 3 X005 -> Y014; 4 X006 | X007 | X010 | X011 | X012 -> Y015 to
// Y019 (five rows); 5 END.
inline std::vector<std::uint16_t> HoldProgramWords()
{
    return {0x8000, 0xC010,                                        //
            0x8001, 0x8002, 0xC011,                                //
            0x0004, 0x8003, 0x4012, 0xC013,                        //
            0x8005, 0xC014,                                        //
            0x0012, 0x0011, 0x0010, 0x0007, 0x8006,                //
            0x4015, 0x4016, 0x4017, 0x4018, 0xC019,                //
            0xFFFF};
}

inline std::vector<std::uint8_t> HoldProgramImage()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00); // XY word 0 used as X
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04); // XY words 1 as Y
    img.Code(HoldProgramWords());
    return img.Finish();
}

struct ViewHost final : IHoldMonitorViewHost {
    std::shared_ptr<comm::CPlcPort> port;
    bool online = true;
    int errors = 0;
    int rearms = 0;
    int tops = 0;
    std::vector<std::uint32_t> status;
    std::pair<int, int> scroll{0, 0};
    std::pair<int, int> client{600, 400};
    std::deque<std::optional<std::uint32_t>> circuits; // answers of the circuit chooser
    std::vector<std::pair<std::uint16_t, std::uint32_t>> asked;
    std::deque<std::pair<std::string, int>> triggers; // answers of dialog 212; empty: Cancel
    // Runs as the view takes a good reply, before it acts on it.
    std::function<void()> onGoodReply;

    [[nodiscard]] std::shared_ptr<comm::CPlcPort> Port() const override { return port; }
    [[nodiscard]] bool CanRunOnline() const override { return online; }
    void ShowCommError() override { ++errors; }
    void RearmCommError() override
    {
        ++rearms;
        if (onGoodReply)
            onGoodReply();
    }
    void SetStatus(std::uint32_t id) override { status.push_back(id); }
    void SetStatusIdle() override {}
    bool WaitForRequests(const std::atomic<int>& n) override
    {
        const auto end = std::chrono::steady_clock::now() + testsupport::kHangGuard;
        while (n.load() > 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return n.load() == 0;
    }
    void Invalidate() override {}
    [[nodiscard]] std::pair<int, int> ScrollPosition() const override { return scroll; }
    void ScrollTo(int x, int y) override { scroll = {x, y}; }
    [[nodiscard]] std::pair<int, int> ClientSize() const override { return client; }
    void LayoutChanged() override {}
    void BringFrameToTop() override { ++tops; }
    bool AskTrigger(std::string& label, int& condition) override
    {
        if (triggers.empty())
            return false;
        std::tie(label, condition) = triggers.front();
        triggers.pop_front();
        return true;
    }
    std::optional<std::uint32_t> AskCircuit(std::uint16_t count, std::uint32_t preset) override
    {
        asked.emplace_back(count, preset);
        if (circuits.empty())
            return std::nullopt;
        auto a = circuits.front();
        circuits.pop_front();
        return a;
    }
};

} // namespace korveld::monitors::test
