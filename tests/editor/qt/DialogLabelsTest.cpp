// Every dialog of the ladder windows as it is built: no label shows an access
// key's "&" as itself, and the Jump dialog's key reaches its field.
#include "support/LabelMnemonics.h"
#include "support/QtTestApp.h"

#include "editor/qt/CDlgCrossRefRegister.h"
#include "editor/qt/CDlgCrossReference.h"
#include "editor/qt/CDlgLadChangeData.h"
#include "editor/qt/CDlgLadForceSetReset.h"
#include "editor/qt/CDlgLadInputCoil.h"
#include "editor/qt/CDlgLadInputComment.h"
#include "editor/qt/CDlgLadInputContact.h"
#include "editor/qt/CDlgLadJump.h"
#include "editor/qt/CDlgLadOutputText.h"
#include "editor/qt/CDlgLadReplace.h"
#include "editor/qt/CDlgLadRomSelect.h"
#include "editor/qt/CDlgLadSearch.h"
#include "editor/qt/CDlgLadSearchCompact.h"
#include "editor/qt/CDlgLadSetPage.h"
#include "platform/qt/CGridCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korveld::editor::qt {
namespace {

// Builds the ladder dialogs directly, with no main frame or document, and inspects the finished
// widgets. The first test walks a table of factories and hands each dialog to a helper that
// reports labels showing a raw ampersand, then checks the cross-reference grid's font. The second
// asks another helper for access keys shared by controls of the Set page dialog. The third shows
// the Jump dialog and sends a real Alt+N. The tests call QtTestApp first, because Qt widgets can't
// be built before the application object exists.
TEST(LadderDialogs, NoLabelShowsAnAmpersand)
{
    testsupport::QtTestApp();
    const plcdef::PrintSettings page;
    const LadderPrintSettings ladder;
    // The table holds factories, not widgets, so a dialog is built only in its own pass of the
    // loop and is gone before the next one is made.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } dialogs[] = {
        {"cross-reference register", [] { return std::make_unique<CDlgCrossRefRegister>(); }},
        {"cross reference", [] { return std::make_unique<CDlgCrossReference>(); }},
        {"change data", [] { return std::make_unique<CDlgLadChangeData>(ChangeDataValues{}); }},
        {"change data, set and current value",
         [] {
             // The same class a second time with pairMode set, so the labels are also checked in
             // that state.
             ChangeDataValues pair;
             pair.pairMode = true;
             return std::make_unique<CDlgLadChangeData>(pair);
         }},
        {"force set/reset", [] { return std::make_unique<CDlgLadForceSetReset>(); }},
        {"input coil", [] { return std::make_unique<CDlgLadInputCoil>(); }},
        {"input comment", [] { return std::make_unique<CDlgLadInputComment>(); }},
        {"input contact", [] { return std::make_unique<CDlgLadInputContact>(0, "X000"); }},
        {"jump", [] { return std::make_unique<CDlgLadJump>(3); }},
        {"output text", [] { return std::make_unique<CDlgLadOutputText>(); }},
        {"replace", [] { return std::make_unique<CDlgLadReplace>(); }},
        {"Intel-hex area", [] { return std::make_unique<CDlgLadRomSelect>(); }},
        {"search", [] { return std::make_unique<CDlgLadSearch>(); }},
        {"compact search", [] { return std::make_unique<CDlgLadSearchCompact>(); }},
        {"set page", [&] { return std::make_unique<CDlgLadSetPage>(page, ladder, false, nullptr); }},
    };
    for (const auto& d : dialogs) {
        const std::unique_ptr<QWidget> dialog = d.make();
        // Comparing with an empty string, not a bool, makes a failure print what the helper
        // returned; d.name tells which row it came from.
        EXPECT_EQ(testsupport::LabelsShowingAmpersand(*dialog), "") << d.name;
    }
    // The cross reference's grid has its form's font.
    CDlgCrossReference xref;
    EXPECT_EQ(xref.Grid()->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(xref.Grid()->font().pointSize(), 9);
}

// The Set page dialog gives each of its access keys to one control.
TEST(LadderDialogs, TheSetPageDialogGivesEachAccessKeyOnce)
{
    testsupport::QtTestApp();
    const CDlgLadSetPage dlg(plcdef::PrintSettings{}, LadderPrintSettings{}, false, nullptr);
    EXPECT_EQ(testsupport::SharedAccessKeys(dlg), "");
}

// Alt+N, the key "Circuit number (&N):" underlines, puts the focus into the number.
TEST(LadderDialogs, TheJumpDialogsAccessKeyReachesItsField)
{
    testsupport::QtTestApp();
    CDlgLadJump dlg(3);
    auto* circuit = dlg.findChild<QLineEdit*>(QStringLiteral("circuit"));
    ASSERT_NE(circuit, nullptr);
    QLabel* label = nullptr;
    // Found through the buddy, since a QLabel's access key moves the focus to its buddy and does
    // nothing without one.
    for (QLabel* l : dlg.findChildren<QLabel*>())
        if (l->buddy() == circuit)
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Circuit number (&N):"));
    dlg.show();
    // Shortcuts work only in the active window, and offscreen there is no user to activate it.
    QApplication::setActiveWindow(&dlg);
    // The focus starts on a button; if it were already in the field, the last check would pass
    // without the key having done anything.
    QPushButton* step = dlg.findChildren<QPushButton*>().front();
    step->setFocus();
    QCoreApplication::processEvents();
    ASSERT_NE(QApplication::focusWidget(), circuit);
    // QTest::keyClick offers the key to Qt's shortcut handling, which a plain sendEvent to the
    // dialog would bypass.
    QTest::keyClick(&dlg, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), circuit);
    dlg.reject();
}

} // namespace
} // namespace korveld::editor::qt
