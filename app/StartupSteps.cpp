#include "app/StartupSteps.h"

#include <fstream>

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

void LoadModelListFile(const StartupSteps& steps, int& modelListRead)
{
    std::ifstream file("KORVELD.INI", std::ios::binary);
    if (!file) {
        modelListRead = 0;
        return;
    }
    modelListRead = 1;
    if (steps.loadModelList)
        steps.loadModelList(file, modelListRead);
}

} // namespace korveld::app
