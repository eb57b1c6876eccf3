// The hold monitor's document and view without a window or a link: the
// trigger address of a label, the title, and the slot commands with their
// limits (eight circuits, eleven lines, the program end never held).
#include "HoldMonitorFixture.h"

#include "monitors/CDocHoldMonitor.h"
#include "monitors/CHoldMonitorViewCore.h"
#include "monitors/HoldMonitorStrings.h"
#include "platform/Prompt.h"
#include "plcdef/CPlcConfigList.h"

#include <gtest/gtest.h>

namespace korveld::monitors {
namespace {

using test::ViewHost;

class HoldMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(plcdef::PlcConfigList().SelectConnectedConfig(""));
        ASSERT_EQ(doc_.LoadProgramImage(test::HoldProgramImage(), 0xFFFF), HoldLoad::Loaded);
        core_.InitialUpdate(40, 30, 13, 500);
        core_.OnUpdate();
    }
    // Chooses the circuits in turn at the trailing empty slot.
    void Hold(std::initializer_list<std::uint32_t> circuits)
    {
        for (std::uint32_t c : circuits) {
            host_.circuits.push_back(c);
            ASSERT_TRUE(core_.SetCircuitAtCursor());
        }
    }
    [[nodiscard]] std::vector<std::int32_t> Numbers() const
    {
        std::vector<std::int32_t> n;
        for (std::int32_t s = 0; s < doc_.SlotCount(); ++s)
            n.push_back(doc_.SlotNumber(s));
        return n;
    }

    CDocHoldMonitor doc_;
    ViewHost host_;
    CHoldMonitorViewCore core_{doc_, host_};
    platform::ScopedScriptedPrompt prompt_;
};

TEST_F(HoldMonitor, ProgramIsReadAsTheControllerHoldsIt)
{
    ASSERT_EQ(doc_.Controller().GetCircuitCount(), 6);
    EXPECT_EQ(doc_.Controller().GetCircuitRowCount(2), 2);
    EXPECT_EQ(doc_.Controller().GetCircuitRowCount(4), 5);
    // Nothing held: one trailing empty slot.
    EXPECT_EQ(Numbers(), std::vector<std::int32_t>{-1});
    EXPECT_TRUE(doc_.IsTrailingEmptySlot(0));
    EXPECT_EQ(doc_.GetHeldCount(), 0);
}

TEST_F(HoldMonitor, TriggerAddressOfALabel)
{
    struct Case {
        const char* label;
        std::uint16_t address;
    };
    // Base code word of the bit device, with each location digit in its field.
    const Case cases[] = {
        {"X001", 0x0001}, // XY: fields of 4, 3 and 4 bits ending at bits 7, 4 and 0
        {"R17F", 0x08FF}, // R: 0x0800 | 1 << 7 | 7 << 4 | 0xF
        {"D100", 0xFFFF}, // a register is no bit device
        {"Q9", 0xFFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CDocHoldMonitor::TriggerTextToAddress(c.label), c.address) << c.label;
}

TEST_F(HoldMonitor, SetTriggerNamesItInTheTitleAndGatesStart)
{
    Hold({0});
    EXPECT_FALSE(core_.CanStartTrace()); // no trigger yet
    EXPECT_TRUE(doc_.SetTrigger("X001", 1));
    EXPECT_EQ(doc_.TriggerAddress(), 0x0001);
    EXPECT_EQ(doc_.Title(), "Hold monitor - [Trigger label:X001 Trigger down]");
    EXPECT_TRUE(core_.CanStartTrace());
    EXPECT_FALSE(doc_.SetTrigger("X001", 1));
    // A label that names no bit device leaves Start disabled.
    EXPECT_TRUE(doc_.SetTrigger("D100", 1));
    EXPECT_EQ(doc_.TriggerAddress(), 0xFFFF);
    EXPECT_FALSE(core_.CanStartTrace());
    EXPECT_TRUE(doc_.SetTrigger(kNoTriggerLabel, 0));
    EXPECT_EQ(doc_.Title(), "Hold monitor - [Trigger label:**** Trigger up]");
}

TEST_F(HoldMonitor, SetTriggerDialogAsksAgainUntilAContact)
{
    host_.triggers = {{"D100", 0}, {"x001", 1}};
    core_.OnSetTrigger();
    EXPECT_EQ(prompt_->ShownIds(), std::vector<std::uint32_t>{str::kContactOnlyMessage});
    EXPECT_EQ(host_.status, std::vector<std::uint32_t>{str::kInputIllegalStatus});
    EXPECT_EQ(doc_.TriggerLabel(), "X001");
    EXPECT_EQ(doc_.TriggerCondition(), 1);
    // Cancel keeps the trigger.
    core_.OnSetTrigger();
    EXPECT_EQ(doc_.TriggerLabel(), "X001");
}

TEST_F(HoldMonitor, ChosenCircuitsAndTheirPresets)
{
    Hold({1});
    EXPECT_EQ(host_.asked.back(), (std::pair<std::uint16_t, std::uint32_t>{5, 0}));
    EXPECT_EQ(core_.Cursor(), 1);
    // The program end (5) or anything past it holds the circuit before it.
    Hold({9});
    EXPECT_EQ(host_.asked.back().second, 2u); // nearest numbered slot before, plus 1
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{1, 4, -1}));
    // The same number again changes nothing; another replaces the slot.
    core_.CursorFirst();
    host_.circuits = {1};
    EXPECT_FALSE(core_.SetCircuitAtCursor());
    host_.circuits = {3};
    EXPECT_TRUE(core_.SetCircuitAtCursor());
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, 4, -1}));
    EXPECT_EQ(doc_.GetHeldCount(), 2);
    EXPECT_EQ(core_.Cursor(), 0);
}

TEST_F(HoldMonitor, HeldLinesStayWithinEleven)
{
    Hold({4, 4, 0}); // 5 + 5 + 1 lines
    EXPECT_EQ(doc_.LineCount(), 12);
    host_.circuits = {0};
    EXPECT_FALSE(core_.SetCircuitAtCursor());
    ASSERT_EQ(prompt_->Shown().size(), 1u);
    EXPECT_EQ(prompt_->Shown()[0].text, "Cannot set circuit consisting of total 11 line.");
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{4, 4, 0, -1}));
}

TEST_F(HoldMonitor, EightHeldLeaveNoEmptySlotUntilOneGoes)
{
    Hold({0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(doc_.IsTrailingEmptySlot(7));
    Hold({1});
    EXPECT_EQ(doc_.GetHeldCount(), 8);
    EXPECT_EQ(doc_.SlotCount(), 8);
    EXPECT_FALSE(doc_.IsTrailingEmptySlot(7));
    EXPECT_TRUE(core_.CanDeleteCircuit());
    core_.CursorFirst();
    core_.OnDeleteCircuit();
    // The empty slot is back and holds nothing: seven circuits go to the controller.
    EXPECT_EQ(doc_.GetHeldCount(), 7);
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 0, 1, -1}));
    core_.CursorLast();
    EXPECT_FALSE(core_.CanDeleteCircuit());
}

TEST_F(HoldMonitor, InsertPutsTheChoiceBeforeTheCursor)
{
    Hold({0, 1});
    core_.CursorFirst();
    host_.circuits = {3};
    core_.OnInsert();
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, 0, 1, -1}));
    EXPECT_EQ(doc_.GetHeldCount(), 3);
    // A cancelled choice takes the inserted slot away again.
    core_.CursorFirst();
    core_.OnInsert();
    EXPECT_EQ(Numbers(), (std::vector<std::int32_t>{3, 0, 1, -1}));
    EXPECT_EQ(doc_.GetHeldCount(), 3);
}

TEST_F(HoldMonitor, ClicksFindTheSlotOfTheLine)
{
    Hold({2, 0}); // lines 0-1, 2, then the empty slot at 3
    core_.Click(13 + 30 * 1 + 5);
    EXPECT_EQ(core_.Cursor(), 0);
    core_.Click(13 + 30 * 2 + 5);
    EXPECT_EQ(core_.Cursor(), 1);
    core_.Click(2000); // below the last line
    EXPECT_EQ(core_.Cursor(), 2);
}

// A view whose font gave no height, or whose document holds no slot yet,
// still lays out, scrolls and takes clicks.
TEST(HoldMonitorLayout, NoRowsAndNoHeightDivideByNothing)
{
    CDocHoldMonitor doc;
    ViewHost host;
    CHoldMonitorViewCore core(doc, host);
    core.InitialUpdate(0, 0, 0, 0);
    core.OnUpdate();
    core.Click(50);
    core.DoubleClick(50);
    core.EnsureCursorVisible();
    EXPECT_GE(core.Layout().lineY, 1);
    EXPECT_GE(core.Layout().lineX, 1);
    ASSERT_TRUE(plcdef::PlcConfigList().SelectConnectedConfig(""));
    ASSERT_EQ(doc.LoadProgramImage(test::HoldProgramImage(), 0xFFFF), HoldLoad::Loaded);
    host.client = {0, 0};
    core.RecalcLayout();
    core.Click(0);
    EXPECT_EQ(core.Cursor(), 0);
    EXPECT_EQ(core.Layout().lineY, 1);
}

} // namespace
} // namespace korveld::monitors

namespace korveld::monitors {
namespace {

// X000 -> Y010; TNO 5; X001 -> Y011; X002 -> Y012; TEN 5; X003 -> Y013; END.
std::vector<std::uint8_t> TaskImage()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.HeaderWord(ladder::test::kTaskTable + 4 * 5, 0x0005);     // after its TNO
    img.HeaderWord(ladder::test::kTaskTable + 4 * 5 + 2, 0x0009); // its TEN
    img.Code({0x8000, 0xC010, 0xFF4B, 0x1005, 0x0005, 0x8001, 0xC011, 0x8002, 0xC012, 0xFF50, 0x1005, 0x0005,
              0x8003, 0xC013, 0xFFFF});
    return img.Finish();
}

TEST(HoldMonitorTask, OnlyTheTasksBodyAndTheEndRemain)
{
    ASSERT_TRUE(plcdef::PlcConfigList().SelectConnectedConfig(""));
    CDocHoldMonitor doc;
    ASSERT_EQ(doc.LoadProgramImage(TaskImage(), 0xFFFF), HoldLoad::Loaded);
    EXPECT_EQ(doc.Controller().GetCircuitCount(), 7);
    ASSERT_EQ(doc.LoadProgramImage(TaskImage(), 5), HoldLoad::Loaded);
    ASSERT_EQ(doc.Controller().GetCircuitCount(), 3);
    ladder::CAddressTokenList texts;
    (void)doc.Controller().GetAddressTexts(0, doc.Controller().GetFirstLineOfCircuit(0), texts, 0);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts[0]->Text().find("X001"), std::string::npos);
    EXPECT_EQ(doc.LoadProgramImage(TaskImage(), 7), HoldLoad::NotFound) << "no such task";

    // X000 -> R010 with a stray bit 13 in the coil word: nothing is read, and
    // what the window held stays.
    const std::int32_t circuits = doc.Controller().GetCircuitCount();
    ladder::test::GoldenImage bad;
    bad.Code({0x8000, 0xE810, 0xFFFF});
    EXPECT_EQ(doc.LoadProgramImage(bad.Finish(), 0xFFFF), HoldLoad::Unreadable);
    EXPECT_EQ(doc.Controller().GetCircuitCount(), circuits);
}

} // namespace
} // namespace korveld::monitors
