// The monitor's dialogs on their own, offscreen: Change data's checks in
// both modes and the force dialog's choice.
#include "support/QtTestApp.h"

#include "editor/qt/CDlgLadChangeData.h"
#include "editor/qt/CDlgLadForceSetReset.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace korveld::editor::qt {
namespace {

// One row of the pair mode. The dialog is filled with count 4, setValue in the first edit and 48
// in the second; typed1 and typed2 then go in where they are not null, and the rest is what
// accept() must leave behind.
struct PairCase {
    const char* name;
    std::uint16_t setValue; // as read
    const char* typed1;     // null: not typed
    const char* typed2;
    bool accepted;
    // When accepted it follows from the ticks: 0 with none, 2 with the current value alone, 4 with
    // both. A refused row expects 4, the count that went in.
    int count;
    // Compared after an accepted row; in a refused row they are not looked at.
    std::uint16_t value1, value2;
    std::vector<std::uint32_t> boxes;
};

TEST(ChangeDataDialog, PairModeChecks)
{
    korveld::testsupport::QtTestApp();
    const PairCase cases[] = {
        {"neither ticked closes with nothing to write", 100, nullptr, nullptr, true, 0, 100, 48, {}},
        {"only the current value: the set value as read", 100, nullptr, "7", true, 2, 100, 7, {}},
        {"both", 100, "200", "7", true, 4, 200, 7, {}},
        {"a set value read as 0 is refused", 0, nullptr, "7", false, 4, 0, 7, {65251}},
        {"a set value typed as 0 is refused", 100, "0", nullptr, false, 4, 0, 48, {65251}},
        {"an emptied ticked edit", 100, "", nullptr, false, 4, 100, 48, {65249}},
        {"not a number", 100, nullptr, "12X", false, 4, 100, 48, {65251}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScopedScriptedPrompt prompt;
        ChangeDataValues v;
        v.count = 4;
        v.pairMode = true;
        v.value1 = c.setValue;
        v.value2 = 48;
        CDlgLadChangeData dlg(v);
        std::vector<std::uint32_t> status;
        dlg.setStatusText = [&](std::uint32_t id) { status.push_back(id); };
        EXPECT_EQ(dlg.Edit1()->text().toStdString(), std::to_string(c.setValue));
        EXPECT_EQ(dlg.Edit2()->text().toStdString(), "48");
        EXPECT_EQ(dlg.Label1()->text().toStdString(), "SetValue (&C):");
        for (auto [edit, text] : {std::pair{dlg.Edit1(), c.typed1}, std::pair{dlg.Edit2(), c.typed2}})
            if (text != nullptr) {
                // setText() does not raise textEdited, so the signal a user's typing gives is sent
                // by hand. An empty string counts as typed and ticks its box; a null pointer
                // leaves the box alone.
                edit->setText(QString::fromLatin1(text));
                emit edit->textEdited(edit->text());
            }
        EXPECT_EQ(dlg.Check1()->isChecked(), c.typed1 != nullptr);
        EXPECT_EQ(dlg.Check2()->isChecked(), c.typed2 != nullptr);
        dlg.accept();
        // A refusal leaves result() at Rejected, the value it has before the dialog ends.
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(prompt->ShownIds(), c.boxes);
        // The status text has the id just below that of its message box: 65250 for box 65251,
        // 65248 for box 65249.
        if (!c.boxes.empty())
            EXPECT_EQ(status, std::vector<std::uint32_t>{c.boxes[0] - 1}) << "the status text before its box";
        EXPECT_EQ(dlg.Values().count, c.count);
        if (c.accepted) {
            EXPECT_EQ(dlg.Values().value1, c.value1);
            EXPECT_EQ(dlg.Values().value2, c.value2);
        }
    }
}

TEST(ChangeDataDialog, SingleValueByRadixAndSize)
{
    korveld::testsupport::QtTestApp();
    struct Case {
        // count is the size in bytes. Radix 0 reads the text as decimal and 1 as hexadecimal, so
        // "4660" and "1234" both give 0x1234. In two bytes "-1" becomes 0xFFFF; in one byte "256"
        // and "1FF" are too large.
        int count, radix;
        const char* text;
        bool accepted;
        std::uint16_t word;
        std::uint8_t byte;
    } cases[] = {
        {2, 0, "4660", true, 0x1234, 0}, {2, 1, "1234", true, 0x1234, 0}, {2, 0, "-1", true, 0xFFFF, 0},
        {2, 1, "12345", false, 0, 0},    {1, 0, "255", true, 0, 0xFF},     {1, 0, "256", false, 0, 0},
        {1, 1, "1FF", false, 0, 0},      {1, 1, "7F", true, 0, 0x7F},      {2, 0, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::ScopedScriptedPrompt prompt;
        ChangeDataValues v;
        v.count = c.count;
        v.radix = c.radix;
        CDlgLadChangeData dlg(v);
        EXPECT_TRUE(dlg.Edit2()->isHidden());
        EXPECT_TRUE(dlg.Check1()->isHidden());
        EXPECT_EQ(dlg.Label1()->text().toStdString(), "Data (&C):");
        EXPECT_TRUE(dlg.RadixButton(c.radix)->isChecked());
        // No textEdited is sent here: the tick box of the pair mode is hidden, and the text alone
        // decides.
        dlg.Edit1()->setText(QString::fromLatin1(c.text));
        dlg.accept();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(prompt->ShownIds().empty());
            // A count of 1 gives its result in byte, a count of 2 in value1.
            if (c.count == 1)
                EXPECT_EQ(dlg.Values().byte, c.byte);
            else
                EXPECT_EQ(dlg.Values().value1, c.word);
        } else {
            // Two refusals are told apart: 65249 for an empty edit, 65251 for text that does not
            // fit the radix or the size.
            EXPECT_EQ(prompt->ShownIds(),
                      std::vector<std::uint32_t>{std::string(c.text).empty() ? 65249u : 65251u});
        }
    }
}

TEST(ForceSetResetDialog, SetIsPreselectedAndResetIsTaken)
{
    korveld::testsupport::QtTestApp();
    CDlgLadForceSetReset dlg;
    EXPECT_TRUE(dlg.Button(0)->isChecked());
    EXPECT_EQ(dlg.Button(0)->text().toStdString(), "Set (&S)");
    // Choice() gives the index of the checked button, so moving off the preselected 0 must give 1.
    dlg.Button(1)->setChecked(true);
    dlg.accept();
    EXPECT_EQ(dlg.Choice(), 1);
}

} // namespace
} // namespace korveld::editor::qt
