/*
 * Maps the first 4096 bytes of a file as shared memory and copies bytes in and out of it.
 * OpenSharedMemoryWindow checks the file, maps it and hands the mapping to a SharedMemoryWindow,
 * which unmaps it when destroyed. CardWindowSettingName stands apart and only turns a card address
 * into a settings name.
 */
#include "platform/MemoryWindow.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korveld::platform {

namespace {

class SharedMemoryWindow final : public IMemoryWindow {
public:
    explicit SharedMemoryWindow(std::uint8_t* base) : base_(base) {}
    ~SharedMemoryWindow() override { munmap(base_, kCardWindowSize); }

    bool Read(std::size_t offset, std::uint8_t* out, std::size_t n) override
    {
        // Subtracting avoids a sum that a huge n could wrap: offset 4090 passes with n = 6 and
        // fails with n = 7.
        if (offset > kCardWindowSize || n > kCardWindowSize - offset)
            return false;
        if (n == 1) {
            *out = std::atomic_ref<std::uint8_t>(base_[offset]).load(std::memory_order_acquire);
            return true;
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        for (std::size_t i = 0; i < n; ++i)
            out[i] = std::atomic_ref<std::uint8_t>(base_[offset + i]).load(std::memory_order_relaxed);
        return true;
    }
    bool Write(std::size_t offset, const std::uint8_t* data, std::size_t n) override
    {
        if (offset > kCardWindowSize || n > kCardWindowSize - offset)
            return false;
        if (n == 1) {
            std::atomic_ref<std::uint8_t>(base_[offset]).store(*data, std::memory_order_release);
            return true;
        }
        // Atomic byte by byte only, so a concurrent reader can see a mix of old and new bytes.
        for (std::size_t i = 0; i < n; ++i)
            std::atomic_ref<std::uint8_t>(base_[offset + i]).store(data[i], std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_release);
        return true;
    }

private:
    std::uint8_t* base_;
};

} // namespace

std::unique_ptr<IMemoryWindow> OpenSharedMemoryWindow(const std::string& path)
{
    if (path.empty())
        return nullptr;
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    // Touching a mapped page that lies wholly past the end of the file raises SIGBUS, so a short
    // file is refused before mapping.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < static_cast<off_t>(kCardWindowSize)) {
        ::close(fd);
        return nullptr;
    }
    // The mapping outlives its descriptor, so fd is closed at once on both outcomes.
    void* p = mmap(nullptr, kCardWindowSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return nullptr;
    return std::make_unique<SharedMemoryWindow>(static_cast<std::uint8_t*>(p));
}

std::string CardWindowSettingName(std::uint32_t address)
{
    if (address < 0xC8000 || address >= 0xE0000 || (address & 0xFFF) != 0)
        return {};
    // 0xCA000 gives 0x2000 / 0x1000 + 1 = 3; the last slot, 0xDF000, gives 24.
    return "IsaWindowFile" + std::to_string((address - 0xC8000) / 0x1000 + 1);
}

} // namespace korveld::platform
