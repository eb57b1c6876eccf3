#pragma once
// One running program per user: a plain second start (file names only, as the
// desktop's file manager makes it) hands its files to the running program as
// open commands over a local socket and ends. The socket lives in a folder of
// its own under $XDG_RUNTIME_DIR with mode 0700, and the running program takes
// commands only from peers of its own user.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korveld::app {

// "$XDG_RUNTIME_DIR/korveld/instance.sock"; nullopt without XDG_RUNTIME_DIR.
[[nodiscard]] std::optional<std::string> DefaultInstanceSocketPath();

class SingleInstanceServer {
public:
    SingleInstanceServer() = default;
    ~SingleInstanceServer();
    SingleInstanceServer(const SingleInstanceServer&) = delete;
    SingleInstanceServer& operator=(const SingleInstanceServer&) = delete;

    // Creates the folder (0700, owned by this user) and listens. False when
    // another program listens there already or the folder is not safe.
    bool Listen(const std::string& socketPath);
    [[nodiscard]] int Fd() const { return fd_; }
    // Accepts one waiting peer and reads its commands (each ended by a NUL
    // byte) until it closes or the time-out passes. A peer of another user
    // gets nothing read. Empty when no peer waits.
    [[nodiscard]] std::vector<std::string> AcceptCommands(std::chrono::milliseconds timeout);
    // Number of peers refused for their user.
    [[nodiscard]] int RefusedPeers() const { return refused_; }

private:
    int fd_ = -1;
    std::string path_;
    int refused_ = 0;
};

// A start may hand over when it carries no option and names at least one file.
[[nodiscard]] bool MayHandOver(bool hasOptions, const std::vector<std::string>& files);

// Sends an open command for each file (made absolute against the current
// folder) to the running program. False when none listens (or it is not ours).
bool HandOverToRunningInstance(const std::string& socketPath, const std::vector<std::string>& files);

} // namespace korveld::app
