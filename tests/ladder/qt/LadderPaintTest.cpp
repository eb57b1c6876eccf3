// The ladder painted through QPainter onto images: screenshots at the three
// zooms for a person to look at, and pixel checks that each cell holds its
// own symbol picture where the layout puts it.
#include "ladder/CLadderProgram.h"
#include "ladder/CRecordingCanvas.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/qt/CQtLadderCanvas.h"

#include "../ProgramFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace korveld::ladder {
namespace {

using qt::CQtLadderCanvas;

// The application lives from the first test to the end of main, so that it
// is gone before the static destructors run.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "korveld_test_ladder_qt";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QGuiApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

class LadderPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlobalSymbolBitmaps().Load());
        testing::BuildFixtureProgram(program);
    }

    // Paints the program as the ladder view does: white page, the lines, then
    // the selection band inverted over the drawn width.
    QImage Paint(const LadderDrawArgs& given, int w = 1400, int h = 900)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(CQtLadderCanvas::LadderFont(14));
        CQtLadderCanvas canvas(painter);
        metrics = canvas.TextMetrics();
        LadderDrawArgs args = given;
        args.height = h;
        LadderDrawResult r = program.Draw(canvas, args);
        if (r.selectionTop >= 0)
            canvas.InvertRect(args.x, r.selectionTop, r.size.width, r.selectionHeight);
        painter.end();
        drawn = r.size;
        return image;
    }

    // Pixels of the w x h area at (x, y) that differ from the picture stretched
    // over it (negated where inverted).
    static int Wrong(const QImage& image, const CMonoBitmap& b, int x, int y, int w, int h, bool inverted)
    {
        int wrong = 0;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                const bool black = qRed(image.pixel(x + dx, y + dy)) < 128;
                const bool expected = b.Black(dx * b.Width() / w, dy * b.Height() / h) != inverted;
                wrong += black != expected;
            }
        return wrong;
    }

    // A canvas of the painted font's metrics, for the layout queries.
    [[nodiscard]] CRecordingCanvas canvas() const { return CRecordingCanvas(metrics); }

    CLadderProgram program;
    CanvasTextMetrics metrics;
    LadderExtent drawn;
};

TEST_F(LadderPaint, ScreenshotsAtTheThreeZooms)
{
    QDir().mkpath(KORVELD_TEST_OUT);
    for (int code : {3, 4, 5}) {
        LadderDrawArgs args;
        args.x = 4;
        args.y = 4;
        args.codes = {code, 2};
        args.addressMode = 1;
        args.cursorColumn = 1;
        args.cursorLine = 0;
        args.selectionFirst = 2;
        args.selectionLast = 3;
        QImage image = Paint(args, 2000, 1400);
        ASSERT_GT(drawn.width, 0);
        ASSERT_GT(drawn.height, 0);
        QImage shot = image.copy(0, 0, drawn.width + 8, drawn.height + 8);
        const QString path = QStringLiteral(KORVELD_TEST_OUT "/ladder_zoom%1.png").arg(code);
        ASSERT_TRUE(shot.save(path)) << path.toStdString();

        // Where things must be, from the size table: a cell is 6, 8 or 10
        // character widths wide at the three zooms, the box symbol 8, 11 or
        // 14, a coil's ends 2, the rail pieces 1 and the label column 5.
        const std::string zoom = "zoom " + std::to_string(code);
        const int cw = metrics.charWidth;
        const int ch = metrics.charHeight;
        const int cell = (code == 3 ? 6 : code == 4 ? 8 : 10) * cw;
        const int box = (code == 3 ? 8 : code == 4 ? 11 : 14) * cw;
        const int rail = args.x + 5 * cw;
        const int firstCell = rail + cw;
        // Comments on: the circuit's comment row (one rail piece, 1 ch) above
        // its first row; a cell with two comment lines is 3 + 2 = 5 ch high,
        // the box and the operands 4 ch, so the row is 5 ch.
        const int row0 = args.y + ch;
        const int row1 = row0 + 5 * ch;
        const CSymbolBitmaps& set = GlobalSymbolBitmaps();
        // The open contact X000 in cell 0 on the symbol row (the row's second
        // text line); the closed contact with its link down under the cursor
        // in cell 1, inverted; the link continuing down into cell 1 of row 1.
        EXPECT_EQ(Wrong(image, *set.GetBitmap(2, 0, -1, -1), firstCell, row0 + ch, cell, ch, false), 0) << zoom;
        EXPECT_EQ(Wrong(image, *set.GetBitmap(3, 0, -1, 0), firstCell + cell, row0 + ch, cell, ch, true), 0) << zoom;
        EXPECT_EQ(Wrong(image, *set.GetBitmap(5, -1, 0, -1), firstCell + cell, row1 + ch, cell, ch, false), 0) << zoom;
        // The coil Y010 after the eleven cells, its ends at the box's sides.
        const int boxLeft = firstCell + 11 * cell;
        EXPECT_EQ(Wrong(image, *set.GetBitmap(11, 0), boxLeft, row0 + ch, 2 * cw, ch, false), 0) << zoom;
        EXPECT_EQ(Wrong(image, *set.GetBitmap(12, 0), boxLeft + box - 2 * cw, row0 + ch, 2 * cw, ch, false), 0)
            << zoom;
        // The left rail, piece by piece down the five text lines of row 0 (on
        // the symbol row the label's last glyph may touch it).
        for (int k : {0, 2, 3, 4})
            EXPECT_EQ(Wrong(image, *set.GetBitmap(0, 0), rail, row0 + k * ch, cw, ch, false), 0) << zoom << " " << k;
        // The operand text on the cell's top line, centred over the cell:
        // the top line holds exactly "X000" drawn at x + (cell - 4 cw) / 2.
        QImage text(image.size(), QImage::Format_RGB32);
        text.fill(Qt::white);
        {
            QPainter painter(&text);
            painter.setFont(CQtLadderCanvas::LadderFont(14));
            CQtLadderCanvas canvas(painter);
            canvas.DrawText(firstCell + (cell - 4 * cw) / 2, row0, "X000");
        }
        int differ = 0;
        int dark = 0;
        for (int y = row0; y < row0 + ch; ++y)
            for (int x = firstCell; x < firstCell + cell; ++x) {
                const bool black = qRed(image.pixel(x, y)) < 128;
                differ += black != (qRed(text.pixel(x, y)) < 128);
                dark += black;
            }
        EXPECT_GT(dark, 0) << zoom;
        EXPECT_EQ(differ, 0) << zoom;
    }
}

TEST_F(LadderPaint, EachCellHoldsItsOwnPictureAndTheCursorCellIsInverted)
{
    const LadderSizeCodes codes{3, 0};
    LadderDrawArgs args;
    args.codes = codes;
    args.cursorColumn = 1;
    args.cursorLine = 0;
    QImage image = Paint(args);
    const CSymbolBitmaps& set = GlobalSymbolBitmaps();
    const int ch = metrics.charHeight;
    const int rowHeight = 3 * ch;

    // The picture as it must appear in w x h pixels at (x, y).
    auto holds = [&](const CMonoBitmap& b, int x, int y, int w, int h, bool inverted) {
        int wrong = 0;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) {
                const bool black = qRed(image.pixel(x + dx, y + dy)) < 128;
                const bool expected = b.Black(dx * b.Width() / w, dy * b.Height() / h) != inverted;
                wrong += black != expected;
            }
        return wrong;
    };
    struct Case {
        const char* what;
        int column, line;
        const CMonoBitmap* bitmap;
        bool inverted;
    };
    const Case cases[] = {
        {"normally open contact", 0, 0, set.GetBitmap(2, 0, -1, -1), false},
        {"normally closed contact with the link down, under the cursor", 1, 0, set.GetBitmap(3, 0, -1, 0), true},
        {"line", 2, 0, set.GetBitmap(4, 0, -1, -1), false},
        {"link", 1, 1, set.GetBitmap(5, -1, 0, -1), false},
        {"empty cell", 5, 1, set.GetBitmap(5, -1, -1, -1), false},
        {"closed contact on a later row", 0, 3, set.GetBitmap(3, 0, -1, -1), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.bitmap, nullptr) << c.what;
        const int left = program.GetCellLeft(canvas(), c.column, c.line, codes);
        const int width = program.GetCellRight(canvas(), c.column, c.line, codes) - left + 1;
        EXPECT_EQ(holds(*c.bitmap, left, c.line * rowHeight + ch, width, ch, c.inverted), 0) << c.what;
        // The picture differs from its neighbours', so the check tells them apart.
        if (c.bitmap != set.GetBitmap(4, 0, -1, -1))
            EXPECT_GT(holds(*set.GetBitmap(4, 0, -1, -1), left, c.line * rowHeight + ch, width, ch, c.inverted), 0)
                << c.what;
    }
    // The coil: its ends at the two sides of the box symbol.
    const int box = program.GetCellLeft(canvas(), 11, 0, codes);
    const int end = 2 * metrics.charWidth;
    EXPECT_EQ(holds(*set.GetBitmap(11, 0), box, ch, end, ch, false), 0);
    EXPECT_EQ(holds(*set.GetBitmap(12, 0), box + 8 * metrics.charWidth - end, ch, end, ch, false), 0);
    // The left rail beside the first cell.
    EXPECT_EQ(holds(*set.GetBitmap(0, 0), 5 * metrics.charWidth, 0, metrics.charWidth, ch, false), 0);
}

} // namespace
} // namespace korveld::ladder
