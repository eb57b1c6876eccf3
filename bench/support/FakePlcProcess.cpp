/*
 * Launches the simulated controller with its standard output on a pipe, then reads that pipe until
 * each requested server has announced itself on a line of its own. The constructor does both steps
 * before it returns; a failure leaves its reason in error_ and pid_ at -1. Stop() serves the
 * destructor and a start that broke off halfway.
 */
#include "support/FakePlcProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace korveld::bench {

namespace {

using Clock = std::chrono::steady_clock;

// "tcp 127.0.0.1:PORT..." as fakeplc prints it for each TCP server.
std::uint16_t PortOfLine(const std::string& line)
{
    if (line.rfind("tcp ", 0) != 0)
        return 0;
    const auto colon = line.find(':');
    if (colon == std::string::npos)
        return 0;
    const long port = std::strtol(line.c_str() + colon + 1, nullptr, 10);
    return port > 0 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

} // namespace

std::string FakePlcProcess::Program()
{
    if (const char* p = std::getenv("KORVELD_FAKEPLC"); p != nullptr && *p != '\0')
        return p;
#ifdef KORVELD_FAKEPLC_PROGRAM
    return KORVELD_FAKEPLC_PROGRAM;
#else
    return "fakeplc";
#endif
}

FakePlcProcess::FakePlcProcess(std::vector<std::string> options)
{
    int servers = 0;
    for (const auto& o : options)
        servers += o == "--tcp" || o == "--pty" || o == "--modem-pty" || o == "--isa" ? 1 : 0;
    if (servers == 0) {
        options.insert(options.begin(), {"--tcp", "127.0.0.1:0"});
        servers = 1;
    }
    std::vector<std::string> args = {Program()};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers lead into the strings of args, which must not change or go before the spawn.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy made on its standard output
    // lacks the flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // The spawn call returns its error number instead of setting errno, and searches PATH for a
    // name without a slash, such as the "fakeplc" fallback.
    const int rc = ::posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) {
        pid_ = -1;
        error_ = args[0] + ": " + std::strerror(rc);
        return;
    }

    std::string line;
    // One deadline covers all the lines together.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (servers > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{out_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            error_ = "fakeplc did not name its servers in time";
            break;
        }
        char c = 0;
        // With the parent's write end closed, an exiting child makes this return 0 at once.
        if (::read(out_, &c, 1) != 1) {
            error_ = "fakeplc ended before naming its servers";
            break;
        }
        if (c != '\n') {
            line += c;
            continue;
        }
        // The first port is kept, but a further server's line still counts. "pty /dev/pts/5 x" has
        // its second space at 14, so 10 characters are taken.
        if (const std::uint16_t port = PortOfLine(line); port != 0 && port_ == 0)
            port_ = port;
        else if (line.rfind("pty ", 0) == 0 && pty_.empty())
            pty_ = line.substr(4, line.find(' ', 4) - 4);
        --servers;
        line.clear();
    }
    if (servers > 0)
        Stop();
}

FakePlcProcess::~FakePlcProcess() { Stop(); }

void FakePlcProcess::Stop()
{
    port_ = 0;
    pty_.clear();
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        // A result of 0 means still running; any other ends the wait, the child having been
        // reaped.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                (void)::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
    }
    if (out_ >= 0) {
        ::close(out_);
        out_ = -1;
    }
}

} // namespace korveld::bench
