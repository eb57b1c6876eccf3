#pragma once
// Printing the list windows' grids: the cross-reference list (address,
// circuit number and coils or functions, one ruled block per address) and
// the device list (the label column and 8 or 16 data columns, a doubly used
// device marked "*"). A page that holds fewer than two rows, or columns that
// leave no room between the margins, is refused with a message and nothing
// is printed.

#include <string>

class QPagedPaintDevice;

namespace korveld::platform {
class GridCells;
}

namespace korveld::editor::qt {

// Pages printed onto the device, 0 when refused or the painter cannot start.
int PrintCrossReferenceList(QPagedPaintDevice& device, const platform::GridCells& grid, int kind,
                            const std::string& title);
int PrintDeviceList(QPagedPaintDevice& device, const platform::GridCells& grid, int dataColumns,
                    const std::string& title);

} // namespace korveld::editor::qt
