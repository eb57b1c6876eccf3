#pragma once
// The rack and module pictures of the system composition window, painted in
// code at their resource sizes: the slot frame, the rack side and base, a
// white box with black letters read top to bottom for each module, the digits
// 1-8 and a box marked "?" for a module code the program does not know.

#include <QPixmap>

namespace korveld::monitors::qt {

[[nodiscard]] const QPixmap& CompositionPicture(int picture);

} // namespace korveld::monitors::qt
