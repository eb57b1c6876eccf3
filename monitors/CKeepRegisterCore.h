#pragma once
// The keep register dialog without its window: reads the five keep bytes at
// 0x930 of system RAM, checks the typed start words and writes them back,
// stopping a running controller first when the user agrees.

#include "monitors/IMonitorHost.h"
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace korveld::monitors {

inline constexpr std::int32_t kTagKeepRead = 76;
inline constexpr std::int32_t kTagKeepStatus = 19;
inline constexpr std::int32_t kTagKeepStop = 20;
inline constexpr std::int32_t kTagKeepWrite = 77;
inline constexpr std::int32_t kTagKeepCommit = 26;
inline constexpr std::uint16_t kKeepAddress = 0x930;
inline constexpr std::uint16_t kKeepReadLength = 14;

// Families R, G, H, J, K.
inline constexpr int kKeepFamilies = 5;

struct KeepSetting {
    std::array<int, kKeepFamilies> flags{};
    std::array<std::string, kKeepFamilies> texts{};
};

// The setting the dialog shows for the keep bytes (3 families without J/K).
[[nodiscard]] KeepSetting DecodeKeepSetting(std::span<const std::uint8_t> bytes, bool jk);
// The byte to write for one family, or nullopt for a start text it refuses.
[[nodiscard]] std::optional<std::uint8_t> KeepStartByte(int family, int flag, const std::string& text);

class CKeepRegisterCore {
public:
    CKeepRegisterCore(IMonitorHost& host, bool jk);
    ~CKeepRegisterCore();
    CKeepRegisterCore(const CKeepRegisterCore&) = delete;
    CKeepRegisterCore& operator=(const CKeepRegisterCore&) = delete;

    // The window side: show a setting, move the focus to a family's edit, end
    // the dialog (1 OK, 2 Cancel).
    std::function<void(const KeepSetting&)> showSetting;
    std::function<void(int family)> focusFamily;
    std::function<void(int code)> end;

    void Start();
    // OK with the setting as typed; false when a start text was refused.
    bool Ok(const KeepSetting& typed);
    void StopAndWait();
    void OnReply(int result, std::int32_t tag);

    [[nodiscard]] bool IsBusy() const { return request_ != nullptr; }
    // Replies handled so far, the ones that came while closing too.
    [[nodiscard]] std::uint64_t RepliesDone() const { return replies_; }
    [[nodiscard]] int Families() const { return jk_ ? 5 : 3; }
    [[nodiscard]] const comm::InFlightCounter& Counter() const { return counter_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }

private:
    void Send(std::int32_t tag, const std::function<void(comm::CPlcRequest&)>& build);
    void Write();
    void Fail(int result);
    void Refused();

    IMonitorHost& host_;
    bool jk_;
    bool closing_ = false;
    bool ended_ = false;
    std::array<std::uint16_t, kKeepFamilies> addresses_{};
    std::array<std::uint8_t, kKeepFamilies> values_{};
    std::shared_ptr<comm::CPlcPort> port_;
    std::shared_ptr<comm::CPlcRequest> request_;
    std::uint64_t replies_ = 0;
    comm::InFlightCounter counter_ = std::make_shared<std::atomic<int>>(0);
    platform::MessageTarget target_;
};

} // namespace korveld::monitors
