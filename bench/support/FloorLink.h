#pragma once
// The floor of the link benchmarks: the least a window that talks to the
// controller through a worker thread can cost, with none of the program's
// code. The UI thread runs the Qt event loop as the program runs it; each
// request is handed to one kept worker (at the program's link priority, nice
// 19) through a mutex and a condition variable; the worker sends it, waits
// for the reply asleep in poll() and posts it back to the UI thread as an
// event; the event's handler hands over the next request. Beside the plain
// blocking client (RawTcpLink), which has no hand-over at all, it tells what
// the two hand-overs themselves cost on this machine, so that a window's
// figures can be set against what its structure allows.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace korveld::bench {

class FloorLink {
public:
    // Connects to 127.0.0.1:port with Nagle off and starts the worker.
    // Needs a QCoreApplication on the calling thread, whose loop runs the
    // replies' handler.
    explicit FloorLink(std::uint16_t port);
    ~FloorLink();
    FloorLink(const FloorLink&) = delete;
    FloorLink& operator=(const FloorLink&) = delete;

    [[nodiscard]] bool Connected() const { return fd_ >= 0; }
    // Each frame in turn, `rounds` times, every request handed over from the
    // handler of the reply before; the seconds it took, or a negative value
    // when an exchange failed or the whole did not end within `bound`.
    // `handedOver`, when given, runs on the UI thread each time a request
    // has gone to the worker (what a window does while its request is on
    // its way).
    [[nodiscard]] double TimeRounds(const std::vector<std::vector<std::uint8_t>>& frames, int rounds,
                                    std::chrono::milliseconds bound = std::chrono::milliseconds(60000),
                                    std::function<void()> handedOver = {});

    struct Receiver;

private:
    void Body();
    // Sends the frame and reads its whole reply; false on a broken, wrong or
    // late exchange.
    bool Exchange(const std::vector<std::uint8_t>& frame);
    void HandOver(const std::vector<std::uint8_t>* frame);
    void OnReply(bool ok);

    int fd_ = -1;
    std::unique_ptr<Receiver> receiver_;
    std::vector<std::uint8_t> reply_;

    // The hand-over to the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    const std::vector<std::uint8_t>* next_ = nullptr;
    bool stop_ = false;
    std::thread worker_;

    // The UI thread's side of a run.
    const std::vector<std::vector<std::uint8_t>>* frames_ = nullptr;
    long total_ = 0;
    long done_ = 0;
    bool failed_ = false;
    std::function<void()> handedOver_;
};

} // namespace korveld::bench
