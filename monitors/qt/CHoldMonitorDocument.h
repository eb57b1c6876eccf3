#pragma once
// The hold monitor window's document as the shell knows it: file-less, one
// view, filled by the main frame's online read of the controller's program.

#include "app/MonitorServices.h"
#include "app/qt/CDocument.h"
#include "monitors/CDocHoldMonitor.h"

#include <QPointer>

namespace korveld::monitors::qt {

class CViewHoldMonitor;

class CHoldMonitorDocument final : public app::CDocument, public app::IHoldMonitorDocument {
public:
    CHoldMonitorDocument();
    ~CHoldMonitorDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string&) override { return false; }
    QWidget* CreateView(QWidget* parent) override;
    app::ICancelableView* CancelableView() override;
    // 0 when the selected task is not in the image or nothing can be held.
    int LoadProgramImage(std::span<const std::uint8_t> image) override;

    [[nodiscard]] CDocHoldMonitor& Model() { return model_; }
    [[nodiscard]] CViewHoldMonitor* View() const;

private:
    CDocHoldMonitor model_;
    QPointer<QWidget> view_;
    QPointer<QWidget> frame_;
};

} // namespace korveld::monitors::qt
