#include "comm/qt/FileFilter.h"

#include <QStringList>

namespace korveld::comm {

QString ToQtFilter(const std::string& filter)
{
    QStringList parts = QString::fromUtf8(filter.data(), static_cast<qsizetype>(filter.size())).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].trimmed().isEmpty())
            break;
        // The name already shows its pattern; Qt reads the pattern from the parentheses.
        out << parts[i].trimmed().section('(', 0, 0).trimmed() + " (" + parts[i + 1] + ")";
    }
    return out.join(";;");
}

} // namespace korveld::comm
