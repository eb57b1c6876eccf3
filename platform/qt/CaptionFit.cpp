#include "platform/qt/CaptionFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace korveld::platform {

void CaptionFit::Install()
{
    static CaptionFit* filter = nullptr;
    if (filter != nullptr || qApp == nullptr)
        return;
    filter = new CaptionFit(qApp);
    qApp->installEventFilter(filter);
}

int CaptionFit::NeededWidth(const QWidget* window)
{
    if (window == nullptr || window->windowTitle().isEmpty())
        return 0;
    // Title bars commonly use a bold face; the allowance covers the window
    // icon, three buttons and the margins around them.
    QFont f = QApplication::font();
    f.setBold(true);
    const QFontMetrics fm(f);
    int need = fm.horizontalAdvance(window->windowTitle()) + 8 * fm.height();
    if (const QScreen* s = window->screen())
        need = std::min(need, s->availableGeometry().width() - 40);
    return need;
}

void CaptionFit::Fit(QWidget* window)
{
    const int need = NeededWidth(window);
    if (window == nullptr || window->width() >= need)
        return;
    if (window->maximumWidth() < need)
        window->setMaximumWidth(need);
    window->setMinimumWidth(need);
    window->resize(need, window->height());
}

bool CaptionFit::eventFilter(QObject* watched, QEvent* event)
{
    // A message box sizes itself as it shows, after this filter has run; the
    // prompt fits it then.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && qobject_cast<QDialog*>(w) != nullptr && qobject_cast<QMessageBox*>(w) == nullptr)
            Fit(w);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korveld::platform
