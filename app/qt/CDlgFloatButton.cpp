/*
 * Draws the check-mark picture, wraps one button in a fixed-size frameless window, and sends each
 * press through reject(), which picks between messaging the controlling program and ending this
 * one.
 */
#include "app/qt/CDlgFloatButton.h"

#include "app/shell/ControllingChannel.h"
#include "app/qt/CMfrmKorveld.h"
#include "res/Resources.h"

#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace korveld::app {

namespace {

// Our own picture of the button: a check mark on a raised square.
QIcon DoneIcon()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 120, 0), 3));
    p.drawPolyline(QPolygon({QPoint(3, 10), QPoint(8, 15), QPoint(17, 4)}));
    return QIcon(pm);
}

} // namespace

CDlgFloatButton::CDlgFloatButton(CMfrmKorveld* frame)
    : QDialog(frame, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), frame_(frame)
{
    setObjectName(QStringLiteral("FloatButton"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("FloatButtonButton"));
    button_->setIcon(DoneIcon());
    button_->setIconSize(QSize(20, 20));
    button_->setFixedSize(28, 34);
    connect(button_, &QPushButton::clicked, this, &CDlgFloatButton::reject);
    setFixedSize(button_->size());
}

void CDlgFloatButton::reject()
{
    if (Controller().IsSet()) {
        // Returning without hide() or the base class's reject() leaves the window up, so the user
        // can press again.
        Controller().Post(kMsgDrivenJobDone, 0, 0);
        return;
    }
    hide();
    // The exit is queued, because closing the frame deletes this window, which must not happen
    // while its button's click is still being handled.
    frame_->PostCommand(res::cmd::kAppExit);
}

} // namespace korveld::app
