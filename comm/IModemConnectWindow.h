#pragma once
// The small modal window "Connect" that shows a call's progress. The Qt
// dialog implements it; tests script it. RunModal keeps delivering posted
// messages (the line's events) until End is called.

#include <string>

namespace korveld::comm {

class IModemConnectWindow {
public:
    virtual ~IModemConnectWindow() = default;
    // Returns the end code: 1 the user pressed Break, 2 the line ended it.
    virtual int RunModal(const std::string& modemName, const std::string& number) = 0;
    virtual void ShowCalling() = 0;
    virtual void ShowConnected() = 0;
    virtual void EnableBreak(bool on) = 0;
    virtual void End(int code) = 0;
    [[nodiscard]] virtual bool IsShown() const = 0;
};

} // namespace korveld::comm
