// Every builder's frame and expected reply, written out byte by byte from the
// command table.
#include "comm/CPlcRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace korveld::comm;

namespace {

// Checks what a request builder leaves in its buffer, with no port or window involved. Each row of
// Cases() pairs one CPlcRequest call with the frame and reply lengths it must give, and
// BuilderFrames runs each row as a test of its own. A frame is a command byte, the count of the
// data bytes in two bytes, high byte first, and then the data. The single tests after the table
// cover requests that write no frame, do not fit, or may be answered by an empty reply.
struct FrameCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::function<void(CPlcRequest&)> build;
    std::vector<std::uint8_t> frame;
    std::uint16_t reply;     // expected data length, 0 = any
    std::uint16_t alternate; // also accepted
};

// The 128-word table as WriteRemoteIoTable sends it: the length 0x0100 is 256 bytes, each word
// high byte first. The resize fills up to 3 + 254 = 257 bytes, so the two pushed bytes are word
// 127, 0xFFEE, and the frame ends at 259.
std::vector<std::uint8_t> RemoteIoFrame()
{
    std::vector<std::uint8_t> f = {0x23, 0x01, 0x00, 0x01, 0x02};
    f.resize(3 + 254, 0x00);
    f.push_back(0xFF);
    f.push_back(0xEE);
    return f;
}

// The length 0x2C is 44: sixteen words of two bytes and a tail of twelve. Word 0 fills bytes 3 and
// 4, the resize puts zeros for words 1 to 14 up to byte 32, and word 15 and the tail bring the
// frame to 47 bytes.
std::vector<std::uint8_t> OnOffTraceFrame()
{
    std::vector<std::uint8_t> f = {0x1A, 0x00, 0x2C, 0xA1, 0xB2};
    f.resize(3 + 30, 0x00);
    f.insert(f.end(), {0x0F, 0x0E, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    return f;
}

// Built on the first call, so the table is ready whenever the test registration asks for it.
// Several rows pin a conversion: block number 0x1FF is cut to 0xFF, a hold trace whose last member
// is 0 ends in 0x01 and one with 1 ends in 0x00, the calendar's 24 goes as the byte 0x24, and size
// 74565 goes as 0x00012345.
const std::vector<FrameCase>& Cases()
{
    // Static, so the lambdas can use it without a capture. Reading two from index 1 must give
    // 0x0102 and 0x0304; a wrong start would bring in 0x0009 or 0x0007.
    static const std::vector<std::uint16_t> kWords = {0x0009, 0x0102, 0x0304, 0x0007};
    // Program and memory rows round an odd address down, and reads an odd count too: address
    // 0x1801 with count 0x81 is sent as 0x1800 and 0x80, and the reply may hold 0x81 or 0x80
    // bytes. Written data has the two bytes of each pair swapped, so 0x34 0x12 goes as 0x12 0x34.
    // Byte lists keep odd addresses such as 0x1235.
    static const std::vector<FrameCase> cases = {
        {"ReadProgramOdd", [](CPlcRequest& r) { r.ReadProgram(0x1801, 0x81); },
         {0x00, 0x00, 0x04, 0x18, 0x00, 0x00, 0x80}, 0x81, 0x80},
        {"ReadMemoryOdd", [](CPlcRequest& r) { r.ReadMemory(0x1801, 0x81, 0); },
         {0x01, 0x00, 0x05, 0x18, 0x00, 0x00, 0x80, 0x00}, 0x81, 0x80},
        {"ReadMemoryEven", [](CPlcRequest& r) { r.ReadMemory(0x0940, 0x20, 1); },
         {0x01, 0x00, 0x05, 0x09, 0x40, 0x00, 0x20, 0x01}, 0x20, 0x20},
        {"ReadByteList", [](CPlcRequest& r) { std::uint16_t a[] = {0x1235, 0x0001}; r.ReadByteList(2, a, 4); },
         {0x02, 0x00, 0x05, 0x12, 0x35, 0x00, 0x01, 0x04}, 2, 2},
        {"ReadByteListFromArray", [](CPlcRequest& r) { r.ReadByteListFromArray(2, kWords, 1, 0); },
         {0x02, 0x00, 0x05, 0x01, 0x02, 0x03, 0x04, 0x00}, 2, 2},
        {"WriteProgram", [](CPlcRequest& r) { std::uint8_t d[] = {0x34, 0x12, 0x78, 0x56}; r.WriteProgram(0x0011, d); },
         {0x04, 0x00, 0x06, 0x00, 0x10, 0x12, 0x34, 0x56, 0x78}, 1, 1},
        {"WriteMemory", [](CPlcRequest& r) { std::uint8_t d[] = {0xAA, 0xBB}; r.WriteMemory(0x2001, d, 6); },
         {0x05, 0x00, 0x05, 0x20, 0x00, 0xBB, 0xAA, 0x06}, 1, 1},
        // An odd length: n + 3 (n + 2) as the frame says; the last byte goes
        // as it is, after the whole words, and the area byte stays last.
        {"WriteMemoryOdd", [](CPlcRequest& r) { std::uint8_t d[] = {0x01, 0x02, 0x03}; r.WriteMemory(0x0000, d, 9); },
         {0x05, 0x00, 0x06, 0x00, 0x00, 0x02, 0x01, 0x03, 0x09}, 1, 1},
        {"WriteProgramOdd", [](CPlcRequest& r) { std::uint8_t d[] = {0x7F}; r.WriteProgram(0x0100, d); },
         {0x04, 0x00, 0x03, 0x01, 0x00, 0x7F}, 1, 1},
        {"WriteByteList",
         [](CPlcRequest& r) {
             std::uint16_t a[] = {0x0100, 0x0203};
             std::uint8_t v[] = {0x11, 0x22};
             // Each item is its address and then its value, three bytes, and one more byte closes
             // the list: 2 x 3 + 1 = 7, the length in the frame.
             r.WriteByteList(a, v, 2, 0);
         },
         {0x06, 0x00, 0x07, 0x01, 0x00, 0x11, 0x02, 0x03, 0x22, 0x00}, 1, 1},
        {"WriteByteListFromArray",
         [](CPlcRequest& r) {
             std::uint8_t v[] = {0xA0, 0xA1, 0xA2, 0xA3};
             r.WriteByteListFromArray(kWords, v, 4);
         },
         {0x06, 0x00, 0x0D, 0x00, 0x09, 0xA0, 0x01, 0x02, 0xA1, 0x03, 0x04, 0xA2, 0x00, 0x07, 0xA3, 0x04}, 1, 1},
        {"SetBitOn", [](CPlcRequest& r) { r.SetBit(0x31E0, 7, 1, 0); }, {0x07, 0x00, 0x04, 0x31, 0xE0, 0x78, 0x00}, 1, 1},
        {"SetBitOff", [](CPlcRequest& r) { r.SetBit(0x0001, 2, 0, 4); }, {0x07, 0x00, 0x04, 0x00, 0x01, 0x10, 0x04}, 1, 1},
        {"ReadInfoBlock", [](CPlcRequest& r) { r.ReadInfoBlock(3); }, {0x08, 0x00, 0x01, 0x03}, 128, 128},
        {"ReadStatus", [](CPlcRequest& r) { r.ReadStatus(); }, {0x09, 0x00, 0x00}, 26, 26},
        {"SetBitByNumber", [](CPlcRequest& r) { r.SetBitByNumber(0x0123, 1); }, {0x0A, 0x00, 0x03, 0x01, 0x23, 0x01}, 1, 1},
        {"SetRunStop", [](CPlcRequest& r) { r.SetRunStop(2); }, {0x0B, 0x00, 0x01, 0x02}, 1, 1},
        {"ClearArea", [](CPlcRequest& r) { r.ClearArea(5); }, {0x0C, 0x00, 0x01, 0x05}, 1, 1},
        {"CommitWrite", [](CPlcRequest& r) { r.CommitWrite(); }, {0x0D, 0x00, 0x00}, 1, 1},
        {"ClearError", [](CPlcRequest& r) { r.ClearError(7); }, {0x0E, 0x00, 0x01, 0x07}, 1, 1},
        {"ClearUserMessage", [](CPlcRequest& r) { r.ClearUserMessage(1); }, {0x0F, 0x00, 0x01, 0x01}, 0, 0},
        {"StartOnOffTrace",
         [](CPlcRequest& r) {
             // Only words 0 and 15 are set; the expected frame counts on a new config holding
             // zeros in between.
             OnOffTraceConfig c;
             c.words[0] = 0xA1B2;
             c.words[15] = 0x0F0E;
             for (int i = 0; i < 12; ++i)
                 c.tail[i] = static_cast<std::uint8_t>(i + 1);
             r.StartOnOffTrace(c);
         },
         OnOffTraceFrame(), 1, 1},
        {"ReadOnOffTraceBlock", [](CPlcRequest& r) { r.ReadOnOffTraceBlock(0x1FF); }, {0x1C, 0x00, 0x01, 0xFF}, 0, 0},
        {"StartHoldTraceRising", [](CPlcRequest& r) { r.StartHoldTrace({0x1234, {0x0010, 0x0020}, 0}); },
         {0x1E, 0x00, 0x07, 0x12, 0x34, 0x00, 0x10, 0x00, 0x20, 0x01}, 1, 1},
        {"StartHoldTraceFalling", [](CPlcRequest& r) { r.StartHoldTrace({0x0001, {}, 1}); },
         {0x1E, 0x00, 0x03, 0x00, 0x01, 0x00}, 1, 1},
        {"ReadHoldTraceBlock", [](CPlcRequest& r) { r.ReadHoldTraceBlock(5, true); }, {0x1F, 0x00, 0x02, 0x05, 0x01}, 0, 0},
        {"WriteCalendar", [](CPlcRequest& r) { r.WriteCalendar(24, 12, 31, 23, 59, 0); },
         {0x20, 0x00, 0x06, 0x24, 0x12, 0x31, 0x23, 0x59, 0x00}, 1, 1},
        {"ReadCalendar", [](CPlcRequest& r) { r.ReadCalendar(); }, {0x21, 0x00, 0x00}, 6, 6},
        {"ReadRemoteIoTable", [](CPlcRequest& r) { r.ReadRemoteIoTable(); }, {0x22, 0x00, 0x00}, 256, 256},
        {"WriteRemoteIoTable",
         [](CPlcRequest& r) {
             std::vector<std::uint16_t> t(128, 0);
             t[0] = 0x0102;
             t[127] = 0xFFEE;
             r.WriteRemoteIoTable(t);
         },
         RemoteIoFrame(), 1, 1},
        {"LoadFromMemoryCard", [](CPlcRequest& r) { r.LoadFromMemoryCard(3); }, {0x24, 0x00, 0x01, 0x03}, 1, 1},
        {"SaveToMemoryCard", [](CPlcRequest& r) { r.SaveToMemoryCard(5); }, {0x25, 0x00, 0x01, 0x05}, 1, 1},
        {"BeginRunChange", [](CPlcRequest& r) { r.BeginRunChange(); }, {0x28, 0x00, 0x00}, 1, 1},
        {"EndRunChange", [](CPlcRequest& r) { r.EndRunChange(); }, {0x29, 0x00, 0x00}, 1, 1},
        {"SelectArea", [](CPlcRequest& r) { r.SelectArea(1); }, {0x2B, 0x00, 0x01, 0x01}, 1, 1},
        {"ChangeIo", [](CPlcRequest& r) { r.ChangeIo(0x55); }, {0x2D, 0x00, 0x01, 0x55}, 1, 1},
        {"SelectLinkStation", [](CPlcRequest& r) { r.SelectLinkStation(9); }, {0x30, 0x00, 0x01, 0x09}, 1, 1},
        {"ReadLinkInfo", [](CPlcRequest& r) { r.ReadLinkInfo(); }, {0x35, 0x00, 0x00}, 0, 0},
        {"SelectProgramPage", [](CPlcRequest& r) { r.SelectProgramPage(4, 2); }, {0x36, 0x00, 0x02, 0x04, 0x02}, 1, 1},
        {"WriteExtendedIo", [](CPlcRequest& r) { std::uint8_t b[] = {1, 2, 3}; r.WriteExtendedIo(b); },
         {0x37, 0x00, 0x03, 0x01, 0x02, 0x03}, 1, 1},
        {"ReadExtendedIo", [](CPlcRequest& r) { r.ReadExtendedIo(); }, {0x38, 0x00, 0x00}, 16, 16},
        {"FinishAreaWrite", [](CPlcRequest& r) { r.FinishAreaWrite(6); }, {0x39, 0x00, 0x01, 0x06}, 0, 0},
        {"ReadUserFunctionInfo", [](CPlcRequest& r) { r.ReadUserFunctionInfo(); }, {0x40, 0x00, 0x00}, 8, 8},
        {"SetUserFunctionSize", [](CPlcRequest& r) { r.SetUserFunctionSize(74565); },
         {0x41, 0x00, 0x04, 0x00, 0x01, 0x23, 0x45}, 4, 4},
        {"QueryPasswordState", [](CPlcRequest& r) { r.QueryPasswordState(); }, {0x80, 0x00, 0x01, 0x03}, 1, 1},
        {"ReadPasswordChallenge", [](CPlcRequest& r) { r.ReadPasswordChallenge(); }, {0x80, 0x00, 0x01, 0x02}, 16, 16},
        {"SendPasswordAnswer",
         [](CPlcRequest& r) {
             std::array<std::uint8_t, 17> a{};
             for (int i = 0; i < 17; ++i)
                 a[i] = static_cast<std::uint8_t>(0x10 + i);
             r.SendPasswordAnswer(a);
         },
         {0x80, 0x00, 0x11, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E,
          0x1F, 0x20},
         1, 1},
        {"DeleteLadder", [](CPlcRequest& r) { r.DeleteLadder(); }, {0x80, 0x00, 0x01, 0x99}, 1, 1},
    };
    return cases;
}

class BuilderFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BuilderFrames, FrameAndExpectedReply)
{
    const FrameCase& c = GetParam();
    auto req = CPlcRequest::Create(nullptr, 0, 1, nullptr);
    // Has to come before the first builder, as a builder otherwise starts the exchange at once and
    // there is no port to run it.
    req->SetAutoStart(false);
    // A reused request keeps nothing of its earlier frame.
    req->ReadRemoteIoTable();
    // The request built just before expects 256 bytes, so a builder that left the reply lengths
    // alone would fail below.
    c.build(*req);
    auto sent = req->SendBytes();
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.end()), c.frame);
    EXPECT_EQ(req->GetCommand(), c.frame[0]);
    EXPECT_EQ(req->GetExpectedDataLength(), c.reply);
    // The three extra bytes are the reply's header: a status reply of 26 data bytes is 29 in all,
    // and a row that takes any length still expects 3.
    EXPECT_EQ(req->GetExpectedTotal(), c.reply + 3);
    EXPECT_EQ(req->GetAlternateDataLength(), c.alternate);
    EXPECT_FALSE(req->IsOverflowed());
}

INSTANTIATE_TEST_SUITE_P(AllCommands, BuilderFrames, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

// A list of no addresses has to clear the earlier ReadStatus frame and its reply lengths. The
// total is then 0, not 3, which tells it apart from a request that takes a reply of any length.
TEST(RequestFrame, ByteListOfNoAddressesWritesNoFrame)
{
    auto req = CPlcRequest::Create(nullptr, 0, 1, nullptr);
    req->SetAutoStart(false);
    req->ReadStatus();
    req->ReadByteList(0, {}, 0);
    EXPECT_TRUE(req->SendBytes().empty());
    EXPECT_EQ(req->GetExpectedTotal(), 0);
    EXPECT_EQ(req->GetExpectedDataLength(), 0);
}

TEST(RequestFrame, FrameThatDoesNotFitTheBufferIsMarked)
{
    auto req = CPlcRequest::Create(nullptr, 0, 1, nullptr);
    req->SetAutoStart(false);
    std::vector<std::uint16_t> a(200, 0x0102);
    std::vector<std::uint8_t> v(200, 1);
    // 200 items of three bytes, the closing byte and the header would come to 604 bytes.
    req->WriteByteList(a, v, 200, 0);
    EXPECT_TRUE(req->IsOverflowed());
    // Fewer values than items is refused the same way, never read past the array.
    req->WriteByteList(a, std::span<const std::uint8_t>(v.data(), 3), 4, 0);
    EXPECT_TRUE(req->IsOverflowed());
    // Three items from index 198 would need index 200, one past the last of the 200 entries.
    req->ReadByteListFromArray(3, a, 198, 0);
    EXPECT_TRUE(req->IsOverflowed());
    // The mark belongs to the last frame built, so the request can be used again.
    req->ReadStatus();
    EXPECT_FALSE(req->IsOverflowed());
}

TEST(RequestFrame, EmptyReplyIsAnswerForPasswordAndUserFunctionRequests)
{
    struct Row {
        std::int32_t tag;
        std::function<void(CPlcRequest&)> build;
        bool answer;
    };
    // Both rows for command 0x80 use tag 1, under which ReadStatus must give false, so there the
    // command decides. Tag 116 sits just below the tags 117 to 119, whose rows expect true, and
    // checks that lower edge.
    const Row rows[] = {
        {1, [](CPlcRequest& r) { r.QueryPasswordState(); }, true},
        {1, [](CPlcRequest& r) { r.DeleteLadder(); }, true},
        {117, [](CPlcRequest& r) { r.ReadUserFunctionInfo(); }, true},
        {118, [](CPlcRequest& r) { r.SetUserFunctionSize(1); }, true},
        {119, [](CPlcRequest& r) { std::uint8_t d[] = {1, 2}; r.WriteMemory(0, d, 9); }, true},
        {116, [](CPlcRequest& r) { r.ReadStatus(); }, false},
        {1, [](CPlcRequest& r) { r.ReadStatus(); }, false},
    };
    for (const Row& row : rows) {
        // The tag is given at creation, so each row gets a request of its own.
        auto req = CPlcRequest::Create(nullptr, 0, row.tag, nullptr);
        req->SetAutoStart(false);
        row.build(*req);
        EXPECT_EQ(req->EmptyReplyIsAnswer(), row.answer) << "tag " << row.tag;
    }
}

} // namespace
