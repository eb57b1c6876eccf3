// The ON/OFF trace and system composition windows in the running shell,
// offscreen, opened by their menu commands and driven by keys and the mouse,
// against the simulated controller over TCP: the block the configuration
// dialog sends (assembled by hand), the chart with its trigger line, the
// module pictures in their slots, the column styles, screenshots, and a
// controller that goes away while a window reads.

#include "support/LinkTimeout.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "app/CommandUpdate.h"
#include "app/TableEditorServices.h"
#include "app/link/FrameLink.h"
#include "app/qt/CChildFrame.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "comm/CCommThread.h"
#include "comm/CPlcPort.h"
#include "comm/CommState.h"
#include "comm/CommStrings.h"
#include "monitors/COnOffTraceCore.h"
#include "monitors/TraceChartLayout.h"
#include "monitors/TraceStrings.h"
#include "monitors/qt/CDlgTraceConfig.h"
#include "monitors/qt/CDocOnOffTrace.h"
#include "monitors/qt/CDocSystemComposition.h"
#include "monitors/qt/CViewOnOffTrace.h"
#include "monitors/qt/CViewSystemComposition.h"
#include "monitors/qt/CompositionPictures.h"
#include "monitors/qt/MonitorWindows.h"
#include "platform/Prompt.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "res/StringTable.h"
#include "tools/fakeplc/FakePlc.h"
#include "support/state/ProcessState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace korveld::monitors::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpUntil;

using testsupport::PumpFor;

// Nothing here reads the picture back. A failed write counts as a test failure, but EXPECT lets
// the rest of the test run on.
void Save(const QImage& image, const char* name)
{
    EXPECT_TRUE(image.save(QStringLiteral(KORVELD_TEST_OUT "/%1.png").arg(QLatin1String(name))));
}

// The fake controller is built from these options as a fixture member, so its list of link
// stations is already empty before SetUp runs.
fakeplc::PlcOptions NoLink()
{
    fakeplc::PlcOptions o;
    o.linkStations.clear();
    return o;
}

// The start frame for channel 1 X000 (trigger), channel 2 R170, channel 3
// D012 (trigger, set value 100) at 100 ms, AND, front, trace up.
const Bytes kStartFrame = {0x1A, 0x00, 0x2C,
                           0x00, 0x00, 0x00, 0x00, 0x08, 0xF0, 0x00, 0x00, 0x00, 0x24, 0x00, 0x64,
                           0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                           0,    0,    0,    0,    0,    0,    0,    0,
                           0x03, 0x01, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
                           0x04, 0x01, 0x01, 0x01};

// Every TEST_F gets its own application, fake controller and prompt, while the settings store,
// dispatcher and link state belong to the process and are set and put back around it. Members are
// destroyed in reverse order, so keep_, declared first, goes last, after all that could still
// change the process.
class TraceAndComposition : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    // The order matters: temporary directories and environment come first, then dispatcher and
    // store, then the application, and the connection last. A failed ASSERT in here skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        testsupport::GiveTheTcpLinkTheHangGuard();
        korveld::testsupport::QtTestApp();
        configDir_ = korveld::testsupport::MakeTempDir("tccfg");
        runtimeDir_ = korveld::testsupport::MakeTempDir("tcrt");
        ::setenv("XDG_CONFIG_HOME", configDir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        // The call hands back the store that was installed before. The fixture owns it until
        // TearDown installs it again.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        // The link state, the running flag and the column count are process-wide, so whatever an
        // earlier test in the same process left is cleared before the application starts.
        app::Controller().Close();
        comm::State().Reset();
        OnOffTraceRunning() = 0;
        app::CompositionColumns() = 2;
        RegisterMonitorWindowTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        frame_ = app_->MainFrame();
        frame_->resize(1400, 1000);
        // The port comes from the fake instead of being fixed, and 0 means that it did not start.
        // It has to be listening before OnConnect below.
        const std::uint16_t port = plc_.StartTcp();
        ASSERT_NE(port, 0);
        app::Settings().RemoteIp = "127.0.0.1";
        app::Settings().RemotePort = port;
        app::Settings().CheckRunStop = 0;
        app::Settings().CheckAutoNegotiation = 0;
        app::PasswordState() = 3;
        frame_->SetConnectWay(8);
        frame_->Link().OnConnect();
        // Being connected is not enough: the controller kind must be known and one status reply
        // taken too. PumpUntil keeps events running meanwhile, since the replies are handled on
        // this thread's event loop.
        ASSERT_TRUE(PumpUntil([this] {
            return frame_->Link().IsConnected() && frame_->GetPlcKind() != app::kPlcKindNone &&
                   frame_->Link().StatusRepliesDone() >= 1;
        })) << "connected, identified and polled";
        // A null slot is one with no request in it. Waiting for all of them to empty keeps late
        // frames of the connect from landing in the trace after it is cleared.
        ASSERT_TRUE(PumpUntil([this] {
            const auto& requests = frame_->Link().Slots();
            return std::all_of(requests.begin(), requests.end(), [](const auto& r) { return r == nullptr; });
        })) << "the connect's own exchanges are over";
        // The tests count frames with Sent(), so the count must start from nothing. Status polls
        // go on after this, which is why Sent() picks frames by their command byte.
        plc_.ClearTrace();
    }
    // The link is closed and the application destroyed first, then the workers are waited for, and
    // only then are the fake and the dispatcher taken away. Removing the dispatcher earlier would
    // pull it from under workers still finishing.
    void TearDown() override
    {
        if (frame_->GetPlcPort())
            (void)frame_->GetPlcPort()->Disconnect();
        app_.reset();
        EXPECT_TRUE(comm::CCommThread::WaitForNoWorkers(testsupport::kHangGuard));
        // Delivers what was posted up to the end of the last worker while dispatcher_ is still
        // installed, so that nothing of this test is left in the queue for the next one.
        QCoreApplication::sendPostedEvents();
        plc_.Stop();
        // The process holds a plain pointer to dispatcher_, a member of this fixture, so it must
        // be cleared before the fixture is destroyed.
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        comm::State().Reset();
        app::CompositionColumns() = 2;
    }

    // Runs the menu command and takes the window that is active afterwards, so a command that only
    // brings an open window forward yields that window's document. The result is null if the
    // command is refused, no child window is active, or the document is of another type; in the
    // last case sub has been set all the same.
    template <class Doc>
    Doc* Open(std::uint32_t command, QMdiSubWindow** sub = nullptr)
    {
        if (!frame_->RunCommand(command))
            return nullptr;
        auto* child = qobject_cast<app::CChildFrame*>(frame_->MdiArea()->activeSubWindow());
        if (child == nullptr)
            return nullptr;
        if (sub != nullptr)
            *sub = child;
        child->resize(1100, 800);
        // Lets the resize and the first layout take effect before the caller measures or clicks.
        QCoreApplication::processEvents();
        return dynamic_cast<Doc*>(child->Document());
    }

    // A double click on the chart opens dialog 211; the channels are typed
    // into it and OK clicked.
    bool ConfigureByDialog(CViewOnOffTrace& view)
    {
        bool ran = false;
        int tries = 0;
        const std::size_t shownBefore = prompt_->Shown().size();
        // The double click may not return until the dialog closes, so the dialog is driven from a
        // timer callback. While no dialog is up it tries again every 10 ms, for about 5 seconds.
        // It holds the locals by reference, and once tries reaches 500 no further call is
        // scheduled, which is why the wait below also ends there.
        std::function<void()> find = [&] {
            auto* d = qobject_cast<CDlgTraceConfig*>(QApplication::activeModalWidget());
            if (d == nullptr) {
                if (++tries < 500)
                    QTimer::singleShot(10, find);
                return;
            }
            ran = true;
            EXPECT_TRUE(d->TriggerBox(0)->isChecked());
            // Emptying the field first makes the text replace what an earlier configuration left.
            // Key events take the path of real typing, which setText would bypass.
            auto type = [](QLineEdit* e, const char* text) {
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Delete);
                QTest::keyClicks(e, QString::fromLatin1(text));
            };
            type(d->AddressEdit(0), "x000");
            type(d->AddressEdit(1), "r170");
            type(d->AddressEdit(2), "d012");
            // When the dialog is opened a second time channel 3 may already be ticked, and another
            // click would untick it. The set value field is expected to be disabled until the box
            // is on.
            if (!d->TriggerBox(2)->isChecked()) {
                EXPECT_FALSE(d->SetValueEdit(2)->isEnabled());
                // The click goes 6 pixels from the left edge, onto the box itself. The centre of a
                // wide check box can lie outside the area that reacts.
                QTest::mouseClick(d->TriggerBox(2), Qt::LeftButton, Qt::NoModifier, QPoint(6, d->TriggerBox(2)->height() / 2));
            }
            EXPECT_TRUE(d->SetValueEdit(2)->isEnabled());
            type(d->SetValueEdit(2), "100");
            // button() takes the id given in the group, not a position. Id 3 gives the 100ms that
            // the trace test then finds in the header text.
            QTest::mouseClick(d->SamplingGroup()->button(3), Qt::LeftButton);
            QTest::mouseClick(d->TracePointGroup()->button(0), Qt::LeftButton);
            auto* box = d->findChild<QDialogButtonBox*>();
            QTest::mouseClick(box->buttons().at(0), Qt::LeftButton);
        };
        // Must be scheduled before the double click: if that call blocks in the dialog's own event
        // loop, nothing after it would run to fill in the fields.
        QTimer::singleShot(0, find);
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
        const bool closed =
            static_cast<bool>(PumpUntil([&] { return (ran && !QApplication::activeModalWidget()) || tries >= 500; }));
        // A dialog that OK did not close is rejected here, since a modal window left open would
        // block the input of everything that follows. The method then returns false.
        if (auto* left = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            left->reject();
        // The number of prompts must be the same as before, so a message box raised on OK counts
        // as failure. Boxes from earlier in the test do not matter, as only the difference is
        // compared.
        return closed && ran && prompt_->Shown().size() == shownBefore;
    }

    // Filters the fake's trace by the first byte of the frame, in the order recorded. Empty frames
    // are skipped before that byte is read.
    [[nodiscard]] std::vector<Bytes> Sent(std::uint8_t command) const
    {
        std::vector<Bytes> out;
        for (const auto& e : plc_.Trace())
            if (!e.frame.empty() && e.frame[0] == command)
                out.push_back(e.frame);
        return out;
    }
    // Counts over the whole life of the prompt, so a test that expects exactly one box compares
    // the total with 1.
    [[nodiscard]] std::size_t CommErrors()
    {
        const auto ids = prompt_->ShownIds();
        return static_cast<std::size_t>(std::count(ids.begin(), ids.end(), comm::kIdsCommErrorBox));
    }
    // The actions' state is refreshed first, as it may be out of date since the last update. A
    // command without an action counts as disabled.
    bool Enabled(std::uint32_t command)
    {
        frame_->UpdateCommandUi();
        QAction* a = frame_->Action(command);
        return a != nullptr && a->isEnabled();
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::string configDir_, runtimeDir_;
    std::unique_ptr<app::CKorveldApp> app_;
    // Not owned: it belongs to app_ and is no longer valid once TearDown has reset that.
    app::CMfrmKorveld* frame_ = nullptr;
    fakeplc::FakePlc plc_{NoLink()};
    // Stands in for the message boxes from construction to the end of the fixture, so boxes raised
    // during SetUp and TearDown are recorded as well.
    platform::ScopedScriptedPrompt prompt_;
};

constexpr std::uint32_t kStart = 32933, kReload = 32928, kStop = 32932, kConfigure = 32927;

TEST_F(TraceAndComposition, TraceConfiguredInTheDialogRunsAndDrawsItsChart)
{
    auto* doc = Open<CDocOnOffTrace>(res::cmd::kToolOnOffTrace);
    ASSERT_NE(doc, nullptr);
    CViewOnOffTrace* view = doc->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(TraceHeaderText(view->Core()), "[Trace configration > Unset]");
    // Compares addresses, not contents: the frame must be showing this very menu table.
    EXPECT_EQ(frame_->ShownMenu().data(), res::OnOffTraceMenu().data());
    EXPECT_FALSE(Enabled(kStart));
    EXPECT_TRUE(Enabled(kConfigure));

    ASSERT_TRUE(ConfigureByDialog(*view));
    ASSERT_TRUE(view->Core().Configured());
    // Typed as x000, so the dialog has turned it into capitals.
    EXPECT_EQ(view->Core().Settings().address[0], "X000");
    EXPECT_EQ(view->Core().Settings().address[2], "D012");
    EXPECT_EQ(TraceHeaderText(view->Core()), "[Trace configration > 100ms/Trace up/AND/Before]");
    ASSERT_TRUE(Enabled(kStart));
    EXPECT_FALSE(Enabled(kReload));

    view->setFocus();
    // Taken before the key is pressed, so that the wait below ends on this run and not on an
    // earlier one.
    const std::uint64_t runs = view->Core().RunsEnded();
    QTest::keyClick(view, Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([&] { return view->Core().RunsEnded() > runs; }, "the trace run's end"));
    ASSERT_TRUE(view->Core().DataComplete());
    EXPECT_FALSE(view->Core().AnyRequest());
    const auto starts = Sent(0x1A);
    ASSERT_EQ(starts.size(), 1u);
    // Checks the whole frame, 47 bytes: the command 0x1A, then 0x00, 0x2C, which is 44, the number
    // of bytes that follow. The set value typed as 100 appears as 0x00, 0x64.
    EXPECT_EQ(starts[0], kStartFrame);
    // The next test shows this command repeated while the trace is not ready, so the nine also
    // depends on how many polls the fake lets pass by default.
    EXPECT_EQ(Sent(0x1C).size(), 9u);
    EXPECT_TRUE(Enabled(kReload));
    EXPECT_FALSE(Enabled(kStop));
    EXPECT_EQ(CommErrors(), 0u);

    // The whole chart, and the trigger line 4 samples before the end of 30.
    const int cw = view->CharWidth();
    const int ch = view->TextHeight();
    QImage image(view->ContentSize(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and the checks below rely on a light background.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter p(&image);
        view->Render(p, {0, 0});
    }
    Save(image, "onoff_trace_chart");
    EXPECT_EQ(view->Core().TriggerPosition(), 25);
    const int spacing = 2 * view->Core().PixelsPerSample() * cw;
    auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    const int y = 4 * ch + ch / 2; // above the first channel's chart
    const int trigger = 14 * cw + 26 * spacing;
    // The trigger line must cover three pixels, one on each side of its centre, which tells it
    // from the thinner solid line tested next.
    EXPECT_TRUE(dark(trigger - 1, y) && dark(trigger, y) && dark(trigger + 1, y));
    const int solid = 14 * cw + 24 * spacing; // line 23: solid, 1 pixel
    EXPECT_TRUE(dark(solid, y));
    EXPECT_FALSE(dark(solid - 2, y) || dark(solid + 2, y));

    // The window's keys scroll; Ctrl+End reaches the far corner.
    view->resize(300, 200);
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->maximum());
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);

    // F5 in the composition window asks for the composition, not for a trace.
    auto* composition = Open<CDocSystemComposition>(res::cmd::kViewSystemComposition);
    ASSERT_NE(composition, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return frame_->Link().BlockReadsDone(0) >= 1 && Sent(0x08).size() == 1; },
                          "the composition read as the window opened"));
    composition->View()->setFocus();
    QTest::keyClick(composition->View(), Qt::Key_F5);
    ASSERT_TRUE(PumpUntil([&] { return Sent(0x08).size() == 2; }));
    // Still the one start frame from before: the key went to the window with the focus.
    EXPECT_EQ(Sent(0x1A).size(), 1u);
}

TEST_F(TraceAndComposition, TraceWithTheControllerGoneReportsOnceAndStaysUsable)
{
    // So many polls that the trace cannot become ready during the test; the run is sure to be
    // waiting when the fake is stopped.
    plc_.WithModel([](fakeplc::PlcModel& m) { m.OnOffTrace().SetPollsBeforeReady(1000000); });
    auto* doc = Open<CDocOnOffTrace>(res::cmd::kToolOnOffTrace);
    ASSERT_NE(doc, nullptr);
    CViewOnOffTrace* view = doc->View();
    ASSERT_TRUE(ConfigureByDialog(*view));
    const std::uint64_t runs = view->Core().RunsEnded();
    ASSERT_TRUE(frame_->RunCommand(kStart));
    // Three polls show that the run is past its start and waiting for data.
    ASSERT_TRUE(PumpUntil([&] { return Sent(0x1C).size() >= 3; }));
    EXPECT_TRUE(Enabled(kStop));
    EXPECT_FALSE(Enabled(kConfigure));
    plc_.Stop();
    // Waits for both, so the test does not depend on whether the run ends before or after the box
    // is shown.
    ASSERT_TRUE(PumpUntil([&] { return view->Core().RunsEnded() > runs && CommErrors() >= 1; }));
    EXPECT_FALSE(view->Core().AnyRequest());
    PumpFor(1500); // a second box that must not come
    EXPECT_EQ(CommErrors(), 1u);
    // The process-wide flag and the core's own counter must both be back at 0 after a failed run,
    // not only after a complete one.
    EXPECT_EQ(OnOffTraceRunning(), 0);
    EXPECT_EQ(view->Core().Counter()->load(), 0);
    // Still answers: the configuration opens again, and the window closes at once.
    ASSERT_TRUE(ConfigureByDialog(*view));
    frame_->MdiArea()->closeAllSubWindows();
    // Closed windows are deleted through deferred deletes, which plain event processing outside a
    // running event loop can leave in the queue, so they are sent here by hand.
    ASSERT_TRUE(PumpUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frame_->MdiArea()->subWindowList().isEmpty();
    }, "the window gone"));
    PumpFor(200); // a box that must not come
    EXPECT_EQ(CommErrors(), 1u);
}

TEST_F(TraceAndComposition, CompositionShowsEachModuleInItsSlot)
{
    plc_.WithModel([](fakeplc::PlcModel& m) {
        auto& block = m.InfoBlock(0);
        // Clears the fake's own modules, so that only the four set below are present.
        block = {};
        // The index is rack * 8 + slot: rack 1 slot 5 is 13, rack 6 slot 2 is 50 and rack 15 slot
        // 3 is 123. Rack 15 is the last of 16, so the second rack of the module there lies outside
        // the picture, and the first must still be drawn.
        block[0 * 8 + 0] = 7;   // module 11: Y in racks 0-1, X in racks 2-3
        block[1 * 8 + 5] = 200; // no such module
        block[15 * 8 + 3] = 2;  // X over 2 racks, from the last
        block[6 * 8 + 2] = 17;  // SPi 2
        m.SetCompositionWord(0x0004);
    });
    ASSERT_TRUE(PumpUntil([&] { return frame_->Link().CompositionWord() == 0x0004; }))
        << "a status poll takes the composition word";
    // The status texts the frame shows, as it shows them.
    QStringList shown;
    // Context object of the connection below. It is declared after shown and so destroyed before
    // it, which cuts the connection before the list goes; status texts during TearDown then do not
    // reach it.
    QObject texts;
    QObject::connect(frame_, &app::CMfrmKorveld::StatusTextShown, &texts,
                     [&](int pane, const QString& text) { shown << QString::number(pane) + text; });
    QMdiSubWindow* sub = nullptr;
    auto* doc = Open<CDocSystemComposition>(res::cmd::kViewSystemComposition, &sub);
    ASSERT_NE(doc, nullptr);
    CViewSystemComposition* view = doc->View();
    ASSERT_NE(view, nullptr);
    // The pane number is put in front of the text just as the slot above does it, so "0" plus the
    // text matches only in pane 0.
    const QString updated = QStringLiteral("0") + QString::fromStdString(std::string(res::LoadString(str::kCompositionUpdated)));
    ASSERT_TRUE(PumpUntil([&] { return shown.contains(updated); }, "the window's composition read shown"));
    EXPECT_EQ(frame_->Link().CompositionModules()[0], 7);
    EXPECT_EQ(frame_->ShownMenu().data(), res::SystemCompositionMenu().data());
    // At most one window: the command brings it back.
    EXPECT_EQ(Open<CDocSystemComposition>(res::cmd::kViewSystemComposition), doc);
    EXPECT_EQ(frame_->MdiArea()->subWindowList().size(), 1);

    QImage image(view->ContentSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        view->Render(p, {0, 0});
    }
    Save(image, "system_composition");
    // Compares the picture pixel for pixel with the image at (2, 40) from the slot's origin. Both
    // sides are in RGB32, as images of different formats do not compare equal.
    auto shows = [&](int rack, int slot, int picture) {
        const QPoint at = view->SlotOrigin(rack, slot) + QPoint(2, 40);
        const QImage want = CompositionPicture(picture).toImage().convertToFormat(QImage::Format_RGB32);
        return image.copy(QRect(at, want.size())) == want;
    };
    EXPECT_TRUE(shows(0, 0, pic::kY));
    EXPECT_TRUE(shows(1, 0, pic::kY));
    EXPECT_TRUE(shows(2, 0, pic::kX));
    EXPECT_TRUE(shows(1, 5, pic::kUnknown));
    EXPECT_TRUE(shows(15, 3, pic::kX));
    EXPECT_TRUE(shows(6, 2, pic::kSPi));
    EXPECT_FALSE(shows(14, 3, pic::kX)); // rack 14 has no module: no slots at all
    EXPECT_FALSE(shows(0, 1, pic::kX));
    // An empty slot shows the rack's base, no frame.
    const QPoint empty = view->SlotOrigin(0, 1) + QPoint(9, 80);
    // One pixel stands for the base: (9, 80) in slot 1 against (40, 80) in the base picture, which
    // puts the picture's left edge 31 pixels left of that slot when drawn unscaled.
    EXPECT_EQ(image.pixel(empty), CompositionPicture(pic::kRackBase).toImage().pixel(40, 80));

    // The styles: 4 racks a row is 4 cells by 4, 1 a row 1 by 16.
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kViewStyle4));
    EXPECT_EQ(view->ContentSize(), QSize(4 * view->CellWidth(), 4 * view->CellHeight()));
    frame_->UpdateCommandUi();
    EXPECT_TRUE(frame_->Action(res::cmd::kViewStyle4)->isChecked());
    ASSERT_TRUE(frame_->RunCommand(res::cmd::kViewStyle1));
    EXPECT_EQ(view->ContentSize(), QSize(view->CellWidth(), 16 * view->CellHeight()));
    // The scroll range follows the style at once, not at the next repaint.
    EXPECT_EQ(view->verticalScrollBar()->maximum(), view->ContentSize().height() - view->viewport()->height());

    // Keys scroll, a click sets the status pane idle.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    QTest::keyClick(view, Qt::Key_Up);
    // One press of Up moves 81 pixels. It is tested from the bottom, since at the top the value
    // could not go lower.
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum() - 81);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(view->verticalScrollBar()->value(), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The click must replace the text that the composition read left in pane 0.
    EXPECT_EQ(frame_->GetStatusText(0), std::string(res::LoadString(57345)));
    QImage shot = sub->grab().toImage();
    Save(shot, "system_composition_window");
}

TEST_F(TraceAndComposition, CompositionWithTheControllerGoneReportsOnce)
{
    auto* doc = Open<CDocSystemComposition>(res::cmd::kViewSystemComposition);
    ASSERT_NE(doc, nullptr);
    // The read made on opening must be over before the fake stops; otherwise it could fail as well
    // and raise a box of its own.
    ASSERT_TRUE(PumpUntil([&] { return frame_->Link().BlockReadsDone(0) >= 1; }, "the composition read as the window opened"));
    plc_.Stop();
    doc->View()->setFocus();
    QTest::keyClick(doc->View(), Qt::Key_F5);
    // A failed read is counted as done too, so the count reaches 2 although no data came.
    ASSERT_TRUE(PumpUntil([&] { return frame_->Link().BlockReadsDone(0) >= 2 && CommErrors() >= 1; },
                          "the failed composition read"));
    PumpFor(1500); // a second box that must not come
    EXPECT_EQ(CommErrors(), 1u) << testing::PrintToString(prompt_->ShownIds());
    // The window still draws and closes.
    doc->View()->viewport()->repaint();
    frame_->MdiArea()->closeAllSubWindows();
    // Waits for the process-wide pointer to the document to be cleared, which shows that the
    // document has gone along with its window.
    ASSERT_TRUE(PumpUntil([] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app::Online().systemCompositionDoc == nullptr;
    }));
}

// The column headings sit right above their rows, whatever room the option
// column beside them takes.
TEST(TraceConfigDialog, HeadingsSitRightAboveTheChannelRows)
{
    testsupport::QtTestApp();
    CDlgTraceConfig dlg(nullptr);
    dlg.show();
    // The layout has to run before the geometries read below mean anything.
    QCoreApplication::processEvents();
    Save(dlg.grab().toImage(), "trace-config-dialog");
    const auto text = [](std::uint32_t id) { return QString::fromUtf8(res::LoadString(id).data()); };
    for (std::uint32_t id : {str::kTraceColumnTrigger, str::kTraceColumnAddress, str::kTraceColumnSetValue}) {
        QLabel* heading = nullptr;
        // The labels are found by their text, and if several match, the last one is taken.
        for (QLabel* l : dlg.findChildren<QLabel*>())
            if (l->text() == text(id))
                heading = l;
        ASSERT_NE(heading, nullptr) << id;
        // The label may be taller than its text, so the text's lower edge is worked out from the
        // centre, assuming vertically centred text. With the centre at 20 and a font height of 16
        // it is 28, and the first row may then start from 27 to 44. The geometries compare only
        // within the same parent.
        const int textBottom = heading->geometry().center().y() + heading->fontMetrics().height() / 2;
        const int firstRow = dlg.AddressEdit(0)->geometry().top();
        EXPECT_LE(firstRow - textBottom, heading->fontMetrics().height()) << text(id).toStdString();
        EXPECT_GE(firstRow, textBottom - 1) << text(id).toStdString();
    }
    // The eight rows follow one another closely.
    const int pitch = dlg.AddressEdit(1)->geometry().top() - dlg.AddressEdit(0)->geometry().top();
    // Measured between the first two rows: the gap between them may be at most the height of one
    // field.
    EXPECT_LE(pitch, 2 * dlg.AddressEdit(0)->height());
}

} // namespace
} // namespace korveld::monitors::qt
