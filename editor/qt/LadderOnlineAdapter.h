#pragma once
// The ladder document as the main frame's online read and write see it, and
// the opener of the "[online]" ladder window they use. The window's Write to
// PLC hands its built image to the frame.

#include "app/online/OnlineHost.h"

#include <QPointer>
#include <memory>

class QMdiSubWindow;

namespace korveld::app {
class CMfrmKorveld;
}

namespace korveld::editor::qt {

class CLadderDocument;

class LadderOnlineAdapter final : public app::ILadderOnlineDocument {
public:
    LadderOnlineAdapter(CLadderDocument& doc, QMdiSubWindow* window);

    void SetProgramPath(const std::string& path) override;
    void SetTitle(const std::string& title) override;
    void SetOnline(bool online) override;
    int LoadProgramImage(std::span<const std::uint8_t> image) override;
    void SetModified(bool modified) override;
    void SetMonitorMode(int flag) override;

private:
    CLadderDocument& doc_;
    QPointer<QMdiSubWindow> window_;
};

// A new online ladder window in the frame (one document of the .ksq type).
[[nodiscard]] std::unique_ptr<app::ILadderOnlineDocument> OpenOnlineLadder(app::CMfrmKorveld& frame);
// Puts the opener and the look-up of a child's ladder document into the
// frame's online openers (once).
void RegisterLadderOnlineOpeners();

} // namespace korveld::editor::qt
