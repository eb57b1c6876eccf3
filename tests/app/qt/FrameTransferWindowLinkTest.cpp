// File > Transfer and File > Verify in the running shell, offscreen and in
// process, against the simulated controller over TCP. The driven run: started
// in run mode 1 with a /WD: channel and a .ksq argument, the shell hands it a
// .ksq, the send-only question is answered OK, the program goes to the
// controller, is read back and compared, and the run ends with the channel's
// messages; a communication error on the way ends it too. Also Verify of a
// ladder program and the link table hand-over from the Transfer dialog to the
// frame. Program files and the controller's copy are written out word by word.
// And what the driven start shows: one box for a model list of no model or a
// model file that cannot be read, and its windows maximized however they
// come to the top.

#include "support/ControllerSettings.h"
#include "support/HangGuard.h"
#include "support/LinkRecords.h"
#include "support/LinkTimeout.h"
#include "support/OnlineFinish.h"
#include "support/QtTestApp.h"
#include "app/main/ProgramMain.h"
#include "app/startup/AppSettings.h"
#include "app/TableEditorServices.h"
#include "app/online/COnlineOperation.h"
#include "app/startup/CommandOptions.h"
#include "app/shell/ControllingChannel.h"
#include "app/transfer/FrameTransfer.h"
#include "app/transfer/FrameTransferStrings.h"
#include "app/online/OnlineStrings.h"
#include "app/shell/SingleInstance.h"
#include "app/online/qt/CFrameOnlineHost.h"
#include "app/transfer/qt/CFrameTransferHost.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/qt/CDlgTransferProgress.h"
#include "comm/qt/CDlgTransferWindow.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/LadderOnlineAdapter.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/GoldenImage.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtPrompt.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/CPlcConfigList.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tables/qt/LinkTableWindows.h"
#include "tools/fakeplc/FakePlc.h"
#include "tools/fakeplc/PlcModel.h"
#include "support/state/ProcessState.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewLinkTableEditor.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace korveld::app {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

QApplication& App() { return korveld::testsupport::QtTestApp(); }
using korveld::testsupport::MakeTempDir;

std::string Text(std::uint32_t id) { return std::string(res::LoadString(id)); }

using korveld::testsupport::PumpUntil;
using korveld::testsupport::PumpUntilOnlineFinished;

// X001 --( Y010 ), X002 --( Y011 ), END.
std::vector<std::uint16_t> Words(std::uint16_t secondContact = 0x8002)
{
    return {0x8001, 0xC010, secondContact, 0xC011, 0xFFFF};
}

Bytes ProgramFile(const std::vector<std::uint16_t>& words)
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00); // XY word 0 used as X
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04); // XY word 1 used as Y
    img.Code(words);
    return img.Finish();
}

// The controller's copy: words high byte first, size word in system RAM, XY marks in block 1.
void LoadController(fakeplc::FakePlc& plc, const std::vector<std::uint16_t>& words)
{
    plc.WithModel([&](fakeplc::PlcModel& m) {
        auto& p = m.Program(0);
        std::fill(p.begin(), p.end(), 0xFF);
        for (std::size_t i = 0; i < words.size(); ++i) {
            p[2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
            p[2 * i + 1] = static_cast<std::uint8_t>(words[i]);
        }
        const auto size = static_cast<std::uint16_t>(2 * words.size() - 2);
        const std::uint8_t sw[2] = {static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)};
        (void)m.Write(fakeplc::Area::System, 0x93E, sw);
        auto& info = m.InfoBlock(1);
        std::fill(info.begin(), info.end(), 0xFF);
        info[0] = 0x00, info[1] = 0x04;
    });
}

Bytes ControllerProgram(fakeplc::FakePlc& plc, std::size_t n)
{
    Bytes out;
    plc.WithModel([&](fakeplc::PlcModel& m) { out.assign(m.Program(0).begin(), m.Program(0).begin() + n); });
    return out;
}

struct ChannelMessage {
    std::uint32_t msg, wParam;
    bool operator==(const ChannelMessage&) const = default;
};
void PrintTo(const ChannelMessage& m, std::ostream* os) { *os << std::hex << m.msg << "(" << m.wParam << ")"; }

class TransferFrame : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        App();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        configDir_ = MakeTempDir("dcfg");
        runtimeDir_ = MakeTempDir("drt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        Controller().Close();
        comm::State().Reset();
        editor::qt::RegisterLadderTemplates();
        editor::qt::RegisterLadderOnlineOpeners();
        tcpPort_ = plc_.StartTcp();
        ASSERT_NE(tcpPort_, 0);
        // The stored settings a driven installation has: TCP/IP to the controller.
        testsupport::StoreLoopbackControllerSettings(tcpPort_);
    }
    void TearDown() override
    {
        if (app_ && app_->MainFrame() && app_->MainFrame()->GetPlcPort())
            (void)app_->MainFrame()->GetPlcPort()->Disconnect();
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        Controller().Close();
        CommandLine() = CommandOptions{};
        comm::State().Reset();
        // The program's end stays open for the whole run (in process it is the same descriptor).
        for (int fd : channel_)
            if (fd >= 0)
                ::close(fd);
        fs::remove_all(configDir_);
        fs::remove_all(runtimeDir_);
    }
    std::string File(const std::string& name, const Bytes& b)
    {
        const std::string p = runtimeDir_ + "/" + name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                 static_cast<std::streamsize>(b.size()));
        return p;
    }
    // The controlling program's end of the /WD: channel.
    std::vector<ChannelMessage> Received()
    {
        std::vector<ChannelMessage> got;
        unsigned char b[12];
        while (::read(channel_[0], b, sizeof b) == static_cast<ssize_t>(sizeof b)) {
            auto word = [&](int i) {
                return static_cast<std::uint32_t>(b[4 * i] | (b[4 * i + 1] << 8) | (b[4 * i + 2] << 16) |
                                                  (b[4 * i + 3] << 24));
            };
            got.push_back({word(0), word(1)});
        }
        return got;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<CKorveldApp> app_;
    fakeplc::FakePlc plc_;
    std::uint16_t tcpPort_ = 0;
    int channel_[2] = {-1, -1};
};

TEST_F(TransferFrame, ShellOpenInSendOnlyModeWritesVerifiesAndEndsTheRun)
{
    platform::SettingsStore().WriteNumber("SendOnly", 1);
    platform::SettingsStore().WriteNumber("SendAndVerify", 1);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, channel_), 0);
    ::fcntl(channel_[0], F_SETFL, O_NONBLOCK);
    const std::string startFile = File("start.ksq", ProgramFile(Words()));
    const std::string sent = File("sent.ksq", ProgramFile(Words(0x8003)));
    LoadController(plc_, Words()); // the controller holds the older program

    platform::ScopedScriptedPrompt prompt;
    app_ = std::make_unique<CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({"/MD:1", "/WD:" + std::to_string(channel_[1]), startFile}));
    CMfrmKorveld* frame = app_->MainFrame();
    frame->OnlineHost().pauseLimit = 0;
    frame->TransferHost().pauseLimit = 0;
    EXPECT_EQ(CommandLine().autoTransferState, 0) << "a .ksq argument arms the write-on-open";
    // Run mode 1 connects as soon as the loop runs.
    ASSERT_TRUE(PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != kPlcKindNone; }))
        << frame->GetConnectWay() << " " << frame->GetStatusText(0) << " " << frame->Link().IsConnected() << " "
        << ::testing::PrintToString(prompt->ShownIds()) << " " << [&] {
               std::string t;
               for (const auto& e : plc_.Trace()) {
                   char b[16];
                   std::snprintf(b, sizeof b, "%02X/%d ", e.frame.empty() ? 0 : e.frame[0], e.answered ? 1 : 0);
                   t += b;
               }
               return t;
           }();
    const Bytes written = {0x80, 0x01, 0xC0, 0x10, 0x80, 0x03, 0xC0, 0x11, 0xFF, 0xFF};
    EXPECT_NE(ControllerProgram(plc_, written.size()), written) << "nothing written yet";
    // The start file in the ladder editor, and the online window of the read a
    // driven start makes once it has read the controller's program.
    ASSERT_TRUE(PumpUntil([&] { return frame->MdiArea()->subWindowList().size() == 2; }));
    const auto windowsAtStart = frame->MdiArea()->subWindowList().size();

    // The shell's open of the file, handed over as a second start hands it.
    const auto socketPath = DefaultInstanceSocketPath();
    ASSERT_TRUE(socketPath.has_value());
    std::thread shell([&] { (void)HandOverToRunningInstance(*socketPath, {sent}); });
    // The program reads the shell's peer from its event loop.
    const bool asked = static_cast<bool>(PumpUntil([&] { return !prompt->Shown().empty(); }));
    shell.join();
    ASSERT_TRUE(asked);
    ASSERT_GE(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "\"" + sent + "\"" + Text(62667));
    EXPECT_EQ(platform::DefaultButton(prompt->Shown()[0]), platform::kIdCancel) << "Enter writes nothing";
    EXPECT_EQ(prompt->Shown()[0].buttons, platform::PromptButtons::OkCancel);
    EXPECT_EQ(comm::State().automaticTransferState.load(), 2);
    EXPECT_EQ(frame->MdiArea()->subWindowList().size(), windowsAtStart) << "the sent file opens in no editor";

    // Transfer, read-back, report, exit.
    ASSERT_TRUE(PumpUntil([&] { return !frame->isVisible(); }, "the end of the driven run"))
        << ::testing::PrintToString(prompt->ShownIds());
    EXPECT_EQ(ControllerProgram(plc_, written.size()), written);
    ASSERT_GE(prompt->Shown().size(), 2u);
    EXPECT_EQ(prompt->Shown().back().text,
              sent + " " + Text(kIdsTransferredAndVerified) + "\n" + Text(kIdsPleaseRestartPlc));
    EXPECT_TRUE(frame->Transfer().Verified());
    (void)app_->ExitInstance();

    // The progress windows of the read at connect, of the Transfer dialog and
    // of the read-back, then the end of the run.
    const ChannelMessage open{kMsgTransferWindow, 1}, closed{kMsgTransferWindow, 0}, ends{kMsgProgramEnds, 0};
    EXPECT_EQ(Received(), (std::vector<ChannelMessage>{open, closed, open, closed, open, closed, closed, ends}));
}

TEST_F(TransferFrame, ShellOpenBeforeTheConnectionIsUpStillWritesAndVerifies)
{
    platform::SettingsStore().WriteNumber("SendOnly", 1);
    platform::SettingsStore().WriteNumber("SendAndVerify", 1);
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, channel_), 0);
    ::fcntl(channel_[0], F_SETFL, O_NONBLOCK);
    const std::string sent = File("sent.ksq", ProgramFile(Words(0x8006)));
    LoadController(plc_, Words());
    platform::ScopedScriptedPrompt prompt;
    app_ = std::make_unique<CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({"/MD:1", "/WD:" + std::to_string(channel_[1]), File("s.ksq", ProgramFile(Words()))}));
    CMfrmKorveld* frame = app_->MainFrame();
    frame->OnlineHost().pauseLimit = 0;
    frame->TransferHost().pauseLimit = 0;
    // The shell's open comes before the loop has run: the connect chain, the
    // read a driven start makes and the transfer all come after it.
    EXPECT_TRUE(app_->OnDdeCommand("[open(\"" + sent + "\")]"));
    ASSERT_TRUE(PumpUntil([&] { return !frame->isVisible(); }, "the end of the driven run"))
        << ::testing::PrintToString(prompt->ShownIds());
    EXPECT_EQ(ControllerProgram(plc_, 10), (Bytes{0x80, 0x01, 0xC0, 0x10, 0x80, 0x06, 0xC0, 0x11, 0xFF, 0xFF}));
    EXPECT_TRUE(frame->Transfer().Verified());
    EXPECT_EQ(prompt->Shown().back().text,
              sent + " " + Text(kIdsTransferredAndVerified) + "\n" + Text(kIdsPleaseRestartPlc));
    (void)app_->ExitInstance();
    const auto got = Received();
    const ChannelMessage open{kMsgTransferWindow, 1}, ends{kMsgProgramEnds, 0};
    EXPECT_EQ(std::count(got.begin(), got.end(), open), 3) << ::testing::PrintToString(got);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back(), ends);
}

TEST_F(TransferFrame, FileVerifyOfALadderProgramThroughTheFrame)
{
    LoadController(plc_, Words());
    app_ = std::make_unique<CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({}));
    CMfrmKorveld* frame = app_->MainFrame();
    frame->OnlineHost().pauseLimit = 0;
    PasswordState() = 3;
    frame->Link().OnConnect();
    ASSERT_TRUE(PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != kPlcKindNone; }));

    const std::string path = File("v.ksq", ProgramFile(Words()));
    std::vector<std::string> defaults;
    frame->TransferHost().runVerifyDialog = [&](const std::string& d) -> std::optional<std::string> {
        defaults.push_back(d);
        return path;
    };
    auto verify = [&] {
        platform::ScopedScriptedPrompt prompt;
        const auto runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kFileVerify));
        EXPECT_TRUE(PumpUntil([&] {
            return frame->Online().Finishes() > runs && !frame->Online().IsBusy() && !prompt->Shown().empty();
        }, "the verify's read and its box"));
        std::vector<std::string> t;
        for (const auto& r : prompt->Shown())
            t.push_back(r.text);
        return t;
    };
    EXPECT_EQ(verify(), std::vector<std::string>{Text(kIdsVerified)});
    EXPECT_EQ(frame->GetStatusText(0), Text(kIdsVerified));
    EXPECT_TRUE(frame->isEnabled());

    // One byte of the second circuit's contact changed in the controller.
    LoadController(plc_, Words(0x8004));
    EXPECT_EQ(verify(), std::vector<std::string>{"00001" + Text(kIdsCircuitsDiffer)});
    // The box names the difference; the pane says the verify has run.
    EXPECT_EQ(frame->GetStatusText(0), Text(kIdsVerified));
    EXPECT_EQ(defaults, (std::vector<std::string>{"", path})) << "the last file is the next default";
    EXPECT_FALSE(frame->Online().State().fileSidePending);
}

// Connected in run mode 0 with the stored TCP/IP settings.
CMfrmKorveld* StartConnected(std::unique_ptr<CKorveldApp>& app)
{
    app = std::make_unique<CKorveldApp>();
    if (!app->InitInstance({}))
        return nullptr;
    CMfrmKorveld* frame = app->MainFrame();
    frame->OnlineHost().pauseLimit = 0;
    PasswordState() = 3;
    frame->Link().OnConnect();
    if (!PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != kPlcKindNone; }))
        return nullptr;
    return frame;
}

TEST_F(TransferFrame, HandOversToTheFrameAreWrittenToTheirFilesAndReported)
{
    Bytes link(33792); // the kind-7 link table the simulated controller is
    for (std::size_t i = 0; i < link.size(); ++i)
        link[i] = static_cast<std::uint8_t>(i * 7 + 1);
    ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, link));
    CMfrmKorveld* frame = StartConnected(app_);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPlcKind(), 7);

    struct Case {
        std::string path;
        std::uint32_t text;
    } cases[] = {
        {runtimeDir_ + "/t.klk", kIdsTransferredFile},
        // A file that cannot be created is a failure, never "Transferred file.".
        {runtimeDir_ + "/no/such/folder/t.klk", kIdsCannotOpenFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        frame->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
            dlg.Model().SetTransferFile(comm::kPlcToWin, comm::kAreaNormal, c.path);
            dlg.InitDialog();
            dlg.OnTransfer();
            return dlg.result();
        };
        platform::ScopedScriptedPrompt prompt;
        const auto runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kFileTransfer));
        // The dialog ended with 2 (nothing to report); the frame's own read follows.
        EXPECT_TRUE(prompt->Shown().empty());
        ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the frame's read of the link table"));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{c.text});
        EXPECT_EQ(frame->GetStatusText(0), Text(c.text));
    }
    std::ifstream in(cases[0].path, std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(file.size(), link.size());
    for (std::size_t i = 0; i < link.size(); ++i)
        ASSERT_EQ(file[i], link[i ^ 1]) << i; // words low byte first in the file

    // The extended I/O table set: 16 lines, reported when the progress window has gone.
    plc_.WithModel([](fakeplc::PlcModel& m) {
        m.ExtendedIo().fill(0);
        m.ExtendedIo()[1] = 1;
    });
    const std::string eio = runtimeDir_ + "/t.eio";
    frame->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
        dlg.Model().SetTransferFile(comm::kPlcToWin, comm::kAreaNormal, eio);
        dlg.InitDialog();
        dlg.OnTransfer();
        return dlg.result();
    };
    platform::ScopedScriptedPrompt prompt;
    const auto runs = frame->Online().Finishes();
    EXPECT_TRUE(frame->RunCommand(res::cmd::kFileTransfer));
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the frame's read of the extended I/O table set"));
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsTransferredFile});
    std::ifstream e(eio, std::ios::binary);
    std::string lines((std::istreambuf_iterator<char>(e)), {});
    std::string want = "XY\r\nIO\r\n";
    for (int i = 2; i < 16; ++i)
        want += "XY\r\n";
    EXPECT_EQ(lines, want);
}

// A .klk file to the controller: read, checked and sent by the frame with no
// table editor open. Records are put together word by word (source PLC number,
// source address word, count, then the destinations), low byte first in the
// file, high byte first in the controller.
TEST_F(TransferFrame, LinkTableFileIsCheckedAndSentOrRefusedWhole)
{
    CMfrmKorveld* frame = StartConnected(app_);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPlcKind(), 7);
    using Words = std::vector<std::uint16_t>;
    // Line 0: 01 D010 to 02 B000 and 3F M000; line 1: 3F V000 to 00 D010 and
    // 40 more destinations, so that the image takes two write blocks.
    Words records = {0x0001, 0x0020, 2, 0x0002, 0x2000, 0x003F, 0x4000, 0x003F, 0x1800, 41, 0x0000, 0x0020};
    for (std::uint16_t k = 0; k < 40; ++k)
        records.insert(records.end(), {static_cast<std::uint16_t>(k), static_cast<std::uint16_t>(0x4000 + 2 * k)});
    auto file = [&](const std::string& name, Words words, std::size_t fill) {
        words.resize(std::max(words.size(), fill / 2), 0);
        Bytes b;
        for (std::uint16_t w : words)
            b.insert(b.end(), {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)});
        return File(name, b);
    };
    auto transfer = [&](const std::string& path) {
        frame->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
            dlg.Model().SetTransferFile(comm::kWinToPlc, comm::kAreaNormal, path);
            dlg.InitDialog();
            dlg.OnTransfer();
            return dlg.result();
        };
        platform::ScopedScriptedPrompt prompt;
        plc_.ClearTrace();
        const auto runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kFileTransfer));
        EXPECT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the frame's write of the link table"));
        // The frames of the write: the status polls, and the reads the connect
        // chain may still make, left out (the write itself reads nothing).
        std::vector<Bytes> sent;
        for (const auto& e : plc_.Trace())
            if (!e.frame.empty() && e.frame[0] != 0x09 && e.frame[0] != 0x01)
                sent.push_back(e.frame);
        return std::make_pair(prompt->ShownIds(), sent);
    };
    const Bytes before(33792, 0xA5);

    // The file as the table editor saves it (zero fill to 33,792 bytes), and one
    // that ends with its last record.
    for (std::size_t fill : {std::size_t{33792}, std::size_t{0}}) {
        SCOPED_TRACE(fill);
        ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, before));
        const auto [shown, sent] = transfer(file("good.klk", records, fill));
        EXPECT_EQ(shown, std::vector<std::uint32_t>{kIdsTransferredFile});
        EXPECT_EQ(frame->GetStatusText(0), Text(kIdsTransferredFile));
        Bytes image; // the records high byte first, as the write sends them
        for (std::uint16_t w : records)
            image.insert(image.end(), {static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w)});
        ASSERT_EQ(image.size(), 184u);
        const Bytes first(image.begin(), image.begin() + 128), second(image.begin() + 128, image.end());
        std::vector<Bytes> want = {{0x0C, 0x00, 0x01, 0x05}};
        for (const auto& [at, part] : {std::pair<std::uint16_t, const Bytes*>{0, &first}, {128, &second}}) {
            Bytes f = {0x05, 0x00, static_cast<std::uint8_t>(part->size() + 3), static_cast<std::uint8_t>(at >> 8),
                       static_cast<std::uint8_t>(at)};
            f.insert(f.end(), part->begin(), part->end());
            f.push_back(0x06);
            want.push_back(f);
        }
        want.push_back({0x39, 0x00, 0x01, 0x06});
        EXPECT_EQ(sent, want);
        Bytes stored = image;
        stored.resize(33792, 0); // the clear emptied the rest
        EXPECT_EQ(plc_.ReadArea(fakeplc::Area::LinkTable, 0, 33792), stored);
    }

    // Verify compares the controller's table with the file as it is, byte by byte.
    const std::string saved = file("saved.klk", records, 33792);
    frame->TransferHost().runVerifyDialog = [&](const std::string&) -> std::optional<std::string> { return saved; };
    {
        platform::ScopedScriptedPrompt prompt;
        const auto runs = frame->Online().Finishes();
        EXPECT_TRUE(frame->RunCommand(res::cmd::kFileVerify));
        EXPECT_TRUE(PumpUntil([&] {
            return frame->Online().Finishes() > runs && !prompt->Shown().empty() && !frame->Online().IsBusy();
        }, "the verify's read and its box"));
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsVerified});
    }

    // Damaged files: nothing reaches the controller, not even their good lines.
    Words lone = records;
    lone.push_back(0x0005); // a PLC number with no address after the last record
    Words cut(records.begin(), records.end() - 3); // ends inside line 1's destinations
    Words badPlc = records;
    badPlc[10] = 0x0040; // line 1's first destination: PLC number above 3F
    Words badAddress = records;
    badAddress[11] = 0x7000; // an address word of no device
    Words badCount = records;
    badCount[9] = 64; // more destinations than a line has
    const struct {
        const char* what;
        Words words;
        std::size_t fill;
    } damaged[] = {
        {"a lone word after the records", lone, 0},
        {"truncated inside a record", cut, 0},
        {"a PLC number above 3F", badPlc, 33792},
        {"an address of no device", badAddress, 33792},
        {"a count above 63", badCount, 33792},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, before));
        const auto [shown, sent] = transfer(file("bad.klk", d.words, d.fill));
        EXPECT_EQ(shown, std::vector<std::uint32_t>{kIdsDataError});
        EXPECT_EQ(frame->GetStatusText(0), Text(kIdsDataErrorPane));
        EXPECT_TRUE(sent.empty()) << sent.size();
        EXPECT_EQ(plc_.ReadArea(fakeplc::Area::LinkTable, 0, 33792), before);
    }
}

// A link table as long as the controller's link table area, and one, two
// and three words short of it, on the 33,792-byte area and on the 8,448-byte
// one of the smaller models: its .klk file (the records word by word, low
// byte first, zero-filled to 33,792 bytes as the table editor saves it) goes
// to the controller by File > Transfer, and Tool > Link table editor reads
// it back into the online window whole.
TEST_F(TransferFrame, ALinkTableUpToItsAreaIsSentAndReadBackWhole)
{
    RegisterWindowKinds();
    const struct {
        const char* model;
        int kind;
        std::size_t areaWords;
    } areas[] = {{"rqx42", 7, 33792 / 2}, {"zk480w", 0, 8448 / 2}};
    for (const auto& area : areas) {
        SCOPED_TRACE(area.model);
        const auto id = fakeplc::IdentificationForModel(area.model);
        ASSERT_TRUE(id);
        plc_.WithModel([&](fakeplc::PlcModel& m) { m.SetIdentification(*id); });
        CMfrmKorveld* frame = StartConnected(app_);
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(frame->GetPlcKind(), area.kind);
        for (std::size_t shortBy = 0; shortBy <= 3; ++shortBy) {
            SCOPED_TRACE(shortBy);
            const std::vector<std::uint16_t> records = testsupport::LinkRecordsOfWords(area.areaWords - shortBy);
            ASSERT_EQ(records.size(), area.areaWords - shortBy);
            Bytes klk(33792, 0);
            for (std::size_t i = 0; i < records.size(); ++i) {
                klk[2 * i] = static_cast<std::uint8_t>(records[i]);
                klk[2 * i + 1] = static_cast<std::uint8_t>(records[i] >> 8);
            }
            const std::string path = File("area.klk", klk);
            ASSERT_TRUE(plc_.WriteArea(fakeplc::Area::LinkTable, 0, Bytes(33792, 0xA5)));
            platform::ScopedScriptedPrompt prompt;
            frame->TransferHost().runTransferDialog = [&](comm::CDlgTransferWindow& dlg) {
                dlg.Model().SetTransferFile(comm::kWinToPlc, comm::kAreaNormal, path);
                dlg.InitDialog();
                dlg.OnTransfer();
                return dlg.result();
            };
            auto runs = frame->Online().Finishes();
            EXPECT_TRUE(frame->RunCommand(res::cmd::kFileTransfer));
            ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the frame's write of the link table"));
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsTransferredFile});
            Bytes stored(33792, 0); // high byte first; the area clear emptied the rest
            for (std::size_t i = 0; i < records.size(); ++i) {
                stored[2 * i] = static_cast<std::uint8_t>(records[i] >> 8);
                stored[2 * i + 1] = static_cast<std::uint8_t>(records[i]);
            }
            EXPECT_EQ(plc_.ReadArea(fakeplc::Area::LinkTable, 0, 2 * area.areaWords),
                      Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(2 * area.areaWords)));

            prompt->Clear();
            runs = frame->Online().Finishes();
            EXPECT_TRUE(frame->RunCommand(res::cmd::kToolLinkTable));
            ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the read of the link table"));
            EXPECT_TRUE(prompt->Shown().empty()) << ::testing::PrintToString(prompt->ShownIds());
            auto* doc = dynamic_cast<tables::qt::CDocLinkTableEditor*>(Online().linkTableDoc);
            ASSERT_NE(doc, nullptr) << "the online window opened";
            std::vector<std::uint16_t> shown(doc->Table().CapacityWords());
            tables::LinkCell error;
            std::size_t used = 0;
            ASSERT_EQ(doc->Table().WriteWordImage(shown.data(), error, shown.size(), used), 0);
            shown.resize(used);
            EXPECT_EQ(shown, records) << "the online window holds every line sent";
            frame->MdiArea()->closeAllSubWindows();
            ASSERT_TRUE(PumpUntil([&] { return frame->MdiArea()->subWindowList().isEmpty(); }));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        (void)frame->GetPlcPort()->Disconnect();
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        QCoreApplication::sendPostedEvents();
    }
}

TEST_F(TransferFrame, FileTransferOfAProgramEndsWithTheFinishText)
{
    CMfrmKorveld* frame = StartConnected(app_);
    ASSERT_NE(frame, nullptr);
    const std::string path = File("w.ksq", ProgramFile(Words(0x8005)));
    platform::ScopedScriptedPrompt prompt;
    bool shot = false;
    // The modal dialog as the user fills it: the file, then OK.
    QTimer::singleShot(0, frame, [&] {
        auto* dlg = qobject_cast<comm::CDlgTransferWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->Model().SetTransferFile(comm::kWinToPlc, comm::kAreaNormal, path);
        dlg->InitDialog();
        auto* poll = new QTimer(dlg);
        poll->setInterval(1);
        QObject::connect(poll, &QTimer::timeout, dlg, [&, dlg] {
            auto* p = dlg->Progress();
            if (!shot && p != nullptr && !p->StepLine().isEmpty()) {
                p->adjustSize();
                shot = p->grab().save(QStringLiteral(KORVELD_TEST_OUT) + QStringLiteral("/frame-transfer-progress.png"));
            }
        });
        poll->start();
        dlg->OkButton()->click();
    });
    EXPECT_TRUE(frame->RunCommand(res::cmd::kFileTransfer));
    EXPECT_TRUE(shot);
    EXPECT_EQ(ControllerProgram(plc_, 10), (Bytes{0x80, 0x01, 0xC0, 0x10, 0x80, 0x05, 0xC0, 0x11, 0xFF, 0xFF}));
    ASSERT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kIdsTransferredFile});
    EXPECT_EQ(prompt->Shown()[0].icon, platform::PromptIcon::Information);
    EXPECT_EQ(frame->GetStatusText(0), Text(kIdsTransferredFile));
}

TEST_F(TransferFrame, CommunicationErrorDuringTheDrivenTransferEndsTheRun)
{
    platform::SettingsStore().WriteNumber("SendOnly", 1);
    const std::string sent = File("sent.ksq", ProgramFile(Words(0x8003)));
    LoadController(plc_, Words());
    platform::ScopedScriptedPrompt prompt;
    app_ = std::make_unique<CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({"/MD:1", File("start.ksq", ProgramFile(Words()))}));
    CMfrmKorveld* frame = app_->MainFrame();
    frame->OnlineHost().pauseLimit = 0;
    ASSERT_TRUE(PumpUntil([&] { return frame->Link().IsConnected() && frame->GetPlcKind() != kPlcKindNone; }));
    // The read a driven start makes once it has identified the controller.
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), 0, "the driven start's read"));
    EXPECT_TRUE(app_->OnDdeCommand("[open(\"" + sent + "\")]"));
    plc_.InjectFault(fakeplc::Fault::WrongEcho, 50);
    ASSERT_TRUE(PumpUntil([&] { return !frame->isVisible(); }, "the end of the driven run"))
        << ::testing::PrintToString(prompt->ShownIds());
    const auto ids = prompt->ShownIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), 63201u), ids.end()) << "the communication error box";
    EXPECT_EQ(ControllerProgram(plc_, 6), (Bytes{0x80, 0x01, 0xC0, 0x10, 0x80, 0x02})) << "nothing written";
}

// The start-up's folder, where it reads KORVELD.INI, with the real boxes,
// and a controller of a model such a list would name; the configuration
// list as it was when it goes.
struct StartUpFolder {
    StartUpFolder(fakeplc::FakePlc& plc, fs::path folder) : work(std::move(folder))
    {
        LoadController(plc, Words());
        const auto id = fakeplc::IdentificationForModel("rqx42");
        EXPECT_TRUE(id);
        if (id)
            plc.WithModel([&](fakeplc::PlcModel& m) { m.SetIdentification(*id); });
        fs::create_directories(work);
        fs::current_path(work);
    }
    ~StartUpFolder()
    {
        fs::current_path(was);
        platform::SetPrompt(std::move(prompt));
        auto& list = plcdef::PlcConfigList();
        (void)list.SelectConnectedConfig("");
        list.ClearModels();
        list.SetModelListFlag(false);
    }
    fs::path was = fs::current_path();
    fs::path work;
    std::unique_ptr<platform::IPrompt> prompt = platform::SetPrompt(std::make_unique<platform::QtPrompt>());
};

// A KORVELD.INI that names no model says so while the driven start connects
// under its box: the controller, of a model such a list would name, is
// identified with the default serving, and no second box comes over the
// first.
TEST_F(TransferFrame, AModelListOfNoModelShowsOneBoxWhileTheDrivenStartConnects)
{
    StartUpFolder folder(plc_, fs::path(runtimeDir_) / "work");
    std::ofstream((folder.work / "KORVELD.INI").string()) << "REM no model\n";

    struct Seen {
        std::string text;
        int open; // boxes on the screen with it
    };
    std::vector<Seen> seen;
    const QMessageBox* last = nullptr;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (box != last) {
            int open = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                open += qobject_cast<QMessageBox*>(w) != nullptr && w->isVisible() ? 1 : 0;
            seen.push_back({box->text().toStdString(), open});
            last = box;
        }
        // The list's box stays up until the link polls the controller's
        // status, which it does once it has identified the controller.
        CMfrmKorveld* f = app_ ? app_->MainFrame() : nullptr;
        if (seen.size() == 1 && f != nullptr && f->Link().StatusRepliesDone() == 0)
            return;
        box->button(QMessageBox::Ok)->click();
    });
    watch.start(10);
    app_ = std::make_unique<CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({"/MD:1"}));
    watch.stop();
    CMfrmKorveld* frame = app_->MainFrame();
    ASSERT_GE(frame->Link().StatusRepliesDone(), 1u) << "the start connected under the box";
    ASSERT_EQ(seen.size(), 1u) << seen.back().text;
    EXPECT_EQ(seen[0].text, Text(62548));
    EXPECT_EQ(seen[0].open, 1);
    EXPECT_NE(frame->GetPlcKind(), kPlcKindNone);
    EXPECT_EQ(plcdef::PlcConfigList().GetConfig(plcdef::kSelectConnected).nListNo, -1) << "the default serves";
}

// A listed model file that cannot be read when the controller is identified
// as its model is told of once: each good status reply identifies the
// controller again, and finds the default in place.
TEST_F(TransferFrame, AModelFileThatCannotBeReadIsToldOfOnceWhileTheLinkPolls)
{
    StartUpFolder folder(plc_, fs::path(runtimeDir_) / "work");
    const fs::path model = folder.work / "rqx42.cfg";
    std::ofstream(model.string()) << "TARGET=\"RQX42\"\n";
    std::ofstream((folder.work / "KORVELD.INI").string()) << model.string() << "\n";
    app_ = std::make_unique<CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({"/MD:1"}));
    CMfrmKorveld* frame = app_->MainFrame();
    frame->OnlineHost().pauseLimit = 0;
    ASSERT_EQ(plcdef::PlcConfigList().Models().size(), 1u);
    fs::remove(model); // gone before the controller is identified

    std::vector<std::string> seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        seen.push_back(box->text().toStdString());
        box->button(QMessageBox::Ok)->click();
    });
    watch.start(10);
    ASSERT_TRUE(PumpUntil([&] { return !seen.empty(); }, "the box"));
    const std::uint64_t after = frame->Link().StatusRepliesDone();
    ASSERT_TRUE(PumpUntil([&] { return frame->Link().StatusRepliesDone() >= after + 3; }, "three polls more"));
    watch.stop();
    ASSERT_EQ(seen.size(), 1u) << seen.back();
    EXPECT_EQ(seen[0], Text(62546));
    EXPECT_EQ(plcdef::PlcConfigList().GetConfig(plcdef::kSelectConnected).nListNo, -1) << "the default serves";
}

// Run mode 1 keeps its windows maximized: the online link table window's
// Reload closes it as its read begins, with the frame disabled under the
// progress window, and the ladder window below is drawn maximized until
// the new link table window comes.
TEST_F(TransferFrame, TheDrivenStartsWindowsStayMaximizedWhileAReloadReadsAgain)
{
    tables::qt::RegisterLinkTableTemplates();
    tables::qt::RegisterLinkTableOnlineOpeners();
    LoadController(plc_, Words());
    platform::ScopedScriptedPrompt prompt;
    app_ = std::make_unique<CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({"/MD:1"}));
    CMfrmKorveld* frame = app_->MainFrame();
    frame->OnlineHost().pauseLimit = 0;
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), 0, "the driven start's read"));
    // Identified once the link polls: the link table's command is enabled.
    ASSERT_TRUE(PumpUntil([frame] { return frame->Link().StatusRepliesDone() > 0; }, "the status poll"));
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* ladder = frame->MdiArea()->subWindowList().front();
    ASSERT_TRUE(ladder->isMaximized());
    const auto focused = [frame] {
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame, testsupport::kHangGuardMs));
        QWidget* w = frame->MdiArea()->activeSubWindow()->widget();
        w->setFocus();
        testsupport::PumpPosted();
        return QApplication::focusWidget();
    };
    auto runs = frame->Online().Finishes();
    QTest::keyClick(focused(), Qt::Key_F10); // Tool > Link table editor
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the link table's read"));
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 2);

    // How the ladder window is drawn while no other window stands over it.
    std::vector<bool> drawnMaximized;
    struct Watch : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted();
            return false;
        }
    } watch;
    watch.painted = [&] {
        for (QMdiSubWindow* w : frame->MdiArea()->subWindowList())
            if (w != ladder && !w->isHidden())
                return;
        drawnMaximized.push_back(ladder->isMaximized());
    };
    ladder->installEventFilter(&watch);
    prompt->Answer(platform::kIdYes); // "Reload?"
    runs = frame->Online().Finishes();
    QTest::keyClick(focused(), Qt::Key_R, Qt::ControlModifier); // Operation > Reload
    ASSERT_TRUE(PumpUntilOnlineFinished(frame->Online(), runs, "the reload's read"));
    testsupport::PumpPosted();
    ladder->removeEventFilter(&watch);
    EXPECT_EQ(prompt->ShownIds().size(), 1u) << ::testing::PrintToString(prompt->ShownIds());
    ASSERT_FALSE(drawnMaximized.empty()) << "the ladder window was on top while the read ran";
    EXPECT_EQ(std::count(drawnMaximized.begin(), drawnMaximized.end(), false), 0);
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 2);
    EXPECT_TRUE(frame->MdiArea()->activeSubWindow()->isMaximized());
}

} // namespace
} // namespace korveld::app
