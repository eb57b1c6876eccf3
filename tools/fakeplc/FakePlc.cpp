/*
 * Runs one controller model behind several kinds of server and records the requests it gets. Serve
 * is the centre: it passes a frame through the fault settings and the model, adds a trace entry
 * and returns a plan for the reply. One lock, mutex_, covers the model, faults, trace, counters
 * and modem state, so requests from different connections are handled one at a time. A second
 * lock, serversMutex_, covers only the server lists, and no method here holds both at once.
 */
#include "tools/fakeplc/FakePlc.h"

#include "tools/fakeplc/IsaServer.h"
#include "tools/fakeplc/PtyServer.h"
#include "tools/fakeplc/TcpServer.h"

namespace korveld::fakeplc {

FakePlc::FakePlc(PlcOptions options) : model_(std::move(options)) {}

// The servers were given a reference to this object, so they have to be gone before its members
// are destroyed.
FakePlc::~FakePlc() { Stop(); }

void FakePlc::SetError(std::string text) {
    std::lock_guard lock(mutex_);
    lastError_ = std::move(text);
}

std::string FakePlc::LastError() const {
    std::lock_guard lock(mutex_);
    return lastError_;
}

std::uint16_t FakePlc::StartTcp(const TcpOptions& options) {
    auto server = std::make_unique<TcpServer>(*this, options);
    std::string error;
    if (!server->Start(error)) {
        SetError(error);
        return 0;
    }
    // The port is read before the move below, which leaves the local pointer null. A server that
    // fails to start never enters the list; its error goes to LastError and the caller gets 0.
    const std::uint16_t port = server->Port();
    std::lock_guard lock(serversMutex_);
    tcp_.push_back(std::move(server));
    return port;
}

std::optional<std::string> FakePlc::StartPty(const PtyOptions& options) {
    // The controller's speed bytes say the rate its line runs at.
    WithModel([&](PlcModel& m) { m.SetLineBaud(options.baud); });
    auto server = std::make_unique<PtyServer>(*this, options, std::nullopt);
    std::string error;
    if (!server->Start(error)) {
        SetError(error);
        return std::nullopt;
    }
    std::string path = server->SlavePath();
    std::lock_guard lock(serversMutex_);
    pty_.push_back(std::move(server));
    return path;
}

std::optional<std::string> FakePlc::StartModem(const ModemOptions& options) {
    // The rate belongs to the one shared model, so the line started last sets it for all, and it
    // stays set even if the start below fails.
    WithModel([&](PlcModel& m) { m.SetLineBaud(options.line.baud); });
    // Same server class as StartPty uses, but with the modem options passed where that one passes
    // nullopt.
    auto server = std::make_unique<PtyServer>(*this, options.line, options);
    std::string error;
    if (!server->Start(error)) {
        SetError(error);
        return std::nullopt;
    }
    std::string path = server->SlavePath();
    std::lock_guard lock(serversMutex_);
    pty_.push_back(std::move(server));
    return path;
}

bool FakePlc::StartIsa(const std::string& windowFile) {
    auto server = std::make_unique<IsaServer>(*this, windowFile);
    std::string error;
    if (!server->Start(error)) {
        SetError(error);
        return false;
    }
    std::lock_guard lock(serversMutex_);
    isa_.push_back(std::move(server));
    return true;
}

void FakePlc::Stop() {
    std::vector<std::unique_ptr<TcpServer>> tcp;
    std::vector<std::unique_ptr<PtyServer>> pty;
    std::vector<std::unique_ptr<IsaServer>> isa;
    {
        // Swapping the lists out keeps the lock short: the servers are destroyed when the locals
        // go out of scope, after serversMutex_ is released. A second call finds empty lists and
        // does nothing.
        std::lock_guard lock(serversMutex_);
        tcp.swap(tcp_);
        pty.swap(pty_);
        isa.swap(isa_);
    }
    // Destroying each server stops and joins its threads.
}

// fn runs with mutex_ held, so its changes appear as one step to Serve, and requests wait until it
// returns.
void FakePlc::WithModel(const std::function<void(PlcModel&)>& fn) {
    std::lock_guard lock(mutex_);
    fn(model_);
}

Bytes FakePlc::ReadArea(Area area, std::size_t address, std::size_t count) {
    std::lock_guard lock(mutex_);
    // The model fills a buffer of the requested size. A refused read returns an empty result,
    // which looks the same as a read of 0 bytes.
    Bytes out(count);
    if (!model_.Read(area, address, out))
        out.clear();
    return out;
}

bool FakePlc::WriteArea(Area area, std::size_t address, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    return model_.Write(area, address, bytes);
}

void FakePlc::InjectFault(Fault fault, int count, std::uint8_t refusalByte) {
    std::lock_guard lock(mutex_);
    faults_.Arm(fault, count, refusalByte);
    // Remembers the release count at arming time, which Serve copies into the plan. If the count
    // was 2 here, a later LateReleases of 3 shows that a release came after the arming.
    if (fault == Fault::LateReply)
        lateArmedAt_ = lateReleases_;
}

void FakePlc::TargetFaults(FaultTarget target) {
    std::lock_guard lock(mutex_);
    faults_.Target(target);
}

void FakePlc::SilenceFor(std::chrono::milliseconds duration) {
    std::lock_guard lock(mutex_);
    // The deadline is fixed now, not at the first request, and uses the same steady clock that
    // Serve passes to TakeSilence.
    faults_.SilenceUntil(std::chrono::steady_clock::now() + duration);
}

void FakePlc::SetSplit(std::size_t pieceBytes, std::chrono::milliseconds gap) {
    std::lock_guard lock(mutex_);
    faults_.SetSplit(pieceBytes, gap);
}

void FakePlc::SetLateBy(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    faults_.SetLateBy(delay);
}

void FakePlc::SetExtraReplyDelay(std::chrono::microseconds delay) {
    std::lock_guard lock(mutex_);
    extraReplyDelay_ = delay;
}

std::chrono::microseconds FakePlc::ExtraReplyDelay() const {
    std::lock_guard lock(mutex_);
    return extraReplyDelay_;
}

void FakePlc::ReleaseLateReplies() {
    std::lock_guard lock(mutex_);
    ++lateReleases_;
}

std::uint64_t FakePlc::LateReleases() const {
    std::lock_guard lock(mutex_);
    return lateReleases_;
}

std::size_t FakePlc::LateRepliesSent() const {
    std::lock_guard lock(mutex_);
    return lateRepliesSent_;
}

void FakePlc::CountLateReplySent() {
    {
        std::lock_guard lock(mutex_);
        ++lateRepliesSent_;
    }
    traceChanged_.notify_all();
}

void FakePlc::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.Clear();
}

std::vector<TraceEntry> FakePlc::Trace() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can walk through it while new requests are
    // still being added.
    return trace_;
}

std::size_t FakePlc::RequestCount() const {
    std::lock_guard lock(mutex_);
    return trace_.size();
}

void FakePlc::ClearTrace() {
    std::lock_guard lock(mutex_);
    trace_.clear();
    // The ENQ count restarts together with the trace; the count of late replies sent is left
    // alone.
    enqCount_ = 0;
}

bool FakePlc::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // Counts entries since the last ClearTrace, including those already there: with 3 in the
    // trace, waiting for 2 returns true at once. The lock is released while waiting, so Serve can
    // add entries. False means the timeout passed first.
    return traceChanged_.wait_for(lock, timeout, [&] { return trace_.size() >= count; });
}

std::size_t FakePlc::EnqCount() const {
    std::lock_guard lock(mutex_);
    return enqCount_;
}

void FakePlc::CountEnq() {
    std::lock_guard lock(mutex_);
    ++enqCount_;
}

unsigned FakePlc::LineBaud() {
    std::lock_guard lock(mutex_);
    return model_.LineBaud();
}

void FakePlc::SetDialAnswer(DialAnswer answer) {
    std::lock_guard lock(mutex_);
    dialAnswer_ = answer;
}

void FakePlc::DropCarrier() {
    std::lock_guard lock(mutex_);
    dropCarrier_ = true;
}

bool FakePlc::ModemOnline() const {
    std::lock_guard lock(mutex_);
    return modemOnline_;
}

std::string FakePlc::LastDialled() const {
    std::lock_guard lock(mutex_);
    return lastDialled_;
}

int FakePlc::HangUpCount() const {
    std::lock_guard lock(mutex_);
    return hangUps_;
}

std::uint64_t FakePlc::NewConnection() {
    std::lock_guard lock(mutex_);
    // Incrementing and reading under one lock gives each caller a different number.
    return ++connections_;
}

ReplyPlan FakePlc::Serve(Transport transport, std::span<const std::uint8_t> prefix,
                         std::span<const std::uint8_t> frame, std::uint64_t connection) {
    ReplyPlan plan;
    {
        std::lock_guard lock(mutex_);
        // A request the controller does not hear changes nothing in it.
        const bool hit = faults_.Hits(frame);
        bool faulted = false;
        // TakeSilence is asked only about frames that the fault target matches, and it comes
        // before the model so that a silenced request leaves the model untouched.
        if (hit && faults_.TakeSilence(std::chrono::steady_clock::now())) {
            plan.silent = faulted = true;
        } else if (hit) {
            // Here the model does act on the request, even if the fault then suppresses or alters
            // the answer.
            Bytes answer = model_.Handle(frame, connection);
            plan = faults_.Apply(frame.empty() ? 0 : frame[0], answer);
            // Has to follow Apply, whose result replaces the whole plan.
            plan.releasesAtArm = lateArmedAt_;
            // A matched frame counts as faulted only if something about its reply really changed;
            // comparing with the untouched answer catches altered bytes.
            faulted = plan.silent || plan.cardError || plan.cutMidReply || plan.lateBy.count() > 0 ||
                      !plan.tail.empty() || plan.frame != answer;
        } else {
            plan.frame = model_.Handle(frame, connection);
        }
        // Added under the same lock as the model call, so trace order is the order in which
        // requests were handled. Silenced requests are recorded too, marked as unanswered.
        trace_.push_back({transport, Bytes(prefix.begin(), prefix.end()), Bytes(frame.begin(), frame.end()),
                          connection, !plan.silent, faulted});
    }
    // Waiters are woken after the lock is released, so they can take it at once, and before the
    // caller has the plan to send.
    traceChanged_.notify_all();
    return plan;
}

Bytes FakePlc::HandleFrame(std::span<const std::uint8_t> frame) {
    ReplyPlan plan = Serve(Transport::Direct, {}, frame);
    // Only the silence flag and the frame bytes count here; a delay or tail in the plan has no
    // effect on a direct call. A silent plan gives an empty result.
    return plan.silent ? Bytes{} : std::move(plan.frame);
}

}  // namespace korveld::fakeplc
