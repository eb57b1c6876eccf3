// The project's dialogs as they are built: no label shows an access key's
// "&" as itself; the file comment dialog keeps its own face.
#include "support/LabelMnemonics.h"
#include "support/QtTestApp.h"

#include "project/qt/CDlgEditFileComment.h"
#include "project/qt/CDlgSetPageProject.h"

#include <QLabel>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace korveld::project::qt {
namespace {

TEST(ProjectDialogs, NoLabelShowsAnAmpersandAndTheCommentDialogKeepsItsFace)
{
    testsupport::QtTestApp();
    CDlgSetPageProject setPage;
    EXPECT_EQ(testsupport::LabelsShowingAmpersand(setPage), "");
    CDlgEditFileComment comment;
    EXPECT_EQ(testsupport::LabelsShowingAmpersand(comment), "");
    for (const QWidget* w : {static_cast<const QWidget*>(comment.findChild<QPlainTextEdit*>()),
                             static_cast<const QWidget*>(comment.findChild<QLabel*>())}) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->font().family(), QStringLiteral("Courier New"));
        EXPECT_EQ(w->font().pointSize(), 9);
    }
}

} // namespace
} // namespace korveld::project::qt
