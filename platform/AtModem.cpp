/*
 * Talks to a modem over a SerialLink: commands go out ended by CR, and the bytes that come back
 * are cut into lines, classified and waited on until one ends the command. ReadLine keeps
 * unfinished input in pending_ between calls, while ReadAvailable goes straight to the link and
 * does not return what pending_ holds. Hanging up therefore empties both the link and pending_, or
 * an old reply could pass for the answer to the next command.
 */
#include "platform/AtModem.h"

#include "platform/CancelToken.h"

#include <cerrno>
#include <thread>
#include <unistd.h>

namespace korveld::platform {

ModemReply ClassifyModemReply(std::string_view line)
{
    // substr stops at the end of the line, so a line shorter than p compares unequal and is not
    // read past its end.
    auto starts = [&](std::string_view p) { return line.substr(0, p.size()) == p; };
    if (line == "OK")
        return ModemReply::Ok;
    // Only the start is compared, because a modem may add the speed: "CONNECT 9600" is Connect
    // too. The other codes must fill the whole line.
    if (starts("CONNECT"))
        return ModemReply::Connect;
    if (line == "RING")
        return ModemReply::Ring;
    if (line == "NO CARRIER")
        return ModemReply::NoCarrier;
    if (line == "ERROR")
        return ModemReply::Error;
    if (line == "NO DIALTONE" || line == "NO DIAL TONE")
        return ModemReply::NoDialtone;
    if (line == "BUSY")
        return ModemReply::Busy;
    if (line == "NO ANSWER")
        return ModemReply::NoAnswer;
    if (line.empty())
        return ModemReply::None;
    return ModemReply::Other;
}

bool IsFinalModemReply(ModemReply r)
{
    // The test works by exclusion: a value added to ModemReply counts as final unless it is named
    // here.
    return r != ModemReply::None && r != ModemReply::Ring && r != ModemReply::Other;
}

std::unique_ptr<AtModem> AtModem::Open(const std::string& device, int baud)
{
    SerialSettings s;
    s.baud = baud;
    s.ctsFlow = false;
    s.rtsHandshake = false;
    s.localLine = true; // DCD is watched by polling, never by the open or a read
    auto link = SerialLink::Open(device, s);
    if (!link)
        return nullptr;
    (void)link->SetDtr(true);
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<AtModem>(new AtModem(std::shared_ptr<SerialLink>(std::move(link))));
}

bool AtModem::Command(const std::string& text, Deadline deadline)
{
    std::string line = text + "\r";
    // True means only that the bytes were written; the modem's answer has to be fetched with
    // WaitFinal or ReadLine.
    return link_->Write(reinterpret_cast<const std::uint8_t*>(line.data()), line.size(), deadline, nullptr) ==
           IoResult::Ok;
}

std::string AtModem::ReadAvailable(Deadline deadline, const CancelToken* cancel, IoResult* io)
{
    std::string out;
    IoResult r = link_->WaitReadable(deadline, cancel);
    if (r == IoResult::Ok) {
        char buf[256];
        ssize_t k = ::read(link_->Fd(), buf, sizeof buf);
        // On EAGAIN or EINTR the result stays Ok with no bytes, so callers must accept an empty
        // string without an error. End of file and EIO, which a hung-up tty gives, both count as
        // Closed.
        if (k > 0)
            out.assign(buf, static_cast<std::size_t>(k));
        else if (k == 0 || errno == EIO)
            r = IoResult::Closed;
        else if (errno != EAGAIN && errno != EINTR)
            r = IoResult::Error;
    }
    if (io != nullptr)
        *io = r;
    return out;
}

std::optional<std::string> AtModem::ReadLine(Deadline deadline, const CancelToken* cancel, IoResult* io)
{
    for (;;) {
        for (;;) {
            // CR and LF each end a line and empty pieces are skipped: "\r\nOK\r\n" gives two empty
            // pieces, then "OK", and leaves "\n" for the next call.
            auto end = pending_.find_first_of("\r\n");
            if (end == std::string::npos)
                break;
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty()) {
                if (io != nullptr)
                    *io = IoResult::Ok;
                return line;
            }
        }
        IoResult r = IoResult::Ok;
        std::string more = ReadAvailable(deadline, cancel, &r);
        // A partial line stays in pending_ after a time-out, and a later call completes it.
        if (r != IoResult::Ok) {
            if (io != nullptr)
                *io = r;
            return std::nullopt;
        }
        pending_ += more;
        // Input without line ends cannot grow without limit: only the newest 4096 bytes are kept.
        if (pending_.size() > 4096)
            pending_.erase(0, pending_.size() - 4096);
    }
}

ModemReply AtModem::WaitFinal(Deadline deadline, const CancelToken* cancel)
{
    for (;;) {
        // The deadline is a point in time, so echoes and RING lines do not extend the wait.
        auto line = ReadLine(deadline, cancel);
        if (!line)
            return ModemReply::None;
        ModemReply r = ClassifyModemReply(*line);
        if (IsFinalModemReply(r))
            return r;
    }
}

bool AtModem::HangUp(std::chrono::milliseconds guard)
{
    if (link_->SetDtr(false)) {
        // DTR stays low for half a second so that the modem has time to notice the drop.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        (void)link_->SetDtr(true);
        link_->Flush();
        pending_.clear();
        return true;
    }
    // No modem control lines (a pty, a three-wire cable): the escape sequence
    // needs silence on both sides of it before the modem takes commands again.
    std::this_thread::sleep_for(guard);
    auto plus = reinterpret_cast<const std::uint8_t*>("+++");
    // Written directly because Command would add a CR, which is not part of the escape sequence.
    if (link_->Write(plus, 3, DeadlineAfter(std::chrono::milliseconds(1000)), nullptr) != IoResult::Ok)
        return false;
    std::this_thread::sleep_for(guard);
    (void)WaitFinal(DeadlineAfter(guard + std::chrono::milliseconds(1000)), nullptr);
    // A late answer to the escape must not be taken for the answer to ATH.
    link_->Flush();
    pending_.clear();
    if (!Command("ATH", DeadlineAfter(std::chrono::milliseconds(1000))))
        return false;
    (void)WaitFinal(DeadlineAfter(std::chrono::milliseconds(3000)), nullptr);
    // The reply to ATH is waited for but not judged: true means the command was sent.
    return true;
}

} // namespace korveld::platform
