/*
 * Wraps COnOffTraceCore in a scrolling widget. Start, stop and reload pass straight to the core,
 * which reaches back through callbacks set in the constructor. The view itself keeps the character
 * cell and the chart's size in cells; the scroll bars and the first fitting of the frame both take
 * their pixel size from ContentSize, so they agree.
 */
#pragma once
// The ON/OFF trace view: runs the configuration dialog, starts the trace in
// the controller, reads the 8 channel blocks and draws them as a timing chart.

#include "app/TableEditorServices.h"
#include "monitors/COnOffTraceCore.h"
#include "monitors/TraceChartLayout.h"
#include "monitors/qt/FrameMonitorHost.h"

#include <QAbstractScrollArea>
#include <functional>
#include <memory>

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::monitors::qt {

class CDlgTraceConfig;
class CDocOnOffTrace;

class CViewOnOffTrace final : public QAbstractScrollArea, public app::ICancelableView {
    Q_OBJECT
public:
    CViewOnOffTrace(CDocOnOffTrace& doc, QWidget* parent);
    ~CViewOnOffTrace() override;

    void OnOperationConfiguration();
    void OnStartTrace() { core_.StartTrace(); }
    void OnReload() { core_.Reload(); }
    void OnStopTrace() { core_.StopTrace(); }
    void CancelRequestsAndWait() override { core_.CancelRequestsAndWait(); }

    [[nodiscard]] COnOffTraceCore& Core() { return core_; }
    [[nodiscard]] const COnOffTraceCore& Core() const { return core_; }
    [[nodiscard]] int CharWidth() const { return cw_; }
    [[nodiscard]] int TextHeight() const { return ch_; }
    [[nodiscard]] QSize ContentSize() const { return {scrollChars_ * cw_, scrollLines_ * ch_}; }
    // Paints the whole chart, scrolled by `scroll` (tests, the bench).
    void Render(QPainter& p, QPoint scroll);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    [[nodiscard]] app::CMfrmKorveld* MainFrame() const;
    void SetScrollSize(int chars, int lines);
    void UpdateScrollBars();

    CDocOnOffTrace& doc_;
    // Must stay declared before core_, which is constructed from it; members are destroyed in
    // reverse order, so the host outlives the core.
    std::unique_ptr<IMonitorHost> host_;
    COnOffTraceCore core_;
    // Replaced in the constructor by the measured font cell, at least 1 each way.
    int cw_ = 8;
    int ch_ = 16;
    // In characters and lines: 78 by 31 at 8 by 16 pixels gives 624 by 496.
    int scrollChars_ = 78;
    int scrollLines_ = 31;
    bool firstUpdate_ = true;
};

} // namespace korveld::monitors::qt
