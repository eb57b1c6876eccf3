/*
 * Gives ladder editor commands their icons, painted in code as vector shapes on a grid about 16
 * units square. A table ties each command id to an optional theme name and a drawing function; the
 * one public function looks the id up and hands both to the picture kit. The drawing functions
 * keep no state of their own, but the painter's pen and brush carry over from step to step, and
 * later shapes cover earlier ones.
 */
#include "app/qt/LadderBarPictures.h"

#include "app/qt/PictureKit.h"

#include <QPainter>
#include <QPainterPath>

namespace korveld::app {

namespace {

using namespace picture;

void DrawCut(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, kOutline), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.5, 10), QPointF(11, 1));
    p.drawLine(QPointF(10.5, 10), QPointF(5, 1));
    // Without a brush the finger rings stay hollow. Blades and rings mirror each other about x =
    // 8: the ring centres 4.5 and 11.5 lie 3.5 to either side.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink(off, kRed), 1.5));
    p.drawEllipse(QPointF(4.5, 12.5), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12.5), 2.3, 2.3);
}

void DrawCopy(QPainter& p, bool off)
{
    Page(p, off, QRectF(1.5, 1.5, 8, 10));
    // Drawn second so that it lies in front where the two overlap, x 6.5 to 9.5 and y 4.5 to 11.5.
    Page(p, off, QRectF(6.5, 4.5, 8, 10));
}

void DrawPaste(QPainter& p, bool off)
{
    p.setPen(QPen(Ink(off, QColor(90, 60, 20)), 1));
    // The disabled form drops the fills and keeps the outlines. Board, clip and sheet go from back
    // to front, so their order matters.
    p.setBrush(off ? Qt::NoBrush : QBrush(QColor(190, 140, 70)));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(off ? Qt::NoBrush : QBrush(QColor(150, 150, 150)));
    p.drawRect(QRectF(4.5, 1.5, 4, 2.5));
    Page(p, off, QRectF(6.5, 6.5, 8, 8.5));
}

void DrawFind(QPainter& p, bool off) { Magnifier(p, off, QPointF(6.5, 6.5), 4.5); }

void DrawFindNext(QPainter& p, bool off)
{
    Magnifier(p, off, QPointF(5.5, 5.5), 3.8);
    Arrow(p, off, kBlue, QPointF(8.5, 14), QPointF(15, 14));
}

void DrawJump(QPainter& p, bool off)
{
    // An arrow that leaps over lines to the one it lands on.
    p.setPen(QPen(Ink(off, QColor(120, 120, 120)), 1));
    for (qreal y : {4.5, 8.5, 12.5})
        p.drawLine(QPointF(1, y), QPointF(6, y));
    QPainterPath arc(QPointF(3, 14.5));
    arc.cubicTo(QPointF(3, 1), QPointF(13, 1), QPointF(13, 10));
    // drawPath fills an open path as if it were closed, so a brush left set here would fill the
    // area under the curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink(off, kBlue), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    // Starts at y = 9, one unit above the arc's end at y = 10, so that no gap shows between curve
    // and arrow.
    Arrow(p, off, kBlue, QPointF(13, 9), QPointF(13, 14.5));
}

void DrawMonitorMode(QPainter& p, bool off)
{
    // A screen showing a signal that goes on and off.
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(off ? Qt::NoBrush : QBrush(QColor(20, 30, 40)));
    p.drawRect(QRectF(0.5, 1.5, 15, 10.5));
    p.drawLine(QPointF(5, 14.5), QPointF(11, 14.5));
    p.drawLine(QPointF(8, 12), QPointF(8, 14.5));
    p.setPen(QPen(Ink(off, QColor(80, 230, 90)), 1.5));
    const QPointF wave[] = {{2, 9}, {5, 9}, {5, 4}, {9, 4}, {9, 9}, {11, 9}, {11, 4}, {14, 4}};
    p.drawPolyline(wave, static_cast<int>(std::size(wave)));
}

void DrawEditMode(QPainter& p, bool off)
{
    // A pencil over a line it writes.
    p.setPen(QPen(Ink(off, QColor(120, 120, 120)), 1));
    p.drawLine(QPointF(1, 15), QPointF(15, 15));
    QPolygonF body;
    body << QPointF(3, 13) << QPointF(3.5, 10) << QPointF(12, 1.5) << QPointF(14.5, 4) << QPointF(6, 12.5);
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.setBrush(off ? Qt::NoBrush : QBrush(QColor(240, 190, 40)));
    p.drawPolygon(body);
    p.setBrush(off ? Qt::NoBrush : QBrush(QColor(230, 120, 120)));
    QPolygonF end;
    // Shares the corners (12, 1.5) and (14.5, 4) with the body and is painted after it, so it
    // covers the pencil's upper end.
    end << QPointF(10.5, 3) << QPointF(12, 1.5) << QPointF(14.5, 4) << QPointF(13, 5.5);
    p.drawPolygon(end);
}

void DrawWriteToPlc(QPainter& p, bool off)
{
    Controller(p, off);
    Arrow(p, off, kRed, QPointF(8, 0.5), QPointF(8, 7.5));
}

void DrawReload(QPainter& p, bool off)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Ink(off, kGreen), 2, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from 60 to 330 degrees and leaves a quarter open at the right; its start, near
    // (10.8, 3.2), lies under the head drawn next.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
    // The arrow head at the arc's open end.
    QPolygonF head;
    head << QPointF(9.5, 0.5) << QPointF(14, 3.5) << QPointF(9, 6.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink(off, kGreen));
    p.drawPolygon(head);
}

void DrawDeleteCircuit(QPainter& p, bool off)
{
    // A rung between the two power rails, struck out.
    p.setPen(QPen(Ink(off, kOutline), 1.5));
    p.drawLine(QPointF(1, 1), QPointF(1, 15));
    p.drawLine(QPointF(15, 1), QPointF(15, 15));
    p.setPen(QPen(Ink(off, kOutline), 1));
    p.drawLine(QPointF(1, 8), QPointF(5, 8));
    p.drawLine(QPointF(5, 5), QPointF(5, 11));
    p.drawLine(QPointF(8, 5), QPointF(8, 11));
    p.drawLine(QPointF(8, 8), QPointF(15, 8));
    // The cross comes last so that it lies over the rung.
    p.setPen(QPen(Ink(off, kRed), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(3, 3), QPointF(13, 13));
    p.drawLine(QPointF(13, 3), QPointF(3, 13));
}

struct Picture {
    std::uint32_t command;
    const char* theme; // nullptr: drawn only
    void (*draw)(QPainter&, bool disabled);
};

// Cut, copy, paste, search, search next, jump, monitor mode, edit mode,
// write to PLC, reload, delete circuit.
constexpr Picture kPictures[] = {
    {.command = 57635, .theme = "edit-cut", .draw = DrawCut},
    {.command = 57634, .theme = "edit-copy", .draw = DrawCopy},
    {.command = 57637, .theme = "edit-paste", .draw = DrawPaste},
    {.command = 32807, .theme = "edit-find", .draw = DrawFind},
    {.command = 32809, .theme = nullptr, .draw = DrawFindNext},
    {.command = 32803, .theme = "go-jump", .draw = DrawJump},
    {.command = 32801, .theme = nullptr, .draw = DrawMonitorMode},
    {.command = 32802, .theme = nullptr, .draw = DrawEditMode},
    {.command = 32887, .theme = nullptr, .draw = DrawWriteToPlc},
    {.command = 32888, .theme = "view-refresh", .draw = DrawReload},
    {.command = 32875, .theme = nullptr, .draw = DrawDeleteCircuit},
};

// The first row with the id wins, so ids must be unique in the table; row order is otherwise free.
// The pointer stays valid, as the table is static.
const Picture* Find(std::uint32_t command)
{
    for (const Picture& p : kPictures)
        if (p.command == command)
            return &p;
    return nullptr;
}

} // namespace

QIcon LadderBarPicture(std::uint32_t command)
{
    const Picture* p = Find(command);
    // An id without a row gives a null icon, which AddCommandButton takes as a request for the
    // command's own picture.
    return p == nullptr ? QIcon() : Drawn(p->theme, p->draw);
}

} // namespace korveld::app
