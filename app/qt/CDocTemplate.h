#pragma once
// One document type: its resource id (which also names its editor's menu,
// accelerators and tool bar), its document string, the document factory and
// what its child frame does.

#include "app/DocumentString.h"
#include "res/Resources.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace korveld::app {

class CDocument;

struct ChildFrameTraits {
    std::vector<std::uint32_t> toolBarsToHide; // hidden when the window closes
    bool fourFifths = false;                   // created by the 4/5 rule
    bool maximizeWhenDriven = true;            // maximized in run modes 1 and 2
    bool statusIdleOnClose = false;            // pane 0 idle when the window closes
    bool monitorModeWhenDriven = false;        // ladder: posts View > Monitor mode first
};

struct CDocTemplate {
    std::uint32_t resourceId = 0;
    DocumentString strings;
    std::function<std::unique_ptr<CDocument>()> makeDocument;
    ChildFrameTraits frame;
    bool sharedMenu = true; // false: its windows show no menu or accelerators of their own
    // The editor's own menu and accelerators, shown while one of its windows
    // is active (none: the main frame's stay).
    std::span<const res::MenuEntry> menu;
};

} // namespace korveld::app
