#include "project/ProjectFileListPrint.h"

#include "ProjectTestSupport.h"
#include "platform/Prompt.h"
#include "project/CDocProjectManager.h"

#include <gtest/gtest.h>

namespace korveld::project {
namespace {

struct Drawn {
    int x, y;
    std::string text;
};

class Recorder final : public IProjectPrintCanvas {
public:
    [[nodiscard]] int AverageCharWidth() const override { return 30; }
    void DrawText(int x, int y, const std::string& text) override { texts.push_back({x, y, text}); }
    void ThickLine(int x1, int y1, int x2, int y2) override { thick.push_back({x1, y1, x2, y2}); }
    void ThinLine(int x1, int y1, int x2, int y2) override { thin.push_back({x1, y1, x2, y2}); }
    std::vector<Drawn> texts;
    std::vector<std::array<int, 4>> thick, thin;
};

class FileListPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = plcdef::GetPrintSettings();
        savedRows_ = GetProjectRowSwitches();
    }
    void TearDown() override
    {
        plcdef::GetPrintSettings() = saved_;
        GetProjectRowSwitches() = savedRows_;
    }
    plcdef::PrintSettings saved_;
    ProjectRowSwitches savedRows_;
};

// A page of 3000 x 4000 units, 10 units a millimetre, text 64 high, 30 wide.
// Margins 25/10/10/10 take 200, 50, 50 and 50; the header takes 3 x 64 more
// at the top: the body is 200..2950 by 242..3950. A row is 104 high, so
// 3708 / 104 = 35 rows fit.
TEST_F(FileListPrint, LayoutAndPageCountByHand)
{
    const auto l = LayoutProjectPrint(3000, 4000, 10.0, 10.0, 64, 30, 23, 20);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->body.left, 200);
    EXPECT_EQ(l->body.right, 2950);
    EXPECT_EQ(l->body.top, 242);
    EXPECT_EQ(l->body.bottom, 3950);
    EXPECT_EQ(l->headerY, 50);
    EXPECT_EQ(l->x1, 304);
    EXPECT_EQ(l->x2, 408);
    EXPECT_EQ(l->x3, 408 + 330 + 80);
    EXPECT_EQ(l->rowsPerPage, 35);
    // 23 nodes + 5 rows x 20 members = 123 rows: 3 full pages and a part.
    EXPECT_EQ(l->lastPage, 4);

    // All row switches off: each file one row, 23 rows on one page.
    GetProjectRowSwitches() = {false, false, false, false, false};
    EXPECT_EQ(LayoutProjectPrint(3000, 4000, 10.0, 10.0, 64, 30, 23, 20)->lastPage, 1);
    // No header: the body starts at the top margin's 50.
    plcdef::GetPrintSettings().printFileName = false;
    plcdef::GetPrintSettings().printPageNumber = false;
    EXPECT_EQ(LayoutProjectPrint(3000, 4000, 10.0, 10.0, 64, 30, 23, 20)->body.top, 50);
    // 50 + 50 margins leave 200 - 100 = 100 units: not one 104-unit row.
    EXPECT_FALSE(LayoutProjectPrint(3000, 200, 10.0, 10.0, 64, 30, 3, 1));
    // 258 units: 2 rows, enough.
    EXPECT_EQ(LayoutProjectPrint(3000, 308, 10.0, 10.0, 64, 30, 3, 1)->rowsPerPage, 2);
}

TEST_F(FileListPrint, PagesDrawTheirRowsWhereTheWalkPutsThem)
{
    test::TempTree t;
    platform::ScopedScriptedPrompt prompt;
    CDocProjectManager doc;
    doc.OnNewDocument();
    PrintedTree tree{"line1", {{"Ladder program", {}}}};
    for (int i = 0; i < 9; ++i) {
        const std::string name = "f" + std::to_string(i) + ".ksq";
        test::WriteText(t / name, i == 0 ? "" : "x");
        ASSERT_EQ(doc.AddChosenFile(t / name), CDocProjectManager::AddResult::Added);
        tree.folders[0].files.push_back(name);
    }
    doc.GetProjectArray()[0]->SetComment("first line\r\nsecond");
    plcdef::GetPrintSettings().printFileName = false;
    plcdef::GetPrintSettings().printPageNumber = false;
    // Body 200..2950 by 50..3950: 37 rows a page; 11 nodes + 5 x 9 = 56 rows: 2 pages.
    const auto l = LayoutProjectPrint(3000, 4000, 10.0, 10.0, 64, 30, tree.NodeCount(), tree.FileCount());
    ASSERT_TRUE(l);
    ASSERT_EQ(l->rowsPerPage, 37);
    ASSERT_EQ(l->lastPage, 2);

    Recorder p1;
    PrintProjectPage(1, *l, tree, doc, "line1.kpj", p1);
    ASSERT_GE(p1.texts.size(), 4u);
    EXPECT_EQ(p1.texts[0].text, "line1");
    EXPECT_EQ(p1.texts[0].x, 240);
    EXPECT_EQ(p1.texts[0].y, 70);  // 20 below the body's top
    EXPECT_EQ(p1.texts[1].text, "Ladder program");
    EXPECT_EQ(p1.texts[1].y, 174);
    // "File name" (9 letters) centred in x2..x3 = 408..818: 408 + (410 - 270) / 2.
    EXPECT_EQ(p1.texts[2].text, "File name");
    EXPECT_EQ(p1.texts[2].x, 478);
    EXPECT_EQ(p1.texts[3].text, "f0.ksq");
    EXPECT_EQ(p1.texts[3].x, 858);
    bool sawSize = false, sawComment = false;
    for (const auto& d : p1.texts) {
        sawSize |= d.text == "0 byte";
        sawComment |= d.text == "first line";
        EXPECT_NE(d.text, "first line\r\nsecond");
    }
    EXPECT_TRUE(sawSize);
    EXPECT_TRUE(sawComment);
    // Each block has 6 rows. The walk turns the page only once a row's
    // advance reaches the bottom: file rows start at 278 and the row at
    // 278 + 35 x 104 = 3918 is still drawn, so page 1 has the root, the
    // folder and 36 file rows (blocks f0-f5), each with a label and a value.
    EXPECT_EQ(p1.texts.size(), 2u + 36u * 2u);
    // It ended right after f5's last row: the thin rule under the block.
    ASSERT_FALSE(p1.thin.empty());
    EXPECT_EQ(p1.thin.back(), (std::array<int, 4>{408, 278 + 36 * 104 - 20, 2950, 278 + 36 * 104 - 20}));

    Recorder p2;
    PrintProjectPage(2, *l, tree, doc, "line1.kpj", p2);
    // The other 3 blocks (18 rows), the first row's text at the body's top;
    // the closing thick rule under the last.
    ASSERT_EQ(p2.texts.size(), 18u * 2u);
    EXPECT_EQ(p2.texts[0].y, 50);
    EXPECT_EQ(p2.texts[1].text, "f6.ksq");
    ASSERT_FALSE(p2.thick.empty());
    const auto close = p2.thick.back();
    EXPECT_EQ(close[0], 200);
    EXPECT_EQ(close[2], 2950);
    EXPECT_EQ(close[1], 50 + 18 * 104 - 20);
}

} // namespace
} // namespace korveld::project
