#pragma once
// The shell's face of a ladder document: the child frame holds this; it owns
// the CDocLadder, makes the ladder view, and wires the document to the main
// frame (status bar, posted requests, the address map file dialog).

#include "app/qt/CDocument.h"
#include "editor/CDocLadder.h"

#include <QPointer>

namespace korveld::editor::qt {

class CViewLadder;

class CLadderDocument final : public app::CDocument {
public:
    CLadderDocument();
    ~CLadderDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    QWidget* CreateView(QWidget* parent) override;
    app::ICancelableView* CancelableView() override;
    // A modified window asks to save (or, online, to write) before it closes.
    bool CanCloseFrame() override;
    [[nodiscard]] int GetPendingDeleteCount() const override { return doc_.GetPendingDeleteCount(); }

    [[nodiscard]] CDocLadder& Ladder() { return doc_; }
    [[nodiscard]] CViewLadder* View() const;

private:
    CDocLadder doc_;
    QPointer<CViewLadder> view_;
};

} // namespace korveld::editor::qt
