#pragma once
// The channel to a controlling program (/WD:): an inherited pipe or socket.
// Each message is one write of 12 bytes, message, wParam and lParam as
// little-endian 32-bit numbers. The descriptor is made non-blocking and a write
// that fails (the reader gone, the pipe full) is dropped: the program never
// stalls on its controller.

#include <cstdint>

namespace korveld::app {

inline constexpr std::uint32_t kMsgTransferWindow = 0x140C; // wParam 1 progress open, 0 closed/exit
inline constexpr std::uint32_t kMsgDrivenJobDone = 0x140E;
inline constexpr std::uint32_t kMsgProgramEnds = 0x140F;

class ControllingChannel {
public:
    // fd 0 (or below) is no controlling program. A descriptor that is not an
    // open pipe or socket is refused (so a typo never writes to a terminal).
    void Open(int fd);
    void Close() { fd_ = -1; }
    [[nodiscard]] bool IsSet() const { return fd_ >= 0; }
    [[nodiscard]] int Fd() const { return fd_; }
    // True when the 12 bytes went out in one write.
    bool Post(std::uint32_t msg, std::uint32_t wParam, std::uint32_t lParam) const;

    // Writes never raise SIGPIPE in this process.
    static void IgnoreSigPipe();

private:
    int fd_ = -1;
};

// The channel of this run.
ControllingChannel& Controller();

} // namespace korveld::app
