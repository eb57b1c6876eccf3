#pragma once
// The file dialogs' filters are kept in the string table in the "Name|*.ext|...||"
// form; Qt wants "Name (*.ext);;...".

#include <QString>

#include <string>

namespace korveld::comm {

[[nodiscard]] QString ToQtFilter(const std::string& filter);

} // namespace korveld::comm
