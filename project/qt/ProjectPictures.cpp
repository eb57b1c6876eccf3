/*
 * Paints the project window's icons in code, each on a transparent pixmap. A tree icon is built as
 * a normal picture and then drawn again inside a highlight for the selected state, while a tool
 * bar icon has a single picture. The page, the kind marks and the kind colours are shared by both
 * sorts, so a change to one of them shows in the tree and on the buttons. Drawing order matters
 * throughout, as later shapes cover earlier ones: the page comes first, its marks after it.
 */
#include "project/qt/ProjectPictures.h"

#include "project/qt/ProjectCommands.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korveld::project::qt {

namespace {

// The drawing functions use fixed coordinates made for 16 pixels; a change here resizes the pixmap
// and the highlight frame, not the drawings.
constexpr int kSize = 16;

QPixmap Blank()
{
    QPixmap p(kSize, kSize);
    // A new QPixmap has undefined contents, so it must be filled before anything is painted over
    // it.
    p.fill(Qt::transparent);
    return p;
}

// A page with a folded corner; its band in the kind's colour.
void Page(QPainter& p, const QColor& band)
{
    QPainterPath outline;
    // The half coordinates put the one-pixel pen on the middle of a pixel instead of on the border
    // between two.
    outline.moveTo(2.5, 0.5);
    outline.lineTo(10.5, 0.5);
    outline.lineTo(13.5, 3.5);
    outline.lineTo(13.5, 15.5);
    outline.lineTo(2.5, 15.5);
    outline.closeSubpath();
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(Qt::white);
    p.drawPath(outline);
    p.drawLine(QPointF(10.5, 0.5), QPointF(10.5, 3.5));
    p.drawLine(QPointF(10.5, 3.5), QPointF(13.5, 3.5));
    // Covers x 3 to 12 and y 11 to 14, which keeps the band inside the page's outline. The marks
    // of KindMark stay above it.
    p.fillRect(QRect(3, 11, 10, 4), band);
}

// What each kind's page carries above its band.
void KindMark(QPainter& p, int kind)
{
    // Only the pen is set. The brush stays as the caller left it, which after Page is white, so
    // the rectangles of the marks are filled white.
    p.setPen(QPen(Qt::black, 1));
    switch (kind) {
    case 1: // ladder program: two rails and a contact
        p.drawLine(4, 3, 4, 9);
        p.drawLine(11, 4, 11, 9);
        p.drawLine(4, 6, 6, 6);
        p.drawLine(6, 4, 6, 8);
        p.drawLine(8, 4, 8, 8);
        p.drawLine(8, 6, 11, 6);
        break;
    case 2: // register data: a grid of words
        for (int y = 3; y <= 9; y += 3)
            p.drawLine(4, y, 11, y);
        p.drawLine(7, 3, 7, 9);
        break;
    case 3: // comment: lines of text
        // Lines at y 3, 5, 7 and 9; the last ends at x 8 instead of 11, like the short end of a
        // paragraph.
        for (int y = 3; y <= 9; y += 2)
            p.drawLine(4, y, y == 9 ? 8 : 11, y);
        break;
    case 4: // link table: two linked nodes
        p.drawRect(4, 3, 2, 2);
        p.drawRect(9, 7, 2, 2);
        p.drawLine(6, 4, 9, 8);
        break;
    case 5: // remote I/O table: a node and its stations
        p.drawRect(6, 3, 3, 2);
        p.drawLine(7, 5, 7, 7);
        p.drawLine(4, 7, 11, 7);
        p.drawLine(4, 7, 4, 9);
        p.drawLine(11, 7, 11, 9);
        break;
    case 6: // task table: a clock
        p.drawEllipse(4, 3, 7, 7);
        p.drawLine(7, 6, 7, 4);
        p.drawLine(7, 6, 9, 6);
        break;
    case 7: // file register data: stacked records
        p.drawRect(4, 3, 7, 2);
        p.drawRect(4, 6, 7, 2);
        p.drawLine(4, 9, 11, 9);
        break;
    case 8: // extended I/O table set: slots
        // Slots at x 4, 7 and 10.
        for (int x = 4; x <= 10; x += 3)
            p.drawRect(x, 3, 1, 6);
        break;
    case 9: // address map: a map of blocks
        p.fillRect(QRect(4, 3, 3, 3), QColor(0, 0, 160));
        p.drawRect(8, 3, 3, 3);
        p.drawRect(4, 7, 7, 2);
        break;
    default: break;
    }
}

QColor KindColour(int kind)
{
    switch (kind) {
    case 1: return {0, 128, 0};
    case 2: return {0, 0, 192};
    case 3: return {192, 160, 0};
    case 4: return {0, 128, 128};
    case 5: return {128, 0, 128};
    case 6: return {192, 96, 0};
    case 7: return {64, 64, 160};
    case 8: return {96, 96, 96};
    case 9: return {160, 0, 0};
    // Grey also serves kind 0, to which KindIcon maps the numbers it does not know.
    default: return {192, 192, 192};
    }
}

// The selected picture: the same drawing inside a highlight frame.
QPixmap Selected(const QPixmap& normal)
{
    QPixmap p = Blank();
    QPainter g(&p);
    // The tint is mostly transparent and lies under the picture, so it shows where the picture is
    // empty and leaves the picture's own colours alone.
    g.fillRect(QRect(0, 0, kSize, kSize), QColor(0, 0, 128, 60));
    g.drawPixmap(0, 0, normal);
    g.setPen(QPen(QColor(0, 0, 128), 1));
    g.setBrush(Qt::NoBrush);
    // A one-pixel pen adds a pixel to each side, so a size of 15 puts the far edges on pixel 15,
    // the last of 16.
    g.drawRect(0, 0, kSize - 1, kSize - 1);
    return p;
}

QIcon Pair(const QPixmap& normal)
{
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    // Qt takes this picture when an item is drawn in the selected mode, so the tree needs no code
    // to switch icons.
    icon.addPixmap(Selected(normal), QIcon::Selected);
    return icon;
}

QPixmap KindPixmap(int kind)
{
    QPixmap pix = Blank();
    QPainter p(&pix);
    Page(p, KindColour(kind));
    KindMark(p, kind);
    return pix;
}

QPixmap FolderPixmap(bool open)
{
    QPixmap pix = Blank();
    QPainter p(&pix);
    p.setPen(QPen(QColor(128, 96, 0), 1));
    p.setBrush(QColor(240, 200, 64));
    p.drawRect(1, 2, 5, 2);
    p.drawRect(1, 4, 13, 10);
    // The open folder is the closed one with a slanted front drawn over its body; pen and outline
    // colour are the same for both.
    if (open) {
        QPainterPath lid;
        lid.moveTo(3.5, 7.5);
        lid.lineTo(15.5, 7.5);
        lid.lineTo(13.5, 14.5);
        lid.lineTo(1.5, 14.5);
        lid.closeSubpath();
        p.setBrush(QColor(255, 232, 128));
        p.drawPath(lid);
    }
    return pix;
}

// Tool bar buttons.
void Floppy(QPainter& p)
{
    p.setPen(QPen(QColor(32, 32, 32), 1));
    p.setBrush(QColor(48, 64, 160));
    p.drawRect(1, 1, 13, 13);
    p.fillRect(QRect(4, 2, 7, 5), Qt::white);
    p.fillRect(QRect(4, 10, 8, 4), QColor(192, 192, 192));
    p.fillRect(QRect(9, 11, 2, 2), QColor(48, 64, 160));
}

void Printer(QPainter& p)
{
    p.setPen(QPen(QColor(32, 32, 32), 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);
    p.setBrush(QColor(160, 160, 160));
    p.drawRect(1, 6, 13, 5);
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4);
    p.fillRect(QRect(11, 8, 2, 1), QColor(0, 160, 0));
}

void Preview(QPainter& p)
{
    // The page is painted first and the lens over it; the other way round the page's white fill
    // would hide the lens.
    Page(p, QColor(192, 192, 192));
    p.setPen(QPen(QColor(32, 32, 32), 2));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(4, 4, 6, 6);
    p.drawLine(10, 10, 14, 14);
}

void AddMark(QPainter& p)
{
    // The two bars cross at x 11 to 13 and y 10 to 12, in the lower right corner, where DeleteMark
    // puts its cross too.
    p.fillRect(QRect(9, 10, 7, 3), QColor(0, 128, 0));
    p.fillRect(QRect(11, 8, 3, 7), QColor(0, 128, 0));
}

void DeleteMark(QPainter& p)
{
    p.setPen(QPen(QColor(208, 0, 0), 2));
    p.drawLine(9, 8, 15, 14);
    p.drawLine(15, 8, 9, 14);
}

void Pencil(QPainter& p)
{
    p.setPen(QPen(QColor(32, 32, 32), 1));
    p.setBrush(QColor(240, 200, 64));
    QPolygon body;
    body << QPoint(13, 1) << QPoint(15, 3) << QPoint(6, 12) << QPoint(4, 10);
    p.drawPolygon(body);
    p.setBrush(Qt::black);
    QPolygon tip;
    // The tip shares the edge from (4, 10) to (6, 12) with the body, so the two polygons join
    // without a gap.
    tip << QPoint(4, 10) << QPoint(6, 12) << QPoint(2, 14);
    p.drawPolygon(tip);
}

void StartArrow(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 112, 0));
    QPolygon arrow;
    arrow << QPoint(7, 7) << QPoint(15, 11) << QPoint(7, 15);
    p.drawPolygon(arrow);
}

} // namespace

// A number outside 1 to 9 becomes kind 0: a page with a grey band and no mark.
QIcon KindIcon(int kind) { return Pair(KindPixmap(kind >= 1 && kind <= 9 ? kind : 0)); }

QIcon FolderIcon(FolderPicture which) { return Pair(FolderPixmap(which == FolderPicture::Open)); }

QIcon ToolBarIcon(std::uint32_t command)
{
    QPixmap pix = Blank();
    {
        // The inner block ends the painter before the icon is made from the pixmap, so the drawing
        // is finished by then.
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing, false);
        switch (command) {
        case cmd::kFileSave: Floppy(p); break;
        case cmd::kFilePrint: Printer(p); break;
        case cmd::kFilePrintPreview: Preview(p); break;
        case cmd::kAddToProject:
            Page(p, QColor(192, 192, 192));
            AddMark(p);
            break;
        case cmd::kDeleteFromProject:
            Page(p, QColor(192, 192, 192));
            DeleteMark(p);
            break;
        case cmd::kEditComment:
            // No page is drawn here: the comment lines stand on the transparent ground with the
            // pencil over them.
            KindMark(p, 3);
            Pencil(p);
            break;
        case cmd::kStartEditor:
            // The same page, colour and mark as the tree's picture for kind 1, with the arrow
            // added.
            Page(p, KindColour(1));
            KindMark(p, 1);
            StartArrow(p);
            break;
        default: return {};
        }
    }
    return QIcon(pix);
}

} // namespace korveld::project::qt
