/*
 * Paints the composition pictures on first request and hands out the cached pixmap from then on.
 * The picture number chooses between a plain plate with added lines and a box of letters, while
 * PictureSize sets the dimensions. Pixmaps belong to the GUI, so requests must come from the GUI
 * thread once the application object exists.
 */
#include "monitors/qt/CompositionPictures.h"

#include "monitors/CompositionLayout.h"

#include <QFont>
#include <QPainter>
#include <map>

namespace korveld::monitors::qt {
namespace {

QPixmap Plate(int picture, QColor fill, QColor edge)
{
    const auto [w, h] = PictureSize(picture);
    QPixmap p(w, h);
    p.fill(fill);
    QPainter g(&p);
    g.setPen(edge);
    // A one-pixel outline covers one pixel more than the given width and height, so the minus one
    // keeps the right and bottom edges inside the pixmap.
    g.drawRect(0, 0, w - 1, h - 1);
    return p;
}

QPixmap Letters(int picture, const char* letters)
{
    const auto [w, h] = PictureSize(picture);
    QPixmap p(w, h);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setPen(Qt::black);
    g.drawRect(0, 0, w - 1, h - 1);
    QFont f(QStringLiteral("Sans"));
    f.setPixelSize(10);
    f.setBold(true);
    g.setFont(f);
    const QString text = QString::fromLatin1(letters);
    const int line = 11;
    // Centres the column of letters: three letters in a box 60 high start at (60 - 33) / 2 = 13.
    // Text taller than the box would start above it and be cut off.
    int y = (h - line * static_cast<int>(text.size())) / 2;
    for (QChar c : text) {
        g.drawText(QRect(0, y, w, line), Qt::AlignCenter, QString(c));
        y += line;
    }
    return p;
}

QPixmap Make(int picture)
{
    switch (picture) {
    case pic::kSlotFrame: {
        QPixmap p = Plate(picture, QColor(192, 192, 192), QColor(64, 64, 64));
        QPainter g(&p);
        g.setPen(QColor(128, 128, 128));
        g.drawLine(9, 4, 9, 34);
        g.drawLine(9, 142, 9, 154);
        return p;
    }
    case pic::kRackSide: {
        QPixmap p = Plate(picture, QColor(160, 160, 160), QColor(32, 32, 32));
        QPainter g(&p);
        g.setBrush(QColor(96, 96, 96));
        g.drawEllipse(14, 10, 9, 9);
        g.drawEllipse(14, 140, 9, 9);
        return p;
    }
    case pic::kRackBase: {
        QPixmap p = Plate(picture, QColor(224, 224, 224), QColor(96, 96, 96));
        QPainter g(&p);
        g.setPen(QColor(160, 160, 160));
        g.drawLine(1, 160, 193, 160);
        return p;
    }
    case pic::kX: return Letters(picture, "X");
    case pic::kY: return Letters(picture, "Y");
    case pic::kLM: return Letters(picture, "LM");
    case pic::kLS: return Letters(picture, "LS");
    case pic::kRM: return Letters(picture, "RM");
    case pic::kRS: return Letters(picture, "RS");
    case pic::kRA: return Letters(picture, "RA");
    case pic::kRAI: return Letters(picture, "RAI");
    case pic::kSPi: return Letters(picture, "SPi");
    case pic::kSPo: return Letters(picture, "SPo");
    case pic::kSPio: return Letters(picture, "SPio");
    case pic::kNetwork: return Letters(picture, "NET");
    case pic::kSP: return Letters(picture, "SP");
    case pic::kUnknown: return Letters(picture, "?");
    default: break;
    }
    // The eight digit pictures are numbered in a row from kDigit1, so kDigit1 + 2 shows "3".
    if (picture >= pic::kDigit1 && picture < pic::kDigit1 + 8) {
        static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
        return Letters(picture, kDigits[picture - pic::kDigit1]);
    }
    // A number without a picture gives a null pixmap; it is cached like the others and draws
    // nothing.
    return {};
}

} // namespace

const QPixmap& CompositionPicture(int picture)
{
    // A map does not move its entries when it grows, so references handed out earlier stay valid.
    // Render relies on this: it holds the rack base while asking for further pictures.
    static std::map<int, QPixmap> cache;
    auto it = cache.find(picture);
    if (it == cache.end())
        it = cache.emplace(picture, Make(picture)).first;
    return it->second;
}

} // namespace korveld::monitors::qt
