#pragma once
// A TCP connection: getaddrinfo, a non-blocking connect bound by a time-out,
// then the deadline-bound reads and writes of FdLink.

#include "platform/FdLink.h"

#include <chrono>
#include <memory>
#include <string>

namespace korveld::platform {

class TcpLink final : public FdLink {
public:
    // Tries each address of the host in turn until one connects or the
    // time-out passes; null on failure.
    static std::unique_ptr<TcpLink> Connect(const std::string& host, int port, std::chrono::milliseconds timeout);
    explicit TcpLink(int fd) : FdLink(fd) {}
};

} // namespace korveld::platform
