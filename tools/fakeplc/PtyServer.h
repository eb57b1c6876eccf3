#pragma once

#include "tools/fakeplc/FakePlc.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <termios.h>
#include <thread>
#include <utility>

namespace korveld::fakeplc {

// A pty pair whose master side is the controller's serial port, paced as a
// real line: every byte takes 10 bit times in each direction. With modem
// options the line is an AT modem first and the controller's port once a
// call is up.
class PtyServer {
public:
    using Clock = std::chrono::steady_clock;

    PtyServer(FakePlc& plc, PtyOptions options, std::optional<ModemOptions> modem);
    ~PtyServer();
    bool Start(std::string& error);
    void Stop();
    [[nodiscard]] const std::string& SlavePath() const { return slavePath_; }

private:
    enum class FrameState { WaitEnq, Frame };
    enum class ModemState { Command, Dialling, Online };

    void Loop();
    void Receive(Clock::time_point now);
    void Transmit(Clock::time_point now);
    void Queue(std::string_view text);
    void Queue(std::span<const std::uint8_t> bytes);
    void OnByte(std::uint8_t b, Clock::time_point t);
    void OnLineByte(std::uint8_t b, Clock::time_point t);
    void OnCommandByte(std::uint8_t b);
    void RunCommandLine(const std::string& line, Clock::time_point now);
    void ModemTimers(Clock::time_point now);
    void HangUp();
    void SetBaud(unsigned baud);

    FakePlc& plc_;
    PtyOptions options_;
    std::optional<ModemOptions> modem_;
    int master_ = -1;
    int slave_ = -1;  // held open so the master never sees a hang-up between clients
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    std::thread thread_;

    // Line timing.
    Clock::duration byteTime_{};
    unsigned baud_ = 9600;
    std::deque<std::pair<std::uint8_t, Clock::time_point>> rx_;  // byte, when it has fully arrived
    Clock::time_point rxClock_{};
    std::deque<std::uint8_t> tx_;
    Bytes tail_;  // what the last reply carried beyond its length, sent before the next
    Clock::time_point txClock_{};
    // The client's rate (its termios), the one before it, and when it changed;
    // 0 until a client has sent (our own setting at start is no client's).
    speed_t clientSpeed_ = 0;
    speed_t previousClientSpeed_ = 0;
    Clock::time_point clientSpeedSeen_{};

    // Controller side of the serial protocol.
    FrameState frameState_ = FrameState::WaitEnq;
    Bytes frame_;
    Clock::time_point lastFrameByte_{};

    // Modem.
    ModemState modemState_ = ModemState::Command;
    bool echo_ = true;
    bool callUp_ = false;
    std::string line_;
    Clock::time_point dialAt_{};
    int plusCount_ = 0;
    Clock::time_point lastOnlineByte_{};
    std::optional<Clock::time_point> escapeAt_;
};

}  // namespace korveld::fakeplc
