#pragma once

#include "tools/fakeplc/FakePlc.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace korveld::fakeplc {

// Listens on a loopback address; one thread per accepted connection, each
// serving frames until the peer closes, a fault closes it or Stop() runs.
class TcpServer {
public:
    TcpServer(FakePlc& plc, TcpOptions options);
    ~TcpServer();
    // Binds and starts; false with the reason in `error`.
    bool Start(std::string& error);
    void Stop();
    [[nodiscard]] std::uint16_t Port() const { return port_; }

private:
    void AcceptLoop();
    void Serve(int fd);
    // tail: bytes an earlier reply carried beyond its length, sent first.
    bool SendPlan(int fd, const ReplyPlan& plan, const Bytes& tail);

    FakePlc& plc_;
    TcpOptions options_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptThread_;
    std::mutex connMutex_;
    struct Conn {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<Conn> conns_;
};

// True for 127.0.0.0/8 and "localhost"; the simulator never listens elsewhere.
[[nodiscard]] bool IsLoopbackHost(const std::string& host);

}  // namespace korveld::fakeplc
