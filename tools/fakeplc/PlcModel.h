#pragma once

#include "tools/fakeplc/FrameCodec.h"
#include "tools/fakeplc/HoldCapture.h"
#include "tools/fakeplc/TraceRecorder.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korveld::fakeplc {

// Memory-area codes of the read, write and bit commands.
enum class Area : std::uint8_t {
    Register = 0,      // registers and relays; timer/counter set values at 0x1800
    System = 1,        // identification text at 0, program size word at 0x93E, status bytes
    FileRegister = 4,
    LinkTable = 6,
    UserFunction = 9,
};

struct PlcOptions {
    // 16 bytes at system RAM 0; the program identifies the model from it.
    std::string identification = "FAKEPLC ZK480RT0";
    bool running = false;
    // Answer of the password state query: no function gives an empty reply.
    bool passwordFunction = true;
    std::optional<std::uint16_t> password;  // set: the controller asks for a log-in
    // A log-in lasts only as long as the TCP connection it was made on, and
    // while a password is set and the connection has not logged in, every
    // request but the password commands (0x80) gets an empty reply.
    bool loginPerConnection = false;
    bool locked = false;
    // The bit mask and addend that the controller and the program share for
    // the password answer; the program takes the same values from its settings.
    std::uint8_t passwordMask = 0x07;
    std::uint8_t passwordAddend = 0x5A;
    std::uint32_t challengeSeed = 0x2545F491;
    bool memoryCard = true;
    // Offset of the user-function area in a user-function file.
    std::uint32_t userFunctionStart = 0x100;
    std::uint8_t linkStation = 1;
    std::vector<std::uint8_t> linkStations = {1, 2};  // empty: no link, empty reply
    unsigned baud = 9600;  // preset into the speed bytes at 0x31E0 / 0x31FB
};

// Finds a preset identification by a short model name (rqx42, rqx40, zk480w,
// rqx41, rqx50, rqx60, rqx61, rqx700, rqx80, g7dx, rqx52, rqx62, mwq);
// nullopt for an unknown name.
[[nodiscard]] std::optional<std::string> IdentificationForModel(std::string_view name);

// The controller: its memories and state, and the command dispatcher. Pure:
// a request frame in, a reply frame out. Not thread-safe; FakePlc locks it.
class PlcModel {
public:
    static constexpr std::size_t kRegisterSize = 0x7000;
    // The whole 16-bit address space: the ladder monitor's status bytes lie
    // far above the identification and size word (0x2898 on, 0x9100 on).
    static constexpr std::size_t kSystemSize = 0x10000;
    static constexpr std::size_t kFileRegisterSize = 0x10000;
    static constexpr std::size_t kLinkTableSize = 0x8400;
    static constexpr std::size_t kUserFunctionSize = 0x20000;
    static constexpr std::size_t kProgramSize = 0x20000;  // two pages of 64 KiB
    static constexpr std::size_t kStatusSize = 26;
    static constexpr std::size_t kInfoBlockSize = 128;
    static constexpr std::uint16_t kProgramSizeWord = 0x93E;

    explicit PlcModel(PlcOptions options = {});

    // One request frame (command, length high byte first, data) to its reply
    // frame. A frame whose stated length does not match its size, an unknown
    // command or data the command cannot take get an empty reply. `connection`
    // is the TCP connection the request came on (0: a link without any).
    [[nodiscard]] Bytes Handle(std::span<const std::uint8_t> request, std::uint64_t connection = 0);

    // Memory access for tests and presets; nullptr/false for an unknown area.
    [[nodiscard]] std::vector<std::uint8_t>* AreaMemory(Area area);
    [[nodiscard]] bool Read(Area area, std::size_t address, std::span<std::uint8_t> out) const;
    bool Write(Area area, std::size_t address, std::span<const std::uint8_t> in);
    [[nodiscard]] std::vector<std::uint8_t>& Program(int extendArea = 0) { return program_[extendArea ? 1 : 0]; }
    // Fills the program memory from a program of `bytes` and sets the size word.
    void LoadProgram(std::span<const std::uint8_t> bytes, std::uint16_t sizeWord);

    [[nodiscard]] bool IsRunning() const { return running_; }
    void SetRunning(bool run) { running_ = run; }
    [[nodiscard]] bool InRunChange() const { return runChange_; }
    // A controller without the change during RUN answers 0x28 with an empty
    // reply; one that cannot end the change refuses 0x29.
    void SetRunChangeAvailable(bool on) { runChangeAvailable_ = on; }
    void SetRunChangeEndRefused(bool on) { runChangeEndRefused_ = on; }
    // `command` is answered with the one byte `byte` and changes nothing (0
    // puts the command back): a controller that refuses STOP (0x0B) or the
    // commit of a write (0x0D), say.
    void SetCommandRefusal(std::uint8_t command, std::uint8_t byte) { refusals_[command] = byte; }
    [[nodiscard]] int ProgramPage() const { return page_; }
    [[nodiscard]] int SelectedArea() const { return extendArea_; }
    void SetErrorWord(std::uint16_t w) { errorWord_ = w; }
    void SetAlarmWord(std::uint16_t w) { alarmWord_ = w; }
    [[nodiscard]] std::uint16_t ErrorWord() const { return errorWord_; }
    [[nodiscard]] std::uint16_t AlarmWord() const { return alarmWord_; }
    void SetCompositionWord(std::uint16_t w) { compositionWord_ = w; }
    // The raw 26 status bytes; bytes 0-1, 10-11, 21 and 22-23 are computed.
    std::array<std::uint8_t, kStatusSize>& StatusExtra() { return statusExtra_; }
    [[nodiscard]] Bytes StatusBytes() const;
    void SetUserMessage(std::string code) { userMessage_ = std::move(code); }
    [[nodiscard]] const std::string& UserMessage() const { return userMessage_; }
    std::array<std::uint8_t, kInfoBlockSize>& InfoBlock(int block) { return infoBlocks_[block & 3]; }
    std::array<std::uint8_t, 256>& RemoteIoTable() { return remoteIo_; }
    std::array<std::uint8_t, 16>& ExtendedIo() { return extendedIo_; }
    void SetIdentification(const std::string& text);
    // The ON/OFF trace (0x1A, 0x1C).
    TraceRecorder& OnOffTrace() { return onOffTrace_; }

    // Password state as the controller keeps it.
    void SetPassword(std::optional<std::uint16_t> number) { password_ = number; loggedIn_.clear(); }
    [[nodiscard]] std::optional<std::uint16_t> Password() const { return password_; }
    // See PlcOptions::loginPerConnection; every log-in so far ends.
    void SetLogInPerConnection(bool on) { options_.loginPerConnection = on; loggedIn_.clear(); }
    // Logged in on some connection (any, without the per-connection log-in).
    [[nodiscard]] bool LoggedIn() const { return !loggedIn_.empty(); }
    void SetLocked(bool locked) { locked_ = locked; }
    // The 16-byte answer the program must send for `challenge` and `number`.
    [[nodiscard]] std::array<std::uint8_t, 16> PasswordAnswer(std::span<const std::uint8_t> challenge,
                                                              std::uint16_t number) const;
    [[nodiscard]] const std::array<std::uint8_t, 16>& LastChallenge() const { return challenge_; }

    void SetMemoryCard(bool present) { memoryCard_ = present; }
    [[nodiscard]] int MemoryCardSaves() const { return cardSaves_; }
    [[nodiscard]] int MemoryCardLoads() const { return cardLoads_; }
    [[nodiscard]] int CommitCount() const { return commits_; }

    // User functions: the area holds end - start bytes; no function when end <= start.
    [[nodiscard]] std::uint32_t UserFunctionStart() const { return ufStart_; }
    [[nodiscard]] std::uint32_t UserFunctionEnd() const { return ufEnd_; }
    void SetUserFunctionEnd(std::uint32_t end) { ufEnd_ = end; }

    // The serial rate the speed bytes at 0x31E0 (bit 7) and 0x31FB (bits 4-5) select.
    [[nodiscard]] unsigned LineBaud() const;
    // Writes the speed bytes for `baud` (any rate but the five gives 19200's).
    void SetLineBaud(unsigned baud);

    // Calendar as BCD bytes year, month, day, hour, minute, second; it runs on
    // from what was last written.
    [[nodiscard]] std::array<std::uint8_t, 6> Calendar() const;
    // Sets the clock, which runs on from there.
    // The hold trace (0x1E, 0x1F) and its trigger edge.
    HoldCapture& Hold() { return hold_; }

    void SetCalendar(std::chrono::sys_seconds t) {
        calendarBase_ = t;
        calendarSetAt_ = std::chrono::steady_clock::now();
    }

private:
    Bytes Dispatch(std::uint8_t cmd, std::span<const std::uint8_t> d);
    Bytes ReadRange(std::vector<std::uint8_t>* mem, std::size_t base, std::size_t address, std::size_t count);
    std::uint8_t WriteRange(std::vector<std::uint8_t>* mem, std::size_t address, std::span<const std::uint8_t> in);
    Bytes Password80(std::span<const std::uint8_t> d, std::uint64_t connection);
    [[nodiscard]] bool LoggedInOn(std::uint64_t connection) const;
    bool ProgramLocked() const { return running_ && !runChange_; }
    std::size_t PageBase() const { return static_cast<std::size_t>(page_) * 0x10000; }
    void ClearProgram();

    PlcOptions options_;
    std::vector<std::uint8_t> register_, system_, fileRegister_, linkTable_, userFunction_;
    std::array<std::vector<std::uint8_t>, 2> program_;
    std::array<std::uint8_t, kStatusSize> statusExtra_{};
    std::array<std::uint8_t, 256> refusals_{};
    std::array<std::array<std::uint8_t, kInfoBlockSize>, 4> infoBlocks_{};
    std::array<std::uint8_t, 256> remoteIo_{};
    std::array<std::uint8_t, 16> extendedIo_{};
    bool running_ = false;
    bool runChange_ = false;
    bool runChangeAvailable_ = true;
    bool runChangeEndRefused_ = false;
    int page_ = 0;
    int extendArea_ = 0;
    std::uint16_t errorWord_ = 0, alarmWord_ = 0, compositionWord_ = 0;
    std::string userMessage_;
    std::optional<std::uint16_t> password_;
    std::vector<std::uint64_t> loggedIn_;  // the connections logged in (0 stands for every one without the per-connection log-in)
    bool locked_ = false;
    bool challengeValid_ = false;
    std::array<std::uint8_t, 16> challenge_{};
    std::uint32_t rng_;
    bool memoryCard_ = true;
    int cardSaves_ = 0, cardLoads_ = 0, commits_ = 0;
    std::uint32_t ufStart_, ufEnd_;
    std::uint8_t linkStation_;
    std::vector<std::uint8_t> linkStations_;
    HoldCapture hold_;
    std::chrono::sys_seconds calendarBase_{};
    std::chrono::steady_clock::time_point calendarSetAt_{};
    TraceRecorder onOffTrace_;
};

}  // namespace korveld::fakeplc
