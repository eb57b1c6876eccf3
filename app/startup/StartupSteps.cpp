#include "app/startup/StartupSteps.h"

#include "app/link/Connections.h"
#include "plcdef/CPlcConfigList.h"

namespace korveld::app {

StartupSteps& Steps()
{
    // The connections' steps are this program's own; the drawing layer adds its two.
    static StartupSteps steps = [] {
        StartupSteps s;
        s.isaCards = [] { return IsaCardProbes(); };
        s.settingsPeers = [] { return std::unique_ptr<ISettingsPeers>(std::make_unique<ConnectionSettingsPeers>()); };
        return s;
    }();
    return steps;
}

int& ModelListRead()
{
    static int flag = 0;
    return flag;
}

void LoadModelListFile(int& modelListRead)
{
    auto& list = plcdef::PlcConfigList();
    list.ReadModelListFile("KORVELD.INI");
    modelListRead = list.ModelListFlag() ? 1 : 0;
    (void)list.SelectTargetConfig(-1);
}

} // namespace korveld::app
