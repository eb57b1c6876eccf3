#include "app/qt/ProgramIcon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace korveld::app {

namespace {

// One picture on a square of `size` pixels, drawn on a 32-unit grid.
QPixmap Picture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(0x1F, 0x3A, 0x68), 1.5));
    p.setBrush(QColor(0x2F, 0x5D, 0xA8));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
    QPen line(Qt::white, 2.0);
    line.setCapStyle(Qt::FlatCap);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    // The rails, and the rung between them: a contact, then a coil.
    p.drawLine(QPointF(6, 6), QPointF(6, 26));
    p.drawLine(QPointF(26, 6), QPointF(26, 26));
    p.drawLine(QPointF(6, 16), QPointF(11, 16));
    p.drawLine(QPointF(11, 11), QPointF(11, 21));
    p.drawLine(QPointF(14, 11), QPointF(14, 21));
    p.drawLine(QPointF(14, 16), QPointF(18, 16));
    p.drawArc(QRectF(17, 11, 6, 10), 120 * 16, 120 * 16);
    p.drawArc(QRectF(17, 11, 6, 10), -60 * 16, 120 * 16);
    p.drawLine(QPointF(23, 16), QPointF(26, 16));
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (int size : {16, 32, 48})
            i.addPixmap(Picture(size));
        return i;
    }();
    return icon;
}

} // namespace korveld::app
