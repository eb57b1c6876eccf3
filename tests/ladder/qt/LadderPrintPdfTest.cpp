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
    // Without comments every row is a cell high (three text lines), so a page
    // holds as many whole rows as fit and the pages follow from the count.
    const int rowHeight = 3 * run.metrics.charHeight;
    const int perPage = run.pageHeight / rowHeight;
    ASSERT_GT(perPage, 0);
    const int expected = (run.lines + perPage - 1) / perPage;
    EXPECT_EQ(run.lines, 9 + 12 * 9);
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
    EXPECT_EQ(CountPdfPages(path), static_cast<int>(run.pages.size()));
    EXPECT_EQ(run.pages.back().lastLine, run.lines - 1);
}

} // namespace
} // namespace korveld::ladder
