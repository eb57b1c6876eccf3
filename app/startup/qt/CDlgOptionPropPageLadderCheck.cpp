/*
 * Builds the check boxes from kBoxes and copies those with a settings field back on Apply. A row
 * with a null field is display only: it opens ticked, sends no Changed and is passed over by
 * Apply. The stored switches reach the build's checks only once PublishSettingsToEditor has copied
 * them to the platform's globals.
 */
#include "app/startup/qt/CDlgOptionPropPageLadderCheck.h"

#include "app/startup/AppSettings.h"
#include "platform/qt/DialogText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace korveld::app {

namespace {
struct Def {
    int id;
    std::uint32_t text;
    std::int32_t AppSettings::*field; // null: not stored
};
constexpr Def kBoxes[] = {{1249, 66551, &AppSettings::AllCheckCoil},
                          {1255, 66552, nullptr},
                          {1253, 66553, nullptr},
                          {1250, 66554, &AppSettings::AllCheckTask},
                          {1257, 66555, nullptr},
                          {1259, 66556, &AppSettings::AllCheckSub},
                          {1263, 66557, nullptr}};
} // namespace

CDlgOptionPropPageLadderCheck::CDlgOptionPropPageLadderCheck(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Page218"));
    setWindowTitle(platform::UiText(66532));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(platform::UiText(66550), this);
    outer->addWidget(group);
    auto* l = new QVBoxLayout(group);
    for (const auto& d : kBoxes) {
        auto* c = new QCheckBox(platform::UiText(d.text), group);
        c->setObjectName(QStringLiteral("Check%1").arg(d.id));
        // The null test must come first, as reading through a null member pointer is undefined.
        c->setChecked(d.field == nullptr || Settings().*d.field != 0);
        boxes_[d.id] = c;
        l->addWidget(c);
        // The boxes that are no setting change nothing to apply.
        if (d.field != nullptr)
            connect(c, &QCheckBox::clicked, this, &CDlgOptionPropPageLadderCheck::Changed);
    }
}

void CDlgOptionPropPageLadderCheck::Apply()
{
    // Ticks are stored as 1 or 0, so another nonzero value in the settings becomes 1.
    for (const auto& d : kBoxes)
        if (d.field != nullptr)
            Settings().*d.field = boxes_[d.id]->isChecked() ? 1 : 0;
}

} // namespace korveld::app
