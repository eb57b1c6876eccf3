// Each table window's grid comes with the font its form names: 9 points of
// "Courier New", the address map's of "MS Gothic".
#include "support/QtTestApp.h"

#include "platform/qt/CGridCtrl.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CDocTaskTableEditor.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/CViewRioTableEditor.h"
#include "tables/qt/CViewTaskTableEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace korveld::tables::qt {
namespace {

TEST(TableGrids, EachGridHasItsFormsFont)
{
    testsupport::QtTestApp();
    CDocCommentEditor comments;
    CDocRioTableEditor rio;
    CDocTaskTableEditor tasks;
    CDocAdrsmapEditor map;
    const struct {
        const char* name;
        app::CDocument& doc;
        const char* face;
        int points; // 0: the window fits the size to its cells
    } rows[] = {
        {"comment", comments, "Courier New", 9},
        {"remote I/O", rio, "Courier New", 0},
        {"task table", tasks, "Courier New", 9},
        {"address map", map, "MS Gothic", 9},
    };
    for (const auto& r : rows) {
        const std::unique_ptr<QWidget> view(r.doc.CreateView(nullptr));
        const auto* grid = view->findChild<platform::CGridCtrl*>();
        ASSERT_NE(grid, nullptr) << r.name;
        EXPECT_EQ(grid->font().family(), QString::fromLatin1(r.face)) << r.name;
        if (r.points != 0)
            EXPECT_EQ(grid->font().pointSize(), r.points) << r.name;
    }
}

} // namespace
} // namespace korveld::tables::qt
