#include "editor/qt/DialogPlacement.h"

#include "app/qt/CMfrmKorveld.h"
#include "editor/LadderEditorGlobals.h"

#include <QGuiApplication>
#include <QRect>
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
    // The place is the inside's, as remembered: before the window is mapped
    // its frame is not known yet, and a frame's place given to the inside
    // would put the dialog a caption higher at every opening.
    if (g.dialogLeft >= 0 && g.dialogLeft < s.width() - 32 && g.dialogTop >= 0 && g.dialogTop < s.height() - 32)
        dialog.setGeometry(QRect(QPoint(g.dialogLeft, g.dialogTop), dialog.size()));
}

void RememberDialogPosition(const QWidget& dialog)
{
    const QPoint inside = dialog.geometry().topLeft();
    if (!dialog.isVisible() && inside == QPoint(0, 0))
        return;
    EditorGlobals().dialogLeft = inside.x();
    EditorGlobals().dialogTop = inside.y();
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
