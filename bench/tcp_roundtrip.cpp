// Request round trips over TCP loopback against a raw socket ping-pong of the
// same frames: the cost of the worker thread, the mutex and the reply post.
#include "comm/CPlcPort.h"
#include "comm/CPlcRequest.h"
#include "comm/CommState.h"
#include "platform/Messages.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace korveld;

namespace {

// A TCP read may return part of what was asked for, so this reads on until n bytes are in. End of
// stream or an error gives false, even after some bytes have arrived.
bool ReadAll(int fd, std::uint8_t* p, std::size_t n)
{
    std::size_t done = 0;
    while (done < n) {
        ssize_t k = read(fd, p + done, n - done);
        if (k <= 0)
            return false;
        done += static_cast<std::size_t>(k);
    }
    return true;
}

// A controller that answers every status request at once.
class StatusPeer {
public:
    // The socket is already listening when the thread starts, so a client can connect as soon as
    // the constructor returns, even before accept() runs.
    StatusPeer()
    {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listen_, 4);
        // The port was left at 0 for the system to choose a free one; getsockname() reads back
        // which it took.
        socklen_t len = sizeof a;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Serves a single connection and ends when that client closes it.
        thread_ = std::thread([this] {
            int c = accept(listen_, nullptr, nullptr);
            int one = 1;
            setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::vector<std::uint8_t> reply = {0x09, 0x00, 0x1A};
            // The header's length 0x001A is 26 data bytes, 29 with the header.
            reply.resize(29, 0x11);
            std::uint8_t h[3];
            // Reads just a 3-byte header per request, which fits a status request because it
            // carries no data.
            while (ReadAll(c, h, 3))
                (void)!write(c, reply.data(), reply.size());
            close(c);
        });
    }
    ~StatusPeer()
    {
        // Waits for the serving thread, so the client must have connected and closed its end
        // before the peer is destroyed.
        thread_.join();
        close(listen_);
    }
    [[nodiscard]] int Port() const { return port_; }

private:
    int listen_;
    int port_;
    std::thread thread_;
};

void BM_RawSocketPingPong(benchmark::State& state)
{
    StatusPeer peer;
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(peer.Port()));
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::uint8_t frame[] = {0x09, 0x00, 0x00};
    std::uint8_t in[29];
    for (auto _ : state) {
        (void)!write(fd, frame, sizeof frame);
        if (!ReadAll(fd, in, sizeof in))
            state.SkipWithError("peer gone");
    }
    // Has to come before the peer's destructor, whose join waits for this connection to end.
    close(fd);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawSocketPingPong)->UseRealTime();

void BM_RequestRoundTrip(benchmark::State& state)
{
    StatusPeer peer;
    // Made on the first call and kept for the process, since the library may call this function
    // several times.
    static platform::QueueDispatcher* dispatcher = [] {
        auto* d = new platform::QueueDispatcher;
        platform::SetDispatcher(d);
        return d;
    }();
    std::atomic<int> replies{0};
    platform::MessageTarget window([&](const platform::Message&) { ++replies; });
    comm::State().SetRemote("127.0.0.1", peer.Port());
    auto port = std::make_shared<comm::CPlcPort>("TCPIP");
    port->Connect(window.Id());
    // Delivers what is already queued for the window before timing starts, as the handler counts
    // every message as a reply.
    dispatcher->PumpAll();
    auto counter = std::make_shared<std::atomic<int>>(0);
    auto req = comm::CPlcRequest::Create(port, window.Id(), 1, counter);
    for (auto _ : state) {
        // Taken before the request goes out, so that even a very quick reply is seen as an
        // increase.
        int before = replies.load();
        req->ReadStatus();
        dispatcher->PumpUntil([&] { return replies.load() > before; }, std::chrono::seconds(5));
    }
    // The count shared with the request must be back at zero before the port is disconnected.
    while (counter->load() != 0)
        std::this_thread::yield();
    port->Disconnect();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RequestRoundTrip)->UseRealTime();

} // namespace
