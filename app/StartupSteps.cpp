/*
 * Keeps the start-up steps and the model list flag as function-local statics, and loads the model
 * list, reporting the outcome as 1 or 0.
 */
#include "app/StartupSteps.h"

#include "plcdef/CPlcConfigList.h"

namespace korveld::app {

StartupSteps& Steps()
{
    static StartupSteps steps;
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
