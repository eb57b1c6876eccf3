#pragma once
// Dialog texts from the string table, and labels whose access key ("(&N)")
// moves the focus to their field. Qt takes a label's "&" as its key only
// when the label has a buddy; without one it shows the "&" itself.

#include <QString>

#include <cstdint>

class QDialog;
class QDialogButtonBox;
class QLabel;
class QWidget;

namespace korveld::platform {

// A string-table text as the widgets show it.
[[nodiscard]] QString UiText(std::uint32_t id);
// A label for the field: its access key gives the field the focus.
QLabel* BuddyLabel(const QString& text, QWidget* field, QWidget* parent);
QLabel* BuddyLabel(std::uint32_t id, QWidget* field, QWidget* parent);
// The dialog's OK (the default) and Cancel buttons with their texts,
// accepting and rejecting it; laid out as `vertical` asks.
QDialogButtonBox* OkCancelButtons(QDialog* dialog, std::uint32_t okId, std::uint32_t cancelId, bool vertical = false);

} // namespace korveld::platform
