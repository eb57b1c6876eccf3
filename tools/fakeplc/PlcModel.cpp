/*
 * Simulates a PLC's memories and operating state and answers its command frames. A request passes
 * the frame checks, the configured refusals and the password gate, then the hold and trace
 * recorders may claim it, and what is left goes to one switch over the command byte. Reads and
 * writes of program memory depend on state set by earlier commands: the selected area, the
 * selected page, and whether the controller runs and a run change is open. Writes act on memory at
 * once, while the commit and memory card commands only count calls. The password exchange needs a
 * fresh challenge before each answer.
 */
#include "tools/fakeplc/PlcModel.h"

#include <algorithm>
#include <cctype>

namespace korveld::fakeplc {

namespace {

// The names must be lower case, because the lookup lowers only its argument. The texts are padded
// with spaces to 16 characters, the width of the identification field; a shorter text would end in
// zero bytes instead.
struct ModelPreset {
    std::string_view name;
    std::string_view identification;
};

// Identification texts that the program's model rules map to each model.
constexpr ModelPreset kModelPresets[] = {
    {.name = "rqx42", .identification = "FAKEPLC ZK480RT0"},
    {.name = "rqx40", .identification = "FAKEPLC RQX40   "},
    {.name = "zk480w", .identification = "FAKEPLC ZK480W  "},
    {.name = "rqx41", .identification = "FAKEPLC ZK480B  "},
    {.name = "rqx50", .identification = "FAKEPLC ZK480N  "},
    {.name = "rqx60", .identification = "FAKEPLC ZK480K  "},
    {.name = "rqx61", .identification = "FAKEPLC ZK480J  "},
    {.name = "rqx700", .identification = "RQX700 FAKEPLC  "},
    {.name = "rqx80", .identification = "FAKEPLC  G4DX   "},
    {.name = "g7dx", .identification = "FAKEPLC  G7DX   "},
    {.name = "rqx52", .identification = "FAKEPLC PF3DR2  "},
    {.name = "rqx62", .identification = "FAKEPLC PF3DK   "},
    {.name = "mwq", .identification = "MWQ FAKEPLC     "},
};

// Bit 7 of this register byte tells 9600 from the faster rates. Bits 4-5 of the rate code byte
// count only while that bit is set.
constexpr std::uint16_t kSpeedAddress = 0x31E0;
constexpr std::uint16_t kRateCodeAddress = 0x31FB;

Bytes Reply(std::uint8_t cmd, std::span<const std::uint8_t> data) { return MakeFrame(cmd, data); }
Bytes Reply1(std::uint8_t cmd, std::uint8_t b) { return MakeFrame(cmd, std::span(&b, 1)); }
Bytes Empty(std::uint8_t cmd) { return MakeFrame(cmd, {}); }

// Each nibble must be a decimal digit: 0x59 gives 59, while 0x5A is refused because its low nibble
// is 10. On failure out is left untouched.
bool FromBcd(std::uint8_t b, int& out) {
    const int hi = b >> 4, lo = b & 0x0F;
    if (hi > 9 || lo > 9)
        return false;
    out = hi * 10 + lo;
    return true;
}

// Holds for 0 to 99 only, so callers reduce the year first: 59 becomes 5 << 4 | 9 = 0x59.
std::uint8_t ToBcd(int v) { return static_cast<std::uint8_t>(((v / 10) << 4) | (v % 10)); }

}  // namespace

// Matches without regard to case by lowering a copy of the name, then compares whole names; a
// prefix does not match.
std::optional<std::string> IdentificationForModel(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& p : kModelPresets)
        if (p.name == lower)
            return std::string(p.identification);
    return std::nullopt;
}

// The members set in the initializer list must be in place before the body runs, since the helpers
// called there write into system_ and register_. The generator state must not be zero, as its
// shifts and XORs would then yield zero for ever, so a zero seed becomes 1. The user-function end
// starts equal to the start, which means no function is loaded.
PlcModel::PlcModel(PlcOptions options)
    : options_(std::move(options)),
      register_(kRegisterSize, 0),
      system_(kSystemSize, 0),
      fileRegister_(kFileRegisterSize, 0),
      linkTable_(kLinkTableSize, 0),
      userFunction_(kUserFunctionSize, 0xFF),
      rng_(options_.challengeSeed ? options_.challengeSeed : 1),
      ufStart_(options_.userFunctionStart),
      ufEnd_(options_.userFunctionStart),
      linkStation_(options_.linkStation),
      linkStations_(options_.linkStations) {
    program_[0].assign(kProgramSize, 0xFF);
    program_[1].assign(kProgramSize, 0xFF);
    running_ = options_.running;
    password_ = options_.password;
    locked_ = options_.locked;
    memoryCard_ = options_.memoryCard;
    SetIdentification(options_.identification);
    ClearProgram();
    SetLineBaud(options_.baud);
    // The host's wall clock is read once, as the starting point; from then on the steady clock
    // measures the time passed.
    calendarBase_ = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    calendarSetAt_ = std::chrono::steady_clock::now();
}

// Clears all 16 bytes first so that a shorter text leaves nothing of the old one behind; a longer
// text is cut at 16.
void PlcModel::SetIdentification(const std::string& text) {
    std::fill_n(system_.begin(), 16, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), 16), system_.begin());
}

// Erases both program areas, whichever is selected, and zeroes the one size word they share. The
// rest of system memory, the identification included, stays.
void PlcModel::ClearProgram() {
    for (auto& p : program_)
        std::fill(p.begin(), p.end(), 0xFF);
    system_[kProgramSizeWord] = 0;
    system_[kProgramSizeWord + 1] = 0;
}

// Fills the area chosen by extendArea_, from its first page on, whatever page is selected. Bytes
// past the end of the memory are dropped, and the rest of the area stays 0xFF. It does not look at
// the run state, unlike the write command 0x04.
void PlcModel::LoadProgram(std::span<const std::uint8_t> bytes, std::uint16_t sizeWord) {
    auto& p = program_[extendArea_];
    std::fill(p.begin(), p.end(), 0xFF);
    std::copy_n(bytes.begin(), std::min(bytes.size(), p.size()), p.begin());
    system_[kProgramSizeWord] = static_cast<std::uint8_t>(sizeWord >> 8);
    system_[kProgramSizeWord + 1] = static_cast<std::uint8_t>(sizeWord);
}

// Dispatch casts raw request bytes to Area, so values outside the enum do arrive here. They fall
// through the switch to nullptr, and each caller has to check for that. A new area needs a case
// here to be reachable by the commands.
std::vector<std::uint8_t>* PlcModel::AreaMemory(Area area) {
    switch (area) {
    case Area::Register: return &register_;
    case Area::System: return &system_;
    case Area::FileRegister: return &fileRegister_;
    case Area::LinkTable: return &linkTable_;
    case Area::UserFunction: return &userFunction_;
    }
    return nullptr;
}

bool PlcModel::Read(Area area, std::size_t address, std::span<std::uint8_t> out) const {
    // The cast only lets a const method reuse the lookup; the memory is not changed through it.
    auto* mem = const_cast<PlcModel*>(this)->AreaMemory(area);
    // Testing the address first keeps the subtraction from wrapping below zero, and comparing with
    // the remainder avoids an overflow in address + size. An address equal to the size passes only
    // with an empty span.
    if (!mem || address > mem->size() || out.size() > mem->size() - address)
        return false;
    std::copy_n(mem->begin() + static_cast<std::ptrdiff_t>(address), out.size(), out.begin());
    return true;
}

bool PlcModel::Write(Area area, std::size_t address, std::span<const std::uint8_t> in) {
    auto* mem = AreaMemory(area);
    if (!mem || address > mem->size() || in.size() > mem->size() - address)
        return false;
    std::copy(in.begin(), in.end(), mem->begin() + static_cast<std::ptrdiff_t>(address));
    return true;
}

// Changes only bit 7 of the speed byte and bits 4-5 of the rate code, so the other bits of both
// registers survive. For 57600 it sets bit 7 and the code 0x20; for 19200 it sets bit 7 and the
// code 0.
void PlcModel::SetLineBaud(unsigned b) {
    register_[kSpeedAddress] = static_cast<std::uint8_t>(b == 9600 ? register_[kSpeedAddress] & 0x7F
                                                                   : register_[kSpeedAddress] | 0x80);
    register_[kRateCodeAddress] = static_cast<std::uint8_t>(
        (register_[kRateCodeAddress] & 0xCF) | (b == 38400 ? 0x10 : b == 57600 ? 0x20 : b == 115200 ? 0x30 : 0x00));
}

// The rate is derived from register memory each time, so a client that writes these registers
// changes it. Clearing the registers with command 0x0C zeroes bit 7 and so brings back 9600.
unsigned PlcModel::LineBaud() const {
    if (!(register_[kSpeedAddress] & 0x80))
        return 9600;
    switch (register_[kRateCodeAddress] & 0x30) {
    case 0x10: return 38400;
    case 0x20: return 57600;
    case 0x30: return 115200;
    default: return 19200;
    }
}

// Starts from the preset bytes and overwrites those that follow from live state. Words go high
// byte first.
Bytes PlcModel::StatusBytes() const {
    Bytes s(statusExtra_.begin(), statusExtra_.end());
    s[0] = static_cast<std::uint8_t>(errorWord_ >> 8);
    s[1] = static_cast<std::uint8_t>(errorWord_);
    s[10] = static_cast<std::uint8_t>(alarmWord_ >> 8);
    s[11] = static_cast<std::uint8_t>(alarmWord_);
    // Bits 5 and 7 are dropped from the preset so that only the run state and the user message
    // decide them. A preset of 0x01 on a stopped controller with a message pending gives 0xA1.
    std::uint8_t state = statusExtra_[21] & static_cast<std::uint8_t>(~0xA0);
    if (!running_)
        state |= 0x20;
    if (!userMessage_.empty())
        state |= 0x80;
    s[21] = state;
    s[22] = static_cast<std::uint8_t>(compositionWord_ >> 8);
    s[23] = static_cast<std::uint8_t>(compositionWord_);
    return s;
}

// Adds the steady time since the clock was set to the base, so a change of the host's clock does
// not make the calendar jump. Only the last two digits of the year are kept: 2031 becomes 0x31.
std::array<std::uint8_t, 6> PlcModel::Calendar() const {
    using namespace std::chrono;
    const auto t = calendarBase_ + duration_cast<seconds>(steady_clock::now() - calendarSetAt_);
    const auto day = floor<days>(t);
    const year_month_day ymd(day);
    const hh_mm_ss hms(t - day);
    return {ToBcd(static_cast<int>(ymd.year()) % 100), ToBcd(static_cast<int>(unsigned(ymd.month()))),
            ToBcd(static_cast<int>(unsigned(ymd.day()))), ToBcd(static_cast<int>(hms.hours().count())),
            ToBcd(static_cast<int>(hms.minutes().count())), ToBcd(static_cast<int>(hms.seconds().count()))};
}

// Hides one bit of the number in each challenge byte, then disguises the byte. With the default
// mask and addend, byte 1 = 0x2B picks bit 3 (0x2B & 7); if bit 1 of the number is 0, the byte
// becomes 0x23, its complement 0xDC, and 0xDC + 1 + 0x5A cut to eight bits is 0x37. The challenge
// must hold at least 16 bytes. Password80 undoes these steps when a new password is set, so both
// must change together.
std::array<std::uint8_t, 16> PlcModel::PasswordAnswer(std::span<const std::uint8_t> challenge,
                                                      std::uint16_t number) const {
    std::array<std::uint8_t, 16> a{};
    for (int i = 0; i < 16; ++i) {
        std::uint8_t c = challenge[static_cast<std::size_t>(i)];
        const int bit = (c & options_.passwordMask) % 8;
        if ((number >> i) & 1)
            c = static_cast<std::uint8_t>(c | (1u << bit));
        else
            c = static_cast<std::uint8_t>(c & ~(1u << bit));
        a[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(~c + i + options_.passwordAddend);
    }
    return a;
}

// The order of the checks matters. A malformed frame gets an empty reply before anything else, and
// a configured refusal comes ahead of the password commands, so it can refuse 0x80 as well.
Bytes PlcModel::Handle(std::span<const std::uint8_t> request, std::uint64_t connection) {
    if (request.size() < kFrameHeader)
        return Empty(request.empty() ? 0 : request[0]);
    const std::uint8_t cmd = request[0];
    if (GetU16(request, 1) != request.size() - kFrameHeader)
        return Empty(cmd);
    // A refused command changes nothing.
    if (refusals_[cmd] != 0)
        return Reply1(cmd, refusals_[cmd]);
    const auto data = request.subspan(kFrameHeader);
    // Must come before the log-in gate, or a connection that is not logged in could never log in.
    if (cmd == 0x80)
        return Password80(data, connection);
    // Not logged in on this connection: nothing but the log-in is answered.
    if (options_.loginPerConnection && password_ && !LoggedInOn(connection))
        return Empty(cmd);
    // The hold monitor's and the ON/OFF trace's commands keep their own state.
    if (auto held = hold_.Handle(cmd, data))
        return *held;
    if (cmd == 0x1A || cmd == 0x1C) {
        const auto traced = onOffTrace_.Handle(cmd, data);
        return traced ? Reply(cmd, *traced) : Empty(cmd);
    }
    return Dispatch(cmd, data);
}

// An empty result stands for a refusal, so callers also answer a read of zero bytes with an empty
// reply. The base is added before the bounds test: with page 0 selected, 0x20 bytes from 0xFFF0
// run on into page 1, while on page 1 the same read passes the end of the memory and is refused.
Bytes PlcModel::ReadRange(std::vector<std::uint8_t>* mem, std::size_t base, std::size_t address,
                          std::size_t count) {
    // A reply that would not fit the frame, or memory that is not there, is refused.
    if (!mem || count > kMaxFrameData)
        return {};
    address += base;
    if (address > mem->size() || count > mem->size() - address)
        return {};
    return Bytes(mem->begin() + static_cast<std::ptrdiff_t>(address),
                 mem->begin() + static_cast<std::ptrdiff_t>(address + count));
}

// Returns the status byte for the reply: 0 when written, 1 when refused. A range that does not fit
// is refused whole, with nothing written.
std::uint8_t PlcModel::WriteRange(std::vector<std::uint8_t>* mem, std::size_t address,
                                  std::span<const std::uint8_t> in) {
    if (!mem || address > mem->size() || in.size() > mem->size() - address)
        return 1;
    std::copy(in.begin(), in.end(), mem->begin() + static_cast<std::ptrdiff_t>(address));
    return 0;
}

// Data of the wrong length mostly gets an empty reply, while a well-formed request that cannot be
// carried out mostly gets a non-zero status byte. Each case checks its length before it indexes d.
Bytes PlcModel::Dispatch(std::uint8_t cmd, std::span<const std::uint8_t> d) {
    const std::size_t n = d.size();
    auto area = [&](std::uint8_t code) { return AreaMemory(static_cast<Area>(code)); };
    switch (cmd) {
    case 0x00: {  // read program: address, count
        if (n != 4)
            return Empty(cmd);
        Bytes r = ReadRange(&program_[extendArea_], PageBase(), GetU16(d, 0), GetU16(d, 2));
        return r.empty() ? Empty(cmd) : Reply(cmd, r);
    }
    case 0x01: {  // read memory: address, count, area
        if (n != 5)
            return Empty(cmd);
        Bytes r = ReadRange(area(d[4]), 0, GetU16(d, 0), GetU16(d, 2));
        return r.empty() ? Empty(cmd) : Reply(cmd, r);
    }
    case 0x02: {  // read byte list: n addresses, area
        // The length is odd because two-byte addresses are followed by one area byte. With n = 5
        // the loop below reads at 0 and 2 and stops before the area byte at 4. One address out of
        // range empties the whole reply.
        if (n < 3 || n % 2 == 0)
            return Empty(cmd);
        auto* mem = area(d[n - 1]);
        if (!mem)
            return Empty(cmd);
        Bytes r;
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            const std::size_t a = GetU16(d, i);
            if (a >= mem->size())
                return Empty(cmd);
            r.push_back((*mem)[a]);
        }
        return Reply(cmd, r);
    }
    case 0x04: {  // write program: address, words high byte first
        if (n < 2)
            return Empty(cmd);
        // While running, the program can be written only between the commands 0x28 and 0x29.
        if (ProgramLocked())
            return Reply1(cmd, 1);
        return Reply1(cmd, WriteRange(&program_[extendArea_], PageBase() + GetU16(d, 0), d.subspan(2)));
    }
    case 0x05: {  // write memory: address, words, area
        if (n < 3)
            return Empty(cmd);
        auto* mem = area(d[n - 1]);
        // The count leaves out the two address bytes and the trailing area byte: n = 7 writes the
        // four bytes d[2] to d[5].
        return Reply1(cmd, WriteRange(mem, GetU16(d, 0), d.subspan(2, n - 3)));
    }
    case 0x06: {  // write byte list: {address, value} ..., area
        if (n < 4 || (n - 1) % 3 != 0)
            return Empty(cmd);
        auto* mem = area(d[n - 1]);
        if (!mem)
            return Reply1(cmd, 1);
        // All addresses are checked before the first write, so a bad entry leaves memory as it
        // was. If an address appears twice, the later value stays.
        for (std::size_t i = 0; i + 1 < n; i += 3)
            if (GetU16(d, i) >= mem->size())
                return Reply1(cmd, 1);
        for (std::size_t i = 0; i + 1 < n; i += 3)
            (*mem)[GetU16(d, i)] = d[i + 2];
        return Reply1(cmd, 0);
    }
    case 0x07: {  // set bit: address, (value << 6 | bit << 3), area
        if (n != 4)
            return Empty(cmd);
        auto* mem = area(d[3]);
        const std::size_t a = GetU16(d, 0);
        if (!mem || a >= mem->size())
            return Reply1(cmd, 1);
        // For example 0x58 sets bit 3: 0x40 is the value, and 0x58 >> 3 & 7 is 3.
        const int bit = (d[2] >> 3) & 7;
        if (d[2] & 0x40)
            (*mem)[a] = static_cast<std::uint8_t>((*mem)[a] | (1u << bit));
        else
            (*mem)[a] = static_cast<std::uint8_t>((*mem)[a] & ~(1u << bit));
        return Reply1(cmd, 0);
    }
    case 0x08:  // information block
        if (n != 1 || d[0] > 3)
            return Empty(cmd);
        return Reply(cmd, infoBlocks_[d[0]]);
    case 0x09:
        if (n != 0)
            return Empty(cmd);
        return Reply(cmd, StatusBytes());
    case 0x0A: {  // set bit by number: 0-511 from 0x3180, 512-1023 from 0x3400
        if (n != 3)
            return Empty(cmd);
        const unsigned num = GetU16(d, 0);
        if (num > 1023)
            return Reply1(cmd, 1);
        // Number 530 is k = 18, so word 1 and bit 2 of its low byte: address 0x3400 + 2 + 1 =
        // 0x3403. With num at most 1023, the highest address is 0x343F, inside the register
        // memory, so no further bounds check is needed.
        const std::size_t base = num < 512 ? 0x3180 : 0x3400;
        const unsigned k = num % 512;
        const unsigned within = k % 16;
        // Bits 8-F of a relay word lie in its high byte, the even address.
        const std::size_t a = base + (k / 16) * 2 + (within >= 8 ? 0 : 1);
        const unsigned bit = within % 8;
        if (d[2])
            register_[a] = static_cast<std::uint8_t>(register_[a] | (1u << bit));
        else
            register_[a] = static_cast<std::uint8_t>(register_[a] & ~(1u << bit));
        return Reply1(cmd, 0);
    }
    case 0x0B:  // RUN / STOP
        if (n != 1)
            return Empty(cmd);
        if (d[0] != 2 && d[0] != 3)
            return Reply1(cmd, 1);
        // Stopping also ends an open run change, so one left unfinished does not carry over into
        // the next run.
        running_ = d[0] == 2;
        if (!running_)
            runChange_ = false;
        return Reply1(cmd, 0);
    case 0x0C: {  // clear area
        if (n != 1)
            return Empty(cmd);
        const std::uint8_t k = d[0];
        // Only codes 0 and 2 erase the program, so only they are refused while it is locked; the
        // data areas can be cleared during run.
        if ((k == 0 || k == 2) && ProgramLocked())
            return Reply1(cmd, 1);
        switch (k) {
        case 0:
            ClearProgram();
            // Code 0 leaves the user-function memory alone, and of system memory only the program
            // size word changes.
            std::fill(register_.begin(), register_.end(), 0);
            std::fill(fileRegister_.begin(), fileRegister_.end(), 0);
            std::fill(linkTable_.begin(), linkTable_.end(), 0);
            remoteIo_.fill(0);
            extendedIo_.fill(0);
            break;
        case 2: ClearProgram(); break;
        case 3: std::fill(register_.begin(), register_.end(), 0); break;
        case 4: std::fill(fileRegister_.begin(), fileRegister_.end(), 0); break;
        case 5: std::fill(linkTable_.begin(), linkTable_.end(), 0); break;
        case 6: remoteIo_.fill(0); break;
        case 7: extendedIo_.fill(0); break;
        default: return Reply1(cmd, 1);
        }
        return Reply1(cmd, 0);
    }
    case 0x0D:
        if (n != 0)
            return Empty(cmd);
        // The program writes have already taken effect, so the commit is only counted, for
        // CommitCount.
        ++commits_;
        return Reply1(cmd, 0);
    case 0x0E: {  // clear error: 0-15 alarm bits, 16-31 error bits
        if (n != 1)
            return Empty(cmd);
        // Number 20, for example, clears bit 4 of the error word.
        if (d[0] < 16)
            alarmWord_ = static_cast<std::uint16_t>(alarmWord_ & ~(1u << d[0]));
        else if (d[0] < 32)
            errorWord_ = static_cast<std::uint16_t>(errorWord_ & ~(1u << (d[0] - 16)));
        else
            return Reply1(cmd, 1);
        return Reply1(cmd, 0);
    }
    case 0x0F:  // user message: 0 read, 1 clear
        if (n != 1)
            return Empty(cmd);
        // With no message the reply is a single 0 byte, not an empty frame. Any value other than 0
        // clears the message.
        if (d[0] == 0) {
            if (userMessage_.empty())
                return Reply1(cmd, 0);
            return Reply(cmd, std::span(reinterpret_cast<const std::uint8_t*>(userMessage_.data()),
                                        userMessage_.size()));
        }
        userMessage_.clear();
        return Reply1(cmd, 0);
    case 0x20: {  // write calendar, BCD
        if (n != 6)
            return Empty(cmd);
        // All six fields are decoded and checked before the clock is touched, so a refused request
        // leaves it running as it was.
        int v[6];
        for (int i = 0; i < 6; ++i)
            if (!FromBcd(d[static_cast<std::size_t>(i)], v[i]))
                return Reply1(cmd, 1);
        using namespace std::chrono;
        const year_month_day ymd{year(2000 + v[0]), month(static_cast<unsigned>(v[1])),
                                 day(static_cast<unsigned>(v[2]))};
        // ok() refuses impossible dates such as 30 February or month 0. A year byte of 0x31 means
        // 2031, so only 2000 to 2099 can be set.
        if (!ymd.ok() || v[3] > 23 || v[4] > 59 || v[5] > 59)
            return Reply1(cmd, 1);
        calendarBase_ = sys_days(ymd) + hours(v[3]) + minutes(v[4]) + seconds(v[5]);
        calendarSetAt_ = steady_clock::now();
        return Reply1(cmd, 0);
    }
    case 0x21: {
        if (n != 0)
            return Empty(cmd);
        const auto c = Calendar();
        return Reply(cmd, c);
    }
    case 0x22:
        return n == 0 ? Reply(cmd, remoteIo_) : Empty(cmd);
    case 0x23:
        if (n != 256)
            return Empty(cmd);
        std::copy(d.begin(), d.end(), remoteIo_.begin());
        return Reply1(cmd, 0);
    case 0x24:  // load from memory card
        if (n != 1)
            return Empty(cmd);
        if (!memoryCard_ || d[0] > 5)
            return Reply1(cmd, 1);
        // A running controller gets its own code, 2, to tell it from a missing card or a bad
        // selector. The card check comes first, so without a card the answer is 1 even during run.
        if (running_)
            return Reply1(cmd, 2);
        ++cardLoads_;
        return Reply1(cmd, 0);
    case 0x25:  // save to memory card
        if (n != 1)
            return Empty(cmd);
        if (!memoryCard_ || d[0] > 5)
            return Reply1(cmd, 1);
        ++cardSaves_;
        return Reply1(cmd, 0);
    case 0x28:  // begin run change: only a running controller can change during run
        // The refusal here is an empty reply, not a status byte, which is how a client sees that
        // the function is not there.
        if (n != 0 || !running_ || !runChangeAvailable_)
            return Empty(cmd);
        runChange_ = true;
        return Reply1(cmd, 0);
    case 0x29:
        if (n != 0)
            return Empty(cmd);
        // When the end is refused the run change stays open, so program writes are still accepted.
        if (!runChange_ || runChangeEndRefused_)
            return Reply1(cmd, 1);
        runChange_ = false;
        return Reply1(cmd, 0);
    case 0x2B:  // select area: 0 normal, 1 extend
        if (n != 1)
            return Empty(cmd);
        if (d[0] > 1)
            return Reply1(cmd, 1);
        // The choice lasts until the next 0x2B and steers the program commands 0x00 and 0x04 as
        // well as LoadProgram.
        extendArea_ = d[0];
        return Reply1(cmd, 0);
    case 0x2D:  // change I/O: 1 start, 0 end (clears the 'Changing I/O card' alarm)
        if (n != 1)
            return Empty(cmd);
        if (d[0] == 0)
            alarmWord_ = static_cast<std::uint16_t>(alarmWord_ & ~(1u << 9));
        return Reply1(cmd, d[0] <= 1 ? 0 : 1);
    case 0x30:  // select link station
        if (n != 1)
            return Empty(cmd);
        // Only a station in the configured list can be selected; otherwise the previous one stays.
        if (std::find(linkStations_.begin(), linkStations_.end(), d[0]) == linkStations_.end())
            return Reply1(cmd, 1);
        linkStation_ = d[0];
        return Reply1(cmd, 0);
    case 0x35: {  // link information: station, count, stations
        if (n != 0 || linkStations_.empty())
            return Empty(cmd);
        Bytes r{linkStation_, static_cast<std::uint8_t>(linkStations_.size())};
        r.insert(r.end(), linkStations_.begin(), linkStations_.end());
        return Reply(cmd, r);
    }
    case 0x36:  // program page, then the 2 the program always passes
        if (n != 2)
            return Empty(cmd);
        if (d[0] > 1)
            return Reply1(cmd, 1);
        // The page adds 0x10000 to the addresses of 0x00 and 0x04, since their 16-bit address
        // reaches only 64 KiB. The second data byte is not checked.
        page_ = d[0];
        return Reply1(cmd, 0);
    case 0x37:
        if (n == 0 || n > extendedIo_.size())
            return Reply1(cmd, 1);
        // A write shorter than the table replaces only its first bytes and keeps the rest.
        std::copy(d.begin(), d.end(), extendedIo_.begin());
        return Reply1(cmd, 0);
    case 0x38:
        return n == 0 ? Reply(cmd, extendedIo_) : Empty(cmd);
    case 0x39:  // finish area write
        // Nothing is written here; the status only says whether the area code exists.
        return n == 1 ? Reply1(cmd, area(d[0]) ? 0 : 1) : Empty(cmd);
    case 0x40: {  // user-function information: end, start
        if (n != 0 || ufEnd_ <= ufStart_)
            return Empty(cmd);
        Bytes r;
        PutU32(r, ufEnd_);
        PutU32(r, ufStart_);
        return Reply(cmd, r);
    }
    case 0x41: {  // user-function file size; the reply says where its area starts
        if (n != 4)
            return Empty(cmd);
        // The size counts the file from its beginning, including the part ahead of the function
        // area. With the start at 0x100, a size of 0x300 means 0x200 bytes of functions, and the
        // largest accepted is 0x20100. The test against ufStart_ comes first so that the
        // subtraction cannot wrap.
        const std::uint32_t size = (static_cast<std::uint32_t>(GetU16(d, 0)) << 16) | GetU16(d, 2);
        if (size <= ufStart_ || size - ufStart_ > userFunction_.size())
            return Empty(cmd);
        ufEnd_ = size;
        // Erases the old functions, so the new contents must be written after this command.
        std::fill(userFunction_.begin(), userFunction_.end(), 0xFF);
        Bytes r;
        PutU32(r, ufStart_);
        return Reply(cmd, r);
    }
    default:
        return Empty(cmd);
    }
}

// Without the per-connection option all log-ins share the key 0, so one log-in counts for every
// connection. Password80 must store the same key when it adds an entry.
bool PlcModel::LoggedInOn(std::uint64_t connection) const {
    const std::uint64_t who = options_.loginPerConnection ? connection : 0;
    return std::find(loggedIn_.begin(), loggedIn_.end(), who) != loggedIn_.end();
}

// One data byte is a query or an action; 17 bytes are an answer of 16 bytes followed by its mode.
// Any other length gets an empty reply and does not use up the challenge.
Bytes PlcModel::Password80(std::span<const std::uint8_t> d, std::uint64_t connection) {
    constexpr std::uint8_t cmd = 0x80;
    if (!options_.passwordFunction)
        return Empty(cmd);
    if (d.size() == 1) {
        switch (d[0]) {
        case 3:  // state: 0x10 log-in needed, 0x20 locked, 0x30 free
            // Locked outranks the rest: 0x20 is reported even on a connection that has logged in.
            return Reply1(cmd, locked_ ? 0x20 : (password_ && !LoggedInOn(connection)) ? 0x10 : 0x30);
        case 2:  // a fresh challenge
            // A 32-bit xorshift generator steps once per byte and gives its top eight bits. The
            // same seed yields the same series of challenges, so a session can be repeated
            // exactly.
            for (auto& c : challenge_) {
                rng_ ^= rng_ << 13;
                rng_ ^= rng_ >> 17;
                rng_ ^= rng_ << 5;
                c = static_cast<std::uint8_t>(rng_ >> 24);
            }
            challengeValid_ = true;
            return Reply(cmd, challenge_);
        case 0x99:  // delete the ladder program, and with it the password
            if (locked_)
                return Reply1(cmd, 1);
            // Erasing the program and dropping the password go together, and every log-in ends as
            // well. A locked controller refuses before any of this.
            ClearProgram();
            password_.reset();
            loggedIn_.clear();
            return Reply1(cmd, 0);
        default:
            return Empty(cmd);
        }
    }
    if (d.size() != 17)
        return Empty(cmd);
    if (!challengeValid_ || locked_)
        return Reply1(cmd, 1);
    // Cleared before the answer is judged, so a wrong answer or an unknown mode also uses the
    // challenge up and the client must ask for a new one.
    challengeValid_ = false;  // one answer per challenge
    const std::uint8_t mode = d[16];
    if (mode == 1) {  // log in
        // Computes the answer for the stored number and compares all 16 bytes. With no password
        // set, the expected answer is the one for number 0.
        const auto expect = PasswordAnswer(challenge_, password_.value_or(0));
        if (!std::equal(expect.begin(), expect.end(), d.begin()))
            return Reply1(cmd, 1);
        const std::uint64_t who = options_.loginPerConnection ? connection : 0;
        // Keeps each key in the list once, however often a client logs in.
        if (!LoggedInOn(connection))
            loggedIn_.push_back(who);
        return Reply1(cmd, 0);
    }
    if (mode == 0) {  // set a new password: only when free or logged in
        if (password_ && !LoggedInOn(connection))
            return Reply1(cmd, 1);
        std::uint16_t number = 0;
        for (int i = 0; i < 16; ++i) {
            const std::uint8_t c = challenge_[static_cast<std::size_t>(i)];
            const int bit = (c & options_.passwordMask) % 8;
            // Reverses PasswordAnswer: takes off the index and the addend, then complements. In
            // the example there, 0x37 - 1 - 0x5A cut to eight bits is 0xDC, whose complement is
            // 0x23.
            const auto cc = static_cast<std::uint8_t>(~(d[static_cast<std::size_t>(i)] - i - options_.passwordAddend));
            const auto keep = static_cast<std::uint8_t>(~(1u << bit));
            // Apart from the bit that carries the number, the byte must equal the challenge byte,
            // which shows that the client used this challenge with the same mask and addend. A
            // mismatch returns before password_ is assigned, so the old password stays.
            if ((cc & keep) != (c & keep))
                return Reply1(cmd, 1);
            if ((cc >> bit) & 1)
                number = static_cast<std::uint16_t>(number | (1u << i));
        }
        password_ = number;
        // A new password ends all log-ins, including that of the client that set it.
        loggedIn_.clear();
        return Reply1(cmd, 0);
    }
    return Reply1(cmd, 1);
}

}  // namespace korveld::fakeplc
