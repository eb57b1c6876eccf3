/*
 * Turns string-table ids into Qt texts and builds labels and button boxes from them. The id
 * overload of BuddyLabel and OkCancelButtons both get their words through UiText, so the UTF-8
 * conversion sits in one place.
 */
#include "platform/qt/DialogText.h"

#include "res/StringTable.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace korveld::platform {

QString UiText(std::uint32_t id)
{
    const auto t = res::LoadString(id);
    // The length is passed along, so the text needs no terminating zero.
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

QLabel* BuddyLabel(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    return label;
}

QLabel* BuddyLabel(std::uint32_t id, QWidget* field, QWidget* parent) { return BuddyLabel(UiText(id), field, parent); }

QDialogButtonBox* OkCancelButtons(QDialog* dialog, std::uint32_t okId, std::uint32_t cancelId, bool vertical)
{
    auto* box = new QDialogButtonBox(vertical ? Qt::Vertical : Qt::Horizontal, dialog);
    // The roles, not the order of these calls, decide where the platform's style puts each button.
    box->addButton(UiText(okId), QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(UiText(cancelId), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace korveld::platform
