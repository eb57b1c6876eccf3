/*
 * Shows four editor switches and writes them back on Apply, with Field mapping a box id to the
 * variable behind it. Three of them live in the settings and reach the editor through
 * PublishSettingsToEditor; the off-line monitor switch is the editor's own global, so Apply
 * changes it at once.
 */
#include "app/startup/qt/CDlgOptionPropPageLadderEditor.h"

#include "app/startup/AppSettings.h"
#include "editor/LadderEditorGlobals.h"
#include "platform/qt/DialogText.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace korveld::app {

std::int32_t& OfflineMonitorSwitch()
{
    return editor::EditorGlobals().offlineMonitor;
}

namespace {
struct Def {
    int id;
    std::uint32_t text;
};
constexpr Def kBoxes[] = {{1523, 66546},
                          {1526, 66547},
                          {1530, 66548},
                          {1533, 66549}};
// Returns a reference, so the constructor reads and Apply writes through the same mapping. The
// default serves 1533; a new box needs its own case, or it would share EnableSeqSave.
std::int32_t& Field(int id)
{
    AppSettings& s = Settings();
    switch (id) {
    case 1523: return s.DispSeqSize;
    case 1526: return OfflineMonitorSwitch();
    case 1530: return s.EnableIndirectInput;
    default: return s.EnableSeqSave;
    }
}
} // namespace

CDlgOptionPropPageLadderEditor::CDlgOptionPropPageLadderEditor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Page217"));
    setWindowTitle(platform::UiText(66531));
    auto* l = new QVBoxLayout(this);
    for (const auto& d : kBoxes) {
        auto* c = new QCheckBox(platform::UiText(d.text), this);
        c->setObjectName(QStringLiteral("Check%1").arg(d.id));
        c->setChecked(Field(d.id) != 0);
        boxes_[d.id] = c;
        l->addWidget(c);
        connect(c, &QCheckBox::clicked, this, &CDlgOptionPropPageLadderEditor::Changed);
    }
}

void CDlgOptionPropPageLadderEditor::Apply()
{
    for (const auto& [id, box] : boxes_)
        Field(id) = box->isChecked() ? 1 : 0;
}

} // namespace korveld::app
