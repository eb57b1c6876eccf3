#include "tools/fakeplc/HoldCapture.h"

namespace korveld::fakeplc {

namespace {

enum : std::uint8_t { kStatusError = 0, kStatusNotYet = 1, kStatusData = 2 };
// Status, then five bytes the program does not read, then the held words.
constexpr std::size_t kBlockHeader = 6;

}  // namespace

std::optional<Bytes> HoldCapture::Handle(std::uint8_t command, std::span<const std::uint8_t> data) {
    if (command == 0x1E)
        return Arm(data);
    if (command == 0x1F)
        return Block(data);
    return std::nullopt;
}

Bytes HoldCapture::Arm(std::span<const std::uint8_t> d) {
    if (d.size() < 3 || d.size() % 2 == 0)
        return MakeFrame(0x1E, {});
    const std::size_t n = (d.size() - 3) / 2;
    // The controller refuses a trace of no circuit or of more than it can hold.
    if (n == 0 || n > kMaxCircuits) {
        const std::uint8_t refused = 1;
        return MakeFrame(0x1E, std::span(&refused, 1));
    }
    trigger_ = GetU16(d, 0);
    circuits_.clear();
    for (std::size_t i = 0; i < n; ++i)
        circuits_.push_back(GetU16(d, 2 + 2 * i));
    rising_ = d[d.size() - 1] != 0;
    armed_ = true;
    captured_ = false;
    polls_ = 0;
    const std::uint8_t accepted = 0;
    return MakeFrame(0x1E, std::span(&accepted, 1));
}

void HoldCapture::Trigger() {
    if (armed_)
        captured_ = true;
}

void HoldCapture::SetHeldWords(std::size_t index, int half, std::vector<std::uint16_t> words) {
    preset_[{index, half}] = std::move(words);
}

void HoldCapture::SetRawReply(std::size_t index, int half, Bytes data) {
    raw_[{index, half}] = std::move(data);
}

std::vector<std::uint16_t> HoldCapture::HeldWords(std::size_t index, int half) const {
    if (auto it = preset_.find({index, half}); it != preset_.end())
        return it->second;
    // Contacts and boxes alternate ON and OFF, starting ON; the values count up.
    std::vector<std::uint16_t> w(kDefaultWords);
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = half == 0 ? static_cast<std::uint16_t>((i + index) % 2 == 0 ? 1 : 0)
                         : static_cast<std::uint16_t>(0x0100 * (index + 1) + i);
    return w;
}

Bytes HoldCapture::Block(std::span<const std::uint8_t> d) {
    if (d.size() != 2)
        return MakeFrame(0x1F, {});
    Bytes r(kBlockHeader, 0);
    const std::size_t block = d[0];
    const int half = d[1];
    if (!armed_ || block == 0 || block > circuits_.size() || half > 1) {
        r[0] = kStatusError;
        return MakeFrame(0x1F, r);
    }
    if (!captured_) {
        ++polls_;
        if (triggerAfter_ > 0 && polls_ >= triggerAfter_)
            captured_ = true;
        // The edge comes in the scan after this poll's answer.
        r[0] = kStatusNotYet;
        return MakeFrame(0x1F, r);
    }
    if (auto it = raw_.find({block - 1, half}); it != raw_.end())
        return MakeFrame(0x1F, it->second);
    r[0] = kStatusData;
    for (std::uint16_t w : HeldWords(block - 1, half))
        PutU16(r, w);
    return MakeFrame(0x1F, r);
}

}  // namespace korveld::fakeplc
