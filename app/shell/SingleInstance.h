#pragma once
// One running program per user: a plain second start (file names only, as the
// desktop's file manager makes it) hands its files to the running program as
// open commands over a local socket and ends. The socket lives in a folder of
// its own under $XDG_RUNTIME_DIR with mode 0700, and the running program takes
// commands only from peers of its own user.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korveld::app {

// "$XDG_RUNTIME_DIR/korveld/instance.sock"; nullopt without XDG_RUNTIME_DIR.
[[nodiscard]] std::optional<std::string> DefaultInstanceSocketPath();

class SingleInstanceServer {
public:
    // How long a peer may take to send its commands before it is dropped.
    static constexpr std::chrono::milliseconds kPeerDeadline{1000};

    SingleInstanceServer() = default;
    ~SingleInstanceServer();
    SingleInstanceServer(const SingleInstanceServer&) = delete;
    SingleInstanceServer& operator=(const SingleInstanceServer&) = delete;

    // Creates the folder (0700, owned by this user) and listens. False when
    // another program listens there already or the folder is not safe.
    bool Listen(const std::string& socketPath);
    [[nodiscard]] int Fd() const { return fd_; }

    // Nothing here waits: the program's event loop watches the listening
    // socket and each peer's descriptor and calls these when one is readable,
    // so an idle peer never holds up another one or the windows.

    // Takes every peer waiting at the socket. A peer of another user is
    // closed unread; the others get their deadline from now. Their ids.
    [[nodiscard]] std::vector<std::uint64_t> AcceptPeers(std::chrono::steady_clock::time_point now);
    struct PeerRead {
        std::vector<std::string> commands; // complete ones (each ended by a NUL byte)
        bool done = false;                 // the peer is closed and gone
    };
    // Reads what the peer has sent so far. It is done when it closed its end,
    // failed or sent more than a command may hold; a command it had not ended
    // by then is dropped.
    [[nodiscard]] PeerRead ReadPeer(std::uint64_t id);
    // The peer's descriptor (-1 when it is gone), for the event loop to watch.
    [[nodiscard]] int PeerFd(std::uint64_t id) const;
    [[nodiscard]] std::optional<std::chrono::steady_clock::time_point> PeerDeadline(std::uint64_t id) const;
    // Closes the peers whose deadline has passed; their ids.
    std::vector<std::uint64_t> DropExpiredPeers(std::chrono::steady_clock::time_point now);
    void DropPeer(std::uint64_t id);
    [[nodiscard]] std::size_t PeerCount() const { return peers_.size(); }
    // Peers of this user taken so far, the ones gone since included.
    [[nodiscard]] std::uint64_t PeersTaken() const { return nextId_ - 1; }
    // Number of peers refused for their user.
    [[nodiscard]] int RefusedPeers() const { return refused_; }

private:
    struct Peer {
        std::uint64_t id = 0;
        int fd = -1;
        std::string data;
        std::chrono::steady_clock::time_point deadline;
    };
    Peer* Find(std::uint64_t id);
    [[nodiscard]] const Peer* Find(std::uint64_t id) const;

    int fd_ = -1;
    std::string path_;
    int refused_ = 0;
    std::uint64_t nextId_ = 1;
    std::vector<Peer> peers_;
};

// A start may hand over when it carries no option and names at least one file.
[[nodiscard]] bool MayHandOver(bool hasOptions, const std::vector<std::string>& files);

// Sends an open command for each file (made absolute against the current
// folder) to the running program. False when none listens (or it is not ours).
bool HandOverToRunningInstance(const std::string& socketPath, const std::vector<std::string>& files);

} // namespace korveld::app
