#pragma once
// The cross-reference list window's document: no file, only the ladder
// document it lists and that document's slot in the table of live ladder
// documents, which is tested before the ladder document is ever read.

#include "app/qt/CDocument.h"

#include <QPointer>

#include <cstdint>

namespace korveld::editor {
class CDocLadder;
}

namespace korveld::editor::qt {

class CViewCrossReference;

class CDocCrossReference final : public app::CDocument {
public:
    bool OnOpenDocument(const std::string&) override { return false; }
    QWidget* CreateView(QWidget* parent) override;

    void SetBase(CDocLadder* ladder, std::int32_t aliveIndex)
    {
        base_ = ladder;
        aliveIndex_ = aliveIndex;
    }
    // The ladder document while it exists, else null.
    [[nodiscard]] CDocLadder* AliveBase() const;
    [[nodiscard]] std::int32_t AliveIndex() const { return aliveIndex_; }
    [[nodiscard]] CViewCrossReference* View() const;

private:
    CDocLadder* base_ = nullptr;
    std::int32_t aliveIndex_ = -1;
    QPointer<CViewCrossReference> view_;
};

} // namespace korveld::editor::qt
