// A fixture program printed offscreen through a QPrinter to PDF at 600 dpi,
// with the page header, as the ladder view prints: pages counted back from
// the file, the files kept in the build tree for a person to look at.
#include "ladder/CLadderFacade.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/qt/CQtLadderCanvas.h"
#include "plcdef/PrintPageHeader.h"

#include "../ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korveld::ladder {
namespace {

using qt::CQtLadderCanvas;

// The page header's text goes through the ladder's canvas.
class HeaderCanvas final : public plcdef::IPageHeaderCanvas {
public:
    explicit HeaderCanvas(CQtLadderCanvas& canvas) : canvas_(canvas) {}
    [[nodiscard]] int AverageCharWidth() const override { return canvas_.TextMetrics().charWidth; }
    void DrawText(int x, int y, const std::string& text) override { canvas_.DrawText(x, y, text); }

private:
    CQtLadderCanvas& canvas_;
};

struct PrintRun {
    std::vector<LadderPageEntry> pages;
    CanvasTextMetrics metrics;
    int pageHeight = 0; // below the header
    int pageWidth = 0;
    int lines = 0;
};

// The fixture's four circuits, then `copies` more copies of them and of a
// circuit whose contacts use the fixture's coils, then END.
void BuildLongProgram(CLadderProgram& p, int copies)
{
    testing::BuildFixtureProgram(p);
    CLadderProgram source;
    testing::BuildFixtureProgram(source);
    testing::AddCircuit(source, [](CLadderCircuit& c) {
        c.AddRow(testing::MakeRow(c, {{0, "Y010", 0, {0, 8}}, {1, "C005", 2, {0, 5}}},
                                  testing::BoxSpec{"R010", 1, 3, {1, 0, 0}}));
    });
    source.CopyCircuitsFrom(source, source.GetCircuitCount() - 1, 1, source.GetCircuitCount() - 2);
    source.DeleteCircuits(source.GetCircuitCount() - 1, 1);
    for (int k = 0; k < copies; ++k)
        p.CopyCircuitsFrom(source, 0, source.GetCircuitCount() - 1, p.GetCircuitCount() - 1);
    p.Renumber();
}

int CountPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(file.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

PrintRun PrintToPdf(CLadderProgram& program, const QString& path, const LadderSizeCodes& codes, bool references)
{
    PrintRun run;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setOutputFileName(path);
    const plcdef::PrintSettings& settings = plcdef::GetPrintSettings();
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                      QMarginsF(settings.marginLeft, settings.marginTop, settings.marginRight,
                                                settings.marginBottom),
                                      QPageLayout::Millimeter));
    QPainter painter;
    EXPECT_TRUE(painter.begin(&printer));
    painter.setFont(CQtLadderCanvas::LadderFont(64));
    CQtLadderCanvas canvas(painter);
    HeaderCanvas header(canvas);
    run.metrics = canvas.TextMetrics();
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    const int width = area.width();
    run.pageWidth = width;
    // The header line and two blank lines above the ladder.
    const int top = 3 * run.metrics.charHeight;
    run.pageHeight = area.height() - top;
    run.lines = program.GetLineCount();

    CLadderFacade facade;
    facade.Attach(&program);
    if (references)
        facade.MakeCrossReference();
    facade.Paginate(canvas, run.pages, width, run.pageHeight, references, codes);
    const int last = static_cast<int>(run.pages.size());
    for (int i = 0; i < last; ++i) {
        if (i > 0)
            printer.newPage();
        plcdef::PrintPageHeader(path.section('/', -1).toStdString(), {0, 0, width, area.height()}, 0, 0, header,
                                {i + 1, last});
        facade.PrintPage(canvas, 0, top, i ? &run.pages[static_cast<std::size_t>(i - 1)] : nullptr,
                         run.pages[static_cast<std::size_t>(i)], 0, codes, 0);
    }
    painter.end();
    return run;
}

// The printable height of an A4 landscape page (210 mm) between the margins,
// in dots at 600 dots per inch.
int HandPageHeight(const plcdef::PrintSettings& settings)
{
    return static_cast<int>((210 - settings.marginTop - settings.marginBottom) * 600 / 25.4);
}

class LadderPrintPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GlobalSymbolBitmaps().Load());
        QDir().mkpath(KORVELD_TEST_OUT);
    }
};

TEST_F(LadderPrintPdf, PlainProgramFillsThePagesItShould)
{
    CLadderProgram program;
    BuildLongProgram(program, 12);
    const QString path = QStringLiteral(KORVELD_TEST_OUT "/ladder_print.pdf");
    const PrintRun run = PrintToPdf(program, path, {3, 0}, false);
    // The ladder's part of a page: A4 landscape is 210 mm high; less the two
    // margins, at 600 dots per inch; less the header line and two blank lines.
    // The printer rounds the page and its margins to points: its page is the
    // one that counts, and it is within half a millimetre of that.
    const int pageHeight = run.pageHeight;
    EXPECT_NEAR(pageHeight, HandPageHeight(plcdef::GetPrintSettings()) - 3 * run.metrics.charHeight, 12);
    // Without comments every row is a cell high (three text lines), so a page
    // holds as many whole rows as fit and the pages follow from the count:
    // the fixture's 8 rows and END, then 12 copies of its 8 rows and one more.
    const int rowHeight = 3 * run.metrics.charHeight;
    const int perPage = pageHeight / rowHeight;
    ASSERT_GT(perPage, 0);
    const int lines = 9 + 12 * 9;
    const int expected = (lines + perPage - 1) / perPage;
    EXPECT_EQ(run.lines, lines);
    EXPECT_GE(expected, 3);
    EXPECT_EQ(static_cast<int>(run.pages.size()), expected);
    EXPECT_EQ(CountPdfPages(path), expected);
    for (std::size_t i = 0; i + 1 < run.pages.size(); ++i)
        EXPECT_EQ(run.pages[i].lastLine - run.pages[i].firstLine + 1, perPage) << i;
}

TEST_F(LadderPrintPdf, CommentsAndCrossReferencesPrintOnTheirPages)
{
    CLadderProgram program;
    BuildLongProgram(program, 6);
    const QString path = QStringLiteral(KORVELD_TEST_OUT "/ladder_print_xref.pdf");
    const PrintRun run = PrintToPdf(program, path, {4, 2}, true);
    ASSERT_FALSE(run.pages.empty());
    // The first Y010 coil learns every circuit whose contact uses it.
    EXPECT_EQ(program.GetCircuit(0)->GetRow(0)->Box()->References().size(), 6u);
    EXPECT_EQ(run.pages.back().lastLine, run.lines - 1);
}

TEST_F(LadderPrintPdf, ReferenceLinesRunOverThePageEndsAsWorkedOutByHand)
{
    // Twelve one-row circuits, each a Y010 contact driving a Y010 coil, then END.
    constexpr int kCircuits = 12;
    CLadderProgram program;
    for (int i = 0; i < kCircuits; ++i)
        testing::AddCircuit(program, [](CLadderCircuit& c) {
            c.AddRow(testing::MakeRow(c, {{0, "Y010", 0, {0, 8}}}, testing::BoxSpec{"Y010", 0, 3, {0, 1, 0}}));
        });
    testing::AddEndCircuit(program);
    program.Renumber();
    const QString path = QStringLiteral(KORVELD_TEST_OUT "/ladder_print_reflines.pdf");
    const PrintRun run = PrintToPdf(program, path, {4, 2}, true);
    const int cw = run.metrics.charWidth;
    const int ch = run.metrics.charHeight;
    ASSERT_GT(cw, 0);
    ASSERT_GT(ch, 0);
    // Each contact learns the twelve circuits whose coil drives Y010, and
    // each coil the twelve whose contact uses it.
    for (int i = 0; i < kCircuits; ++i) {
        ASSERT_EQ(program.GetCircuit(i)->GetRow(0)->Box()->References().size(), 12u) << i;
    }

    // Character width code 4 (scale 1.5) with two comment lines:
    //   cell 3 ch + 2 ch = 5 ch; box 1 ch + 1 ch + 2 ch = 4 ch; operands
    //   2 ch + 2 ch = 4 ch; so a row's main part is 5 ch, and row 0 of a
    //   circuit carries the comment row, one rail piece (1 ch), above it.
    const int mainHeight = 5 * ch + ch;
    // A reference line is ch + ch / 5 high. The contact's cell is 8 cw wide
    // and a slot 6 cw: one circuit number per line, twelve lines. The box
    // gets (page width - label 5 cw - (rail 1 + cells 11 x 8 + box 11 +
    // rail 1) cw) / 6 cw numbers per line, so never more lines than that.
    const int lineHeight = ch + ch / 5;
    const int pageWidth = run.pageWidth;
    const int boxPerLine = (pageWidth - (5 + 1 + 11 * 8 + 11 + 1) * cw) / (6 * cw);
    ASSERT_GE(boxPerLine, 1);
    const int referenceLines = std::max(kCircuits, (kCircuits + boxPerLine - 1) / boxPerLine);
    EXPECT_EQ(referenceLines, 12);
    const int pageHeight = run.pageHeight;

    // The pages: a row whose main part does not fit in what is left starts
    // a page; a reference line that does not fit goes on to the next one.
    std::vector<int> firstLines; // of each page
    int left = 0;
    int splitRows = 0;
    auto place = [&](int line, int main, int references) {
        if (left < main) {
            firstLines.push_back(line);
            left = pageHeight;
        }
        left -= main;
        bool split = false;
        for (int s = 0; s < references; ++s) {
            if (left < lineHeight) {
                firstLines.push_back(line);
                left = pageHeight;
                split = true;
            }
            left -= lineHeight;
        }
        splitRows += split;
    };
    for (int i = 0; i < kCircuits; ++i)
        place(i, mainHeight, referenceLines);
    place(kCircuits, mainHeight, 0); // END: no contact, no references
    const int pages = static_cast<int>(firstLines.size());
    ASSERT_GE(splitRows, 1) << "the numbers chosen make some row run over a page end";

    EXPECT_EQ(CountPdfPages(path), pages);
    ASSERT_EQ(static_cast<int>(run.pages.size()), pages);
    for (int i = 0; i < pages; ++i)
        EXPECT_EQ(run.pages[static_cast<std::size_t>(i)].firstLine, firstLines[static_cast<std::size_t>(i)]) << i;
    // A page begun inside a row's reference lines starts with that row again.
    int continued = 0;
    for (std::size_t i = 1; i < run.pages.size(); ++i)
        continued += run.pages[i].firstLine == run.pages[i - 1].lastLine;
    EXPECT_EQ(continued, splitRows);
}

} // namespace
} // namespace korveld::ladder
