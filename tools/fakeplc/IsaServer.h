#pragma once

#include "tools/fakeplc/FakePlc.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace korveld::fakeplc {

// The card's side of the ISA memory window: a 4096-byte shared-memory file
// with the mailbox at its start and the card signature at 0x7F8.
//   0: control, program to card (0x02 request written, 0x03 reply taken)
//   1: status, card to program (0 idle, 5 reply ready, 3 error)
//   3: the request frame; the reply header on the way back
//   6: the reply data
class IsaServer {
public:
    static constexpr std::size_t kWindowSize = 4096;
    static constexpr std::size_t kSignatureOffset = 0x7F8;

    IsaServer(FakePlc& plc, std::string path);
    ~IsaServer();
    bool Start(std::string& error);
    void Stop();

private:
    void Loop();
    void Handle();

    FakePlc& plc_;
    std::string path_;
    int fd_ = -1;
    std::uint8_t* window_ = nullptr;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace korveld::fakeplc
