#pragma once
// The system composition window's document: no data of its own (the column
// style is the program's); at most one is open, remembered by the shell.

#include "app/qt/CDocument.h"

#include <QPointer>

namespace korveld::monitors::qt {

class CViewSystemComposition;

class CDocSystemComposition final : public app::CDocument {
public:
    CDocSystemComposition();
    ~CDocSystemComposition() override;
    bool OnOpenDocument(const std::string&) override { return false; }
    QWidget* CreateView(QWidget* parent) override;
    [[nodiscard]] CViewSystemComposition* View() const { return view_.data(); }
    // View > Style: 1, 2 or 4 racks a row.
    void SetColumns(int columns);
    void UpdateViews();

private:
    QPointer<CViewSystemComposition> view_;
};

} // namespace korveld::monitors::qt
