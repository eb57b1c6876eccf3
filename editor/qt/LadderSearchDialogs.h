#pragma once
// The search and replace commands' dialogs, opened over the ladder view.

#include "editor/LadderSearchCommands.h"

class QWidget;

namespace korveld::editor::qt {

class LadderSearchDialogs final : public ILadderSearchDialogs {
public:
    explicit LadderSearchDialogs(QWidget* parent) : parent_(parent) {}
    bool RunSearch(SearchDialogData& data) override;
    bool RunSearchCompact(SearchDialogData& data) override;
    int RunReplace(ReplaceDialogData& data) override;

private:
    QWidget* parent_;
};

} // namespace korveld::editor::qt
