#pragma once
// What every test leaves as it found it: the process-wide state of the
// program (installed services, registrations, shared settings, the global
// images, the connections). Each probe reads one piece; the test main saves
// them all before every test and fails the test that left one changed, so
// that a binary passes run whole, in any order, as well as one test at a
// time. The probes of a library join every test binary that links it.
//
// A fixture that changes shared values holds a KeepProcessState as its first
// member: it puts back every value that has a way back (settings, the
// communication state, registrations, images, time-outs...). Installed
// services (dispatcher, timers, settings store, prompt) and windows are the
// test's own to put back or close.

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace korveld::testsupport {

class StateProbe {
public:
    // The state as one probe saw it.
    class Saved {
    public:
        virtual ~Saved() = default;
        // Empty when the state is as saved, else what changed.
        [[nodiscard]] virtual std::string Changed() const = 0;
        // Back to the saved state, where the probe knows a way.
        virtual void Restore() {}
    };
    virtual ~StateProbe() = default;
    [[nodiscard]] virtual std::unique_ptr<Saved> Save() const = 0;
};

void AddStateProbe(std::string name, std::unique_ptr<StateProbe> probe);
// Every probe's state now, in the order they were added.
[[nodiscard]] std::vector<std::pair<std::string, std::unique_ptr<StateProbe::Saved>>> SaveProcessState();

// Saves at construction, restores at destruction.
class KeepProcessState {
public:
    KeepProcessState() : saved_(SaveProcessState()) {}
    ~KeepProcessState()
    {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second->Restore();
    }
    KeepProcessState(const KeepProcessState&) = delete;
    KeepProcessState& operator=(const KeepProcessState&) = delete;

private:
    std::vector<std::pair<std::string, std::unique_ptr<StateProbe::Saved>>> saved_;
};

// A value read and compared with ==; `show` prints it for the report, `write`
// puts a saved value back.
template <class T>
class ValueProbe final : public StateProbe {
public:
    struct Access {
        std::function<T()> read;
        std::function<std::string(const T&)> show;
        std::function<void(const T&)> write;
    };
    explicit ValueProbe(Access a) : access_(std::make_shared<Access>(std::move(a))) {}
    std::unique_ptr<Saved> Save() const override { return std::make_unique<SavedValue>(access_); }

private:
    class SavedValue final : public Saved {
    public:
        explicit SavedValue(std::shared_ptr<const Access> a) : access_(std::move(a)), value_(access_->read()) {}
        std::string Changed() const override
        {
            const T now = access_->read();
            if (now == value_)
                return {};
            return access_->show ? "was " + access_->show(value_) + ", left " + access_->show(now) : "changed";
        }
        void Restore() override
        {
            if (access_->write && !(access_->read() == value_))
                access_->write(value_);
        }

    private:
        std::shared_ptr<const Access> access_;
        T value_;
    };
    std::shared_ptr<const Access> access_;
};

template <class T>
void AddValueProbe(std::string name, std::function<T()> read, std::function<std::string(const T&)> show = nullptr,
                   std::function<void(const T&)> write = nullptr)
{
    AddStateProbe(std::move(name), std::make_unique<ValueProbe<T>>(
                                       typename ValueProbe<T>::Access{std::move(read), std::move(show), std::move(write)}));
}

inline std::string ShowPointer(const void* p)
{
    std::ostringstream s;
    s << p;
    return s.str();
}

inline std::string ShowText(const std::string& s) { return s; }

} // namespace korveld::testsupport
