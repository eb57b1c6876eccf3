#pragma once
// The start-up steps that belong to other layers (the connections, the
// controller configuration list, the symbol bitmaps). Each is a hook that the
// layer plugs in; an empty hook is a step that has nothing to do yet.

#include "app/startup/AppSettings.h"
#include "app/link/IsaCardScan.h"

#include <array>
#include <functional>
#include <memory>

namespace korveld::app {

struct StartupSteps {
    // The card layer of ISA1 to ISA4 for the card scan.
    std::function<std::array<IIsaCardProbe*, 4>()> isaCards;
    // In place of loading the ladder symbol bitmaps (tests); false ends
    // start-up. Empty: the program's own pictures are loaded.
    std::function<bool()> loadSymbolBitmaps;
    // The connections' part of loading and saving the settings; null keeps the
    // values only.
    std::function<std::unique_ptr<ISettingsPeers>()> settingsPeers;
};

// The steps of this program; the layers fill them before start-up.
StartupSteps& Steps();

// 1 once KORVELD.INI was read and held a model.
int& ModelListRead();

// Reads the model list from "KORVELD.INI" in the current folder into the
// configuration list and makes the built-in default the build target. No file
// (or no regular file): the flag is cleared and the built-in default serves.
void LoadModelListFile(int& modelListRead);

} // namespace korveld::app
