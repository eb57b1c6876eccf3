#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace korveld::platform;

TEST(Messages, PostedMessageRunsOnPumpAndDeadTargetDropsIt)
{
    QueueDispatcher d;
    SetDispatcher(&d);
    std::vector<Message> got;
    TargetId a = RegisterTarget([&](const Message& m) { got.push_back(m); });
    TargetId b = RegisterTarget([&](const Message&) { FAIL() << "delivered to a closed window"; });
    EXPECT_NE(a, b);

    std::thread t([&] { EXPECT_TRUE(PostMessage(a, 0x1405, 2, 7)); });
    // Joining first puts this message in the queue before the pump runs, and keeps the handler's
    // writes to `got` on the test's own thread.
    t.join();
    EXPECT_TRUE(PostMessage(b, 0x1405, 0, 0));
    UnregisterTarget(b); // closed after the post, before the pump
    EXPECT_FALSE(PostMessage(b, 0x1405, 0, 0));
    EXPECT_TRUE(got.empty());
    d.PumpAll();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, 0x1405u);
    EXPECT_EQ(got[0].wParam, 2u);
    EXPECT_EQ(got[0].lParam, 7);
    UnregisterTarget(a);
    // `d` is a local, so its pointer must not stay installed after the test returns.
    SetDispatcher(nullptr);
}

TEST(Prompt, ScriptedPromptRecordsStringIdsAndAnswers)
{
    ScopedScriptedPrompt p;
    // One answer is queued: the first prompt takes it, and the second, with none left, returns
    // kIdOk.
    p->Answer(kIdNo);
    EXPECT_EQ(ShowMessage(62548, PromptButtons::YesNo), kIdNo);
    EXPECT_EQ(ShowMessage(62546), kIdOk);
    EXPECT_EQ(p->ShownIds(), (std::vector<std::uint32_t>{62548, 62546}));
    EXPECT_EQ(p->Shown()[1].text.substr(0, 10), "Configrati");
}

TEST(StringTable, KeepsTextsWordForWord)
{
    // The leading space belongs to the stored text and must survive loading.
    EXPECT_EQ(korveld::res::LoadString(62547).substr(0, 12), " Configratio");
    EXPECT_TRUE(korveld::res::LoadString(1).empty());
}

TEST(Settings, MemoryStoreRoundTripAndFailedFlush)
{
    MemorySettingsStore s;
    EXPECT_EQ(s.Number("ComPort", 1), 1);
    s.WriteNumber("ComPort", 2);
    s.WriteText("IPAddress", "127.0.0.1");
    EXPECT_EQ(s.Number("ComPort", 1), 2);
    EXPECT_EQ(s.Text("IPAddress", ""), "127.0.0.1");
    EXPECT_TRUE(s.Flush());
    s.SetFailFlush(true);
    EXPECT_FALSE(s.Flush());
}

TEST(CodePage, Cp932LeadBytesAndConversion)
{
    ASSERT_TRUE(SetCodePage("CP932"));
    // The values sit on the edges of the two lead ranges, 0x81 to 0x9F and 0xE0 to 0xFC; 0xA0 and
    // 0xB1 between them stand alone.
    struct Case { unsigned char b; bool lead; } cases[] = {
        {0x41, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xB1, false}, {0xE0, true}, {0xFC, true}, {0x7F, false}};
    for (auto c : cases)
        EXPECT_EQ(IsLeadByte(c.b), c.lead) << int(c.b);
    // "\x82\xa0" is HIRAGANA LETTER A.
    EXPECT_EQ(ToUtf8("A\x82\xa0"), "A\xe3\x81\x82");
    EXPECT_EQ(FromUtf8("A\xe3\x81\x82").value(), "A\x82\xa0");
    EXPECT_FALSE(FromUtf8("\xf0\x9f\x98\x80").has_value()); // an emoji has no CP932 form
    // A refused name leaves the earlier code page in force.
    EXPECT_FALSE(SetCodePage("NO-SUCH-PAGE"));
    EXPECT_EQ(CodePageName(), "CP932");
    // A lead byte with no trail is no text: exact decoding refuses it.
    EXPECT_EQ(ToUtf8Exact("\x90\xfc" "1").value(), "\xe7\xb7\x9a" "1");
    EXPECT_FALSE(ToUtf8Exact("A\x82").has_value());
    // The two UTF-8 bytes of the unmappable letter become a single question mark.
    EXPECT_EQ(FromUtf8Replacing("F\xc3\xb6rder\xe7\xb7\x9a"), "F?rder\x90\xfc");
}

TEST(CodePage, TypedTextTheCodePageCannotHoldIsRefusedSayingWhichCharacter)
{
    ASSERT_TRUE(SetCodePage("CP932"));
    ScopedScriptedPrompt prompt;
    EXPECT_EQ(TypedTextToCodePage("Band \xe7\xb7\x9a").value(), "Band \x90\xfc");
    EXPECT_TRUE(prompt->Shown().empty());
    // The literal is split because F is a hex digit and would extend the escape before it.
    EXPECT_EQ(FirstCharacterOutsideCodePage("\xe7\xb7\x9a" "F\xc3\xb6rder\xc3\xa4"), "\xc3\xb6");
    EXPECT_FALSE(TypedTextToCodePage("F\xc3\xb6rderband").has_value());
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text,
              "The character \"\xc3\xb6\" cannot be stored: texts are kept in code page CP932.");
    EXPECT_EQ(prompt->Shown()[0].stringId, 64929u);
}
