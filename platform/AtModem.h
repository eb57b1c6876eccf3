#pragma once
// A Hayes-style modem on a tty, dialled by AT commands: result lines (OK,
// CONNECT, NO CARRIER, BUSY, ...), hang-up by dropping DTR where the line has
// modem controls and by "+++" and "ATH" otherwise, carrier by DCD where the
// line can tell. After CONNECT the same tty carries the link protocol.

#include "platform/SerialLink.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace korveld::platform {

enum class ModemReply { None, Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer, Other };

// The result code a modem line names; Other for echoes and free text.
[[nodiscard]] ModemReply ClassifyModemReply(std::string_view line);
// True for the codes that end a command (all but None, Ring and Other).
[[nodiscard]] bool IsFinalModemReply(ModemReply r);

class AtModem {
public:
    static std::unique_ptr<AtModem> Open(const std::string& device, int baud);

    // Writes the command followed by CR.
    bool Command(const std::string& text, Deadline deadline);
    // The next non-empty line; nullopt on time-out, cancel or a closed line (io says which).
    std::optional<std::string> ReadLine(Deadline deadline, const CancelToken* cancel, IoResult* io = nullptr);
    // Reads lines until a final result code; None when the deadline passed or the line closed.
    ModemReply WaitFinal(Deadline deadline, const CancelToken* cancel);
    // Bytes that arrived within the wait (data mode: looks for "NO CARRIER").
    std::string ReadAvailable(Deadline deadline, const CancelToken* cancel, IoResult* io = nullptr);
    // DTR drop, or the escape sequence with its guard times and ATH.
    bool HangUp(std::chrono::milliseconds guard);
    [[nodiscard]] int CarrierDetect() const { return link_->CarrierDetect(); }
    [[nodiscard]] std::shared_ptr<SerialLink> Link() const { return link_; }
    [[nodiscard]] const std::string& Device() const { return link_->Device(); }

private:
    explicit AtModem(std::shared_ptr<SerialLink> link) : link_(std::move(link)) {}
    std::shared_ptr<SerialLink> link_;
    std::string pending_; // received bytes not yet returned as a line
};

} // namespace korveld::platform
