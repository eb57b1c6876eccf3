// fakeplc: the simulated controller as a program, for trying the online
// features without a controller.
#include "tools/fakeplc/Composition.h"
#include "tools/fakeplc/FakePlc.h"
#include "platform/RegularFileRead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace korveld::fakeplc;

namespace {

// Goes to stderr, which leaves stdout to the server and request lines. The caller picks the exit
// code: 0 when help was asked for, 2 for a wrong command line.
void Usage() {
    std::fputs(
        "usage: fakeplc [servers] [options]\n"
        "servers (any number):\n"
        "  --tcp 127.0.0.1:PORT   TCP/IP (loopback only; PORT 0 picks one)\n"
        "    --header             12-byte header before requests and replies\n"
        "    --reply-header       plain requests, replies with the 12-byte header\n"
        "    --reply-delay-us N   each reply leaves N microseconds after its request (a network)\n"
        "  --pty                  serial line on a pty pair\n"
        "  --modem-pty            AT modem on a pty pair\n"
        "  --baud N               line rate of the next --pty / --modem-pty (9600)\n"
        "  --match-speed          the pty loses bytes sent at another rate than the controller's\n"
        "  --isa FILE             ISA card window (4096-byte shared file)\n"
        "controller:\n"
        "  --model NAME           rqx42 (default), rqx40, zk480w, rqx41, rqx50, rqx60, rqx61,\n"
        "                         rqx700, rqx80, g7dx, rqx52, rqx62, mwq\n"
        "  --id TEXT              identification text (16 characters)\n"
        "  --composition R.S=CODE,...|sample   module codes of information block 0\n"
        "  --composition-word N   racks marked R in the status reply (bit r: rack r)\n"
        "  --trace-samples N      samples per ON/OFF trace channel (30)\n"
        "  --run                  start in RUN (default STOP)\n"
        "  --password N           a password is set (0-65535)\n"
        "  --login-per-connection a log-in lasts as long as its TCP connection; before it only\n"
        "                         the password commands are answered\n"
        "  --locked               the controller is locked\n"
        "  --no-password-function the password query gets an empty reply\n"
        "  --password-mask N      --password-addend N   shared answer constants\n"
        "  --no-memory-card\n"
        "  --no-run-change        change during RUN (0x28) gets an empty reply\n"
        "  --refuse-run-change-end  the end of a change during RUN (0x29) is refused\n"
        "  --refuse-command CMD   CMD (e.g. 0x0B STOP, 0x0D commit) is answered 1 and does nothing\n"
        "  --program FILE.ksq     the controller holds this ladder program (and its set values)\n"
        "  --log-requests         print every request frame received (\"request 02 00 15 ...\")\n"
        "modem:\n"
        "  --dial-answer connect|no-carrier|busy\n"
        "faults (N replies; -1 until the program ends):\n"
        "  --wrong-echo N  --empty-reply N  --wrong-length N  --refuse N\n"
        "  --split N  --close-mid-reply N  --silence N  --silence-ms MS  --card-error N\n"
        "  --short-reply N  --drop-reply N  --long-reply N\n"
        "  --fault-command CMD    the faults hit only requests of command CMD (e.g. 0x01)\n"
        "  --fault-area N         ... and of read/write memory only those of area N\n"
        "hold trace:\n"
        "  --hold-trigger-after N the trigger edge comes at the Nth poll after arming\n",
        stderr);
}

// Accepts a number only if the whole text is one. Base 0 lets the prefix choose: "0x0B" gives 11,
// "11" gives 11 and "010" is octal, giving 8. Empty text, trailing characters as in "12x" and
// values beyond a long all fail. The range is the caller's to check.
bool ParseInt(const char* s, long& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s, &end, 0);
    return s && *s && end && *end == '\0' && errno == 0;
}

// A program file (.ksq: a 0x1500-byte header, then the program, words low
// byte first) as the controller holds it, the inverse of an online read:
// the program words and set values high byte first, the size word and the
// name in system RAM, the XY and T/C marks in information block 1.
bool LoadProgramFile(FakePlc& fake, const std::string& path) {
    constexpr std::size_t kHeader = 0x1500;
    // The limit is the header plus the largest program the model holds. The lower bound asks for a
    // full header and at least two program bytes, so the reads of the size word and the name below
    // stay inside the file.
    const auto bytes = korveld::platform::ReadRegularFile(path, kHeader + PlcModel::kProgramSize);
    if (!bytes || bytes->size() < kHeader + 2)
        return false;
    const auto& f = *bytes;
    const std::uint16_t sizeWord = static_cast<std::uint16_t>(f[0x113E] | (f[0x113F] << 8));
    // The program must be exactly two bytes longer than its size word says: 0x0100 needs 258 bytes
    // after the header. A truncated file or one with something appended is turned down before the
    // model is touched.
    if (f.size() - kHeader != static_cast<std::size_t>(sizeWord) + 2)
        return false;
    // Copies a range with the two bytes of each word exchanged, so 34 12 in the file becomes 12
    // 34. Both ranges must lie inside the file; with an odd count the last byte would stay 0.
    auto swapped = [&](std::size_t from, std::size_t count) {
        Bytes out(count);
        for (std::size_t i = 0; i + 1 < count; i += 2) {
            out[i] = f[from + i + 1];
            out[i + 1] = f[from + i];
        }
        return out;
    };
    const Bytes program = swapped(kHeader, f.size() - kHeader);
    const Bytes setValues = swapped(0, 0x800);
    // Sixteen bytes of text, taken in file order: unlike the words, the name is not swapped.
    const Bytes name(f.begin() + 0x810, f.begin() + 0x820);
    // All parts go in within one WithModel call, after every check has passed, so a rejected file
    // leaves the model as it was.
    fake.WithModel([&](PlcModel& m) {
        m.LoadProgram(program, sizeWord);
        (void)m.Write(Area::Register, 0x1800, setValues);
        (void)m.Write(Area::System, 0x10, name);
        std::copy_n(f.begin() + 0x1150, PlcModel::kInfoBlockSize, m.InfoBlock(1).begin());
    });
    return true;
}

}  // namespace

// Reads the whole command line first, then sets up the controller, then starts the servers and
// waits for a signal. Nothing is opened while options are still being read, so a mistake in the
// last option leaves no server behind. The exit code is 2 for a bad command line or program file,
// 1 when a server does not start and 0 after a signal.
int main(int argc, char** argv) {
    PlcOptions plc;
    // One server as asked for, started later in the order given. A baud of 0 means that no rate
    // was given for this line; tcp is used only by the Tcp kind and path only by the Isa kind.
    struct Server {
        enum Kind { Tcp, Pty, Modem, Isa } kind;
        TcpOptions tcp;
        unsigned baud;
        std::string path;
    };
    std::vector<Server> servers;
    struct FaultArg {
        Fault fault;
        int count;
    };
    std::vector<FaultArg> faults;
    FaultTarget faultTarget;
    long silenceMs = 0;
    DialAnswer dial = DialAnswer::Connect;
    unsigned baud = 9600;
    bool matchSpeed = false;
    bool noRunChange = false, refuseRunChangeEnd = false;
    std::vector<std::uint8_t> refusedCommands;
    int holdTriggerAfter = 0;
    std::optional<CompositionBlock> composition;
    long compositionWord = 0, traceSamples = 30;
    std::string programFile;
    bool logRequests = false;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // Whatever follows is taken, even text that begins with dashes: "--id --run" sets the
        // identification to "--run".
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "fakeplc: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // Both ends of the range belong to it. The casts at the call sites rely on this check: a
        // value for a byte is held to 0-255 before it is narrowed.
        auto number = [&](long lo, long hi) {
            const char* v = value();
            long n = 0;
            if (!ParseInt(v, n) || n < lo || n > hi) {
                std::fprintf(stderr, "fakeplc: bad value for %s: %s\n", a.c_str(), v);
                std::exit(2);
            }
            return n;
        };
        if (a == "--tcp") {
            const std::string v = value();
            const auto colon = v.rfind(':');
            long port = 0;
            if (colon == std::string::npos || !ParseInt(v.c_str() + colon + 1, port) || port < 0 || port > 65535) {
                std::fprintf(stderr, "fakeplc: --tcp wants HOST:PORT\n");
                return 2;
            }
            Server s{Server::Tcp, {}, 0, {}};
            s.tcp.host = v.substr(0, colon);
            s.tcp.port = static_cast<std::uint16_t>(port);
            servers.push_back(s);
        } else if (a == "--header" || a == "--reply-header") {
            bool set = false;
            // The option belongs to the nearest --tcp before it, even with other servers in
            // between: in "--tcp A --pty --header" it still reaches A. Without any earlier --tcp
            // it is an error, not a default for later ones.
            for (auto it = servers.rbegin(); it != servers.rend() && !set; ++it)
                if (it->kind == Server::Tcp) {
                    it->tcp.header = a == "--header" ? TcpHeader::Both : TcpHeader::ReplyOnly;
                    set = true;
                }
            if (!set) {
                std::fprintf(stderr, "fakeplc: %s follows --tcp\n", a.c_str());
                return 2;
            }
        } else if (a == "--reply-delay-us") {
            const long us = number(0, 10'000'000);
            bool set = false;
            // The same search as for the header options, so each --tcp can have a delay of its
            // own.
            for (auto it = servers.rbegin(); it != servers.rend() && !set; ++it)
                if (it->kind == Server::Tcp) {
                    it->tcp.replyDelay = std::chrono::microseconds(us);
                    set = true;
                }
            if (!set) {
                std::fprintf(stderr, "fakeplc: %s follows --tcp\n", a.c_str());
                return 2;
            }
        } else if (a == "--pty") {
            servers.push_back({Server::Pty, {}, 0, {}});
        } else if (a == "--modem-pty") {
            servers.push_back({Server::Modem, {}, 0, {}});
        } else if (a == "--baud") {
            // Works on either side of the server option. The value is kept as the default for
            // serial lines that have no rate of their own when they start, and it is also given to
            // the last serial server named so far.
            baud = static_cast<unsigned>(number(300, 4000000));
            for (auto it = servers.rbegin(); it != servers.rend(); ++it)
                if (it->kind == Server::Pty || it->kind == Server::Modem) {
                    // A rate already given stays. In "--pty --baud 19200 --pty --baud 9600" the
                    // first line keeps 19200 and the second gets 9600.
                    if (it->baud == 0)
                        it->baud = baud;
                    break;
                }
        } else if (a == "--match-speed") {
            // One flag for the whole program, read when the serial servers start, so its place on
            // the command line does not matter.
            matchSpeed = true;
        } else if (a == "--isa") {
            servers.push_back({Server::Isa, {}, 0, value()});
        } else if (a == "--model") {
            const char* v = value();
            auto id = IdentificationForModel(v);
            if (!id) {
                std::fprintf(stderr, "fakeplc: unknown model %s\n", v);
                return 2;
            }
            // Writes the same field as --id, so the later of the two options wins.
            plc.identification = *id;
        } else if (a == "--id") {
            plc.identification = value();
        } else if (a == "--composition") {
            const std::string v = value();
            // The word "sample" picks the built-in composition; other text has to parse. An empty
            // result is an error here, which keeps an unset composition below meaning that the
            // option was not given.
            composition = v == "sample" ? SampleComposition() : ParseComposition(v);
            if (!composition) {
                std::fprintf(stderr, "fakeplc: bad value for --composition: %s\n", v.c_str());
                return 2;
            }
        } else if (a == "--composition-word") {
            compositionWord = number(0, 0xFFFF);
        } else if (a == "--trace-samples") {
            traceSamples = number(0, 0xFFFF);
        } else if (a == "--run") {
            plc.running = true;
        } else if (a == "--password") {
            plc.password = static_cast<std::uint16_t>(number(0, 65535));
        } else if (a == "--locked") {
            plc.locked = true;
        } else if (a == "--login-per-connection") {
            plc.loginPerConnection = true;
        } else if (a == "--no-password-function") {
            plc.passwordFunction = false;
        } else if (a == "--password-mask") {
            plc.passwordMask = static_cast<std::uint8_t>(number(0, 255));
        } else if (a == "--password-addend") {
            plc.passwordAddend = static_cast<std::uint8_t>(number(0, 255));
        } else if (a == "--no-memory-card") {
            plc.memoryCard = false;
        } else if (a == "--no-run-change") {
            noRunChange = true;
        } else if (a == "--refuse-run-change-end") {
            refuseRunChangeEnd = true;
        } else if (a == "--refuse-command") {
            // May be repeated; each use adds one command to the list.
            refusedCommands.push_back(static_cast<std::uint8_t>(number(0, 255)));
        } else if (a == "--dial-answer") {
            const std::string v = value();
            if (v == "connect")
                dial = DialAnswer::Connect;
            else if (v == "no-carrier")
                dial = DialAnswer::NoCarrier;
            else if (v == "busy")
                dial = DialAnswer::Busy;
            else {
                std::fprintf(stderr, "fakeplc: --dial-answer connect|no-carrier|busy\n");
                return 2;
            }
        } else if (a == "--wrong-echo" || a == "--empty-reply" || a == "--wrong-length" || a == "--refuse" ||
                   a == "--split" || a == "--close-mid-reply" || a == "--silence" || a == "--card-error" ||
                   a == "--short-reply" || a == "--drop-reply" || a == "--long-reply") {
            // --card-error has no test of its own and is what remains at the end of the chain. An
            // option added to the condition above therefore needs its own arm here, or it would
            // inject a card error.
            const Fault f = a == "--wrong-echo"        ? Fault::WrongEcho
                            : a == "--empty-reply"     ? Fault::EmptyReply
                            : a == "--wrong-length"    ? Fault::WrongLength
                            : a == "--refuse"          ? Fault::Refuse
                            : a == "--split"           ? Fault::SplitSegments
                            : a == "--close-mid-reply" ? Fault::CloseMidReply
                            : a == "--silence"         ? Fault::Silence
                            : a == "--short-reply"     ? Fault::ShortReply
                            : a == "--drop-reply"      ? Fault::DropReply
                            : a == "--long-reply"      ? Fault::LongReply
                                                       : Fault::CardError;
            // Kept in a list and injected after the controller exists. The same fault given twice
            // is passed on twice, in command line order.
            faults.push_back({f, static_cast<int>(number(-1, 1000000))});
        } else if (a == "--fault-command") {
            // There is one target for all faults, wherever it stands among them; a later
            // --fault-command replaces an earlier one.
            faultTarget.command = static_cast<std::uint8_t>(number(0, 255));
        } else if (a == "--fault-area") {
            faultTarget.area = static_cast<std::uint8_t>(number(0, 255));
        } else if (a == "--hold-trigger-after") {
            holdTriggerAfter = static_cast<int>(number(0, 1000000));
        } else if (a == "--silence-ms") {
            silenceMs = number(0, 86'400'000);
        } else if (a == "--program") {
            programFile = value();
        } else if (a == "--log-requests") {
            logRequests = true;
        } else if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "fakeplc: unknown option %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    // Without a server there is nothing a client could reach, so options for the controller alone
    // count as a usage error.
    if (servers.empty()) {
        Usage();
        return 2;
    }
    if (servers.front().kind != Server::Tcp && servers.front().kind != Server::Isa && servers.front().baud)
        plc.baud = servers.front().baud;

    // The signals go to sigwait below, never to a server thread.
    sigset_t sigs;
    // A new thread inherits the signal mask of the one that starts it. The block must therefore
    // come before the first thread is started, or SIGINT could end the process there instead of
    // waking sigwait.
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
    // With the signal ignored, a write to a pipe or socket whose reader has gone returns an error
    // and the program goes on.
    std::signal(SIGPIPE, SIG_IGN);

    FakePlc fake(plc);
    fake.SetDialAnswer(dial);
    // The model is set up before any server starts, so the first request already meets these
    // settings.
    fake.WithModel([&](PlcModel& m) {
        m.SetRunChangeAvailable(!noRunChange);
        m.SetRunChangeEndRefused(refuseRunChangeEnd);
        // The 1 is the answer byte that a refused command gets.
        for (std::uint8_t c : refusedCommands)
            m.SetCommandRefusal(c, 1);
        m.Hold().SetTriggerAfterPolls(holdTriggerAfter);
        // Without --composition, information block 0 keeps what the model put there.
        if (composition)
            m.InfoBlock(0) = *composition;
        m.SetCompositionWord(static_cast<std::uint16_t>(compositionWord));
        m.OnOffTrace().SetSampleCount(static_cast<std::uint16_t>(traceSamples));
    });
    fake.TargetFaults(faultTarget);
    // Loaded after the settings above and before the servers. If the file also carried a fault in
    // its size word, the program would end here with 2 and no client would have connected.
    if (!programFile.empty() && !LoadProgramFile(fake, programFile)) {
        std::fprintf(stderr, "fakeplc: %s is no ladder program file\n", programFile.c_str());
        return 2;
    }
    // Faults are armed after the target is set and before the first server starts, so they are in
    // place for the very first request.
    for (const auto& f : faults)
        fake.InjectFault(f.fault, f.count);
    if (silenceMs > 0)
        fake.SilenceFor(std::chrono::milliseconds(silenceMs));

    // Servers start in command line order and each prints one line with its address, which a
    // script can read to find the port or the pty. The first failure ends the program, even if
    // earlier servers are already running.
    for (const auto& s : servers) {
        switch (s.kind) {
        case Server::Tcp: {
            const auto port = fake.StartTcp(s.tcp);
            if (!port) {
                std::fprintf(stderr, "fakeplc: %s\n", fake.LastError().c_str());
                return 1;
            }
            // Prints the port that StartTcp returned, not the one asked for, because with port 0
            // only the returned one is of use to a client.
            std::printf("tcp %s:%u%s\n", s.tcp.host.c_str(), port,
                        s.tcp.header == TcpHeader::Both        ? " header"
                        : s.tcp.header == TcpHeader::ReplyOnly ? " reply-header"
                                                               : "");
            break;
        }
        case Server::Pty:
        case Server::Modem: {
            PtyOptions line;
            line.matchLineSpeed = matchSpeed;
            // A rate tied to this server comes first, then the last --baud given, then 9600.
            line.baud = s.baud ? s.baud : baud;
            std::optional<std::string> path;
            if (s.kind == Server::Pty) {
                path = fake.StartPty(line);
            } else {
                ModemOptions m;
                m.line = line;
                // A dial is answered after half a second, and the "+++" escape needs a full second
                // of silence on both sides. A client with shorter pauses stays online and its plus
                // signs pass as data.
                m.dialDelay = std::chrono::milliseconds(500);
                m.guardTime = std::chrono::milliseconds(1000);
                path = fake.StartModem(m);
            }
            if (!path) {
                std::fprintf(stderr, "fakeplc: %s\n", fake.LastError().c_str());
                return 1;
            }
            std::printf("%s %s %u\n", s.kind == Server::Pty ? "pty" : "modem", path->c_str(), line.baud);
            break;
        }
        case Server::Isa:
            if (!fake.StartIsa(s.path)) {
                std::fprintf(stderr, "fakeplc: %s\n", fake.LastError().c_str());
                return 1;
            }
            std::printf("isa %s\n", s.path.c_str());
            break;
        }
    }
    // Output to a pipe or file is buffered; without the flush a script waiting for the port or
    // path would not see it while the program runs.
    std::fflush(stdout);

    // The requests as they come, one line each, for a test or a person
    // watching what the program sends.
    std::atomic<bool> ending{false};
    // Started only for --log-requests, and after the servers, so no request line comes before the
    // list of servers.
    std::thread logger;
    if (logRequests)
        logger = std::thread([&] {
            std::size_t printed = 0;
            while (!ending.load()) {
                // Waits for one request more than have been printed, for at most 100 ms at a time,
                // so that the loop gets back to look at ending when no requests come.
                if (!fake.WaitForRequests(printed + 1, std::chrono::milliseconds(100)))
                    continue;
                const auto trace = fake.Trace();
                // printed carries over between rounds and serves as the index into the trace, so a
                // burst of requests comes out complete, in order and without repeats.
                for (; printed < trace.size(); ++printed) {
                    std::string line = "request";
                    for (std::uint8_t b : trace[printed].frame) {
                        // Room for a space, two hex digits and the closing zero: byte 0x15 becomes
                        // " 15".
                        char hex[4];
                        std::snprintf(hex, sizeof hex, " %02x", b);
                        line += hex;
                    }
                    std::printf("%s\n", line.c_str());
                }
                std::fflush(stdout);
            }
        });

    int sig = 0;
    // Both signals are blocked, so one that came during startup is still pending and is taken here
    // at once.
    sigwait(&sigs, &sig);
    // Set before the join, since the logger loop has no other end. The logger uses fake and locals
    // of main by reference, so it has to finish before the controller is stopped and main returns.
    ending = true;
    if (logger.joinable())
        logger.join();
    fake.Stop();
    return 0;
}
