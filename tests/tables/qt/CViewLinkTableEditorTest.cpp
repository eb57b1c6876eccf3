// The link table view's search, jump and replace through their dialogs, and
// its cursor keys; the dialogs are filled as the user fills them.

#include "support/QtTestApp.h"
#include "platform/Prompt.h"
#include "tables/LinkTableStrings.h"
#include "tables/qt/CDlgLinkTableJump.h"
#include "tables/qt/CDlgLinkTableReplace.h"
#include "tables/qt/CDlgLinkTableSearch.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewLinkTableEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korveld::tables::qt {
namespace {

// Runs `fill` on the dialog of type D once it is shown modally.
template <class D>
void WhenShown(std::function<void(D&)> fill)
{
    // Call this before the key that opens the dialog, since that call does not return while the
    // dialog is open. The timer still fires then, because the modal dialog runs an event loop of
    // its own. fill is captured by value as the parameter is gone by that time.
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [fill, timer] {
        // With no modal widget, or one of another type, the cast gives null and the timer tries
        // again 5 ms later.
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            // Stopped before fill runs: fill may open a message with its own event loop, and
            // another tick would run it twice. deleteLater is used because a timer must not be
            // deleted inside its own slot.
            timer->stop();
            timer->deleteLater();
            fill(*d);
        }
    });
    timer->start();
}

// sendEvent delivers at once and returns when the key is handled. For a key that opens a dialog
// this is after the dialog has closed, so the checks that follow see its result.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &press);
}

class LinkView : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        widget_.reset(doc_.CreateView(nullptr));
        view_ = static_cast<CViewLinkTableEditor*>(widget_.get());
        // The widget is never shown, so it is given a size here; the number of visible lines,
        // which the jump test uses, depends on it.
        widget_->resize(900, 500);
        int half = 0;
        // Line 0: 01 D010 -> 02 B000, 3F M000; line 3: 3F V000 -> 01 D010.
        EXPECT_EQ(doc_.SetEntryTexts({0, 0}, "01", "D010", half), 0);
        EXPECT_EQ(doc_.SetEntryTexts({2, 0}, "02", "B000", half), 0);
        EXPECT_EQ(doc_.SetEntryTexts({4, 0}, "3F", "M000", half), 0);
        EXPECT_EQ(doc_.SetEntryTexts({0, 3}, "3F", "V000", half), 0);
        EXPECT_EQ(doc_.SetEntryTexts({2, 3}, "01", "D010", half), 0);
    }
    CDocLinkTableEditor doc_;
    std::unique_ptr<QWidget> widget_;
    CViewLinkTableEditor* view_ = nullptr;
};

TEST_F(LinkView, SearchAndJumpThroughTheirDialogs)
{
    // A search runs along the columns and then on to the next line, starting beside the cursor
    // cell, and does not wrap round at the ends. PLC numbers are found in even columns and
    // addresses in odd ones. When nothing is found the cursor stays, so from and at are equal.
    const struct {
        const char* what;
        LinkCell from;
        bool address;
        const char* text;
        bool down;
        std::vector<std::uint32_t> shown;
        LinkCell at;
    } cases[] = {
        {"3F down", {0, 0}, false, "3f", true, {}, {4, 0}},
        {"3F down from it", {4, 0}, false, "3F", true, {}, {0, 3}},
        {"3F up from line 3", {0, 3}, false, "3F", false, {}, {4, 0}},
        {"D010 down skips the cursor cell", {1, 0}, true, "D010", true, {}, {3, 3}},
        {"nothing after the last", {3, 3}, true, "D010", true, {str::kLinkCannotFindAddress}, {3, 3}},
        {"no PLC number 22", {0, 0}, false, "22", true, {str::kLinkCannotFindPlc}, {0, 0}},
        {"a G is refused in the dialog", {0, 0}, false, "G", true, {str::kLinkPlcIllegal}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view_->MoveCursor(c.from.column, c.from.line);
        platform::ScopedScriptedPrompt prompt;
        WhenShown<CDlgLinkTableSearch>([&](CDlgLinkTableSearch& d) {
            d.SetData(c.text, 0, c.down ? 1 : 0);
            d.AddressKind()->setChecked(c.address);
            // The label has to follow the chosen kind at once, before the dialog is accepted.
            EXPECT_EQ(d.Label()->text().toStdString(), c.address ? "Search address (&N):" : "Search PLC number (&N):");
            d.accept();
            // Without this the refused dialog would stay modal and Key below would never return.
            if (d.isVisible())
                d.reject(); // refused: the dialog stayed open
        });
        Key(view_, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(prompt->ShownIds(), c.shown);
        EXPECT_EQ(view_->GetCursorPos(), c.at);
    }

    platform::ScopedScriptedPrompt prompt;
    WhenShown<CDlgLinkTableJump>([](CDlgLinkTableJump& d) {
        d.LineEdit()->setText(QStringLiteral("512"));
        d.accept(); // refused: line past 511
        d.LineEdit()->setText(QStringLiteral("300"));
        // Entry 0 is the source and 63 the last destination; its PLC number is in column 2 x 63 =
        // 126.
        d.EntryEdit()->setText(QStringLiteral("63"));
        d.accept();
    });
    Key(view_, Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Specify integer of 0-511.");
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{126, 300}));
    EXPECT_EQ(view_->GetOrigin().line, 300 - view_->VisibleLines() + 1) << "scrolled to show it";
}

TEST_F(LinkView, ReplaceFindsFromTheTopAgainAndReplacesAll)
{
    // This cell holds the last D010. The search starts after it and finds nothing, which brings up
    // the question; after Yes it finds {1, 0} from the top.
    view_->MoveCursor(3, 3);
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes); // re-find from the top
    WhenShown<CDlgLinkTableReplace>([&](CDlgLinkTableReplace& d) {
        d.SetData(1, "D010", "D020");
        d.OnFindNext();
        EXPECT_TRUE(d.ReplaceButton()->isEnabled());
        d.OnReplace();
        // Replace is enabled only while a found cell is waiting; once that is replaced, another
        // find is needed.
        EXPECT_FALSE(d.ReplaceButton()->isEnabled());
        d.SetData(0, "3F", "05");
        // Two cells hold 3F, {4, 0} and {0, 3}, hence the count of 2 in the message.
        d.OnReplaceAll();
        d.reject();
    });
    Key(view_, Qt::Key_H, Qt::ControlModifier);
    ASSERT_EQ(prompt->Shown().size(), 2u);
    EXPECT_EQ(prompt->Shown()[0].text, "Search of address D010 finished.\nRe-find from the top?");
    EXPECT_EQ(prompt->Shown()[1].text, "Replaced 2 item.");
    std::string plc, address;
    doc_.Table().GetEntryTexts({1, 0}, plc, address);
    EXPECT_EQ(address, "D020") << "the found cell replaced";
    // The single Replace must change the found cell alone, so the other D010 stays.
    doc_.Table().GetEntryTexts({3, 3}, plc, address);
    EXPECT_EQ(address, "D010");
    doc_.Table().GetEntryTexts({0, 3}, plc, address);
    EXPECT_EQ(plc, "05");
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{0, 3})) << "on the last cell replaced";
}

TEST_F(LinkView, CursorKeysWrapAndSpaceAndBackspaceEmpty)
{
    view_->MoveCursor(127, 0);
    Key(view_, Qt::Key_Right);
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{0, 1}));
    // The last cell of the table has no next one: Right stays there and does not go round to the
    // top.
    view_->MoveCursor(127, 511);
    Key(view_, Qt::Key_Right);
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{127, 511}));
    view_->MoveCursor(0, 0);
    Key(view_, Qt::Key_Backspace);
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{0, 0}));
    EXPECT_TRUE(doc_.Table().GetLine(0)->GetEntry(0)->IsUsed()) << "nothing emptied";
    // Space empties the entry under the cursor and moves on by a whole entry, from column 0 to 2,
    // skipping the address column.
    Key(view_, Qt::Key_Space);
    EXPECT_FALSE(doc_.Table().GetLine(0)->GetEntry(0)->IsUsed());
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{2, 0}));
    view_->MoveCursor(0, 4);
    // Backspace goes back by one column, not by an entry, so from column 0 it lands on 127 of the
    // line before. In the first cell, above, there is nowhere to go and it empties nothing.
    Key(view_, Qt::Key_Backspace);
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{127, 3})) << "the last column of the line before";
    Key(view_, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{127, 511}));
    Key(view_, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view_->GetCursorPos(), (LinkCell{0, 0}));
}

} // namespace
} // namespace korveld::tables::qt
