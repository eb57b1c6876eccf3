#pragma once
// The hold monitor view: a scroll area whose viewport draws the held circuits
// through the ladder drawing. The decisions are the view core's; this widget
// turns keys, clicks and paints into its calls and runs its dialogs.

#include "app/TableEditorServices.h"
#include "monitors/CHoldMonitorViewCore.h"

#include <QAbstractScrollArea>
#include <QFont>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::monitors::qt {

inline constexpr std::uint32_t kHoldToolBar = 153;
inline constexpr std::uint32_t kCmdSetTrigger = 32934;
inline constexpr std::uint32_t kCmdSetCircuit = 32935;
inline constexpr std::uint32_t kCmdDeleteCircuit = 32936;
inline constexpr std::uint32_t kCmdStartTrace = 32937;
inline constexpr std::uint32_t kCmdBreakTrace = 32938;
inline constexpr std::uint32_t kCmdInsertSlot = 32939;
inline constexpr std::uint32_t kCmdDecimal = 32940;
inline constexpr std::uint32_t kCmdHexa = 32941;
inline constexpr std::uint32_t kCmdToolBar = 32942;

class CViewHoldMonitor final : public QAbstractScrollArea,
                               public app::ICancelableView,
                               public IHoldMonitorViewHost {
    Q_OBJECT
public:
    CViewHoldMonitor(CDocHoldMonitor& doc, QWidget* parent = nullptr);
    ~CViewHoldMonitor() override;

    [[nodiscard]] CHoldMonitorViewCore& Core() { return core_; }
    [[nodiscard]] app::CMfrmKorveld* MainFrame() const;
    // The viewport as painted now.
    [[nodiscard]] QImage Grab();
    // The document changed.
    void OnUpdate();

    // ICancelableView
    void CancelRequestsAndWait() override { core_.CancelRequestsAndWait(); }

    // IHoldMonitorViewHost
    [[nodiscard]] std::shared_ptr<comm::CPlcPort> Port() const override;
    [[nodiscard]] bool CanRunOnline() const override;
    void ShowCommError() override;
    void RearmCommError() override;
    void SetStatus(std::uint32_t stringId) override;
    void SetStatusIdle() override;
    bool WaitForRequests(const std::atomic<int>& inFlight) override;
    void CommandStateChanged() override;
    void Invalidate() override;
    [[nodiscard]] std::pair<int, int> ScrollPosition() const override;
    void ScrollTo(int x, int y) override;
    [[nodiscard]] std::pair<int, int> ClientSize() const override;
    void LayoutChanged() override;
    void BringFrameToTop() override;
    bool AskTrigger(std::string& label, int& condition) override;
    std::optional<std::uint32_t> AskCircuit(std::uint16_t count, std::uint32_t preset) override;

    // Tests run the dialogs through these instead of a modal loop; unset: the real dialogs.
    std::function<bool(std::string&, int&)> askTrigger;
    std::function<std::optional<std::uint32_t>(std::uint16_t, std::uint32_t)> askCircuit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Activated();
    void RunCommand(std::uint32_t id);

    CDocHoldMonitor& doc_;
    CHoldMonitorViewCore core_;
    QFont font_;
    bool initialised_ = false;
};

} // namespace korveld::monitors::qt
