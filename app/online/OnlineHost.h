#pragma once
// What the online reads and writes need of the main frame, of the online
// windows it opens and of the documents behind them. The main frame
// implements IOnlineHost; tests put fakes in its place.

#include "app/MonitorServices.h"
#include "app/TableEditorServices.h"
#include "platform/Messages.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace korveld::comm {
class CPlcPort;
}

namespace korveld::app {

// The online ladder document (the ladder editor's document).
class ILadderOnlineDocument {
public:
    virtual ~ILadderOnlineDocument() = default;
    virtual void SetProgramPath(const std::string& path) = 0;
    // The window title and the document's title text member.
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetOnline(bool online) = 0;
    // 1 loaded, 9 the task selected by /TNO: is not in the program, other: failure.
    virtual int LoadProgramImage(std::span<const std::uint8_t> image) = 0;
    // The finish of a read or write: the modified flag, and monitor mode
    // after a write from View > Monitor mode.
    virtual void SetModified(bool /*modified*/) {}
    virtual void SetMonitorMode(int /*flag*/) {}
};

// A link table model of a configuration (1: the connected controller).
class ILinkTableModel {
public:
    virtual ~ILinkTableModel() = default;
    // 4 when the words ran out or every page was read; any other code is bad data.
    virtual int ReadWordImage(const std::uint16_t*& words, std::size_t& remainingWords) = 0;
    // 0 with the words used; 1 when the capacity is exceeded.
    virtual int WriteWordImage(std::uint16_t* buffer, std::size_t& errorPosition, std::size_t capacityWords,
                               std::size_t& usedWords) = 0;
};

class IOnlineHost {
public:
    virtual ~IOnlineHost() = default;

    // The frame's current connection and the identified controller's kind.
    [[nodiscard]] virtual std::shared_ptr<comm::CPlcPort> GetPlcPort() = 0;
    [[nodiscard]] virtual int PlcKind() const = 0;

    // The progress window: starting it disables the frame; closing it makes
    // the progress thread post 0x1406 to the frame once the window is gone.
    virtual void StartProgress(const std::string& direction, const std::string& area, const std::string& file) = 0;
    virtual void SetProgressRange(int range) = 0;
    virtual void ProgressStep(int kind, int position, int total) = 0;
    virtual void CloseProgress() = 0;
    virtual void EnableFrame() = 0;
    virtual void ActivateFrame() = 0;
    // The pause that lets the progress window show its last step.
    virtual void Pause(int milliseconds) = 0;

    virtual void SetStatusText(int pane, std::uint32_t stringId) = 0;
    virtual void ShowCommError() = 0;

    // Opening an online window returns the document of its active child.
    virtual ILadderOnlineDocument* OpenLadderOnline() = 0;
    virtual IHoldMonitorDocument* OpenHoldMonitor() = 0;
    virtual IRioTableDocument* OpenRioOnline() = 0;
    virtual ILinkTableDocument* OpenLinkOnline() = 0;
    virtual IExtendedIoDocument* OpenExtendedIoOnline() = 0;
    // The documents of the active online windows, for writing.
    virtual IRioTableDocument* ActiveRioDocument() = 0;
    virtual ILinkTableDocument* ActiveLinkDocument() = 0;
    // Temporary objects for file work.
    virtual std::unique_ptr<IExtendedIoDocument> MakeExtendedIoDocument() = 0;
    virtual std::unique_ptr<ILinkTableModel> MakeLinkTable(int selector) = 0;

    // The active child window and its document.
    virtual void ClearActiveModified() = 0;
    virtual void CloseActiveOnlineDocument() = 0;
    virtual void DestroyActiveChild() = 0;
    virtual void SetActiveLadderMonitorMode() = 0;
    virtual void CloseHoldMonitor() = 0;

    // Verify and Transfer (file-side reads and the transfer result report).
    virtual void CompareWithVerifyFile(int kind, std::span<const std::uint8_t> data) = 0;
    virtual void ReportTransferResult(int code) = 0;
    // Latches of the driven transfer: the exit latch, then the retry latch of
    // state 2 (the end of the progress window passes both, a stopped read-back
    // the exit latch alone), and the driven-job latch of run mode 2.
    virtual void PassAutomaticTransferLatches() {}
    virtual void PassExitLatch() {}
    virtual void PassDrivenJobLatch() {}
};

} // namespace korveld::app
