#pragma once
// The child frame of one document window. On closing it waits (bounded) for
// its view's requests and the document's background freeing, hides its
// editor's tool bars and, where asked, sets the status pane idle. A window
// closed while a box is up goes from the screen at once, but it and its
// document are freed only once every modal loop has returned.

#include "app/qt/CDocTemplate.h"

#include <QMdiSubWindow>
#include <memory>

namespace korveld::app {

class CDocument;
class CMfrmKorveld;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CMfrmKorveld* frame, const CDocTemplate& tmpl, std::unique_ptr<CDocument> doc);
    ~CChildFrame() override;

    [[nodiscard]] CDocument* Document() const { return doc_.get(); }
    [[nodiscard]] const CDocTemplate& Template() const { return tmpl_; }
    // Shows the window: maximized in run modes 1 and 2.
    void ActivateFrame();
    // Closes after its document's save question was already answered.
    void CloseAnswered();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void RunCloseDuties();
    // In run modes 1 and 2 the window that comes to the top as this one goes
    // is maximized too.
    void HandTopOnMaximized() const;
    // The driven run's View > Monitor mode, sent once the window is the
    // active one of an enabled frame (an online read disables the frame and
    // fills the window before the user sees it), and while the command is
    // still disabled tried again for a bounded time.
    void SendPendingCommand();
    // The active window of the enabled frame.
    [[nodiscard]] bool IsUpForCommands() const;

    CMfrmKorveld* frame_;
    CDocTemplate tmpl_;
    std::unique_ptr<CDocument> doc_;
    bool closed_ = false;
    bool answered_ = false;
    bool monitorModePending_ = false;
    int pendingTries_ = 0;
    static constexpr int kPendingTries = 50;      // 50 x 200 ms: 10 s
    static constexpr int kPendingRetryMs = 200;
};

} // namespace korveld::app
