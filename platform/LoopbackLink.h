#pragma once
// An in-memory byte link for tests and fuzzing: what the program writes is
// handed to a responder (a scripted peer) that may feed the reply at once;
// reads take what was fed, waiting up to the deadline for more.

#include "platform/ByteLink.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace korveld::platform {

class LoopbackLink final : public IByteLink {
public:
    using Responder = std::function<void(LoopbackLink& link, std::span<const std::uint8_t> written)>;

    LoopbackLink() = default;
    explicit LoopbackLink(Responder responder) : responder_(std::move(responder)) {}

    [[nodiscard]] bool IsOpen() const override;
    void Close() override;
    IoResult Write(const std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel) override;
    IoResult Read(std::uint8_t* data, std::size_t n, Deadline deadline, const CancelToken* cancel,
                  std::size_t* got) override;
    void Flush() override;

    // The peer's side.
    void Feed(std::span<const std::uint8_t> bytes);
    // After the fed bytes are read, reads report the peer gone.
    void HangUp();
    [[nodiscard]] std::vector<std::uint8_t> Written() const;
    [[nodiscard]] int Flushes() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    Responder responder_;
    std::vector<std::uint8_t> input_;
    std::vector<std::uint8_t> written_;
    bool open_ = true;
    bool hungUp_ = false;
    int flushes_ = 0;
};

} // namespace korveld::platform
