#pragma once
// What the tool bar pictures are drawn with: a 16 x 16 grid scaled to the
// button's size, a few shared shapes, and the icon that draws a picture when
// a button is first painted (the desktop icon theme's, where it has the named
// icon, in its place). A disabled picture is drawn in the palette's greyed
// ink, outlines only.

#include <QColor>
#include <QIcon>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace korveld::app::picture {

using Draw = std::function<void(QPainter&, bool disabled)>;

// The colour, or the greyed ink of a disabled picture.
[[nodiscard]] QColor Ink(bool disabled, const QColor& color);

inline const QColor kOutline(40, 40, 40);
inline const QColor kPaper(255, 255, 255);
inline const QColor kBlue(30, 90, 200);
inline const QColor kGreen(20, 150, 60);
inline const QColor kRed(210, 40, 30);
inline const QColor kGrey(120, 120, 120);

// A sheet with lines of text.
void Page(QPainter& p, bool off, const QRectF& r);
void Magnifier(QPainter& p, bool off, const QPointF& centre, qreal radius);
void Arrow(QPainter& p, bool off, const QColor& color, const QPointF& from, const QPointF& to);
// The controller: a unit with its terminal row and a lamp, in the lower half.
void Controller(QPainter& p, bool off);

// An icon drawn when first painted; theme names the desktop's icon to use
// instead (nullptr: drawn only).
[[nodiscard]] QIcon Drawn(const char* theme, Draw draw);

} // namespace korveld::app::picture
