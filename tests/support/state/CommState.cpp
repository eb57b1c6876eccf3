// The communication state every window and worker shares, the other COM
// port and the request workers.

#include "ProcessState.h"

#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "support/HangGuard.h"

#include <array>
#include <chrono>

namespace korveld::testsupport {
namespace {

using namespace std::chrono_literals;

// Snapshots the communication state shared by windows and workers, and watches the other COM port
// and the number of live request workers. ReadComm and WriteComm both go through EachNumber, so an
// atomic has the same index in numbers when it is saved and when it is put back; the remote
// address and telephone number travel beside them. The defaulted comparison lets ValueProbe detect
// a change in any field. The workers have a probe of their own, because its check has to wait for
// them to end rather than compare at once.
struct CommValues {
    std::array<int, 19> numbers{};
    std::string host;
    int port = 0;
    std::string telNo;
    bool operator==(const CommValues&) const = default;
};

// The atomics of the state in one order, for reading and writing alike.
template <class State, class F>
void EachNumber(State& s, F f)
{
    std::size_t i = 0;
    // The eleven single values take indexes 0 to 10, and the time-out arrays follow from 11. An
    // atomic added here needs room in CommValues::numbers, whose size is fixed at 19.
    for (auto* a : {&s.stopFlag, &s.secondStopFlag, &s.disconnectFlag, &s.errorBoxShown, &s.errorBoxOpen,
                    &s.errorBoxAgain, &s.connectCount, &s.retryCount, &s.retryWait, &s.tcpHeaderMode, &s.automaticTransferState})
        f(i++, *a);
    for (auto& a : s.timeoutConstant)
        f(i++, a);
    for (auto& a : s.timeoutMultiplier)
        f(i++, a);
}

CommValues ReadComm()
{
    CommValues v;
    // Each atomic is loaded by itself, so the snapshot is consistent only while no worker is
    // changing the state.
    EachNumber(comm::State(), [&](std::size_t i, std::atomic<int>& a) { v.numbers[i] = a.load(); });
    v.host = comm::State().RemoteHost();
    v.port = comm::State().RemotePort();
    v.telNo = comm::State().TelNo();
    return v;
}

void WriteComm(const CommValues& v)
{
    EachNumber(comm::State(), [&](std::size_t i, std::atomic<int>& a) { a = v.numbers[i]; });
    // Host and port are set in one call, while the atomics above are stored one at a time.
    comm::State().SetRemote(v.host, v.port);
    comm::State().SetTelNo(v.telNo);
}

std::string ShowComm(const CommValues& v)
{
    static const char* const names[] = {"stop",      "second stop", "disconnect",    "error box shown",
                                        "box open",  "connects",    "retries",       "retry wait",
                                        "tcp header", "transfer state"};
    std::ostringstream t;
    for (std::size_t i = 0; i < 10; ++i)
        t << names[i] << ' ' << v.numbers[i] << ", ";
    t << "time-outs";
    for (std::size_t i = 0; i < 4; ++i)
        t << ' ' << v.numbers[10 + i] << '/' << v.numbers[14 + i];
    t << ", remote '" << v.host << "':" << v.port << ", tel '" << v.telNo << "'";
    return t.str();
}

// The workers of a test's requests end soon after its last reply. (A port's
// own thread lives as long as the port, which may be the process's.)
class WorkersProbe final : public StateProbe {
    class SavedWorkers final : public Saved {
    public:
        std::string Changed() const override
        {
            // With workers already running at Save the check is skipped, since a wait for none
            // would also wait for those. Otherwise this call may block up to the hang guard, and
            // returns early once the last worker has ended.
            if (before_ != 0 || comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard))
                return {};
            return std::to_string(comm::CCommThread::LiveWorkers()) + " request workers still running at the hang guard after it";
        }

    private:
        // Counted when the object is made, which is the moment of Save.
        int before_ = comm::CCommThread::LiveWorkers();
    };

public:
    std::unique_ptr<Saved> Save() const override { return std::make_unique<SavedWorkers>(); }
};

const bool kRegistered = [] {
    AddValueProbe<CommValues>("communication state", ReadComm, ShowComm, WriteComm);
    AddValueProbe<const void*>(
        "other COM port", [] { return static_cast<const void*>(comm::EtcComPort().get()); }, ShowPointer,
        [](const void* before) {
            // Only an address was saved, so a port that existed before cannot be rebuilt from it.
            // A port made since, where there was none, can be deleted.
            if (before == nullptr)
                comm::DeleteEtcComPort();
        });
    // SavedWorkers does not override Restore, so KeepProcessState neither waits for workers nor
    // stops them; the wait belongs to Changed.
    AddStateProbe("request workers", std::make_unique<WorkersProbe>());
    return true;
}();

} // namespace
} // namespace korveld::testsupport
