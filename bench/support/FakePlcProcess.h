#pragma once
// The simulated controller as a process of its own, so that neither the
// path measured nor its baseline shares an address space, allocator or
// threads with the server: the tools/fakeplc program, stopped (SIGTERM, then
// SIGKILL after a bound) when this ends.

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace korveld::bench {

class FakePlcProcess {
public:
    // Starts fakeplc with the options of `fakeplc --help` and waits, at most
    // ten seconds, for the line of each server it was asked for. Without a
    // server option it serves TCP on a loopback port it picks.
    explicit FakePlcProcess(std::vector<std::string> options = {});
    ~FakePlcProcess();
    FakePlcProcess(const FakePlcProcess&) = delete;
    FakePlcProcess& operator=(const FakePlcProcess&) = delete;

    [[nodiscard]] bool Running() const { return pid_ > 0; }
    // The loopback port of its TCP server (0 when none).
    [[nodiscard]] std::uint16_t TcpPort() const { return port_; }
    // The device of its serial line (`--pty`), empty when none.
    [[nodiscard]] const std::string& PtyPath() const { return pty_; }
    [[nodiscard]] pid_t Pid() const { return pid_; }
    // Why it did not start.
    [[nodiscard]] const std::string& Error() const { return error_; }
    // The program started: $KORVELD_FAKEPLC, else the one built with the
    // benchmarks.
    [[nodiscard]] static std::string Program();

    void Stop();

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::uint16_t port_ = 0;
    std::string pty_;
    std::string error_;
};

} // namespace korveld::bench
