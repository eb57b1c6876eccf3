/*
 * Builds the byte frames for the controller's commands and hands each one to a worker that runs
 * the exchange. A builder opens the frame with BeginFrame, appends data at a position it tracks
 * itself, sets the expected reply length and ends with Finish, which calls Start. Start gives the
 * port, lengths, command and counter to a new CCommThread, which later detaches itself and reports
 * through NotifyDone. Successive builders reuse the same frame buffer and reply fields without a
 * lock, so a new frame must wait until the previous exchange is over; workerMutex_ guards just the
 * worker pointer.
 */
#include "comm/CPlcRequest.h"

#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstring>

namespace korveld::comm {

namespace {
std::uint8_t Hi(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }
std::uint8_t Lo(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
// Packs two decimal digits into one byte: 37 gives 3 * 16 + 7 = 0x37. The input must lie in 0 to
// 99, as a larger number does not fit two digits.
std::uint8_t Bcd(int v) { return static_cast<std::uint8_t>((v / 10) * 16 + v % 10); }
} // namespace

CPlcRequest::CPlcRequest(std::shared_ptr<CPlcPort> port, platform::TargetId replyWindow, std::int32_t tag,
                         InFlightCounter counter)
    : port_(std::move(port)), replyWindow_(replyWindow), tag_(tag), counter_(std::move(counter))
{
    // Tests the member, because the parameter has been moved from. A request made without a
    // counter gets its own, so Start has one to pass on.
    if (!counter_)
        counter_ = std::make_shared<std::atomic<int>>(0);
}

CPlcRequest::~CPlcRequest() = default;

std::shared_ptr<CPlcRequest> CPlcRequest::Create(std::shared_ptr<CPlcPort> port, platform::TargetId replyWindow,
                                                 std::int32_t tag, InFlightCounter counter)
{
    return std::make_shared<CPlcRequest>(std::move(port), replyWindow, tag, std::move(counter));
}

// Takes effect at the next Start. Builders normally start the exchange themselves, so the port
// must be set before one is called.
void CPlcRequest::SetPort(std::shared_ptr<CPlcPort> port) { port_ = std::move(port); }

std::shared_ptr<CPlcPort> CPlcRequest::GetPort() const { return port_; }

// Writes the header: the command, then the data length n, high byte first (n = 5 gives 00 05). n
// must equal the bytes appended afterwards, as nothing compares the two. It also clears the
// overflow mark, so a builder's own range check has to come after this call.
std::size_t CPlcRequest::BeginFrame(std::uint8_t command, std::uint16_t n)
{
    send_[0] = command;
    send_[1] = Hi(n);
    send_[2] = Lo(n);
    sendLength_ = kFrameHeaderSize;
    command_ = command;
    overflow_ = false;
    return kFrameHeaderSize;
}

// Copies n bytes to the given position, but grows sendLength_ by n whatever the position is.
// Callers must therefore append without gaps or overlaps for the length to match the frame. The
// overflow mark stays set until the next BeginFrame.
void CPlcRequest::AppendData(std::size_t position, const std::uint8_t* bytes, std::size_t n)
{
    // Subtracting only after position is known to be inside the buffer keeps the check from
    // wrapping, which position + n could do.
    if (position > send_.size() || n > send_.size() - position) {
        overflow_ = true;
        return;
    }
    // Commands without data pass a null pointer with n = 0, which must not reach memcpy.
    if (n != 0)
        std::memcpy(send_.data() + position, bytes, n);
    sendLength_ += n;
}

// The total counts the echoed header too: n = 26 gives 29. Both accepted data lengths become equal
// here, so a builder that allows a second length must change alternateData_ after this call.
void CPlcRequest::SetReplyLength(std::uint16_t n)
{
    expectedData_ = n;
    alternateData_ = n;
    expectedTotal_ = static_cast<std::uint16_t>(n + kFrameHeaderSize);
}

bool CPlcRequest::EmptyReplyIsAnswer() const { return command_ == 0x80 || tag_ == 117 || tag_ == 118 || tag_ == 119; }

// True from Start until the worker calls DetachWorker.
bool CPlcRequest::IsRunning() const
{
    std::lock_guard<std::mutex> g(workerMutex_);
    return worker_ != nullptr;
}

void CPlcRequest::Start()
{
    // Only a shared request can outlive its requester under a running worker.
    auto self = weak_from_this().lock();
    // Without a shared owner nothing starts, and no message will be posted.
    if (!self)
        return;
    auto worker = std::make_shared<CCommThread>();
    worker->SetPort(port_);
    worker->SetRequest(self);
    worker->SetTag(tag_);
    worker->SetSendLength(static_cast<std::uint16_t>(sendLength_));
    worker->SetExpectedTotal(expectedTotal_);
    worker->SetExpectedDataLength(expectedData_);
    worker->SetCommand(command_);
    worker->SetCounter(counter_);
    // Cleared so that the length of an earlier reply is not taken for this one's.
    replyLength_ = 0;
    {
        std::lock_guard<std::mutex> g(workerMutex_);
        // Stored before the launch: a worker that finishes at once must find itself here to
        // detach, or the request would look running for good.
        worker_ = worker;
    }
    CCommThread::Launch(std::move(worker));
}

bool CPlcRequest::Cancel()
{
    std::shared_ptr<CCommThread> w;
    {
        std::lock_guard<std::mutex> g(workerMutex_);
        // The copy keeps the worker alive while its Cancel runs outside the lock. Holding the lock
        // there would deadlock if that call led back to DetachWorker, as the mutex is not
        // recursive.
        w = worker_;
    }
    return w != nullptr && w->Cancel();
}

// Compares pointers so that a worker from an earlier Start cannot clear the one that replaced it.
// Clearing also ends the mutual ownership between request and worker.
void CPlcRequest::DetachWorker(const CCommThread* worker)
{
    std::lock_guard<std::mutex> g(workerMutex_);
    if (worker_.get() == worker)
        worker_.reset();
}

void CPlcRequest::NotifyDone(int result, std::int32_t tag)
{
    // The caller (the worker) has cleared itself already when it is the current one.
    (void)platform::PostMessage(replyWindow_, kMsgRequestDone, static_cast<std::uint64_t>(result), tag);
}

// Must come last in a builder, because Start hands the worker the lengths and the command as they
// stand at that moment.
void CPlcRequest::Finish()
{
    if (autoStart_)
        Start();
}

// Advances pos by data.size(), so the caller can append what follows directly. Bytes 11 22 33 go
// out as 22 11 33.
void CPlcRequest::AppendWordsHighFirst(std::size_t& pos, std::span<const std::uint8_t> data)
{
    // The data hold words low byte first; the controller takes them high byte
    // first. An odd last byte (the end of an odd-sized user-function file) has
    // no partner: it goes as it is, in its own place, so the controller gets
    // exactly the n bytes the length announces, in the order a read gives them
    // back, and no byte of an earlier frame is sent in its place.
    for (std::size_t i = 0; i < data.size(); i += 2) {
        if (i + 1 < data.size()) {
            std::uint8_t pair[2] = {data[i + 1], data[i]};
            AppendData(pos, pair, 2);
            pos += 2;
        } else {
            AppendData(pos, &data[i], 1);
            pos += 1;
        }
    }
}

// Address and count go out with the lowest bit cleared, so the controller is asked for whole
// words. For count = 5 the frame asks for 4, while the reply may hold 5 bytes (expectedData_) or 4
// (alternateData_).
void CPlcRequest::ReadProgram(std::uint16_t address, std::uint16_t count)
{
    std::size_t p = BeginFrame(0x00, 4);
    std::uint8_t d[] = {Hi(address), static_cast<std::uint8_t>(Lo(address) & 0xFE), Hi(count),
                        static_cast<std::uint8_t>(Lo(count) & 0xFE)};
    AppendData(p, d, sizeof d);
    SetReplyLength(count);
    alternateData_ = static_cast<std::uint16_t>(count & 0xFFFE);
    Finish();
}

// Same even rounding and two accepted lengths as ReadProgram, with the area as a fifth data byte.
void CPlcRequest::ReadMemory(std::uint16_t address, std::uint16_t count, std::uint8_t area)
{
    std::size_t p = BeginFrame(0x01, 5);
    std::uint8_t d[] = {Hi(address), static_cast<std::uint8_t>(Lo(address) & 0xFE), Hi(count),
                        static_cast<std::uint8_t>(Lo(count) & 0xFE), area};
    AppendData(p, d, sizeof d);
    SetReplyLength(count);
    alternateData_ = static_cast<std::uint16_t>(count & 0xFFFE);
    Finish();
}

void CPlcRequest::ReadByteList(std::size_t n, std::span<const std::uint16_t> addresses, std::uint8_t area)
{
    ReadByteListFromArray(n, addresses, 0, area);
}

// Asks for n single bytes whose addresses are words[first] onwards. Three addresses make 2 * 3 + 1
// = 7 data bytes, the area last, and a reply of 3.
void CPlcRequest::ReadByteListFromArray(std::size_t n, std::span<const std::uint16_t> words, std::size_t first,
                                        std::uint8_t area)
{
    if (n == 0) {
        // Nothing to ask: no frame; the worker waits 100 ms and reports 0.
        command_ = 0x02;
        // BeginFrame is not called on this path, so whatever an earlier frame left in these fields
        // has to be cleared by hand.
        sendLength_ = 0;
        expectedTotal_ = 0;
        expectedData_ = 0;
        alternateData_ = 0;
        overflow_ = false;
        Finish();
        return;
    }
    std::size_t p = BeginFrame(0x02, static_cast<std::uint16_t>(2 * n + 1));
    // A range outside words marks the frame as overflowed, and the loop below then reads nothing
    // from the span.
    if (first > words.size() || n > words.size() - first)
        overflow_ = true;
    for (std::size_t i = 0; i < n && !overflow_; ++i) {
        std::uint16_t a = words[first + i];
        std::uint8_t d[] = {Hi(a), Lo(a)};
        AppendData(p, d, 2);
        p += 2;
    }
    AppendData(p, &area, 1);
    SetReplyLength(static_cast<std::uint16_t>(n));
    Finish();
}

// The length counts the two address bytes and the data. An odd address is rounded down to its
// word.
void CPlcRequest::WriteProgram(std::uint16_t address, std::span<const std::uint8_t> data)
{
    std::size_t p = BeginFrame(0x04, static_cast<std::uint16_t>(data.size() + 2));
    std::uint8_t a[] = {Hi(address), static_cast<std::uint8_t>(Lo(address) & 0xFE)};
    AppendData(p, a, 2);
    p += 2;
    AppendWordsHighFirst(p, data);
    SetReplyLength(1);
    Finish();
}

// The extra 3 in the length are two address bytes and the area, which follows the data at the
// position AppendWordsHighFirst leaves in p.
void CPlcRequest::WriteMemory(std::uint16_t address, std::span<const std::uint8_t> data, std::uint8_t area)
{
    std::size_t p = BeginFrame(0x05, static_cast<std::uint16_t>(data.size() + 3));
    std::uint8_t a[] = {Hi(address), static_cast<std::uint8_t>(Lo(address) & 0xFE)};
    AppendData(p, a, 2);
    p += 2;
    AppendWordsHighFirst(p, data);
    AppendData(p, &area, 1);
    SetReplyLength(1);
    Finish();
}

// Each item takes three bytes, address then value, so n = 2 gives 7 with the area. If either span
// is shorter than n, the frame is marked overflowed and no item is read.
void CPlcRequest::WriteByteList(std::span<const std::uint16_t> addresses, std::span<const std::uint8_t> values,
                                std::size_t n, std::uint8_t area)
{
    std::size_t p = BeginFrame(0x06, static_cast<std::uint16_t>(3 * n + 1));
    if (n > addresses.size() || n > values.size())
        overflow_ = true;
    for (std::size_t i = 0; i < n && !overflow_; ++i) {
        std::uint8_t d[] = {Hi(addresses[i]), Lo(addresses[i]), values[i]};
        AppendData(p, d, 3);
        p += 3;
    }
    AppendData(p, &area, 1);
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::WriteByteListFromArray(std::span<const std::uint16_t> words, std::span<const std::uint8_t> values,
                                         std::uint8_t area)
{
    WriteByteList(words, values, words.size(), area);
}

void CPlcRequest::SetBit(std::uint16_t address, int bit, int value, std::uint8_t area)
{
    std::size_t p = BeginFrame(0x07, 4);
    // The third byte holds the bit number in bits 3 to 5 and the new value in bit 6: bit 5 set to
    // 1 gives (8 | 5) << 3 = 0x68. Higher bits of both arguments are dropped.
    std::uint8_t d[] = {Hi(address), Lo(address), static_cast<std::uint8_t>((((value & 1) << 3) | (bit & 7)) << 3),
                        area};
    AppendData(p, d, sizeof d);
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::Simple(std::uint8_t command, const std::uint8_t* data, std::size_t n, std::uint16_t reply)
{
    std::size_t p = BeginFrame(command, static_cast<std::uint16_t>(n));
    AppendData(p, data, n);
    SetReplyLength(reply);
    Finish();
}

// Passing the address of a parameter is enough here and in the similar builders below, since
// AppendData copies the byte before the exchange starts.
void CPlcRequest::ReadInfoBlock(std::uint8_t v) { Simple(0x08, &v, 1, 128); }

void CPlcRequest::ReadStatus() { Simple(0x09, nullptr, 0, 26); }

void CPlcRequest::SetRunStop(std::uint8_t v) { Simple(0x0B, &v, 1, 1); }

void CPlcRequest::ClearArea(std::uint8_t v) { Simple(0x0C, &v, 1, 1); }

void CPlcRequest::CommitWrite() { Simple(0x0D, nullptr, 0, 1); }

void CPlcRequest::ClearError(std::uint8_t v) { Simple(0x0E, &v, 1, 1); }

// A reply length of 0 expects the bare header, 3 bytes in total.
void CPlcRequest::ClearUserMessage(std::uint8_t v) { Simple(0x0F, &v, 1, 0); }

void CPlcRequest::ReadCalendar() { Simple(0x21, nullptr, 0, 6); }

void CPlcRequest::ReadRemoteIoTable() { Simple(0x22, nullptr, 0, 256); }

void CPlcRequest::LoadFromMemoryCard(std::uint8_t v) { Simple(0x24, &v, 1, 1); }

void CPlcRequest::SaveToMemoryCard(std::uint8_t v) { Simple(0x25, &v, 1, 1); }

void CPlcRequest::BeginRunChange() { Simple(0x28, nullptr, 0, 1); }

void CPlcRequest::EndRunChange() { Simple(0x29, nullptr, 0, 1); }

void CPlcRequest::SelectArea(std::uint8_t v) { Simple(0x2B, &v, 1, 1); }

void CPlcRequest::ChangeIo(std::uint8_t v) { Simple(0x2D, &v, 1, 1); }

void CPlcRequest::SelectLinkStation(std::uint8_t v) { Simple(0x30, &v, 1, 1); }

void CPlcRequest::ReadLinkInfo() { Simple(0x35, nullptr, 0, 0); }

void CPlcRequest::ReadExtendedIo() { Simple(0x38, nullptr, 0, 16); }

void CPlcRequest::FinishAreaWrite(std::uint8_t v) { Simple(0x39, &v, 1, 0); }

void CPlcRequest::ReadUserFunctionInfo() { Simple(0x40, nullptr, 0, 8); }

void CPlcRequest::SetBitByNumber(std::uint16_t number, std::uint8_t value)
{
    std::size_t p = BeginFrame(0x0A, 3);
    std::uint8_t d[] = {Hi(number), Lo(number), value};
    AppendData(p, d, sizeof d);
    SetReplyLength(1);
    Finish();
}

// The fixed length is 16 words of two bytes plus the 12 tail bytes, 44 in all.
void CPlcRequest::StartOnOffTrace(const OnOffTraceConfig& config)
{
    std::size_t p = BeginFrame(0x1A, 44);
    for (std::uint16_t w : config.words) {
        std::uint8_t d[] = {Hi(w), Lo(w)};
        AppendData(p, d, 2);
        p += 2;
    }
    AppendData(p, config.tail.data(), config.tail.size());
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::ReadOnOffTraceBlock(int block)
{
    std::size_t p = BeginFrame(0x1C, 1);
    // Keeps the low byte, so block 256 would ask for block 0.
    std::uint8_t b = static_cast<std::uint8_t>(block & 0xFF);
    AppendData(p, &b, 1);
    SetReplyLength(0);
    Finish();
}

void CPlcRequest::StartHoldTrace(const HoldTraceConfig& config)
{
    // The 3 covers the two trigger bytes and the closing edge byte; four held addresses give 11.
    std::size_t p = BeginFrame(0x1E, static_cast<std::uint16_t>(2 * config.words.size() + 3));
    std::uint8_t t[] = {Hi(config.trigger), Lo(config.trigger)};
    AppendData(p, t, 2);
    p += 2;
    for (std::uint16_t w : config.words) {
        std::uint8_t d[] = {Hi(w), Lo(w)};
        AppendData(p, d, 2);
        p += 2;
    }
    // The frame's byte is the inverse of the flag: 0 is sent as 1, and other values as 0.
    std::uint8_t edge = config.flag == 0 ? 1 : 0;
    AppendData(p, &edge, 1);
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::ReadHoldTraceBlock(std::uint8_t block, bool half)
{
    std::size_t p = BeginFrame(0x1F, 2);
    std::uint8_t d[] = {block, static_cast<std::uint8_t>(half ? 1 : 0)};
    AppendData(p, d, 2);
    SetReplyLength(0);
    Finish();
}

// Each argument becomes one BCD byte, so the year must be passed as two digits.
void CPlcRequest::WriteCalendar(int year, int month, int day, int hour, int minute, int second)
{
    std::size_t p = BeginFrame(0x20, 6);
    std::uint8_t d[] = {Bcd(year), Bcd(month), Bcd(day), Bcd(hour), Bcd(minute), Bcd(second)};
    AppendData(p, d, sizeof d);
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::WriteRemoteIoTable(std::span<const std::uint16_t> table)
{
    std::size_t p = BeginFrame(0x23, 256);
    for (std::size_t i = 0; i < 128; ++i) {
        // The frame has a fixed size of 128 words: a shorter table is filled up with zeros, and
        // entries past the 128th are left out.
        std::uint16_t w = i < table.size() ? table[i] : 0;
        std::uint8_t d[] = {Hi(w), Lo(w)};
        AppendData(p, d, 2);
        p += 2;
    }
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::SelectProgramPage(std::uint8_t page, std::uint8_t value)
{
    std::size_t p = BeginFrame(0x36, 2);
    std::uint8_t d[] = {page, value};
    AppendData(p, d, 2);
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::WriteExtendedIo(std::span<const std::uint8_t> bytes)
{
    // Capping the length keeps a size above 0xFFFF from wrapping to a small number in the header.
    std::size_t p = BeginFrame(0x37, static_cast<std::uint16_t>(std::min<std::size_t>(bytes.size(), 0xFFFF)));
    AppendData(p, bytes.data(), bytes.size());
    SetReplyLength(1);
    Finish();
}

// Sends the size as four bytes, highest first: 0x00012345 goes as 00 01 23 45. The reply carries
// four data bytes, unlike the one byte of most write commands.
void CPlcRequest::SetUserFunctionSize(std::uint32_t size)
{
    std::size_t p = BeginFrame(0x41, 4);
    std::uint8_t d[] = {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                        static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
    AppendData(p, d, sizeof d);
    SetReplyLength(4);
    Finish();
}

// Shares command 0x80 with the three builders below; the data tell them apart. For this command
// EmptyReplyIsAnswer is true, so a reply without the expected data still counts as an answer.
void CPlcRequest::QueryPasswordState()
{
    std::size_t p = BeginFrame(0x80, 1);
    std::uint8_t d = 3;
    AppendData(p, &d, 1);
    SetReplyLength(1);
    Finish();
}

void CPlcRequest::ReadPasswordChallenge()
{
    std::size_t p = BeginFrame(0x80, 1);
    std::uint8_t d = 2;
    AppendData(p, &d, 1);
    SetReplyLength(16);
    Finish();
}

// The span's fixed extent makes the compiler hold callers to 17 bytes, matching the length in the
// header.
void CPlcRequest::SendPasswordAnswer(std::span<const std::uint8_t, 17> answer)
{
    std::size_t p = BeginFrame(0x80, 17);
    AppendData(p, answer.data(), answer.size());
    SetReplyLength(1);
    Finish();
}

// Differs from the password queries just in its data byte, and like them starts at once, so any
// confirmation has to come before the call.
void CPlcRequest::DeleteLadder()
{
    std::size_t p = BeginFrame(0x80, 1);
    std::uint8_t d = 0x99;
    AppendData(p, &d, 1);
    SetReplyLength(1);
    Finish();
}

} // namespace korveld::comm
