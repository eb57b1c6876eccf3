/*
 * Keeps one process-wide pointer to the installed monitor dialogs, null at first; nothing here
 * deletes the object.
 */
#include "app/MonitorServices.h"

namespace korveld::app {

namespace {
IMonitorDialogs*& Slot()
{
    static IMonitorDialogs* dialogs = nullptr;
    return dialogs;
}
} // namespace

IMonitorDialogs* MonitorDialogs() { return Slot(); }
void SetMonitorDialogs(IMonitorDialogs* dialogs) { Slot() = dialogs; }

} // namespace korveld::app
