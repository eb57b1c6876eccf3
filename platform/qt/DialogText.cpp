#include "platform/qt/DialogText.h"

#include "res/StringTable.h"

#include <QLabel>

namespace korveld::platform {

QString UiText(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QLabel* BuddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

QLabel* BuddyLabel(std::uint32_t id, QWidget* field, QWidget* parent) { return BuddyLabel(UiText(id), field, parent); }

} // namespace korveld::platform
