// The frame's online reads and writes against the simulated controller over
// TCP: frame traces, images and the finish paths. Expected images are put
// together here from the image layout, byte by byte, not by the code under test.

#include "app/online/COnlineOperation.h"
#include "comm/ControllerImageLayout.h"
#include "app/online/OnlineStrings.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "platform/Messages.h"
#include "platform/Prompt.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/TestDispatcher.h"
#include "support/state/ProcessState.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using fakeplc::Area;
using fakeplc::FakePlc;

// The one queue on which the fixture installs its dispatcher and which the tests pump. Replies and
// window messages arrive only while it is pumped, so a test can change state between starting an
// operation and its first reply.
platform::QueueDispatcher& Dispatcher() { return testsupport::TestQueue(); }

// Keeps what the operation hands to a ladder window. loadResult is the answer the test wants from
// the load: 1 is a good load, 9 leads to the task-not-found box and 6 to the data error.
struct FakeLadderDoc : ILadderOnlineDocument {
    std::string path, title;
    bool online = false;
    Bytes image;
    int loadResult = 1;
    void SetProgramPath(const std::string& p) override { path = p; }
    void SetTitle(const std::string& t) override { title = t; }
    void SetOnline(bool on) override { online = on; }
    int LoadProgramImage(std::span<const std::uint8_t> img) override
    {
        image.assign(img.begin(), img.end());
        return loadResult;
    }
};

// Counts its loads, so a test can tell that the data end and the window end together load the
// image once. A result of 0 leads to the box for a monitored circuit that was not found.
struct FakeHoldDoc : IHoldMonitorDocument {
    int result = 1;
    int loads = 0;
    int LoadProgramImage(std::span<const std::uint8_t>) override { return ++loads, result; }
};

// Stands for both the window a read fills and the window a write takes its table from, since the
// host returns the same object for the two. What a test leaves in grid is therefore what the next
// write sends.
struct FakeRioDoc : IRioTableDocument {
    std::uint8_t grid[256] = {};
    bool filled = false;
    void SetOnline(bool) override {}
    void GetTableFromGrid(std::uint8_t (&t)[256]) override { std::copy(grid, grid + 256, t); }
    void FillGridFromTable(const std::uint8_t (&t)[256]) override
    {
        std::copy(t, t + 256, grid);
        filled = true;
    }
};

struct FakeLinkDoc : ILinkTableDocument {
    std::vector<std::uint16_t> loaded, toWrite;
    int frees = 0;
    bool loadOk = true;
    void SetOnline(int) override {}
    // The size comes in bytes though the pointer is to words, hence the halving: 8448 bytes become
    // 4224 words.
    bool LoadWordImage(const std::uint16_t* w, std::size_t bytes) override
    {
        loaded.assign(w, w + bytes / 2);
        return loadOk;
    }
    std::vector<std::uint16_t> GetWordImage() override { return toWrite; }
    void FreeWordImage() override { ++frees; }
};

// Table files live in a map instead of on disk. The map belongs to the host, and files must point
// to it before a table file is written or read; documents made separately share it that way.
struct FakeEioDoc : IExtendedIoDocument {
    std::uint8_t online[16] = {};
    bool set = false;
    std::map<std::string, Bytes>* files = nullptr;
    void SetOnlineData(const std::uint8_t (&s)[16]) override { std::copy(s, s + 16, online), set = true; }
    bool WriteTableFile(const std::string& p, const std::uint8_t (&s)[16]) override
    {
        (*files)[p] = Bytes(s, s + 16);
        return true;
    }
    bool ReadTableFile(const std::string& p, std::uint8_t (&s)[16]) override
    {
        auto it = files->find(p);
        if (it == files->end())
            return false;
        // Copies the whole entry into 16 bytes, so an entry may not be longer than that.
        // WriteTableFile stores exactly 16.
        std::copy(it->second.begin(), it->second.end(), s);
        return true;
    }
    bool CompareTableFile(const std::string&, const std::uint8_t (&)[16]) override { return false; }
};

// A link table that takes any words and gives back the first `pageWords`.
struct FakeLinkModel : ILinkTableModel {
    std::vector<std::uint16_t> words;
    // Points to a vector of the host. The operation owns the model through a unique_ptr, so the
    // test reads the words from the host and does not depend on how long the model lives.
    std::vector<std::uint16_t>* seen = nullptr;
    int readCode = 4;
    int ReadWordImage(const std::uint16_t*& p, std::size_t& remaining) override
    {
        // The copy has to come before p is moved to the end and remaining set to zero, as a reader
        // that used up all words would leave them.
        words.assign(p, p + remaining);
        *seen = words;
        p += remaining;
        remaining = 0;
        return readCode;
    }
    int WriteWordImage(std::uint16_t* buffer, std::size_t&, std::size_t capacity, std::size_t& used) override
    {
        // Follows the rule of the link table file: too small a buffer gives 1, and used is left as
        // it was.
        if (words.size() > capacity)
            return 1;
        std::copy(words.begin(), words.end(), buffer);
        used = words.size();
        return 0;
    }
};

// The frame as the operation sees it, with no windows: calls that open something return the fake
// documents below, and the others count or store what they were given. The documents are members
// and live through the whole test, so their contents and the counters add up over several
// operations unless a test resets them.
class FakeHost : public IOnlineHost {
public:
    std::shared_ptr<comm::CPlcPort> port;
    int plcKind = 0;
    platform::TargetId frame = 0;
    // When false, the test decides when the progress window is gone, either by calling
    // OnProgressEnd itself or by posting the message. That gives both orders of data end and
    // window end.
    bool autoProgressEnd = true; // CloseProgress posts 0x1406 at once
    int progressStarts = 0, progressCloses = 0, enables = 0, commErrors = 0, cleared = 0, closedDocs = 0;
    int destroyed = 0, monitorModes = 0, holdCloses = 0;
    std::string lastArea, lastFile, lastDirection;
    std::vector<std::uint32_t> status;
    std::vector<int> reports;
    std::vector<std::pair<int, Bytes>> compares;
    FakeLadderDoc ladder;
    FakeHoldDoc hold;
    FakeRioDoc rio;
    FakeLinkDoc link;
    FakeEioDoc eio;
    std::map<std::string, Bytes> files;
    std::vector<std::uint16_t> linkFileWords;
    int linkReadCode = 4;

    // eio keeps a pointer into this object, so a copied host would still use the map of the one it
    // was copied from.
    FakeHost() { eio.files = &files; }

    std::shared_ptr<comm::CPlcPort> GetPlcPort() override { return port; }
    int PlcKind() const override { return plcKind; }
    void StartProgress(const std::string& d, const std::string& a, const std::string& f) override
    {
        ++progressStarts;
        lastDirection = d, lastArea = a, lastFile = f;
    }
    void SetProgressRange(int) override {}
    void ProgressStep(int, int, int) override {}
    void CloseProgress() override
    {
        // Counted even when no end message is posted, so a test can wait for the moment the
        // operation asks the window to close and act before it is gone.
        ++progressCloses;
        if (autoProgressEnd)
            (void)platform::PostMessage(frame, kMsgProgressEnd, 0, 0);
    }
    void EnableFrame() override { ++enables; }
    void ActivateFrame() override {}
    void Pause(int) override {}
    void SetStatusText(int, std::uint32_t id) override { status.push_back(id); }
    void ShowCommError() override { ++commErrors; }
    ILadderOnlineDocument* OpenLadderOnline() override { return &ladder; }
    IHoldMonitorDocument* OpenHoldMonitor() override { return &hold; }
    IRioTableDocument* OpenRioOnline() override { return &rio; }
    ILinkTableDocument* OpenLinkOnline() override { return &link; }
    IExtendedIoDocument* OpenExtendedIoOnline() override { return &eio; }
    IRioTableDocument* ActiveRioDocument() override { return &rio; }
    ILinkTableDocument* ActiveLinkDocument() override { return &link; }
    std::unique_ptr<IExtendedIoDocument> MakeExtendedIoDocument() override
    {
        // A document apart from the eio member, used for table files. Sharing the map lets a test
        // look up in host.files what was written through it.
        auto d = std::make_unique<FakeEioDoc>();
        d->files = &files;
        return d;
    }
    std::unique_ptr<ILinkTableModel> MakeLinkTable(int) override
    {
        auto m = std::make_unique<FakeLinkModel>();
        m->readCode = linkReadCode;
        m->seen = &linkFileWords;
        return m;
    }
    void ClearActiveModified() override { ++cleared; }
    void CloseActiveOnlineDocument() override { ++closedDocs; }
    void DestroyActiveChild() override { ++destroyed; }
    void SetActiveLadderMonitorMode() override { ++monitorModes; }
    void CloseHoldMonitor() override { ++holdCloses; }
    void CompareWithVerifyFile(int kind, std::span<const std::uint8_t> d) override
    {
        // Copies the bytes, since a span owns nothing and the tests compare them after the
        // operation has ended.
        compares.emplace_back(kind, Bytes(d.begin(), d.end()));
    }
    void ReportTransferResult(int code) override { reports.push_back(code); }
};

// One frame window with its online operation, on a port to a fresh controller.
class OnlineLink : public ::testing::Test {
    // First member, so it is built first and destroyed last, after the dispatcher, the controller,
    // the host and the operation are gone.
    testsupport::KeepProcessState keep_;
    testsupport::ScopedDispatcher installed_{Dispatcher()};

protected:
    void SetUp() override
    {
        // The communication state, with the stop flag in it, is shared by the whole process; a
        // flag left set by an earlier test would stop the first operation here.
        comm::State().Reset();
        tcpPort = plc.StartTcp();
        ASSERT_NE(tcpPort, 0);
        host.port = std::make_shared<comm::CPlcPort>("TCPIP");
        // Only a hung exchange reaches the deadline.
        host.port->SetTimeoutConstant(testsupport::kHangGuardMs);
        ASSERT_EQ(host.port->ConnectTcp(0, "127.0.0.1", tcpPort), 1);
        // Does the frame's part of the work: a finished request goes to OnRequestDone, which
        // carries the chain on, and the end of the progress window goes to OnProgressEnd. The
        // handler looks up op when a message is delivered, so it may be set up before op exists,
        // as long as nothing is pumped in between.
        target = std::make_unique<platform::MessageTarget>([this](const platform::Message& m) {
            if (m.msg == comm::kMsgRequestDone)
                (void)op->OnRequestDone(static_cast<int>(m.wParam), static_cast<std::int32_t>(m.lParam));
            else if (m.msg == kMsgProgressEnd)
                op->OnProgressEnd();
        });
        // CloseProgress posts its end message to this id, so it must be set before an operation
        // runs.
        host.frame = target->Id();
        op = std::make_unique<COnlineOperation>(host, target->Id(), std::make_shared<std::atomic<int>>(0));
    }
    void TearDown() override
    {
        // An operation still under way uses the host, the port and the message target, so it is
        // brought to its end first. Then the operation goes before the target, and the connection
        // is closed before the controller stops.
        EXPECT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return !op->IsBusy(); }));
        op.reset();
        target.reset();
        (void)host.port->Disconnect();
        plc.Stop();
    }
    // Runs until the operation that the call before started (at once, or
    // not at all) has finished and its window closed.
    ::testing::AssertionResult Run()
    {
        // An operation refused on the spot may have ended before the caller got here; waiting for
        // another finish would then only run into the time limit.
        if (!op->IsBusy())
            return ::testing::AssertionSuccess();
        const std::uint64_t before = op->Finishes();
        // Both parts are needed: the count must rise above its value at entry, and the operation
        // must be idle, so a finish counted while work still goes on does not end the wait.
        return testsupport::PumpQueueUntil(Dispatcher(), [&] { return op->Finishes() > before && !op->IsBusy(); },
                                           "the operation's finish");
    }

    // The requests as the controller received them, in order. Copies are returned, so the result
    // stays as it is when the trace is cleared or grows.
    std::vector<Bytes> Frames()
    {
        std::vector<Bytes> f;
        for (const auto& e : plc.Trace())
            f.push_back(e.frame);
        return f;
    }

    FakePlc plc;
    std::uint16_t tcpPort = 0;
    FakeHost host;
    std::unique_ptr<platform::MessageTarget> target;
    std::unique_ptr<COnlineOperation> op;
};

Bytes Frame(std::initializer_list<std::uint8_t> head) { return Bytes(head); }
// The request is a command byte, the length of what follows as two bytes, high byte first, then
// address, count and area. ReadMem(0x93E, 2, 1) gives 01 00 05 09 3E 00 02 01: the five bytes are
// two of address, two of count and one of area.
Bytes ReadMem(unsigned a, unsigned n, std::uint8_t area)
{
    return {0x01, 0x00, 0x05, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a),
            static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n), area};
}
// Program memory has no area byte, so the length is 4. The address has 16 bits only; bytes from
// 0x10000 on are reached by selecting page 1 and starting again at address 0.
Bytes ReadProg(unsigned a, unsigned n)
{
    return {0x00, 0x00, 0x04, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a),
            static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
}

// The controller's contents for a program of `total` bytes (size word included).
struct Fixture {
    Bytes setValues = Bytes(0x800), system = Bytes(0x1000), info = Bytes(128), program;
    // Kept apart from system: Load and Golden each put it in its place, so f.system still holds
    // the plain pattern at 0x93E.
    std::uint16_t sizeWord = 0;
};

// total must be even and at least 2, because the last word is overwritten by the end word. The
// size word is given separately, as it may count bytes or words: 126 bytes + 2 make a total of
// 128, and 0x7FFF words * 2 + 2 make 0x10000.
Fixture MakeFixture(std::size_t total, std::uint16_t sizeWord)
{
    Fixture f;
    // The odd factors 3, 5 and 7 in the patterns make neighbouring bytes differ, so a byte pair
    // swapped where it should not be, or not swapped where it should, shows in the comparison.
    for (std::size_t i = 0; i < f.setValues.size(); ++i)
        f.setValues[i] = static_cast<std::uint8_t>(i * 3 + 1);
    for (std::size_t i = 0; i < f.system.size(); ++i)
        f.system[i] = static_cast<std::uint8_t>(i * 5 + 2);
    // Sixteen characters padded with blanks, at system address 0x10. The read has to cut the
    // blanks: the window's path becomes "PUMPS 01".
    const char name[] = "PUMPS 01        ";
    std::copy(name, name + 16, f.system.begin() + 0x10);
    for (std::size_t i = 0; i < 128; ++i)
        f.info[i] = static_cast<std::uint8_t>(0x80 + i);
    f.program.resize(total);
    // The mask keeps the pattern below 0x80, so a 0xFF in the program comes only from the task
    // instruction or the end word. The probe of a kind 7 read depends on telling program bytes
    // from 0xFF.
    for (std::size_t i = 0; i < total; ++i)
        f.program[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0x7F);
    if (total >= 16) { // one task: FF4B 1005 0007
        const std::uint8_t task[] = {0xFF, 0x4B, 0x10, 0x05, 0x00, 0x07};
        std::copy(task, task + 6, f.program.begin() + 4);
    }
    // A program ends with the word 0xFFFF.
    f.program[total - 2] = 0xFF, f.program[total - 1] = 0xFF;
    f.sizeWord = sizeWord;
    return f;
}

// Puts the fixture into the controller as it would lie there: bytes unswapped and the size word
// high byte first at system address 0x93E.
void Load(FakePlc& plc, const Fixture& f)
{
    plc.WithModel([&](fakeplc::PlcModel& m) {
        (void)m.Write(Area::Register, 0x1800, f.setValues);
        Bytes sys = f.system;
        sys[0x93E] = static_cast<std::uint8_t>(f.sizeWord >> 8);
        sys[0x93F] = static_cast<std::uint8_t>(f.sizeWord);
        (void)m.Write(Area::System, 0, sys);
        std::copy(f.info.begin(), f.info.end(), m.InfoBlock(1).begin());
        auto& p = m.Program(0);
        // Memory past the program must read 0xFF. For a total of 130 and size word 128 the probe
        // reads 8 bytes at 128: the end word and six bytes of this fill, so the size is taken as
        // bytes. The fill also removes a longer program loaded earlier.
        std::fill(p.begin(), p.end(), 0xFF);
        std::copy(f.program.begin(), f.program.end(), p.begin());
    });
}

// The image as the layout puts it, written out region by region.
Bytes Golden(const Fixture& f)
{
    // 0x1500 bytes come before the program. Whatever the steps below do not set has to be zero in
    // the image.
    Bytes g(0x1500 + f.program.size(), 0);
    // i ^ 1 swaps the two bytes of each word: image byte 0 is controller byte 1 and image byte 1
    // is controller byte 0.
    for (std::size_t i = 0; i < 0x800; ++i)
        g[i] = f.setValues[i ^ 1];
    // System bytes 0 to 0x8FF lie at 0x800, but only two ranges are swapped, system 0x20 to 0x61F
    // and 0x720 to 0x82F. The name at system 0x10 is outside both, so its characters stay in
    // order.
    for (std::size_t off = 0x800; off < 0x1100; ++off) {
        const bool swapped = (off >= 0x820 && off < 0xE20) || (off >= 0xF20 && off < 0x1030);
        g[off] = f.system[(off - 0x800) ^ (swapped ? 1 : 0)];
    }
    for (std::size_t i = 0; i < 48; ++i)
        g[0x1100 + i] = f.system[0x8B0 + i];
    // Low byte first here, the other way round than in the controller: size word 0x88B7 is stored
    // as B7 88.
    g[0x113E] = static_cast<std::uint8_t>(f.sizeWord);
    g[0x113F] = static_cast<std::uint8_t>(f.sizeWord >> 8);
    g[0x1144] = 0xFF, g[0x1145] = 0xFF, g[0x1146] = 0xB7, g[0x1147] = 0xC7;
    for (std::size_t i = 0; i < 128; ++i)
        g[0x1150 + i] = f.info[i];
    // A table of 0x200 bytes whose free entries are 0xFFFF. Its first entry becomes 0x0007, low
    // byte first, taken from the last word of the task instruction that MakeFixture puts at
    // program offset 4. A program under 16 bytes gets no task and leaves the table all 0xFF.
    for (std::size_t i = 0x11D0; i < 0x13D0; ++i)
        g[i] = 0xFF;
    if (f.program.size() >= 16)
        g[0x11D0] = 0x07, g[0x11D1] = 0x00;
    for (std::size_t i = 0; i < f.program.size(); ++i)
        g[0x1500 + i] = f.program[i ^ 1];
    return g;
}

struct ReadCase {
    int plcKind;
    std::size_t total;
    std::uint16_t sizeWord;
};

class LadderRead : public OnlineLink, public ::testing::WithParamInterface<ReadCase> {};

// The expected requests are listed in the order of the chain: size word, set values, system
// memory, the 48 bytes at 0x8B0, the information block, then the program. Kind 7 selects page 0
// before all that and probes the program right after the size word.
TEST_P(LadderRead, FrameTraceAndImage)
{
    const ReadCase c = GetParam();
    host.plcKind = c.plcKind;
    const Fixture f = MakeFixture(c.total, c.sizeWord);
    Load(plc, f);
    platform::ScopedScriptedPrompt prompt;
    op->OnReadFromPlc(kOnlineLadder);
    ASSERT_TRUE(Run());

    std::vector<Bytes> want;
    if (c.plcKind == 7)
        want.push_back(Frame({0x36, 0x00, 0x02, 0x00, 0x02}));
    want.push_back(ReadMem(0x93E, 2, 1));
    if (c.plcKind == 7)
        want.push_back(ReadProg(c.sizeWord & 0xFFFE, 8));
    // 16 blocks of 128 bytes cover the 0x800 bytes of set values from register address 0x1800; the
    // 18 blocks after them cover system bytes 0 to 0x8FF.
    for (unsigned b = 0; b < 16; ++b)
        want.push_back(ReadMem(0x1800 + 128 * b, 128, 0));
    for (unsigned b = 0; b < 18; ++b)
        want.push_back(ReadMem(128 * b, 128, 1));
    want.push_back(ReadMem(0x8B0, 48, 1));
    want.push_back(Frame({0x08, 0x00, 0x01, 0x01}));
    // Rounded up, so a rest gets a block of its own: 130 bytes take two blocks, of 128 and 2
    // bytes. A total of 0x11170 takes 547, the last with 112 bytes.
    const std::size_t blocks = (c.total + 127) / 128;
    // Block 512 begins at 0x10000, which the 16-bit address cannot hold. Page 1 is selected first
    // and addresses start at 0 again, so block 546 is read at 0x1100 of page 1.
    for (std::size_t b = 0; b < blocks; ++b) {
        if (b == 512)
            want.push_back(Frame({0x36, 0x00, 0x02, 0x01, 0x02}));
        const unsigned n = b + 1 == blocks && c.total % 128 ? c.total % 128 : 128;
        want.push_back(ReadProg(static_cast<unsigned>(128 * b - (b >= 512 ? 0x10000 : 0)), n & 0xFE));
    }
    EXPECT_EQ(Frames(), want);
    // Asserted on its own, so an image of the wrong length ends the test with two numbers instead
    // of a dump of two whole images.
    ASSERT_EQ(host.ladder.image.size(), 0x1500 + c.total);
    EXPECT_EQ(host.ladder.image, Golden(f));
    EXPECT_EQ(host.ladder.path, "PUMPS 01");
    EXPECT_EQ(host.ladder.title, c.plcKind == 7 ? "PUMPS 01.ksq [online]" : "PUMPS 01.ksq [online]");
    EXPECT_TRUE(host.ladder.online);
    EXPECT_EQ(host.status, std::vector<std::uint32_t>{kIdsTransferFinished});
    EXPECT_EQ(host.cleared, 1);
    EXPECT_EQ(host.progressStarts, 1);
    EXPECT_EQ(host.enables, 1);
}

// Kind 7 size words: 128 and 0xFFFE count bytes (the probe finds 0xFF), 0x7FFF
// and 0x88B7 count words (the probe finds program bytes).
INSTANTIATE_TEST_SUITE_P(Sizes, LadderRead,
                         ::testing::Values(ReadCase{0, 128, 126}, ReadCase{0, 130, 128}, ReadCase{0, 0x10000, 0xFFFE},
                                           ReadCase{7, 128, 126}, ReadCase{7, 130, 128},
                                           ReadCase{7, 0x10000, 0x7FFF}, ReadCase{7, 0x11170, 0x88B7}));

// No to the question about the normal area means the extended one. The area is selected before
// anything is read, and its name goes into the progress window and the title. With a blank program
// name the window is called "(Untitled)".
TEST_F(OnlineLink, KindTwoAsksForTheAreaAndTitlesIt)
{
    host.plcKind = 2;
    Fixture f = MakeFixture(130, 128);
    std::fill(f.system.begin() + 0x10, f.system.begin() + 0x20, ' ');
    Load(plc, f);
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdNo);
    op->OnReadFromPlc(kOnlineLadder);
    ASSERT_TRUE(Run());
    ASSERT_GE(Frames().size(), 2u);
    EXPECT_EQ(Frames()[0], Frame({0x2B, 0x00, 0x01, 0x01}));
    EXPECT_EQ(host.lastArea, "Extend area");
    EXPECT_EQ(host.ladder.path, "(Untitled)");
    EXPECT_EQ(host.ladder.title, "(Untitled) - Extend area [online]");
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsReadNormalArea});
}

// Three reads fail at three places: the area selection of kind 2, the page selection of kind 7,
// and a reply with a wrong echo. The second argument of InjectFault is the number of requests let
// through first, so with 10 the eleventh request fails, in the middle of the set values.
TEST_F(OnlineLink, RefusedAreaAndPageAndFailedReplies)
{
    platform::ScopedScriptedPrompt prompt;
    host.plcKind = 2;
    plc.InjectFault(fakeplc::Fault::Refuse);
    op->OnReadFromPlc(kOnlineHold); // kind 3 takes the normal area unasked
    ASSERT_TRUE(Run());
    EXPECT_TRUE(prompt->Shown().empty() || prompt->ShownIds()[0] == kIdsAreaChangeFailed);
    EXPECT_EQ(host.status.back(), kIdsAreaChangeFailed);

    host.plcKind = 7;
    plc.InjectFault(fakeplc::Fault::Refuse);
    op->OnReadFromPlc(kOnlineLadder);
    ASSERT_TRUE(Run());
    EXPECT_EQ(prompt->ShownIds().back(), kIdsWritingFailed);

    host.plcKind = 0;
    plc.InjectFault(fakeplc::Fault::WrongEcho, 10);
    op->OnReadFromPlc(kOnlineLadder);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.commErrors, 1);
    // One for each of the three reads: a failed operation also has to give the frame back, or the
    // user could not go on.
    EXPECT_EQ(host.enables, 3);
}

TEST_F(OnlineLink, HoldMonitorCheckRunsOnceWhicheverComesSecond)
{
    Load(plc, MakeFixture(130, 128));
    platform::ScopedScriptedPrompt prompt;
    // A load result of 0 means the circuit was not found, so the box and the closing of the
    // monitor show that the check ran. Its box must appear once per read, whichever of data and
    // window ends last.
    host.hold.result = 0;
    // Window closes after the data.
    op->OnReadFromPlc(kOnlineHold);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.hold.loads, 1);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsMonitoredCircuitNotFound});
    EXPECT_EQ(host.holdCloses, 1);
    EXPECT_EQ(host.lastFile, "Hold monitor");

    // Window gone before the data: the finish is not deferred and the data end does the check.
    prompt->Clear();
    // No end message is posted now. OnProgressEnd is called straight after the start, before the
    // queue is pumped, so no reply can have been handled yet.
    host.autoProgressEnd = false;
    op->OnReadFromPlc(kOnlineHold);
    op->OnProgressEnd();
    ASSERT_TRUE(Run());
    // Counted over both reads: one load for each.
    EXPECT_EQ(host.hold.loads, 2);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsMonitoredCircuitNotFound});
    EXPECT_EQ(host.holdCloses, 2);
}

TEST_F(OnlineLink, VerifyCompareEndsTheFileSideReadInBothOrders)
{
    Load(plc, MakeFixture(130, 128));
    platform::ScopedScriptedPrompt prompt;
    for (bool windowFirst : {false, true}) {
        host.autoProgressEnd = !windowFirst;
        // Marks the read as one half of a comparison with a file: the image then goes to
        // CompareWithVerifyFile and no ladder window is loaded, which is why the fake document
        // stays empty at the end.
        op->SetFileSideReadPending(true);
        op->OnReadFromPlc(kOnlineLadder);
        if (windowFirst)
            op->OnProgressEnd();
        ASSERT_TRUE(Run());
        // Both flags must be down after each round. The second round runs on the same operation,
        // and one left set would make its compare come early or not at all.
        EXPECT_FALSE(op->State().fileSidePending);
        EXPECT_FALSE(op->State().compareLatch);
    }
    ASSERT_EQ(host.compares.size(), 2u);
    EXPECT_EQ(host.compares[0].second, op->ProgramFromController());
    EXPECT_TRUE(host.status.empty()); // code 0 of a file-side read shows nothing
    EXPECT_EQ(host.ladder.image.size(), 0u);
}

TEST_F(OnlineLink, TaskNotFoundDestroysTheWindow)
{
    Load(plc, MakeFixture(130, 128));
    platform::ScopedScriptedPrompt prompt;
    // With 9 the image arrived whole but the wanted task is not in it. The window opened for it is
    // destroyed, and the flag has to be cleared too, so that a later read does not take it for its
    // own.
    host.ladder.loadResult = 9;
    op->OnReadFromPlc(kOnlineLadder);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.destroyed, 1);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsTaskNotFound});
    EXPECT_FALSE(op->State().taskNotFound);
}

// The box of a task not found runs a loop that delivers posted messages: a
// read that runs and ends under it finds its own task, keeps its window and
// shows no box of its own.
TEST_F(OnlineLink, AReadUnderTheTaskNotFoundBoxIsNotTakenForATaskNotFound)
{
    Load(plc, MakeFixture(130, 128));
    // A prompt that runs a callback while its box is up, in place of the message loop of a real
    // box.
    struct UnderTheBox final : platform::IPrompt {
        std::vector<std::uint32_t>* shown = nullptr;
        std::function<void()> whileUp;
        int Show(const platform::PromptRequest& r) override
        {
            // The callback is taken out before it is run, so a second box shown from inside it
            // would not start it again and recurse.
            shown->push_back(r.stringId);
            if (auto run = std::exchange(whileUp, {}))
                run();
            return platform::kIdOk;
        }
    };
    std::vector<std::uint32_t> shown;
    auto box = std::make_unique<UnderTheBox>();
    box->shown = &shown;
    // Starts the second read and runs it to its end inside the first one's box. The load result is
    // set to 1 here, after the first read has already got its 9.
    box->whileUp = [&] {
        host.ladder.loadResult = 1;
        op->OnReadFromPlc(kOnlineLadder);
        EXPECT_TRUE(Run());
    };
    // Puts the previous prompt back when the test is left, also through a failed ASSERT. Declared
    // after shown, it acts before that vector is destroyed, so the installed box does not outlast
    // the vector it writes to.
    struct Restore {
        std::unique_ptr<platform::IPrompt> previous;
        ~Restore() { platform::SetPrompt(std::move(previous)); }
    } restore{platform::SetPrompt(std::move(box))};
    host.ladder.loadResult = 9;
    op->OnReadFromPlc(kOnlineLadder);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.destroyed, 1) << "only the window of the task not found goes";
    EXPECT_EQ(shown, std::vector<std::uint32_t>{kIdsTaskNotFound});
    EXPECT_FALSE(op->State().taskNotFound);
}

// What the controller holds does not decode: the window the read opened
// goes, and the read ends with one box and the data error in the pane.
TEST_F(OnlineLink, AnImageThatDoesNotDecodeEndsTheReadAsADataError)
{
    Load(plc, MakeFixture(130, 128));
    // Each row makes one kind of document refuse the image and names the counter that tells its
    // window was closed: the ladder and link windows are destroyed as the active child, the hold
    // monitor has its own close.
    const struct {
        const char* name;
        int kind;
        std::function<void(FakeHost&)> refuse;
        std::function<int(const FakeHost&)> closed;
    } cases[] = {
        {"ladder program", kOnlineLadder, [](FakeHost& h) { h.ladder.loadResult = 6; },
         [](const FakeHost& h) { return h.destroyed; }},
        {"hold monitor", kOnlineHold, [](FakeHost& h) { h.hold.result = kHoldLoadUnreadable; },
         [](const FakeHost& h) { return h.holdCloses; }},
        {"link table", kOnlineLink, [](FakeHost& h) { h.link.loadOk = false; },
         [](const FakeHost& h) { return h.destroyed; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost& h = host;
        // The documents are the same objects in all rows, so the refusal of the row before is
        // taken back and the counters start at zero. refuse has to run after this.
        h.ladder.loadResult = 1;
        h.hold.result = kHoldLoadDone;
        h.link.loadOk = true;
        h.destroyed = h.holdCloses = h.cleared = 0;
        h.status.clear();
        c.refuse(h);
        platform::ScopedScriptedPrompt prompt;
        op->OnReadFromPlc(c.kind);
        ASSERT_TRUE(Run());
        EXPECT_EQ(c.closed(h), 1) << "the window it opened is gone";
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsDataError});
        EXPECT_EQ(h.status, std::vector<std::uint32_t>{kIdsDataErrorPane});
        // The modified mark is not cleared, as that belongs to a read that succeeded.
        EXPECT_EQ(h.cleared, 0);
        EXPECT_FALSE(op->State().holdRead);
    }
}

TEST_F(OnlineLink, StopFlagEndsTheChainWithCodeFour)
{
    Load(plc, MakeFixture(130, 128));
    platform::ScopedScriptedPrompt prompt;
    // The start sends the first request, and its reply is not handled until Run pumps the queue.
    // The flag set in between is therefore seen at the first reply, and no second request goes
    // out.
    op->OnReadFromPlc(kOnlineLadder);
    comm::State().stopFlag = 1; // Cancel while the first request runs
    ASSERT_TRUE(Run());
    EXPECT_EQ(plc.RequestCount(), 1u);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsTransferStopped});
    // The stop is used up by the operation it ended; a flag left set would stop the next one as
    // well.
    EXPECT_EQ(comm::State().stopFlag.load(), 0);
}

TEST_F(OnlineLink, ACancelAfterTheLastReplyGoesWithItsOperation)
{
    Load(plc, MakeFixture(130, 128));
    platform::ScopedScriptedPrompt prompt;
    // The data are in; the window is still closing when Cancel is pressed.
    host.autoProgressEnd = false;
    op->OnReadFromPlc(kOnlineRio);
    // progressCloses rises when the operation asks the window to close, which it does once the
    // data are in. With no end message posted, the operation then stays busy, and that is the gap
    // in which Cancel is pressed.
    ASSERT_TRUE(testsupport::PumpQueueUntil(Dispatcher(), [&] { return host.progressCloses == 1; }));
    comm::State().stopFlag = 1;
    (void)platform::PostMessage(host.frame, kMsgProgressEnd, 0, 0);
    ASSERT_TRUE(Run());
    // Nothing was left to stop, so the transfer counts as finished and not as stopped.
    EXPECT_EQ(host.status.back(), kIdsTransferFinished);
    EXPECT_EQ(comm::State().stopFlag.load(), 0);

    // The next operation runs to its end.
    host.autoProgressEnd = true;
    plc.ClearTrace();
    op->OnReadFromPlc(kOnlineLadder);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.status.back(), kIdsTransferFinished);
    EXPECT_TRUE(prompt->Shown().empty());
    // A ladder read of 130 program bytes takes 39 requests: 1 for the size word, 16, 18 and 1 for
    // the memory, 1 for the information block and 2 for the program. A leftover stop would have
    // ended it after the first.
    EXPECT_GT(Frames().size(), 30u);
}

// --- Ladder write -----------------------------------------------------------

TEST_F(OnlineLink, WritingTheReadImageBackRestoresTheController)
{
    for (int kind : {0, 7}) {
        host.plcKind = kind;
        // 0x1000 stays within page 0, with a size word that counts bytes. 0x11170 crosses into
        // page 1, with one that counts words: 0x88B7 * 2 + 2.
        const std::size_t total = kind == 7 ? 0x11170 : 0x1000;
        const Fixture f = MakeFixture(total, kind == 7 ? 0x88B7 : static_cast<std::uint16_t>(total - 2));
        Load(plc, f);
        platform::ScopedScriptedPrompt prompt;
        op->OnReadFromPlc(kOnlineLadder);
        ASSERT_TRUE(Run());
        const Bytes image = host.ladder.image;
        // Checked before the controller is wiped, so a wrong read does not show up later as a
        // wrong write.
        ASSERT_EQ(image, Golden(f));

        // Wipe what the write puts back.
        plc.WithModel([&](fakeplc::PlcModel& m) {
            Bytes zero(0x1000, 0);
            (void)m.Write(Area::Register, 0x1800, Bytes(0x800, 0));
            (void)m.Write(Area::System, 0x10, Bytes(0x920, 0));
        });
        plc.ClearTrace();
        op->SetProgramImage(image);
        op->OnWriteToPlc(kOnlineLadder, 0);
        ASSERT_TRUE(Run());
        EXPECT_EQ(host.status.back(), kIdsTransferFinished);
        // The image holds the set values with the bytes of each word swapped, so equality here
        // means that the write swapped them back.
        EXPECT_EQ(plc.ReadArea(Area::Register, 0x1800, 0x800), f.setValues);
        const Bytes sys = plc.ReadArea(Area::System, 0, 0x1000);
        // Name, comment words, task and subroutine tables, letter marks and the
        // interrupt table arrive as they were read.
        for (std::size_t a = 0x10; a < 0x830; ++a)
            ASSERT_EQ(sys[a], f.system[a]) << std::hex << a;
        EXPECT_EQ(sys[0x93E], static_cast<std::uint8_t>(f.sizeWord >> 8));
        EXPECT_EQ(sys[0x93F], static_cast<std::uint8_t>(f.sizeWord));
        Bytes program;
        plc.WithModel([&](fakeplc::PlcModel& m) { program.assign(m.Program(0).begin(), m.Program(0).begin() + total); });
        EXPECT_EQ(program, f.program);
        // The count runs over both rounds on the same controller: one commit for kind 0, a second
        // one for kind 7.
        plc.WithModel([&](fakeplc::PlcModel& m) { EXPECT_EQ(m.CommitCount(), kind == 7 ? 2 : 1); });

        // The trace: status, (page 0), clear, 16 + 19 memory blocks, size word, blocks, (page 1), commit.
        const auto frames = Frames();
        // Steps through the trace frame by frame. Each expected frame moves it on, and at the end
        // it must equal the number of frames, so an extra request fails the test just as a missing
        // one does.
        std::size_t i = 0;
        EXPECT_EQ(frames[i++], Frame({0x09, 0x00, 0x00}));
        if (kind == 7)
            EXPECT_EQ(frames[i++], Frame({0x36, 0x00, 0x02, 0x00, 0x02}));
        EXPECT_EQ(frames[i++], Frame({0x0C, 0x00, 0x01, 0x02}));
        for (unsigned b = 0; b < 16; ++b, ++i)
            EXPECT_EQ(Bytes(frames[i].begin(), frames[i].begin() + 5),
                      Bytes({0x05, 0x00, 0x83, static_cast<std::uint8_t>((0x1800 + 128 * b) >> 8), 0x00 + static_cast<std::uint8_t>(128 * b)}));
        // The write starts at system address 0x10, not at 0 as the read does. 18 blocks of 128
        // bytes reach 0x90F, and a short block at 0x910 takes the last 32 bytes: its length byte
        // 0x23 is 2 of address, 32 of data and 1 of area.
        for (unsigned b = 0; b < 18; ++b, ++i) {
            const unsigned a = 0x10 + 128 * b;
            EXPECT_EQ(Bytes(frames[i].begin(), frames[i].begin() + 5),
                      Bytes({0x05, 0x00, 0x83, static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)}));
        }
        EXPECT_EQ(Bytes(frames[i].begin(), frames[i].begin() + 5), Bytes({0x05, 0x00, 0x23, 0x09, 0x10}));
        ++i;
        // The size word is a write of its own, high byte first, after the other system memory and
        // before the first program block.
        EXPECT_EQ(frames[i++], Bytes({0x05, 0x00, 0x05, 0x09, 0x3E, static_cast<std::uint8_t>(f.sizeWord >> 8),
                                      static_cast<std::uint8_t>(f.sizeWord), 0x01}));
        const std::size_t blocks = (total + 127) / 128;
        for (std::size_t b = 0; b < blocks; ++b, ++i) {
            // The page selection is an additional frame between two program blocks, so i moves on
            // once more before the block itself is checked.
            if (b == 512) {
                EXPECT_EQ(frames[i++], Frame({0x36, 0x00, 0x02, 0x01, 0x02}));
            }
            const unsigned a = static_cast<unsigned>(128 * b - (b >= 512 ? 0x10000 : 0));
            ASSERT_LT(i, frames.size());
            EXPECT_EQ(frames[i][0], 0x00 + 0x04);
            EXPECT_EQ(frames[i][3], static_cast<std::uint8_t>(a >> 8));
            EXPECT_EQ(frames[i][4], static_cast<std::uint8_t>(a));
        }
        // The commit comes last, after the final program block.
        EXPECT_EQ(frames[i++], Frame({0x0D, 0x00, 0x00}));
        EXPECT_EQ(i, frames.size());
        plc.ClearTrace();
        host.status.clear();
    }
}

struct RunCase {
    int plcKind;
    std::vector<int> answers;
    std::vector<std::uint8_t> commands; // after the status read
    std::uint32_t lastBox;              // 0: none
    std::uint32_t lastStatus;
};

class RunQuestion : public OnlineLink, public ::testing::WithParamInterface<RunCase> {};

// A write to a running controller depends on the answer. Kind 5 is offered only the stop: Yes
// stops it with 0x0B, No ends the write. Kind 0 may also be changed in RUN: Yes begins that with
// 0x28, No stops it first, and Cancel ends the write.
TEST_P(RunQuestion, Matrix)
{
    const RunCase c = GetParam();
    host.plcKind = c.plcKind;
    plc.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    const Fixture f = MakeFixture(130, 128);
    Bytes image = Golden(f);
    platform::ScopedScriptedPrompt prompt;
    for (int a : c.answers)
        prompt->Answer(a);
    op->SetProgramImage(image);
    op->OnWriteToPlc(kOnlineLadder, 0);
    ASSERT_TRUE(Run());
    // The first byte of a frame is its command. The status read is taken off the front, as it
    // comes before the question and is the same in all rows.
    std::vector<std::uint8_t> cmds;
    for (const auto& fr : Frames())
        cmds.push_back(fr[0]);
    cmds.erase(cmds.begin());
    EXPECT_EQ(Frames()[0][0], 0x09);
    // Only the commands up to the program blocks are compared.
    cmds.resize(std::min(cmds.size(), c.commands.size()));
    EXPECT_EQ(cmds, c.commands);
    const auto ids = prompt->ShownIds();
    ASSERT_FALSE(ids.empty());
    // Kind 5 gets the question about stopping, the others in the table the one about changing
    // during RUN.
    EXPECT_EQ(ids[0], c.plcKind == 5 ? kIdsStopAndTranslate : kIdsChangeDuringRun);
    if (c.lastBox)
        EXPECT_EQ(ids.back(), c.lastBox);
    else
        EXPECT_EQ(ids.size(), 1u);
    EXPECT_EQ(host.status.back(), c.lastStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RunQuestion,
    ::testing::Values(RunCase{5, {platform::kIdYes}, {0x0B, 0x0C, 0x05}, 0, kIdsTransferFinished},
                      RunCase{5, {platform::kIdNo}, {}, 0, kIdsTransferStoppedPane},
                      RunCase{0, {platform::kIdYes}, {0x28, 0x0C, 0x05}, 0, kIdsTransferFinished},
                      RunCase{0, {platform::kIdNo}, {0x0B, 0x0C, 0x05}, 0, kIdsTransferFinished},
                      RunCase{0, {platform::kIdCancel}, {}, 0, kIdsTransferStoppedPane}));

TEST_F(OnlineLink, ChangeDuringRunEndsItsChangeAndFaultsGiveTwelveOrThirteen)
{
    platform::ScopedScriptedPrompt prompt;
    const Bytes image = Golden(MakeFixture(130, 128));
    plc.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });

    op->SetProgramImage(image);
    op->OnWriteToPlc(kOnlineLadder, 0);
    ASSERT_TRUE(Run());
    // 0x29 ends the change that 0x28 began. The controller stays in the change until then, so it
    // has to be the last request of the write.
    EXPECT_EQ(Frames().back(), Frame({0x29, 0x00, 0x00}));
    plc.WithModel([](fakeplc::PlcModel& m) { EXPECT_FALSE(m.InRunChange()); });
    EXPECT_EQ(host.status.back(), kIdsTransferFinished);

    // An empty reply to 0x28: the function cannot be used now.
    plc.WithModel([](fakeplc::PlcModel& m) { m.SetRunChangeAvailable(false); });
    op->SetProgramImage(image);
    op->OnWriteToPlc(kOnlineLadder, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(prompt->ShownIds().back(), kIdsCannotUseNow);
    EXPECT_EQ(host.status.back(), kIdsTransferredFile);

    // A refused 0x29 leaves the controller paused: 12.
    prompt->Clear();
    // The controller is the one of the two writes before, so the change in RUN is made available
    // again. Otherwise the write would end at 0x28 and never reach the refused 0x29.
    plc.WithModel([](fakeplc::PlcModel& m) {
        m.SetRunChangeAvailable(true);
        m.SetRunChangeEndRefused(true);
    });
    op->SetProgramImage(image);
    op->OnWriteToPlc(kOnlineLadder, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Frames().back(), Frame({0x29, 0x00, 0x00}));
    EXPECT_EQ(prompt->ShownIds().back(), kIdsTransferPaused);
    // The flag goes down although the controller refused the end, so the next write does not start
    // in the belief that a change is under way.
    EXPECT_FALSE(op->State().runChange);
}

// Enter at every question of a write to a running controller, and at the
// question after a failed write that would close the window: nothing stops
// or changes the controller, nothing is closed.
TEST_F(OnlineLink, EnterAtTheWriteQuestionsLeavesTheControllerRunning)
{
    struct Case {
        const char* name;
        int plcKind;
        int kind;
        std::uint32_t question;
        int enter;
    };
    // The last column is the button Enter must press: No where the question offers Yes and No,
    // Cancel where No would stop the controller.
    const Case cases[] = {
        {"ladder, kind 5", 5, kOnlineLadder, kIdsStopAndTranslate, platform::kIdNo},
        {"ladder, kind 0", 0, kOnlineLadder, kIdsChangeDuringRun, platform::kIdCancel},
        {"remote I/O", 7, kOnlineRio, kIdsStopAndTranslate, platform::kIdNo},
        {"link table", 0, kOnlineLink, kIdsStopAndTranslate, platform::kIdNo},
        {"extended I/O", 7, kOnlineExtendedIo, kIdsStopAndTranslate, platform::kIdNo},
    };
    plc.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    host.link.toWrite.assign(16, 0x1234);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.plcKind = c.plcKind;
        plc.ClearTrace();
        platform::ScopedScriptedPrompt prompt;
        prompt->PressEnter();
        // Program and slot data are both set in each round, whichever kind is written; the remote
        // I/O and link tables come from the host's documents.
        op->SetProgramImage(Golden(MakeFixture(130, 128)));
        op->SetExtendedIOData(Bytes(16, 0));
        op->OnWriteToPlc(c.kind, 0);
        ASSERT_TRUE(Run());
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].stringId, c.question);
        // Checked apart from the outcome, so that the default button itself is held to the
        // harmless answer and not just what the operation made of it.
        EXPECT_EQ(platform::DefaultButton(prompt->Shown()[0]), c.enter);
        ASSERT_EQ(Frames().size(), 1u) << "the status read only";
        EXPECT_EQ(Frames()[0][0], 0x09);
        bool running = false;
        plc.WithModel([&](fakeplc::PlcModel& m) { running = m.IsRunning(); });
        EXPECT_TRUE(running);
        EXPECT_EQ(host.status.back(), kIdsTransferStoppedPane);
    }

    // A write that asked to close its window and failed: Enter keeps it open.
    plc.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(false); });
    host.plcKind = 0;
    platform::ScopedScriptedPrompt prompt;
    prompt->PressEnter();
    // Lets the status read through and refuses the clear. The controller is in STOP, so no
    // question comes before that, and the single box is the one about closing.
    plc.InjectFault(fakeplc::Fault::Refuse, 1);
    op->SetProgramImage(Golden(MakeFixture(130, 128)));
    op->OnWriteToPlc(kOnlineLadder, 1);
    ASSERT_TRUE(Run());
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].stringId, kIdsCannotWriteClose);
    EXPECT_EQ(platform::DefaultButton(prompt->Shown()[0]), platform::kIdNo);
    EXPECT_EQ(host.closedDocs, 0);
}

TEST_F(OnlineLink, LargeProgramIsRefusedBeforeAnythingIsCleared)
{
    platform::ScopedScriptedPrompt prompt;
    host.plcKind = 0;
    Fixture f = MakeFixture(0x10002, 0);
    // One word more than the 0x10000 bytes of a single page, which is too much for kind 0. The
    // check must come before the clear, 0x0C: otherwise the controller would lose its program for
    // a write that cannot be done.
    Bytes image(0x1500 + 0x10002, 0);
    op->SetProgramImage(image);
    op->OnWriteToPlc(kOnlineLadder, 0);
    ASSERT_TRUE(Run());
    for (const auto& fr : Frames())
        EXPECT_NE(fr[0], 0x0C);
    EXPECT_EQ(Frames().size(), 1u);
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{kIdsProgramTooLarge, kIdsWritingFailed}));
}

// The second argument of OnWriteToPlc says what follows the write: 0 leaves the window alone, 1
// closes it after a success and asks after a failure, 2 puts it into monitor mode.
TEST_F(OnlineLink, WriteOptionOneClosesOrAsks)
{
    platform::ScopedScriptedPrompt prompt;
    op->SetProgramImage(Golden(MakeFixture(130, 128)));
    op->OnWriteToPlc(kOnlineLadder, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.closedDocs, 1);
    EXPECT_TRUE(prompt->Shown().empty());

    plc.InjectFault(fakeplc::Fault::Refuse, 1); // the status read passes; the clear is refused
    op->SetProgramImage(Golden(MakeFixture(130, 128)));
    op->OnWriteToPlc(kOnlineLadder, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsCannotWriteClose});
    EXPECT_EQ(host.closedDocs, 2); // the scripted Yes

    op->SetProgramImage(Golden(MakeFixture(130, 128)));
    op->OnWriteToPlc(kOnlineLadder, 2);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.monitorModes, 1);
}

// --- Remote I/O, link table, extended I/O ------------------------------------

TEST_F(OnlineLink, RemoteIoReadSwapsAndWriteChecksTheCodes)
{
    platform::ScopedScriptedPrompt prompt;
    // Byte i holds i, so the swap can be read off: the controller's 00 01 arrives in the grid as
    // 01 00.
    plc.WithModel([](fakeplc::PlcModel& m) {
        for (int i = 0; i < 256; ++i)
            m.RemoteIoTable()[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    });
    op->OnReadFromPlc(kOnlineRio);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Frames(), std::vector<Bytes>{Frame({0x22, 0x00, 0x00})});
    ASSERT_TRUE(host.rio.filled);
    EXPECT_EQ(host.rio.grid[0], 1);
    EXPECT_EQ(host.rio.grid[1], 0);

    // A code of 0x3600 in STOP: refused for kind 0, the operation still ends.
    plc.ClearTrace();
    std::fill(std::begin(host.rio.grid), std::end(host.rio.grid), 0);
    // Records are 8 bytes long and the grid keeps words low byte first, so record 1 starts at 8
    // and the bytes 00 36 are the code 0x3600.
    host.rio.grid[8] = 0x00, host.rio.grid[9] = 0x36; // record 1's IN code
    op->OnWriteToPlc(kOnlineRio, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Frames(), std::vector<Bytes>{Frame({0x09, 0x00, 0x00})});
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsRioNotForPlc});
    EXPECT_EQ(host.enables, 2);

    // A running controller: refused before the question, and never stopped.
    prompt->Clear();
    plc.ClearTrace();
    // The order matters here: were the question asked first, a Yes would stop the controller for a
    // table that is then refused.
    plc.WithModel([](fakeplc::PlcModel& m) { m.SetRunning(true); });
    op->OnWriteToPlc(kOnlineRio, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Frames(), std::vector<Bytes>{Frame({0x09, 0x00, 0x00})});
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsRioNotForPlc});
    bool running = false;
    plc.WithModel([&](fakeplc::PlcModel& m) { running = m.IsRunning(); });
    EXPECT_TRUE(running);
    // A good table still offers the stop, and Yes stops and writes.
    prompt->Clear();
    plc.ClearTrace();
    // The code is now 0x3500, below the limit, so the write gets as far as the question.
    host.rio.grid[9] = 0x35;
    op->OnWriteToPlc(kOnlineRio, 0);
    ASSERT_TRUE(Run());
    ASSERT_EQ(Frames().size(), 3u);
    EXPECT_EQ(Frames()[1], Frame({0x0B, 0x00, 0x01, 0x03}));
    EXPECT_EQ(Frames()[2][0], 0x23);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsStopAndTranslate});
    host.rio.grid[9] = 0x36;

    // Kind 7 takes any code; a good table is written high byte first.
    plc.ClearTrace();
    host.plcKind = 7;
    // No question and no stop this time: the write before has already stopped the controller,
    // which leaves the status read and the table.
    op->OnWriteToPlc(kOnlineRio, 0);
    ASSERT_TRUE(Run());
    ASSERT_EQ(Frames().size(), 2u);
    EXPECT_EQ(Frames()[1][0], 0x23);
    // Three bytes of command and length come before the data. Grid bytes 8 and 9, 00 36, go out as
    // 36 00.
    EXPECT_EQ(Frames()[1][3 + 8], 0x36);
    EXPECT_EQ(Frames()[1][3 + 9], 0x00);
    EXPECT_EQ(host.status.back(), kIdsTransferFinished);
}

TEST_F(OnlineLink, IsRioTableForPlcLooksAtTheAddressCodesOnly)
{
    std::uint8_t t[256] = {};
    EXPECT_TRUE(COnlineOperation::IsRioTableForPlc(t, 0));
    t[2] = 0xFF, t[3] = 0xFF; // a word count
    EXPECT_TRUE(COnlineOperation::IsRioTableForPlc(t, 6));
    // 31 * 8 + 4 = 252. The code 0x35FF is the highest accepted for kind 6; the next step makes it
    // 0x36FF, which kind 6 refuses and kind 7 takes.
    t[252] = 0xFF, t[253] = 0x35; // record 31's OUT code
    EXPECT_TRUE(COnlineOperation::IsRioTableForPlc(t, 6));
    t[253] = 0x36;
    EXPECT_FALSE(COnlineOperation::IsRioTableForPlc(t, 6));
    EXPECT_TRUE(COnlineOperation::IsRioTableForPlc(t, 7));
}

TEST_F(OnlineLink, LinkTableReadInSixtySixBlocksAndToAFile)
{
    platform::ScopedScriptedPrompt prompt;
    plc.WithModel([](fakeplc::PlcModel& m) {
        auto* mem = m.AreaMemory(Area::LinkTable);
        for (std::size_t i = 0; i < mem->size(); ++i)
            (*mem)[i] = static_cast<std::uint8_t>(i * 11);
    });
    op->OnReadFromPlc(kOnlineLink);
    ASSERT_TRUE(Run());
    const auto frames = Frames();
    // 66 blocks of 128 bytes are the 8448 bytes of the table, or 4224 words.
    ASSERT_EQ(frames.size(), 66u);
    for (unsigned b = 0; b < 66; ++b)
        EXPECT_EQ(frames[b], ReadMem(128 * b, 128, 6));
    ASSERT_EQ(host.link.loaded.size(), 8448u / 2);
    // The controller sends words high byte first: bytes 2 and 3 hold 22 and 33, which make word 1
    // equal to 0x1621.
    EXPECT_EQ(host.link.loaded[1], static_cast<std::uint16_t>((static_cast<std::uint8_t>(2 * 11) << 8) | 3 * 11));

    // To a file: written whole, low byte first.
    plc.ClearTrace();
    const std::string path = std::string(KORVELD_TEST_OUT) + "/online_link.klk";
    // With a file name set, the table goes to the file instead of a window, and the end is
    // reported through ReportTransferResult.
    op->SetLinkTableFileName(path);
    op->OnReadFromPlc(kOnlineLink);
    ASSERT_TRUE(Run());
    std::ifstream in(path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(file.size(), 8448u);
    // The low byte of the first word is the controller's second byte, 11, so it comes first in the
    // file.
    EXPECT_EQ(file[0], static_cast<std::uint8_t>(1 * 11));
    EXPECT_EQ(host.reports, std::vector<int>{0});
    EXPECT_FALSE(op->State().fileSidePending);

    // A file that cannot be created ends with 11 and never says it was transferred.
    op->SetLinkTableFileName(std::string(KORVELD_TEST_OUT) + "/no/such/dir/x.klk");
    op->OnReadFromPlc(kOnlineLink);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.reports, (std::vector<int>{0, 11}));
    // The flag has to fall after a failure as well, or the next read would still be taken for one
    // to a file.
    EXPECT_FALSE(op->State().fileSidePending);
}

TEST_F(OnlineLink, LinkTableWriteChunksAndFinishesTheAreaOnKindSeven)
{
    platform::ScopedScriptedPrompt prompt;
    for (int kind : {0, 7}) {
        plc.ClearTrace();
        host.plcKind = kind;
        // 100 words are 200 bytes and go out in two frames, 128 bytes at address 0 and 72 at 0x80.
        // The second length byte, 0x4B, is 2 of address, 72 of data and 1 of area.
        host.link.toWrite.assign(100, 0);
        for (std::size_t i = 0; i < 100; ++i)
            host.link.toWrite[i] = static_cast<std::uint16_t>(0x1234 + i);
        op->OnWriteToPlc(kOnlineLink, 0);
        ASSERT_TRUE(Run());
        const auto frames = Frames();
        ASSERT_EQ(frames.size(), kind == 7 ? 5u : 4u);
        EXPECT_EQ(frames[0], Frame({0x09, 0x00, 0x00}));
        EXPECT_EQ(frames[1], Frame({0x0C, 0x00, 0x01, 0x05}));
        EXPECT_EQ(Bytes(frames[2].begin(), frames[2].begin() + 7), Bytes({0x05, 0x00, 0x83, 0x00, 0x00, 0x12, 0x34}));
        EXPECT_EQ(Bytes(frames[3].begin(), frames[3].begin() + 5), Bytes({0x05, 0x00, 0x4B, 0x00, 0x80}));
        EXPECT_EQ(frames[3].back(), 0x06);
        if (kind == 7)
            EXPECT_EQ(frames[4], Frame({0x39, 0x00, 0x01, 0x06}));
        EXPECT_EQ(plc.ReadArea(Area::LinkTable, 0, 2), Bytes({0x12, 0x34}));
        EXPECT_EQ(host.status.back(), kIdsTransferFinished);
    }
    // Too many words for kind 0.
    plc.ClearTrace();
    host.plcKind = 0;
    // 4225 words, one more than the table of kind 0 holds. The size is checked before the first
    // request, so not even the status is read.
    host.link.toWrite.assign(8448 / 2 + 1, 0);
    op->OnWriteToPlc(kOnlineLink, 0);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(prompt->ShownIds().back(), kIdsFileSizeOver);

    // From a file through the link table model; a missing file gives 11.
    const std::string path = std::string(KORVELD_TEST_OUT) + "/online_write.klk";
    {
        // The stream closes with this block, so the bytes are in the file before the operation
        // opens it.
        std::ofstream out(path, std::ios::binary);
        const char bytes[] = {0x34, 0x12, 0x78, 0x56};
        out.write(bytes, 4);
    }
    op->SetLinkTableFileName(path);
    op->OnWriteToPlc(kOnlineLink, 0);
    ASSERT_TRUE(Run());
    // The file holds words low byte first and the controller wants them high byte first: 34 12 is
    // read as 0x1234 and arrives in the controller as 12 34.
    EXPECT_EQ(host.linkFileWords, (std::vector<std::uint16_t>{0x1234, 0x5678}));
    EXPECT_EQ(plc.ReadArea(Area::LinkTable, 0, 4), Bytes({0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(host.reports.back(), 0);
    EXPECT_FALSE(op->State().fileSidePending);
    op->SetLinkTableFileName(path + ".missing");
    op->OnWriteToPlc(kOnlineLink, 0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(host.reports.back(), 11);
}

TEST_F(OnlineLink, ExtendedIoReadAndWrite)
{
    platform::ScopedScriptedPrompt prompt;
    plc.WithModel([](fakeplc::PlcModel& m) { m.ExtendedIo()[3] = 1; });
    op->OnReadFromPlc(kOnlineExtendedIo);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Frames(), std::vector<Bytes>{Frame({0x38, 0x00, 0x00})});
    EXPECT_TRUE(host.eio.set);
    EXPECT_EQ(host.eio.online[3], 1);

    // A file name sends the slot data to a table file through a document made for that purpose, so
    // the result is found in host.files and not in the window's document.
    op->SetExtendedIOFileName("slots.eio");
    op->OnReadFromPlc(kOnlineExtendedIo);
    ASSERT_TRUE(Run());
    ASSERT_EQ(host.files.count("slots.eio"), 1u);
    EXPECT_EQ(host.files["slots.eio"][3], 1);
    EXPECT_EQ(host.reports, std::vector<int>{0});

    plc.ClearTrace();
    std::uint8_t slots[16] = {1, 0, 1};
    op->SetExtendedIOData(slots);
    op->OnWriteToPlc(kOnlineExtendedIo, 0);
    ASSERT_TRUE(Run());
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    // The length 0x10 covers the sixteen slots, one byte each; the data follow the three bytes of
    // command and length.
    EXPECT_EQ(Bytes(frames[1].begin(), frames[1].begin() + 6), Bytes({0x37, 0x00, 0x10, 1, 0, 1}));
    plc.WithModel([](fakeplc::PlcModel& m) { EXPECT_EQ(m.ExtendedIo()[2], 1); });

    // A file that cannot be read writes nothing.
    plc.ClearTrace();
    // The map has no such entry, so ReadTableFile returns false. The file is read before any
    // request is sent, and the write ends with 11 without having touched the controller.
    op->SetExtendedIOFileName("missing.eio");
    op->OnWriteToPlc(kOnlineExtendedIo, 0);
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ(host.reports.back(), 11);
}

} // namespace
} // namespace korveld::app
