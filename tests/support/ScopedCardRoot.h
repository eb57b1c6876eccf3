#pragma once
// A memory card for a test: the root of a file system of its own, held by
// this test alone. /dev/shm is such a file system on every Linux machine;
// the export looks for its PLC folder at that root, so test processes that
// run at the same time take turns (an exclusive lock beside it) and each
// leaves the root without one. A PLC folder found there at the start is
// another program's: the card is not ready and the test says so.

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace korveld::testsupport {

class ScopedCardRoot {
public:
    ScopedCardRoot()
    {
        fd_ = ::open((root_ + "/korveld-card.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) {
            problem_ = "cannot open the card's lock in " + root_;
            return;
        }
        // Another test process holds the card a few seconds at most.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                problem_ = "another test process kept the card's lock for two minutes";
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        locked_ = true;
        for (const char* name : {"PLC", "plc", "Plc"})
            if (std::filesystem::exists(std::filesystem::path(root_) / name))
                problem_ = root_ + " holds a PLC folder of another program; remove it to run this test";
        if (!problem_.empty())
            return;
        char folder[] = "/dev/shm/korveld-card-XXXXXX";
        if (::mkdtemp(folder) == nullptr) {
            problem_ = "cannot make a folder in " + root_;
            return;
        }
        folder_ = folder;
    }
    ~ScopedCardRoot()
    {
        std::error_code ec;
        if (!folder_.empty()) {
            std::filesystem::remove_all(folder_, ec);
            for (const char* name : {"PLC", "plc", "Plc"})
                std::filesystem::remove_all(std::filesystem::path(root_) / name, ec);
        }
        if (fd_ >= 0)
            ::close(fd_); // and the lock with it
    }
    ScopedCardRoot(const ScopedCardRoot&) = delete;
    ScopedCardRoot& operator=(const ScopedCardRoot&) = delete;

    // Locked, no PLC folder at the root, and a folder of the test's own on it.
    [[nodiscard]] bool Ready() const { return locked_ && problem_.empty() && !folder_.empty(); }
    [[nodiscard]] const std::string& Problem() const { return problem_; }
    [[nodiscard]] const std::string& Root() const { return root_; }
    // A folder of the test's own on the card (the user's choice of the drive).
    [[nodiscard]] const std::string& Folder() const { return folder_; }

private:
    std::string root_ = "/dev/shm";
    std::string folder_;
    std::string problem_;
    int fd_ = -1;
    bool locked_ = false;
};

} // namespace korveld::testsupport
