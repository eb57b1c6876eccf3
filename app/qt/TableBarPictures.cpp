/*
 * Turns a command number or a register's letters into a tool bar icon. TableBarPicture searches
 * kPictures for a drawing function first, then kLadderAlike for a ladder bar command whose picture
 * serves as well. The Draw functions are put together from small helpers and work on PictureKit's
 * 16 x 16 grid; they run when the icon is painted, not when it is looked up. Helpers leave their
 * pen and brush set on the painter, so a drawing sets its own again after calling one, and what is
 * drawn later covers what is already there. Many coordinates end in .5 because a 1-unit pen
 * centred there fills exactly one pixel on a 16-pixel button.
 */
#include "app/qt/TableBarPictures.h"

#include "app/qt/LadderBarPictures.h"
#include "app/qt/PictureKit.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace korveld::app {

namespace {

using namespace picture;

const QColor kLampOn(20, 20, 20);
const QColor kCellFill(255, 250, 215);
const QColor kTagFill(255, 236, 170);

// Gives no brush for a disabled picture, which leaves it as outlines. Parts that must stay solid
// when disabled use a brush of Ink instead, which turns grey.
QBrush Fill(bool off, const QColor& color) { return off ? QBrush(Qt::NoBrush) : QBrush(color); }

// A table of cols x rows cells.
void Cells(QPainter& p, bool off, const QRectF& r, int cols, int rows)
{
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, kPaper));
    p.drawRect(r);
    p.setPen(QPen(Ink(off, kGrey), 1));
    // Starts at 1 because the frame already has the outer edges. With r 13 wide from 0.5 and two
    // columns, the one inner line is at x = 7; a single column gets none.
    for (int c = 1; c < cols; ++c) {
        const qreal x = r.left() + r.width() * c / cols;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    for (int i = 1; i < rows; ++i) {
        const qreal y = r.top() + r.height() * i / rows;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
}

// A pencil writing at tip, its body to the upper right.
void Pencil(QPainter& p, bool off, const QPointF& tip)
{
    QPolygonF body;
    // The offsets are from the tip. The body's first and last corners, (1.2, -3.2) and (3.7,
    // -0.7), are also the base of the point below, so the two shapes share that edge; move them
    // together. The whole pencil takes 10 units to the right of the tip and 9.5 above it.
    body << tip + QPointF(1.2, -3.2) << tip + QPointF(7.5, -9.5) << tip + QPointF(10, -7)
         << tip + QPointF(3.7, -0.7);
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, QColor(240, 190, 40)));
    p.drawPolygon(body);
    QPolygonF point;
    point << tip << tip + QPointF(1.2, -3.2) << tip + QPointF(3.7, -0.7);
    p.setBrush(Fill(off, QColor(230, 200, 150)));
    p.drawPolygon(point);
}

void XMark(QPainter& p, bool off, const QPointF& c, qreal half)
{
    // The round caps add one unit beyond the ends, so the mark reaches a little further than half
    // from its centre.
    p.setPen(QPen(Ink(off, kRed), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(half, -half), c + QPointF(-half, half));
}

void PlusMark(QPainter& p, bool off, const QPointF& c, qreal half)
{
    p.setPen(QPen(Ink(off, kGreen), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-half, 0), c + QPointF(half, 0));
    p.drawLine(c + QPointF(0, -half), c + QPointF(0, half));
}

void CheckMark(QPainter& p, bool off, const QPointF& at)
{
    p.setPen(QPen(Ink(off, kGreen), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Here at is the upper left corner of the mark's box, not its centre as in XMark and PlusMark.
    // The mark takes 7 units across and 5.5 down, its low point 2.5 in from the left.
    const QPointF mark[] = {at + QPointF(0, 3), at + QPointF(2.5, 5.5), at + QPointF(7, 0)};
    p.drawPolyline(mark, 3);
}

void Lamp(QPainter& p, bool off, const QRectF& r, bool on)
{
    p.setPen(QPen(Ink(off, kOutline), 1));
    // A lit lamp stays filled when disabled, in the greyed ink, while an unlit one is empty. With
    // Fill for both, the set and reset lamps would look alike on a disabled button.
    p.setBrush(on ? QBrush(Ink(off, kLampOn)) : Fill(off, kPaper));
    p.drawRect(r);
}

// Characters fitted into r, as large as they go.
void Glyphs(QPainter& p, bool off, const QString& text, const QRectF& r, const QColor& color)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    // The size is only a measuring size: the scale below cancels it, so the result depends on r
    // and the shape of the text.
    font.setPixelSize(20);
    const QFontMetricsF m(font);
    const QRectF ink = m.tightBoundingRect(text);
    // Empty or blank text has no ink, and the divisions below would be by zero.
    if (ink.width() <= 0 || ink.height() <= 0)
        return;
    // The smaller ratio keeps the proportions and fits both ways. Ink of 24 x 15 in a box of 12 x
    // 5 gives min(0.5, 0.33) = 0.33, so the height decides and the text ends up 8 wide.
    const qreal scale = std::min(r.width() / ink.width(), r.height() / ink.height());
    // Saved because the translation and scale must not reach the shapes the caller draws next. It
    // also brings back the caller's pen and font.
    p.save();
    p.translate(r.center());
    p.scale(scale, scale);
    p.setFont(font);
    p.setPen(Ink(off, color));
    // drawText takes the left end of the baseline, and ink is measured from that same point.
    // Shifting by minus the ink's centre puts the middle of the visible strokes, not of the font's
    // line box, on the origin, which is now the centre of r.
    p.drawText(QPointF(-ink.center().x(), -ink.center().y()), text);
    p.restore();
}

// A rung between the two power rails with a contact on it.
void Rung(QPainter& p, bool off, const QRectF& r)
{
    p.setPen(QPen(Ink(off, kOutline), 1.5));
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(QPen(Ink(off, kOutline), 1));
    const qreal y = r.center().y();
    const qreal x = r.center().x();
    // The wire stops 1.5 units either side of the centre, which leaves the 3-unit gap between the
    // contact's two bars. The bars are 6 high whatever the size of r, so r should be taller than
    // that.
    p.drawLine(QPointF(r.left(), y), QPointF(x - 1.5, y));
    p.drawLine(QPointF(x - 1.5, y - 3), QPointF(x - 1.5, y + 3));
    p.drawLine(QPointF(x + 1.5, y - 3), QPointF(x + 1.5, y + 3));
    p.drawLine(QPointF(x + 1.5, y), QPointF(r.right(), y));
}

// A signal that goes on and off across r.
void Wave(QPainter& p, bool off, const QRectF& r, const QColor& color)
{
    p.setPen(QPen(Ink(off, color), 1.5));
    p.setBrush(Qt::NoBrush);
    const qreal lo = r.bottom(), hi = r.top(), w = r.width();
    // The level changes at 25, 55 and 75 per cent of the width, low at first and high at the end.
    // In the trace pictures' box, 15 wide from 0.5, that is at x = 4.25, 8.75 and 11.75. Each
    // change has two points with the same x, which makes the edge upright.
    const QPointF wave[] = {{r.left(), lo},           {r.left() + w * 0.25, lo}, {r.left() + w * 0.25, hi},
                            {r.left() + w * 0.55, hi}, {r.left() + w * 0.55, lo}, {r.left() + w * 0.75, lo},
                            {r.left() + w * 0.75, hi}, {r.right(), hi}};
    p.drawPolyline(wave, static_cast<int>(std::size(wave)));
}

void Lines(QPainter& p, bool off, std::initializer_list<qreal> ys, qreal left = 2, qreal right = 14)
{
    p.setPen(QPen(Ink(off, kGrey), 1.5));
    for (qreal y : ys)
        p.drawLine(QPointF(left, y), QPointF(right, y));
}

void DrawPrint(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, kPaper));
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(Fill(off, QColor(170, 170, 170)));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    // The printed sheet comes after the body so that it covers the body's lower edge; the body in
    // turn covers the foot of the sheet going in.
    p.setBrush(Fill(off, kPaper));
    p.drawRect(QRectF(4.5, 10.5, 7, 4.5));
    p.setPen(QPen(Ink(off, kGrey), 1));
    p.drawLine(QPointF(6, 12.5), QPointF(10, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kGreen));
    p.drawRect(QRectF(11.5, 8, 2, 1.5));
}

void DrawPrintPreview(QPainter& p, bool off)
{
    Page(p, off, QRectF(1.5, 0.5, 10, 13));
    // The glass lies over the lower right of the page, and its handle ends at about (16, 16), the
    // corner of the grid. A larger radius or a centre further out would be cut off.
    Magnifier(p, off, QPointF(9, 9), 3.5);
}

void DrawTransfer(QPainter& p, bool off)
{
    // A file and the controller, the data going either way.
    Page(p, off, QRectF(0.5, 0.5, 7, 8.5));
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, QColor(200, 200, 190)));
    p.drawRect(QRectF(7.5, 9.5, 8, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kGreen));
    p.drawRect(QRectF(9, 12.5, 2, 1.5));
    // The red arrow runs from the page to the controller and the blue one back, one above and one
    // below the diagonal, so they do not cross.
    Arrow(p, off, kRed, QPointF(9, 2.5), QPointF(14, 7.5));
    Arrow(p, off, kBlue, QPointF(5.5, 15), QPointF(1.5, 11));
}

void DrawBit(QPainter& p, bool off)
{
    const bool on[] = {true, false, true, true, false, true, false, false};
    // Two rows of four: i % 4 picks the column and i / 4 the row. Lamp 5 is in column 1, row 1,
    // with its corner at (5, 8.5), and is lit because on[5] is true.
    for (int i = 0; i < 8; ++i)
        Lamp(p, off, QRectF(1.5 + (i % 4) * 3.5, 3.5 + (i / 4) * 5, 2.5, 3.5), on[i]);
}

void Cell(QPainter& p, bool off, const QRectF& r)
{
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, kCellFill));
    p.drawRect(r);
}

void DrawNumberKind(QPainter& p, bool off, const QString& digits)
{
    Cell(p, off, QRectF(0.5, 3.5, 15, 9));
    Glyphs(p, off, digits, QRectF(2, 5.5, 12, 5), kOutline);
}

// The sample text alone tells these three apart: a hex letter, a minus sign, or a leading zero
// with no sign. Glyphs fits each into the same box.
void DrawHexa(QPainter& p, bool off) { DrawNumberKind(p, off, QStringLiteral("1F")); }
void DrawSigned(QPainter& p, bool off) { DrawNumberKind(p, off, QStringLiteral("-9")); }
void DrawUnsigned(QPainter& p, bool off) { DrawNumberKind(p, off, QStringLiteral("09")); }

void DrawSet(QPainter& p, bool off)
{
    // The dark lamp goes with a rising arrow; DrawReset has the empty lamp with a falling one.
    // Shape and direction still tell them apart when the colours are greyed.
    Lamp(p, off, QRectF(1.5, 5.5, 7, 7), true);
    Arrow(p, off, kGreen, QPointF(12.5, 14.5), QPointF(12.5, 3));
}

void DrawReset(QPainter& p, bool off)
{
    Lamp(p, off, QRectF(1.5, 5.5, 7, 7), false);
    Arrow(p, off, kRed, QPointF(12.5, 2), QPointF(12.5, 13.5));
}

void DrawSetReset(QPainter& p, bool off)
{
    Lamp(p, off, QRectF(0.5, 5.5, 6, 6), true);
    Lamp(p, off, QRectF(9.5, 5.5, 6, 6), false);
    p.setPen(QPen(Ink(off, kBlue), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. This one
    // runs from 20° to 160° over the top of the lamps, the next from 200° to 340° beneath them.
    p.drawArc(QRectF(3.5, 1.5, 9, 6), 20 * 16, 140 * 16);
    p.drawArc(QRectF(3.5, 9.5, 9, 6), 200 * 16, 140 * 16);
}

void DrawChangeData(QPainter& p, bool off)
{
    Cell(p, off, QRectF(0.5, 7.5, 12, 7));
    Glyphs(p, off, QStringLiteral("12"), QRectF(2, 9, 7, 4), kOutline);
    Pencil(p, off, QPointF(9.5, 12));
}

void DrawInputComment(QPainter& p, bool off)
{
    // A speech balloon with its lines, and a pencil.
    QPainterPath balloon;
    balloon.addRoundedRect(QRectF(0.5, 1.5, 12, 8), 2, 2);
    QPolygonF tail;
    tail << QPointF(3, 9) << QPointF(2.5, 13) << QPointF(6.5, 9);
    balloon.addPolygon(tail);
    // The tail's upper edge, at y = 9, lies inside the balloon, whose bottom is at 9.5. Merging
    // the two outlines removes the edges inside, which would otherwise be drawn as a line across
    // the mouth of the tail.
    balloon = balloon.simplified();
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, kPaper));
    p.drawPath(balloon);
    Lines(p, off, {4.5, 7}, 3, 10);
    Pencil(p, off, QPointF(6.5, 15));
}

void DrawInputData(QPainter& p, bool off)
{
    Cells(p, off, QRectF(0.5, 1.5, 13, 11), 2, 3);
    Pencil(p, off, QPointF(6, 15));
}

void DrawDelete(QPainter& p, bool off)
{
    Cells(p, off, QRectF(0.5, 1.5, 13, 11), 2, 3);
    XMark(p, off, QPointF(11, 12), 3);
}

void DrawLineDel(QPainter& p, bool off)
{
    // The kept lines are at the top and bottom, leaving the middle at y = 8 for the line being
    // removed. That line stops at x = 9, short of the cross, which begins at 10. DrawLineIns
    // mirrors this layout, with the mark on the left.
    Lines(p, off, {2.5, 13.5});
    p.setPen(QPen(Ink(off, kRed), 1.5));
    p.drawLine(QPointF(2, 8), QPointF(9, 8));
    XMark(p, off, QPointF(12.5, 8), 2.5);
}

void DrawLineIns(QPainter& p, bool off)
{
    Lines(p, off, {2.5, 13.5});
    p.setPen(QPen(Ink(off, kGreen), 1.5));
    p.drawLine(QPointF(7, 8), QPointF(14, 8));
    PlusMark(p, off, QPointF(3.5, 8), 2.5);
}

void DrawJumpToBlank(QPainter& p, bool off)
{
    Lines(p, off, {2.5, 5.5}, 1, 10);
    // The dashed frame stands for the free entry under two used lines; the arrow beside them ends
    // level with it.
    p.setPen(QPen(Ink(off, kOutline), 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 10.5, 9.5, 4));
    Arrow(p, off, kBlue, QPointF(13.5, 1), QPointF(13.5, 12.5));
}

void DrawSort(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, kOutline), 2));
    // The bars get longer downwards: the first runs from x = 1 to 3, the last from 1 to 3 + 3 *
    // 2.3 = 9.9, which leaves room for the arrow at 13.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(1, 2.5 + i * 3.7), QPointF(3 + i * 2.3, 2.5 + i * 3.7));
    Arrow(p, off, kBlue, QPointF(13, 1.5), QPointF(13, 14));
}

void DrawDualAddress(QPainter& p, bool off)
{
    // Two ranges of words that claim the same words.
    const QRectF first(0.5, 1.5, 10, 7), second(5.5, 6.5, 10, 7);
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, QColor(200, 225, 255)));
    p.drawRect(first);
    p.setBrush(Fill(off, QColor(210, 240, 200)));
    p.drawRect(second);
    // The shared part is 5 x 2 units at (5.5, 6.5). It is painted last so neither range hides it,
    // and with Ink, not Fill, so it stays solid on a disabled button where the ranges are only
    // outlines.
    p.setBrush(Ink(off, kRed));
    p.drawRect(first.intersected(second));
}

void DrawMakeLadder(QPainter& p, bool off)
{
    Cells(p, off, QRectF(0.5, 0.5, 6, 7), 1, 3);
    Arrow(p, off, kBlue, QPointF(4, 9), QPointF(4, 14.5));
    Rung(p, off, QRectF(7.5, 5.5, 8, 10));
}

void DrawWord(QPainter& p, bool off)
{
    Cell(p, off, QRectF(0.5, 4.5, 15, 7));
    p.setPen(QPen(Ink(off, kGrey), 1));
    // Three short ticks, at x = 4.25, 8 and 11.75, divide the cell into four equal parts.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(0.5 + i * 3.75, 9), QPointF(0.5 + i * 3.75, 11.5));
}

void DrawByte(QPainter& p, bool off)
{
    // The pair spans the same 15 units as the single cell of DrawWord, so the two buttons read as
    // one whole against two halves.
    Cell(p, off, QRectF(0.5, 4.5, 7, 7));
    Cell(p, off, QRectF(8.5, 4.5, 7, 7));
}

void DrawRelay(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, kOutline), 1.5));
    p.drawLine(QPointF(0.5, 8), QPointF(5.5, 8));
    p.drawLine(QPointF(10.5, 8), QPointF(15.5, 8));
    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 13));
    p.drawLine(QPointF(10.5, 3), QPointF(10.5, 13));
}

void DrawCoil(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, kOutline), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(0.5, 8), QPointF(4, 8));
    p.drawLine(QPointF(12, 8), QPointF(15.5, 8));
    // Each arc covers 160°, centred on the left side (100° to 260°) and then on the right (-80° to
    // 80°). The ellipses' outer edges are at x = 3.5 and 12.5, so the wires, ending at 4 and 12,
    // touch them.
    p.drawArc(QRectF(3.5, 3, 5, 10), 100 * 16, 160 * 16);
    p.drawArc(QRectF(7.5, 3, 5, 10), -80 * 16, 160 * 16);
}

void DrawArgument(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, kOutline), 1.5));
    p.drawLine(QPointF(0.5, 8), QPointF(3, 8));
    p.drawLine(QPointF(13, 8), QPointF(15.5, 8));
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, kCellFill));
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
    p.setPen(QPen(Ink(off, kGrey), 1));
    p.drawLine(QPointF(5.5, 6.5), QPointF(10.5, 6.5));
    p.drawLine(QPointF(5.5, 9.5), QPointF(10.5, 9.5));
}

void DrawUpdate(QPainter& p, bool off)
{
    Page(p, off, QRectF(0.5, 0.5, 9, 12));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink(off, kGreen), 1.8, Qt::SolidLine, Qt::RoundCap));
    // Starts at the top and goes anticlockwise for 270°, ending at three o'clock. The open quarter
    // is the upper right, and the arrow head sits at the start of the arc, pointing into it; a
    // change of start angle must move the head too.
    p.drawArc(QRectF(7.5, 7.5, 7.5, 7.5), 90 * 16, 270 * 16);
    QPolygonF head;
    head << QPointF(10, 5.8) << QPointF(13.2, 7.6) << QPointF(10.2, 9.6);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kGreen));
    p.drawPolygon(head);
}

void DrawCheckList(QPainter& p, bool off)
{
    Page(p, off, QRectF(0.5, 0.5, 10, 14));
    // The mark hangs over the page's right edge, x = 10.5, reaching 14.5, so its long stroke
    // stands clear of the text lines.
    CheckMark(p, off, QPointF(7.5, 7.5));
}

void DrawInputAddressMap(QPainter& p, bool off)
{
    // A name that stands for an address.
    Cell(p, off, QRectF(0.5, 1.5, 6, 5));
    Cell(p, off, QRectF(9.5, 1.5, 6, 5));
    // The gap is only 3 units and the arrow's barbs reach back about 2.7 (3.5 * cos 40°), so the
    // arrow just fits between the cells.
    Arrow(p, off, kBlue, QPointF(6.5, 4), QPointF(9.5, 4));
    Pencil(p, off, QPointF(3.5, 15));
}

void DrawCheckAddressMap(QPainter& p, bool off)
{
    Cell(p, off, QRectF(0.5, 1.5, 6, 5));
    Cell(p, off, QRectF(9.5, 1.5, 6, 5));
    Arrow(p, off, kBlue, QPointF(6.5, 4), QPointF(9.5, 4));
    CheckMark(p, off, QPointF(4.5, 8.5));
}

void DrawConfigure(QPainter& p, bool off)
{
    // Three sliders.
    for (int i = 0; i < 3; ++i) {
        const qreal y = 3 + i * 5;
        p.setPen(QPen(Ink(off, kGrey), 1.5));
        p.drawLine(QPointF(1, y), QPointF(15, y));
        // The knobs are at 10, 4 and 8 on the tracks at y = 3, 8 and 13, uneven so that they read
        // as separate settings.
        const qreal x = i == 0 ? 10 : i == 1 ? 4 : 8;
        p.setPen(QPen(Ink(off, kOutline), 1));
        p.setBrush(Fill(off, kBlue));
        p.drawRect(QRectF(x - 1.5, y - 2, 3, 4));
    }
}

void DrawStartTrace(QPainter& p, bool off)
{
    Wave(p, off, QRectF(0.5, 2.5, 15, 5), kBlue);
    QPolygonF play;
    play << QPointF(5, 9) << QPointF(12, 12.5) << QPointF(5, 16);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kGreen));
    p.drawPolygon(play);
}

void DrawStopTrace(QPainter& p, bool off)
{
    Wave(p, off, QRectF(0.5, 2.5, 15, 5), kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kRed));
    p.drawRect(QRectF(5, 9.5, 6, 6));
}

void DrawBreakTrace(QPainter& p, bool off)
{
    Wave(p, off, QRectF(0.5, 2.5, 15, 5), kBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kRed));
    // Two upright bars, where DrawStopTrace has one square; both are red, so the shape is what
    // tells them apart.
    p.drawRect(QRectF(4.5, 9.5, 2.5, 6));
    p.drawRect(QRectF(9, 9.5, 2.5, 6));
}

void DrawSetTrigger(QPainter& p, bool off)
{
    // The rising edge that starts the trace.
    p.setPen(QPen(Ink(off, kBlue), 1.5));
    p.setBrush(Qt::NoBrush);
    // Low up to x = 7, then high. The red arrow drawn next ends at (8.5, 9), just right of the
    // upright part.
    const QPointF edge[] = {{0.5, 13}, {7, 13}, {7, 4}, {15.5, 4}};
    p.drawPolyline(edge, 4);
    Arrow(p, off, kRed, QPointF(11, 14.5), QPointF(8.5, 9));
}

void DrawSetCircuit(QPainter& p, bool off)
{
    Rung(p, off, QRectF(1, 1, 14, 9));
    PlusMark(p, off, QPointF(8, 12.5), 3);
}

void DrawColumns(QPainter& p, bool off, int columns)
{
    // Racks side by side.
    const qreal w = 15.0 / columns;
    // w is the distance from one column to the next, and each box is one unit narrower to leave a
    // gap. Four columns give 3.75, so boxes 2.75 wide start at 0.5, 4.25, 8 and 11.75. The count
    // must be positive, and below 15 for the boxes to have any width.
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < 3; ++r) {
            p.setPen(QPen(Ink(off, kOutline), 1));
            p.setBrush(Fill(off, QColor(200, 200, 190)));
            p.drawRect(QRectF(0.5 + c * w, 1.5 + r * 4.5, w - 1, 3.5));
        }
}

void DrawOneColumn(QPainter& p, bool off) { DrawColumns(p, off, 1); }
void DrawTwoColumns(QPainter& p, bool off) { DrawColumns(p, off, 2); }
void DrawFourColumns(QPainter& p, bool off) { DrawColumns(p, off, 4); }

void DrawLetters(QPainter& p, bool off, const QString& letters)
{
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(Fill(off, kTagFill));
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
    // "ExT/C": the extended area's mark small above its letters.
    if (letters.startsWith(QStringLiteral("Ex")) && letters.size() > 2) {
        Glyphs(p, off, QStringLiteral("Ex"), QRectF(2, 2, 6, 4), kBlue);
        Glyphs(p, off, letters.mid(2), QRectF(2, 7.5, 12, 6), kOutline);
        return;
    }
    // One letter gets a box from x = 4 to 12, longer text one from 2 to 14; both are centred on 8.
    // Empty text leaves the bare tag, as Glyphs then draws nothing.
    const qreal w = letters.size() == 1 ? 8 : 12;
    Glyphs(p, off, letters, QRectF(8 - w / 2, 3.5, w, 9), kOutline);
}

struct Picture {
    std::uint32_t command;
    const char* theme; // nullptr: drawn only
    // A plain function pointer lets the table be constexpr; it becomes a Draw only when an icon is
    // made.
    void (*draw)(QPainter&, bool disabled);
};

// Several commands may share a drawing, but a command should appear once: the search stops at the
// first match, so a second entry would have no effect.
constexpr Picture kPictures[] = {
    {.command = 57607, .theme = "document-print", .draw = DrawPrint},
    {.command = 57609, .theme = "document-print-preview", .draw = DrawPrintPreview},
    // File > Transfer of the register, file register, link table, remote I/O
    // and extended I/O windows.
    {.command = 32830, .theme = nullptr, .draw = DrawTransfer},
    {.command = 32899, .theme = nullptr, .draw = DrawTransfer},
    {.command = 32906, .theme = nullptr, .draw = DrawTransfer},
    {.command = 32855, .theme = nullptr, .draw = DrawTransfer},
    {.command = 33040, .theme = nullptr, .draw = DrawTransfer},
    // Register and file register display and editing.
    {.command = 32982, .theme = nullptr, .draw = DrawBit},
    {.command = 32981, .theme = nullptr, .draw = DrawHexa},
    {.command = 32983, .theme = nullptr, .draw = DrawSigned},
    {.command = 32984, .theme = nullptr, .draw = DrawUnsigned},
    {.command = 32828, .theme = nullptr, .draw = DrawSet},
    {.command = 32895, .theme = nullptr, .draw = DrawSet},
    {.command = 32829, .theme = nullptr, .draw = DrawReset},
    {.command = 32896, .theme = nullptr, .draw = DrawReset},
    {.command = 32827, .theme = nullptr, .draw = DrawSetReset},
    {.command = 32897, .theme = nullptr, .draw = DrawSetReset},
    {.command = 32826, .theme = nullptr, .draw = DrawChangeData},
    {.command = 32898, .theme = nullptr, .draw = DrawChangeData},
    // Comment, link table, task table, remote I/O and address map editing.
    {.command = 32883, .theme = nullptr, .draw = DrawInputComment},
    {.command = 32900, .theme = nullptr, .draw = DrawInputData},
    {.command = 32852, .theme = nullptr, .draw = DrawInputData},
    {.command = 32917, .theme = nullptr, .draw = DrawInputData},
    {.command = 32901, .theme = nullptr, .draw = DrawDelete},
    {.command = 32890, .theme = nullptr, .draw = DrawDelete},
    {.command = 32915, .theme = nullptr, .draw = DrawDelete},
    {.command = 32884, .theme = nullptr, .draw = DrawLineDel},
    {.command = 32902, .theme = nullptr, .draw = DrawLineDel},
    {.command = 32987, .theme = nullptr, .draw = DrawLineDel},
    {.command = 32909, .theme = nullptr, .draw = DrawLineIns},
    {.command = 32990, .theme = nullptr, .draw = DrawLineIns},
    {.command = 32885, .theme = nullptr, .draw = DrawJumpToBlank},
    {.command = 32914, .theme = nullptr, .draw = DrawJumpToBlank},
    {.command = 32886, .theme = nullptr, .draw = DrawSort},
    {.command = 32916, .theme = nullptr, .draw = DrawSort},
    {.command = 32854, .theme = nullptr, .draw = DrawDualAddress},
    {.command = 32918, .theme = nullptr, .draw = DrawMakeLadder},
    {.command = 32989, .theme = nullptr, .draw = DrawInputAddressMap},
    {.command = 32991, .theme = nullptr, .draw = DrawCheckAddressMap},
    // Device list and cross-reference list.
    {.command = 32960, .theme = nullptr, .draw = DrawWord},
    {.command = 32961, .theme = nullptr, .draw = DrawByte},
    {.command = 32962, .theme = nullptr, .draw = DrawRelay},
    {.command = 32964, .theme = nullptr, .draw = DrawUpdate},
    {.command = 32971, .theme = nullptr, .draw = DrawUpdate},
    {.command = 32968, .theme = nullptr, .draw = DrawRelay},
    {.command = 32969, .theme = nullptr, .draw = DrawCoil},
    {.command = 32970, .theme = nullptr, .draw = DrawArgument},
    {.command = 32972, .theme = nullptr, .draw = DrawCheckList},
    // ON/OFF trace, hold monitor and system composition.
    {.command = 32927, .theme = nullptr, .draw = DrawConfigure},
    {.command = 32933, .theme = nullptr, .draw = DrawStartTrace},
    {.command = 32937, .theme = nullptr, .draw = DrawStartTrace},
    {.command = 32932, .theme = nullptr, .draw = DrawStopTrace},
    {.command = 32938, .theme = nullptr, .draw = DrawBreakTrace},
    {.command = 32934, .theme = nullptr, .draw = DrawSetTrigger},
    {.command = 32935, .theme = nullptr, .draw = DrawSetCircuit},
    {.command = 32836, .theme = nullptr, .draw = DrawOneColumn},
    {.command = 32837, .theme = nullptr, .draw = DrawTwoColumns},
    {.command = 32840, .theme = nullptr, .draw = DrawFourColumns},
    {.command = 32834, .theme = nullptr, .draw = DrawUpdate},
};

// Commands of these windows that do what a ladder bar's button does.
constexpr std::pair<std::uint32_t, std::uint32_t> kLadderAlike[] = {
    {32910, 32887}, {32856, 32887}, {33023, 32887}, // Write to PLC
    {32911, 32888}, {32857, 32888}, {33024, 32888}, {32928, 32888}, // Reload
    {32825, 32803}, {32894, 32803}, {32908, 32803}, // Jump
    {33038, 57634}, {33039, 57637},                 // Copy, Paste
    {32936, 32875},                                 // Delete circuit
};

} // namespace

// Builds a new icon, with its own engine, at each call for a command in kPictures; a caller that
// needs it often should keep it.
QIcon TableBarPicture(std::uint32_t command)
{
    for (const Picture& p : kPictures)
        if (p.command == command)
            return Drawn(p.theme, p.draw);
    // 33023, for example, is not in kPictures, is paired here with 32887, and gets whatever
    // LadderBarPicture returns for that. The ladder number itself is not looked up: 32887 passed
    // in directly falls through to the null icon.
    for (const auto& [own, ladder] : kLadderAlike)
        if (own == command)
            return LadderBarPicture(ladder);
    return {};
}

QIcon RegisterLetterPicture(const QString& letters)
{
    // The letters are captured by value because the function runs at paint time, when the caller's
    // string may be gone. With no theme name the tag is always our own drawing.
    return Drawn(nullptr, [letters](QPainter& p, bool off) { DrawLetters(p, off, letters); });
}

} // namespace korveld::app
