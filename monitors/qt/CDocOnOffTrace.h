#pragma once
// The ON/OFF trace window's document: no data of its own; the view holds the
// configuration and the recorded channels. Each Tool > ON/OFF trace opens a
// new one.

#include "app/qt/CDocument.h"

#include <QPointer>

namespace korveld::monitors::qt {

class CViewOnOffTrace;

class CDocOnOffTrace final : public app::CDocument {
public:
    bool OnOpenDocument(const std::string&) override { return false; }
    QWidget* CreateView(QWidget* parent) override;
    app::ICancelableView* CancelableView() override;
    [[nodiscard]] CViewOnOffTrace* View() const { return view_.data(); }

private:
    QPointer<CViewOnOffTrace> view_;
};

} // namespace korveld::monitors::qt
