// Every dialog of the table windows, and the extended I/O form, as it is
// built: no label shows an access key's "&" as itself.
#include "support/LabelMnemonics.h"
#include "support/QtTestApp.h"

#include "tables/qt/CDlgAdrsmapInput.h"
#include "tables/qt/CDlgAdrsmapSearch.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDlgCommentInput.h"
#include "tables/qt/CDlgCommentReplace.h"
#include "tables/qt/CDlgCommentSearch.h"
#include "tables/qt/CDlgDualAddressInfo.h"
#include "tables/qt/CDlgFileRegisterJump.h"
#include "tables/qt/CDlgLinkTableInput.h"
#include "tables/qt/CDlgLinkTableJump.h"
#include "tables/qt/CDlgLinkTableReplace.h"
#include "tables/qt/CDlgLinkTableSearch.h"
#include "tables/qt/CDlgRegisterJump.h"
#include "tables/qt/CDlgRioInputData.h"
#include "tables/qt/CDlgSetPageComment.h"
#include "tables/qt/CDlgSetPageFileRegister.h"
#include "tables/qt/CDlgSetPageRegister.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "tables/qt/CDlgTaskInputData.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/CViewLinkTableEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korveld::tables::qt {
namespace {

// Builds the windows one at a time from a table of named factories and passes each to
// LabelsShowingAmpersand, whose result must be empty. The documents, views and lists that some
// constructors take by pointer or reference are made first and live until the test ends. Nothing
// is shown or run as a modal dialog here, so the check covers the state straight after
// construction.
TEST(TableDialogs, NoLabelShowsAnAmpersand)
{
    // Qt needs its application object before the first widget, so this comes before the views
    // below.
    testsupport::QtTestApp();
    CDocCommentEditor comments;
    // Declared after its document, so the view is destroyed first. The same order holds for the
    // link table pair.
    std::unique_ptr<QWidget> commentView(comments.CreateView(nullptr));
    CDocLinkTableEditor links;
    std::unique_ptr<QWidget> linkView(links.CreateView(nullptr));
    CDocExtendedIO eio;
    const plcdef::PrintSettings page;
    // Handed over by address, so it has to outlive the dialog made from it; empty is enough for
    // building the labels.
    const std::vector<std::string> pairs;
    const std::vector<std::string> tasks(256);
    const struct {
        const char* name;
        // A factory delays construction until the loop calls it, so no two windows of the table
        // exist at the same time.
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"adrsmap input", [&] { return std::make_unique<CDlgAdrsmapInput>(&pairs); }},
        {"adrsmap search", [] { return std::make_unique<CDlgAdrsmapSearch>(); }},
        {"change data", [] { return std::make_unique<CDlgChangeData>(0, 0, 0, nullptr); }},
        {"comment input", [] { return std::make_unique<CDlgCommentInput>(nullptr); }},
        {"comment replace",
         [&] { return std::make_unique<CDlgCommentReplace>(*static_cast<CViewCommentEditor*>(commentView.get())); }},
        {"comment search", [] { return std::make_unique<CDlgCommentSearch>(nullptr); }},
        {"dual address", [] { return std::make_unique<CDlgDualAddressInfo>(RioDuplicateResult{}); }},
        {"file register jump", [] { return std::make_unique<CDlgFileRegisterJump>("0", "0", nullptr); }},
        {"link input", [] { return std::make_unique<CDlgLinkTableInput>(nullptr); }},
        {"link jump", [] { return std::make_unique<CDlgLinkTableJump>(nullptr); }},
        {"link replace",
         [&] {
             // The cast is unchecked: it relies on CDocLinkTableEditor::CreateView returning a
             // CViewLinkTableEditor. The comment replace entry relies on its own document in the
             // same way.
             return std::make_unique<CDlgLinkTableReplace>(*static_cast<CViewLinkTableEditor*>(linkView.get()), nullptr);
         }},
        {"link search", [] { return std::make_unique<CDlgLinkTableSearch>(nullptr); }},
        {"register jump", [] { return std::make_unique<CDlgRegisterJump>("D000", 255, "", nullptr); }},
        {"remote I/O input", [] { return std::make_unique<CDlgRioInputData>(); }},
        {"set page comment", [&] { return std::make_unique<CDlgSetPageComment>(page, CommentPrintFilter{}, nullptr); }},
        {"set page file register",
         [&] { return std::make_unique<CDlgSetPageFileRegister>(page, FileRegisterPrintRange{}, nullptr); }},
        {"set page register",
         [&] { return std::make_unique<CDlgSetPageRegister>(page, RegisterPrintRange{}, false, nullptr); }},
        {"set page table", [&] { return std::make_unique<CDlgSetPageTable>(page, nullptr); }},
        {"task input", [&] { return std::make_unique<CDlgTaskInputData>("", "", "", 0, tasks, nullptr); }},
        {"extended I/O", [&] { return std::unique_ptr<QWidget>(eio.CreateView(nullptr)); }},
    };
    for (const auto& w : windows) {
        // Owned by the loop body, so it is gone before the next window is built and before the
        // documents are destroyed.
        const std::unique_ptr<QWidget> window = w.make();
        // EXPECT lets the loop go on after a failure, so one run names all offending windows
        // together with the text returned for them.
        EXPECT_EQ(testsupport::LabelsShowingAmpersand(*window), "") << w.name;
    }
}

} // namespace
} // namespace korveld::tables::qt
