// The controller information dialogs' decoding and checks: the data texts of
// the indirect monitor, the keep bytes and start words, the calendar input
// and texts, the error items and the link station buttons.
#include "comm/CPlcRequest.h"
#include "monitors/CKeepRegisterCore.h"
#include "monitors/CIndirectMonitorCore.h"
#include "monitors/CPlcCalendarCore.h"
#include "monitors/ErrorItems.h"
#include "monitors/MonitorStrings.h"
#include "monitors/PlcLinkStations.h"
#include "monitors/ReplyBytes.h"

#include <gtest/gtest.h>

namespace korveld::monitors {
namespace {

TEST(IndirectData, DecimalAndHex)
{
    EXPECT_EQ(FormatIndirectData(255, false), "00255");
    EXPECT_EQ(FormatIndirectData(255, true), "00FFH");
    EXPECT_EQ(FormatIndirectData(0xFFFF, false), "65535");
    EXPECT_EQ(FormatIndirectData(0, true), "0000H");
}

TEST(ReplyBytes, ReadOnlyWithinTheLengthThatCame)
{
    auto req = comm::CPlcRequest::Create(nullptr, 0, 74, nullptr);
    req->SetReplyLengthReceived(1);
    EXPECT_EQ(TakeReply(req.get(), 0, 2).result, 2);
    EXPECT_EQ(TakeReply(req.get(), 0, 1).data.size(), 1u);
    EXPECT_EQ(TakeReply(req.get(), 3, 0).result, 3);
    EXPECT_EQ(TakeReply(nullptr, 0, 0).result, 2);
}

TEST(KeepSetting, DecodesTheFamilyBytes)
{
    const std::uint8_t b[] = {0x40, 0xFF, 0x0A, 0x33, 0xFF};
    const KeepSetting s = DecodeKeepSetting(b, true);
    EXPECT_EQ(s.flags, (std::array<int, 5>{1, 0, 1, 1, 0}));
    EXPECT_EQ(s.texts[0], "40");
    EXPECT_EQ(s.texts[1], "");
    EXPECT_EQ(s.texts[2], "0A");
    EXPECT_EQ(s.texts[3], "33");
    EXPECT_EQ(s.texts[4], "");
    // Without J and K their bytes are not looked at.
    const KeepSetting t = DecodeKeepSetting(b, false);
    EXPECT_EQ(t.flags[3], 0);
    EXPECT_EQ(t.texts[3], "");
}

TEST(KeepSetting, StartWordChecks)
{
    struct Case {
        int family;
        int flag;
        const char* text;
        int expected; // -1 refused
    };
    const Case cases[] = {
        {0, 0, "zz", 0xFF}, {0, 1, "77", 0x77}, {0, 1, "78", -1}, {0, 1, "80", -1}, {0, 1, "", -1},
        {1, 1, "5", 0x55},  {1, 1, "f7", 0xF7}, {1, 1, "F8", -1}, {1, 1, "g0", -1}, {0, 1, "a0", -1},
        {3, 1, "e1", 0xE1}, {4, 1, "0", 0x00},
    };
    for (const Case& c : cases) {
        const auto v = KeepStartByte(c.family, c.flag, c.text);
        if (c.expected < 0)
            EXPECT_FALSE(v) << c.family << " " << c.text;
        else
            EXPECT_EQ(v.value_or(0x100 - 1 + 2), c.expected) << c.family << " " << c.text;
    }
}

TEST(Calendar, ShowsTheBcdBytesAsDigits)
{
    const std::uint8_t d[6] = {0x98, 0x07, 0x02, 0x15, 0x30, 0x30};
    EXPECT_EQ(FormatCalendar(std::span<const std::uint8_t, 6>(d)), "98  /  07  /  02   15  :  30  :  30 ");
}

TEST(Calendar, InputChecks)
{
    struct Case {
        CalendarTexts t;
        int field;
        std::uint32_t text;
    };
    const Case cases[] = {
        {{"26", "12", "18", "23", "59", "59"}, -1, 0},
        {{"00", "2", "29", "0", "0", "0"}, -1, 0},
        {{"01", "2", "29", "0", "0", "0"}, 2, str::kDateIllegal},
        {{"04", "2", "30", "0", "0", "0"}, 2, str::kDateIllegal},
        {{"04", "4", "31", "0", "0", "0"}, 2, str::kDateIllegal},
        {{"04", "5", "31", "0", "0", "0"}, -1, 0},
        {{"100", "1", "1", "0", "0", "0"}, 0, str::kDateIllegal},
        {{"-1", "1", "1", "0", "0", "0"}, 0, str::kInputPositiveInteger},
        {{"26", "x", "1", "0", "0", "0"}, 1, str::kInputPositiveInteger},
        {{"26", "0", "1", "0", "0", "0"}, 1, str::kDateIllegal},
        {{"26", "13", "1", "0", "0", "0"}, 1, str::kDateIllegal},
        {{"26", "1", "0", "0", "0", "0"}, 2, str::kDateIllegal},
        {{"26", "1", "1", "24", "0", "0"}, 3, str::kTimeIllegal},
        {{"26", "1", "1", "0", "60", "0"}, 4, str::kTimeIllegal},
        {{"26", "1", "1", "0", "0", "60"}, 5, str::kTimeIllegal},
        {{"26", "1", "1", "0", "0", ""}, 5, str::kInputPositiveInteger},
        {{"99999999999", "1", "1", "0", "0", "0"}, 0, str::kDateIllegal},
    };
    for (const Case& c : cases) {
        const CalendarCheck r = ValidateCalendar(c.t);
        EXPECT_EQ(r.ok, c.field < 0) << c.t[0] << "/" << c.t[1] << "/" << c.t[2];
        EXPECT_EQ(r.field, c.field) << c.t[0] << "/" << c.t[1] << "/" << c.t[2];
        EXPECT_EQ(r.text, c.text);
    }
}

std::vector<std::uint8_t> Status(std::uint16_t error, std::uint16_t alarm, std::array<std::uint16_t, 4> ed = {},
                                 std::array<std::uint16_t, 4> ad = {})
{
    std::vector<std::uint8_t> b(26, 0);
    b[0] = static_cast<std::uint8_t>(error >> 8);
    b[1] = static_cast<std::uint8_t>(error);
    for (std::size_t i = 0; i < 4; ++i) {
        b[2 + 2 * i] = static_cast<std::uint8_t>(ed[i] >> 8);
        b[3 + 2 * i] = static_cast<std::uint8_t>(ed[i]);
        b[12 + 2 * i] = static_cast<std::uint8_t>(ad[i] >> 8);
        b[13 + 2 * i] = static_cast<std::uint8_t>(ad[i]);
    }
    b[10] = static_cast<std::uint8_t>(alarm >> 8);
    b[11] = static_cast<std::uint8_t>(alarm);
    return b;
}

TEST(ErrorItems, SelectionPrefersTheLowestErrorBit)
{
    EXPECT_EQ(SelectErrorItem(DecodeErrorStatus(Status(0, 0))), -1);
    EXPECT_EQ(SelectErrorItem(DecodeErrorStatus(Status(0, 0x0006))), 1);                 // battery, link
    EXPECT_EQ(SelectErrorItem(DecodeErrorStatus(Status((1u << 8) | (1u << 4), 0x0001))), 17); // I/O error
    EXPECT_EQ(SelectErrorItem(DecodeErrorStatus(Status(1u << 13, 0x1000))), 25);
    // Error bit 7 has no item.
    EXPECT_EQ(SelectErrorItem(DecodeErrorStatus(Status(1u << 7, 0))), -1);
}

TEST(ErrorItems, DetailLinesAndTexts)
{
    const ErrorStatus s = DecodeErrorStatus(Status(1u << 4, 1u << 2, {0x001D, 0x0012, 0, 7}, {0x0105, 0, 0, 0}));
    const ErrorExplanation io = ExplainErrorItem(s, 17);
    EXPECT_EQ(io.detail, "Rack number   : 3  Card number   : 5");
    EXPECT_EQ(io.cause, "I/O data bus error.");
    EXPECT_EQ(io.remedy, "Check or change relevant I/O module.");
    EXPECT_EQ(io.reference, "See programming manual.");
    EXPECT_EQ(ExplainErrorItem(s, 20).detail, "Circuit number :  0018");
    EXPECT_EQ(ExplainErrorItem(s, 2).detail, "PLC number     : 5");
    EXPECT_EQ(ExplainErrorItem(s, 25).detail, "USER FUNC NO : 7");
    EXPECT_EQ(ExplainErrorItem(s, 25).reference, "");
    EXPECT_EQ(ExplainErrorItem(s, 13).remedy, "");
    for (int empty : {0, 9, -1, 26, 1000}) {
        const ErrorExplanation e = ExplainErrorItem(s, empty);
        EXPECT_EQ(e.detail + e.cause + e.remedy + e.reference, "") << empty;
    }
    EXPECT_EQ(ErrorItemName(0), "Temparature error");
    EXPECT_EQ(ErrorItemName(26), "");
}

TEST(ErrorItems, ClearNumbers)
{
    const auto& items = ErrorItems();
    EXPECT_EQ(items[20].number, 24); // undefined label
    EXPECT_EQ(items[2].number, 2);   // link error
    EXPECT_EQ(items[9].clear, ClearKind::ChangeIo);
    EXPECT_EQ(items[16].clear, ClearKind::ClearProgram);
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].clear == ClearKind::ErrorNumber)
            EXPECT_EQ(items[i].number, items[i].error ? 16 + items[i].bit : items[i].bit) << i;
}

TEST(LinkStations, ButtonsOfTheListedStations)
{
    const auto none = EnabledLinkStations({});
    EXPECT_TRUE(none[0]);
    EXPECT_EQ(std::count(none.begin(), none.end(), true), 1);
    const std::uint8_t listed[] = {0x30, 0x31, 0x40, 0xFF};
    const auto some = EnabledLinkStations(listed);
    EXPECT_TRUE(some[0x30]);
    EXPECT_TRUE(some[0x31]);
    EXPECT_FALSE(some[0]);
    EXPECT_EQ(std::count(some.begin(), some.end(), true), 2);
    EXPECT_EQ(LinkStationButton(0x31), 49);
    EXPECT_EQ(LinkStationButton(0x40), -1);
    EXPECT_EQ(LinkStationButton(-1), -1);
}

} // namespace
} // namespace korveld::monitors
