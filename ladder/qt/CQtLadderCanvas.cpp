/*
 * Draws ladder pictures, texts and rectangles through a QPainter owned by the caller. Pictures and
 * texts go through two process-wide caches, each behind its own mutex, so a repaint mostly reuses
 * work done before. The constructor reads the font metrics and the paint engine once; the painter
 * therefore needs its font set before the canvas is made, and must outlive it.
 */
#include "ladder/qt/CQtLadderCanvas.h"

#include "platform/CodePage.h"

#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStaticText>
#include <QString>

#include <mutex>

namespace korveld::ladder::qt {

namespace {

struct ImageKey {
    int resourceId;
    int w;
    int h;
    bool invert;
    friend bool operator==(const ImageKey&, const ImageKey&) = default;
};

size_t qHash(const ImageKey& k, size_t seed = 0)
{
    return ::qHash(static_cast<quint64>(k.resourceId) << 32 ^ static_cast<quint64>(k.w) << 16 ^
                       static_cast<quint64>(k.h) << 1 ^ static_cast<quint64>(k.invert),
                   seed);
}

struct ScaledPicture {
    QImage image;
    bool blank = false; // white all over
};

// A picture stretched to its screen size, made once per size: painting
// then only copies pixels.
const ScaledPicture& ScaledImage(const CMonoBitmap& bitmap, int w, int h, bool invert)
{
    static std::mutex lock;
    static QHash<ImageKey, ScaledPicture> cache;
    std::lock_guard<std::mutex> guard(lock);
    // The resource number stands for the picture's content, so two bitmaps with the same number
    // must look the same, or one is drawn as the other.
    const ImageKey key{bitmap.ResourceId(), w, h, invert};
    auto it = cache.find(key);
    if (it != cache.end())
        return it.value();
    bool anyBlack = false;
    QImage image(w, h, QImage::Format_RGB32);
    const QRgb black = invert ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    const QRgb white = invert ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    for (int dy = 0; dy < h; ++dy) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(dy));
        // Nearest source pixel by whole-number division: an 11-row picture drawn 22 high takes row
        // 10 for dy 21, so the index stays below Height().
        const int sy = dy * bitmap.Height() / h;
        for (int dx = 0; dx < w; ++dx) {
            const bool b = bitmap.Black(dx * bitmap.Width() / w, sy);
            line[dx] = b ? black : white;
            anyBlack = anyBlack || b;
        }
    }
    // An inverted white picture is black and must be painted, so only an uninverted one can count
    // as blank.
    return cache.insert(key, ScaledPicture{image, !anyBlack && !invert}).value();
}

// Text with no byte of 0x80 or above skips the code-page conversion; a single such byte sends the
// whole text through ToUtf8.
QString ToQString(std::string_view text)
{
    bool ascii = true;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    return QString::fromStdString(platform::ToUtf8(text));
}

} // namespace

CQtLadderCanvas::CQtLadderCanvas(QPainter& painter) : painter_(painter)
{
    QFontMetrics fm(painter.font(), painter.device());
    metrics_.charWidth = fm.averageCharWidth();
    metrics_.charHeight = fm.height();
    raster_ = painter.paintEngine() && painter.paintEngine()->type() == QPaintEngine::Raster;
}

QFont CQtLadderCanvas::LadderFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

void CQtLadderCanvas::DrawBitmap(int x, int y, int w, int h, const CMonoBitmap& bitmap, bool invert)
{
    if (w <= 0 || h <= 0)
        return;
    // The page is cleared before the ladder is painted (views repaint from
    // scratch, pages start blank), so a white picture has nothing to add.
    const ScaledPicture& picture = ScaledImage(bitmap, w, h, invert);
    if (!picture.blank)
        painter_.drawImage(QPoint(x, y), picture.image);
}

void CQtLadderCanvas::DrawText(int x, int y, std::string_view text)
{
    if (text.empty())
        return;
    // Laid-out texts are kept: a screen shows the same few hundred again and
    // again, and laying a text out costs far more than drawing it.
    static std::mutex lock;
    static QHash<QByteArray, QStaticText> cache;
    const QByteArray key(text.data(), static_cast<qsizetype>(text.size()));
    QStaticText staticText;
    {
        std::lock_guard<std::mutex> guard(lock);
        auto it = cache.find(key);
        if (it == cache.end()) {
            // Emptying the whole cache bounds its size without tracking which texts are old.
            if (cache.size() > 20000)
                cache.clear();
            QStaticText made(ToQString(text));
            made.setTextFormat(Qt::PlainText);
            made.setPerformanceHint(QStaticText::AggressiveCaching);
            it = cache.insert(key, made);
        }
        // A QStaticText shares its data, so this copy is cheap and stays valid if the cache is
        // cleared once the lock is released.
        staticText = it.value();
    }
    // drawStaticText takes y as the top of the text, not as the baseline the way drawText does.
    painter_.drawStaticText(x, y, staticText);
}

void CQtLadderCanvas::InvertRect(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    painter_.save();
    if (raster_) {
        // XOR with white flips the colour bits, so inverting the same rectangle twice restores it;
        // restore() below keeps the mode from leaking into later drawing.
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter_.fillRect(x, y, w, h, Qt::white);
    } else {
        // Printers have no pixel operations; the nearest they can do.
        painter_.setCompositionMode(QPainter::CompositionMode_Difference);
        painter_.fillRect(x, y, w, h, Qt::white);
    }
    painter_.restore();
}

void CQtLadderCanvas::FillRect(int x, int y, int w, int h)
{
    if (w <= 0 || h <= 0)
        return;
    // The colour is the painter's background brush, so the caller's setBackground decides it.
    painter_.fillRect(x, y, w, h, painter_.background());
}

} // namespace korveld::ladder::qt
