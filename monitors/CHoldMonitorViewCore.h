#pragma once
// The hold monitor view without its widget: the cursor over the slots, the
// layout in pixels, the slot commands, and the capture run. The run is
// driven by replies: arm (0x1E, tag 80), then poll block 1 half 0 (0x1F,
// tag 81) until the controller has captured, then read every held circuit
// as two halves. Break only sets a flag that the next not-ready reply obeys.
// UI thread only; the request's worker only lowers the in-flight counter and
// posts 0x1405.

#include "comm/CPlcRequest.h"
#include "monitors/CDocHoldMonitor.h"
#include "platform/Messages.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace korveld::monitors {

inline constexpr std::int32_t kTagHoldStart = 80;
inline constexpr std::int32_t kTagHoldBlock = 81;

// Set while a hold monitor view runs a capture; Start is refused in every
// hold monitor view meanwhile.
int& HoldMonitorRunning();

struct HoldLayout {
    int firstCellWidth = 1;
    int rowHeight = 1;
    int textHeight = 0;
    int totalWidth = 0;
    int totalHeight = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    int lineX = 1;
    int lineY = 1;
};

class IHoldMonitorViewHost {
public:
    virtual ~IHoldMonitorViewHost() = default;
    [[nodiscard]] virtual std::shared_ptr<comm::CPlcPort> Port() const = 0;
    // The frame's rule for online commands: connected, a known controller.
    [[nodiscard]] virtual bool CanRunOnline() const = 0;
    virtual void ShowCommError() = 0;
    virtual void RearmCommError() = 0;
    virtual void SetStatus(std::uint32_t stringId) = 0;
    virtual void SetStatusIdle() = 0;
    virtual bool WaitForRequests(const std::atomic<int>& inFlight) = 0;
    // A reply changed what the frame's commands read of the window.
    virtual void CommandStateChanged() {}
    virtual void Invalidate() = 0;
    // Scroll position in pixels and the visible part of the view.
    [[nodiscard]] virtual std::pair<int, int> ScrollPosition() const = 0;
    virtual void ScrollTo(int x, int y) = 0;
    [[nodiscard]] virtual std::pair<int, int> ClientSize() const = 0;
    virtual void LayoutChanged() = 0;
    virtual void BringFrameToTop() = 0;
    // Dialog 212 with the label (empty for none) and condition; false on Cancel.
    virtual bool AskTrigger(std::string& label, int& condition) = 0;
    // The circuit chooser with the highest number and the preset; none on Cancel.
    virtual std::optional<std::uint32_t> AskCircuit(std::uint16_t count, std::uint32_t preset) = 0;
};

class CHoldMonitorViewCore {
public:
    CHoldMonitorViewCore(CDocHoldMonitor& doc, IHoldMonitorViewHost& host);
    ~CHoldMonitorViewCore();
    CHoldMonitorViewCore(const CHoldMonitorViewCore&) = delete;
    CHoldMonitorViewCore& operator=(const CHoldMonitorViewCore&) = delete;

    // First update: the metrics measured in the view's font.
    void InitialUpdate(int firstCellWidth, int rowHeight, int textHeight, int lineWidth);
    // Every update and resize.
    void RecalcLayout();
    [[nodiscard]] const HoldLayout& Layout() const { return layout_; }
    void OnUpdate();

    // Commands.
    void OnSetTrigger();
    void OnSetCircuitCommand();
    bool SetCircuitAtCursor();
    void OnDeleteCircuit();
    void OnInsert();
    void OnStartTrace();
    void OnBreakTrace() { breakRequested_ = true; }
    [[nodiscard]] bool CanSetTrigger() const { return !tracing_; }
    [[nodiscard]] bool CanSetCircuit() const { return !tracing_; }
    [[nodiscard]] bool CanDeleteCircuit() const;
    [[nodiscard]] bool CanStartTrace() const;
    [[nodiscard]] bool CanBreakTrace() const { return tracing_; }

    // Keys and mouse.
    void CursorUp();
    void CursorDown();
    void CursorFirst();
    void CursorLast();
    void ScrollLeftEdge();
    void ScrollRightEdge();
    void ScrollStep(int direction);
    void KeyPressed();
    void Click(int y);
    void DoubleClick(int y);

    void OnPlcReply(int result, std::int32_t tag);
    void CancelRequestsAndWait();
    void EnsureCursorVisible();

    [[nodiscard]] std::int32_t Cursor() const { return cursor_; }
    [[nodiscard]] int NumberDisplay() const { return numberDisplay_; }
    void SetNumberDisplay(int display);
    [[nodiscard]] bool ResultsShown() const { return resultsShown_; }
    [[nodiscard]] bool IsTracing() const { return tracing_; }
    [[nodiscard]] bool IsStarted() const { return started_; }
    // Capture runs ended so far, however they ended; counted when the run's
    // last reply has been taken and no request is left.
    [[nodiscard]] std::uint64_t RunsEnded() const { return runsEnded_; }
    [[nodiscard]] bool BreakRequested() const { return breakRequested_; }
    [[nodiscard]] int BlockIndex() const { return blockIndex_; }
    [[nodiscard]] bool HasRequest() const { return request_ != nullptr; }
    [[nodiscard]] const std::atomic<int>& InFlight() const { return *inFlight_; }
    [[nodiscard]] platform::TargetId Target() const { return target_.Id(); }

private:
    void ClearResults();
    void EndRun(bool tracingOff);
    void RequestBlock(int block, int half);
    [[nodiscard]] std::int32_t SlotAtY(int y) const;

    CDocHoldMonitor& doc_;
    IHoldMonitorViewHost& host_;
    HoldLayout layout_;
    std::int32_t cursor_ = 0;
    int numberDisplay_ = 0;
    bool resultsShown_ = false;
    bool tracing_ = false;
    int blockIndex_ = 0;
    bool breakRequested_ = false;
    bool started_ = false;
    std::uint64_t runsEnded_ = 0;
    bool closing_ = false;
    std::shared_ptr<comm::CPlcRequest> request_;
    comm::InFlightCounter inFlight_ = std::make_shared<std::atomic<int>>(0);
    platform::MessageTarget target_;
};

} // namespace korveld::monitors
