/*
 * Builds icons from drawing functions that work on a 16 x 16 grid. Drawn wraps a function and an
 * optional theme name in a PictureEngine and hands it to a QIcon. Nothing is looked up or drawn
 * until Qt asks for a paint or a pixmap; paint then uses the theme's icon if one was found, or
 * scales the painter and runs the function. The shared shapes set their own pen and brush and
 * leave them changed, so a caller must set its own again afterwards.
 */
#include "app/qt/PictureKit.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace korveld::app::picture {

QColor Ink(bool disabled, const QColor& color)
{
    // The given colour is ignored when disabled, so differently coloured parts end up in one grey.
    return disabled ? QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText) : color;
}

void Page(QPainter& p, bool off, const QRectF& r)
{
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(off ? Qt::NoBrush : QBrush(kPaper));
    p.drawRect(r);
    p.setPen(QPen(Ink(off, kGrey), 1));
    // For a sheet from y 0.5 to 13.5 the lines fall at 3.5, 5.5 and so on to 11.5, clear of both
    // edges.
    for (qreal y = r.top() + 3; y < r.bottom() - 1; y += 2)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void Magnifier(QPainter& p, bool off, const QPointF& centre, qreal radius)
{
    p.setBrush(off ? Qt::NoBrush : QBrush(QColor(200, 225, 255)));
    p.setPen(QPen(Ink(off, kOutline), 1.5));
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Ink(off, kOutline), 2.5, Qt::SolidLine, Qt::RoundCap));
    // 0.72 is just over cos 45° (0.707), so the handle starts at the rim and not inside the glass.
    const qreal d = radius * 0.72;
    p.drawLine(centre + QPointF(d, d), centre + QPointF(d + 4.5, d + 4.5));
}

void Arrow(QPainter& p, bool off, const QColor& color, const QPointF& from, const QPointF& to)
{
    p.setPen(QPen(Ink(off, color), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // The line starts at the tip because setLength and setAngle keep the first point; both barbs
    // therefore meet there.
    QLineF back(to, from);
    back.setLength(3.5);
    QLineF left = back, right = back;
    left.setAngle(back.angle() + 40);
    right.setAngle(back.angle() - 40);
    p.drawLine(left);
    p.drawLine(right);
}

void Controller(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(off ? Qt::NoBrush : QBrush(QColor(200, 200, 190)));
    p.drawRect(QRectF(1.5, 8.5, 13, 6.5));
    p.setPen(QPen(Ink(off, kOutline), 1));
    for (qreal x = 3.5; x < 13; x += 2)
        p.drawPoint(QPointF(x, 10.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kGreen));
    p.drawRect(QRectF(3, 12.5, 2.5, 1.5));
}

namespace {

class PictureEngine final : public QIconEngine {
public:
    PictureEngine(const char* theme, Draw draw) : theme_(theme), draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        if (const QIcon& theme = Theme(); !theme.isNull()) {
            theme.paint(painter, rect, Qt::AlignCenter, mode, state);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->translate(rect.topLeft());
        // A 24 x 24 button gives a factor of 1.5; a rect that is not square stretches the picture.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        draw_(*painter, mode == QIcon::Disabled);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        const QSize device = size * scale;
        QPixmap pm(device);
        pm.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is changed and returned.
            QPainter p(&pm);
            paint(&p, QRect(QPoint(0, 0), device), mode, state);
        }
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new PictureEngine(*this); }
    QString key() const override { return QStringLiteral("KorveldToolBarPicture"); }
    QString iconName() override { return QString::fromLatin1(theme_ ? theme_ : ""); }
    bool isNull() override { return false; }

private:
    // Looked up once, on the first paint.
    const QIcon& Theme()
    {
        if (!looked_) {
            // Set before the search, so a missing theme icon is not searched for again at each
            // paint.
            looked_ = true;
            const QString name = iconName();
            if (!name.isEmpty() && QIcon::hasThemeIcon(name))
                themeIcon_ = QIcon::fromTheme(name);
        }
        return themeIcon_;
    }

    // Only the pointer is kept, so the name must outlive the icon, as a string literal does.
    const char* theme_;
    Draw draw_;
    bool looked_ = false;
    QIcon themeIcon_;
};

} // namespace

// The QIcon takes ownership of the engine.
QIcon Drawn(const char* theme, Draw draw) { return QIcon(new PictureEngine(theme, std::move(draw))); }

} // namespace korveld::app::picture
