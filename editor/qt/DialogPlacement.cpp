#include "editor/qt/DialogPlacement.h"

#include "app/qt/CMfrmKorveld.h"
#include "editor/LadderEditorGlobals.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace korveld::editor::qt {

void PlaceAtRememberedPosition(QWidget& dialog)
{
    const LadderEditorGlobals& g = EditorGlobals();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QSize s = screen->size();
    if (g.dialogLeft >= 0 && g.dialogLeft < s.width() - 32 && g.dialogTop >= 0 && g.dialogTop < s.height() - 32)
        dialog.move(g.dialogLeft, g.dialogTop);
}

void RememberDialogPosition(const QWidget& dialog)
{
    if (!dialog.isVisible() && dialog.pos() == QPoint(0, 0))
        return;
    EditorGlobals().dialogLeft = dialog.x();
    EditorGlobals().dialogTop = dialog.y();
}

void SetEditorStatusText(const QWidget* widget, std::uint32_t stringId)
{
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        if (auto* frame = qobject_cast<app::CMfrmKorveld*>(const_cast<QWidget*>(w->window()))) {
            frame->SetStatusText(0, stringId);
            return;
        }
}

} // namespace korveld::editor::qt
