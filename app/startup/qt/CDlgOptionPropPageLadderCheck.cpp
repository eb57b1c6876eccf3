#include "app/startup/qt/CDlgOptionPropPageLadderCheck.h"

#include "app/startup/AppSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace korveld::app {

namespace {
struct Def {
    int id;
    const char* text;
    std::int32_t AppSettings::*field; // null: not stored
};
constexpr Def kBoxes[] = {{1249, "Dual coil (&D)", &AppSettings::AllCheckCoil},
                          {1255, "Dual label (&E)", nullptr},
                          {1253, "Undefined label (&F)", nullptr},
                          {1250, "Undefined task (&N)", &AppSettings::AllCheckTask},
                          {1257, "Dual task (&K)", nullptr},
                          {1259, "Undefined subroutine (&I)", &AppSettings::AllCheckSub},
                          {1263, "Dual subroutine (&H)", nullptr}};
} // namespace

CDlgOptionPropPageLadderCheck::CDlgOptionPropPageLadderCheck(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Page218"));
    setWindowTitle(QStringLiteral("Ladder editor 2"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Display error message at save/transfer"), this);
    outer->addWidget(group);
    auto* l = new QVBoxLayout(group);
    for (const auto& d : kBoxes) {
        auto* c = new QCheckBox(QString::fromLatin1(d.text), group);
        c->setObjectName(QStringLiteral("Check%1").arg(d.id));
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
    for (const auto& d : kBoxes)
        if (d.field != nullptr)
            Settings().*d.field = boxes_[d.id]->isChecked() ? 1 : 0;
}

} // namespace korveld::app
