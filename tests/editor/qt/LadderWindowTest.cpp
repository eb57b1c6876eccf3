// The ladder window in the running shell, offscreen, driven by key and mouse
// events: a hand-assembled .ksq opened by its extension, the cursor moved,
// contacts, coils, a timer with its preset and a function instruction
// entered through the dialogs, then the program checked through the model
// and by encoding and decoding it. Screenshots go to the test artefacts.
#include "support/QtTestApp.h"
#include "support/HangGuard.h"
#include "../EditorFixture.h"

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/RecentFileList.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/BuildSaveStrings.h"
#include "editor/EditorStrings.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgLadFileSaveAs.h"
#include "editor/qt/CDlgLadInputCoil.h"
#include "editor/qt/CDlgLadInputContact.h"
#include "editor/qt/CDlgLadJump.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CLadderProgram.h"
#include "ladder/CLadderRow.h"
#include "ladder/COutputBox.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/LadderSketch.h"
#include "plcdef/CPlcConfigList.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <utility>

namespace korveld::editor::qt {
namespace {

namespace fs = std::filesystem;

QApplication& App() { return korveld::testsupport::QtTestApp(); }

using testsupport::PumpPosted;

void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types the text into the widget key by key.
void Type(QWidget* w, const std::string& text)
{
    for (char c : text) {
        const QChar q = QChar::fromLatin1(c);
        const int key = q.isLetter() ? Qt::Key_A + (q.toUpper().unicode() - 'A')
                        : q.isDigit() ? Qt::Key_0 + (c - '0')
                                      : static_cast<int>(q.unicode());
        SendKey(w, key, Qt::NoModifier, QString(q));
    }
}

void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Runs the step on the modal dialog the next key opens.
void WhenDialog(std::function<void(QWidget*)> step)
{
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

// A contact dialog answered with the text.
void AnswerContact(const std::string& text)
{
    WhenDialog([text](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadInputContact*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->Edit()->selectAll();
        Type(dlg->Edit(), text);
        dlg->OkButton()->click();
    });
}

struct CoilAnswer {
    std::string address;
    std::vector<std::pair<ArgumentForm, std::string>> arguments;
};

void AnswerCoil(CoilAnswer answer)
{
    WhenDialog([answer](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadInputCoil*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->AddressEdit()->setFocus();
        dlg->AddressEdit()->selectAll();
        Type(dlg->AddressEdit(), answer.address);
        for (std::size_t i = 0; i < answer.arguments.size(); ++i) {
            const auto& [form, text] = answer.arguments[i];
            if (QRadioButton* b = dlg->FormButton(static_cast<int>(i), form); b && b->isEnabled())
                b->click();
            dlg->ArgumentEdit(static_cast<int>(i))->selectAll();
            Type(dlg->ArgumentEdit(static_cast<int>(i)), text);
        }
        dlg->OkButton()->click();
    });
}

// The text without the blank that stands for a positive sign.
std::string TextAt(const CDocLadder& doc, int column, int line, std::size_t index = 0)
{
    ladder::CAddressTokenList texts;
    doc.GetAddressTexts(column, line, texts, 0);
    std::string t = index < texts.size() && texts[index] ? texts[index]->Text() : std::string();
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    return t;
}

// A one-row function of two arguments: the first a word constant or word
// device, the second a word device.
int FindTwoArgumentFunction()
{
    const auto& list = plcdef::PlcConfigList();
    for (int n = 0; n < 128; ++n) {
        const plcdef::CFunctionDef& d = list.FindFunction(n, 0);
        char text[8];
        std::snprintf(text, sizeof text, "FL%03d", n);
        if (d.nNo < 0 || d.nArgSize != 2 || list.FunctionTextToNumber(text, 0) != n)
            continue;
        if ((d.ptraryArgument[0].bKindMask & 0x11) == 0x11 && (d.ptraryArgument[1].bKindMask & 0x01) != 0 &&
            d.ptraryArgument[0].NumberKind == plcdef::UNSIGNED_NUM)
            return n;
    }
    return -1;
}

class LadderWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        App();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = test::ScratchDir().string();
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterLadderTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1400, 900);
        PumpPosted();
    }
    void TearDown() override
    {
        // The windows go before the frame, as the program's own close does.
        if (app_ && app_->MainFrame()) {
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        app::CommandLine() = app::CommandOptions{};
        EditorGlobals().insertMode = 1;
    }

    CLadderDocument* Open(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        auto* doc = dynamic_cast<CLadderDocument*>(app_->OpenFile(test::WriteFile(name, bytes)));
        if (doc != nullptr) {
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            sub->resize(1300, 800);
            sub->showMaximized();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->setFocus();
            PumpPosted();
        }
        return doc;
    }

    static std::string Artefact(const char* name) { return std::string(KORVELD_TEST_OUT) + "/" + name; }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
};

TEST_F(LadderWindow, EntersCircuitsByKeysMouseAndDialogs)
{
    const int function = FindTwoArgumentFunction();
    ASSERT_GE(function, 0);
    char functionText[8];
    std::snprintf(functionText, sizeof functionText, "FL%03d", function);

    CLadderDocument* doc = Open("fixture.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    CDocLadder& ladder = doc->Ladder();
    ASSERT_EQ(ladder.GetLineCount(), 3);
    ASSERT_TRUE(view->Grab().save(QString::fromStdString(Artefact("ladder_window_before.png"))));

    // Move: down to X002, to its coil, back home; the status shows the device.
    SendKey(view, Qt::Key_Down);
    EXPECT_EQ(core.CursorLine(), 1);
    EXPECT_EQ(app_->MainFrame()->GetStatusText(0), "[X002] ");
    SendKey(view, Qt::Key_End);
    EXPECT_EQ(core.CursorColumn(), ladder.GetCellCount(1));
    EXPECT_EQ(app_->MainFrame()->GetStatusText(0), "[Y011] ");
    SendKey(view, Qt::Key_Home);
    EXPECT_EQ(core.CursorColumn(), 0);

    // A mouse click on the first cell of line 0.
    core.RecalcLayout();
    int clickY = -1;
    for (int y = 0; y < 300 && clickY < 0; ++y) {
        core.OnLButtonUp();
        core.SetCursor(5, 1);
        const int x = core.XOrigin() + core.Measure().TextMetrics().charWidth +
                      ladder.GetCellLeft(core.Measure(), 0, 0, core.Options()) + 3;
        Click(view->viewport(), QPoint(x, y));
        if (core.CursorLine() == 0 && core.CursorColumn() == 0)
            clickY = y;
    }
    ASSERT_GE(clickY, 0);
    EXPECT_FALSE(core.HasSelection());

    // A new circuit before END: Enter there, then contact X000 and coil Y000.
    SendKey(view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(core.CursorLine(), 2);
    SendKey(view, Qt::Key_Return);
    ASSERT_EQ(ladder.GetLineCount(), 4);
    EXPECT_EQ(core.CursorLine(), 2);
    AnswerContact("x0");
    SendKey(view, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    EXPECT_EQ(TextAt(ladder, 0, 2), "X000");
    EXPECT_EQ(core.CursorColumn(), 1);
    AnswerCoil({"y0", {}});
    SendKey(view, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    EXPECT_EQ(TextAt(ladder, ladder.GetCellCount(2), 2), "Y000");
    // Moving on from the coil of the line before END opened a new line.
    EXPECT_EQ(core.CursorLine(), 3);
    EXPECT_EQ(ladder.GetLineCount(), 5);

    // A timer with its preset through the coil dialog.
    AnswerContact("x1");
    SendKey(view, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    AnswerCoil({"t5", {{kFormD, "100"}}});
    SendKey(view, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    EXPECT_EQ(TextAt(ladder, ladder.GetCellCount(3), 3), "T005");
    EXPECT_EQ(TextAt(ladder, ladder.GetCellCount(3), 3, 1), "00100");

    // A function instruction with a constant and a device argument.
    const int fline = core.CursorLine();
    AnswerContact("x2");
    SendKey(view, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
    AnswerCoil({functionText, {{kFormD, "123"}, {kFormA, "D10"}}});
    SendKey(view, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    const int fcoil = ladder.GetCellCount(fline);
    EXPECT_EQ(TextAt(ladder, 0, fline), "X002");
    EXPECT_EQ(TextAt(ladder, fcoil, fline, 1), "00123");
    EXPECT_EQ(TextAt(ladder, fcoil, fline, 2), "D010");
    EXPECT_TRUE(ladder.IsModified());
    view->viewport()->repaint();
    ASSERT_TRUE(view->Grab().save(QString::fromStdString(Artefact("ladder_window_after.png"))));

    // Encoded and decoded, the program holds the same circuits.
    ladder.Renumber();
    ladder::CheckPosition at;
    ASSERT_EQ(ladder.Image().Build(false, at), 0) << at.column << "," << at.line;
    const auto bytes = ladder.Image().GetBuffer();
    CDocLadder decoded;
    ASSERT_EQ(decoded.LoadProgramImage({bytes.data(), bytes.size()}), 1);
    // X and Y share their words: with the coil Y000 in word 0, the image
    // marks that word as outputs, and the decoded contacts of word 0 read Y.
    using Circuits = std::vector<std::pair<std::string, std::vector<std::string>>>;
    const Circuits expected = {
        {"X001", {"Y010"}},
        {"X002", {"Y011"}},
        {"X000", {"Y000"}},
        {"X001", {"T005", "00100"}},
        {"X002", {"", "00123", "D010"}},
    };
    const Circuits decodedExpected = [&expected] {
        Circuits c = expected;
        for (auto& e : c)
            e.first[0] = 'Y';
        return c;
    }();
    for (const auto& [d, circuits] : {std::pair{&ladder, &expected}, std::pair{&decoded, &decodedExpected}}) {
        int line = 0;
        for (const auto& [contact, box] : *circuits) {
            while (line < d->GetLineCount() && d->IsLineEmpty(line))
                ++line; // empty lines are not kept by the image
            ASSERT_LT(line, d->GetLineCount());
            EXPECT_EQ(TextAt(*d, 0, line), contact) << line;
            for (std::size_t k = 0; k < box.size(); ++k)
                if (!box[k].empty())
                    EXPECT_EQ(TextAt(*d, d->GetCellCount(line), line, k), box[k]) << line << " " << k;
            ++line;
        }
    }
    // Each box the keys and dialogs made is drawn as the same box read from
    // the image: the coil shows the same text (a function its mnemonic, not
    // the operands' picture, which has no room in it).
    int decodedLine = 0;
    for (int line = 0; line < ladder.GetLineCount(); ++line) {
        if (ladder.IsLineEmpty(line))
            continue;
        while (decodedLine < decoded.GetLineCount() && decoded.IsLineEmpty(decodedLine))
            ++decodedLine;
        ASSERT_LT(decodedLine, decoded.GetLineCount());
        const ladder::CLadderRow* entered = std::as_const(*ladder.GetProgram()).GetRowAtLine(line);
        const ladder::CLadderRow* read = std::as_const(*decoded.GetProgram()).GetRowAtLine(decodedLine);
        ASSERT_TRUE(entered != nullptr && read != nullptr) << line;
        EXPECT_EQ(entered->Box()->InnerText(), read->Box()->InnerText()) << line;
        ++decodedLine;
    }
}

// The wheel scrolls 2 lines a notch; the small deltas of a touch pad or a
// high-resolution wheel add up until they make one.
TEST_F(LadderWindow, TheWheelScrollsByNotchesThatSmallDeltasAddUpTo)
{
    ladder::test::GoldenImage img;
    std::vector<std::uint16_t> code;
    for (int i = 0; i < 80; ++i) {
        code.push_back(0x8001); // X001
        code.push_back(0xC010); // Y010
    }
    code.push_back(0xFFFF);
    img.Code(code);
    CLadderDocument* doc = Open("wheel.ksq", img.Finish());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    CLadderViewCore& core = view->Core();
    ASSERT_EQ(core.FirstVisibleLine(), 0);
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view->viewport(), &e);
    };
    struct Step {
        int delta;
        int first; // first visible line afterwards
    };
    const Step steps[] = {{-40, 0}, {-40, 0}, {-40, 2}, {-240, 6}, {-100, 6}, {-20, 8}, {120, 6}};
    for (const Step& s : steps) {
        wheel(s.delta);
        EXPECT_EQ(core.FirstVisibleLine(), s.first) << s.delta;
    }
    // Over the vertical scroll bar too: 2 lines a notch.
    QScrollBar* bar = view->verticalScrollBar();
    QWheelEvent over(QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(bar, &over);
    EXPECT_EQ(core.FirstVisibleLine(), 8);
}

TEST_F(LadderWindow, OpensAsLargeAsTheFrameworkMakesAWindowEachCascadedBelowTheLast)
{
    app::CMfrmKorveld* f = app_->MainFrame();
    f->resize(1024, 720);
    PumpPosted();
    QMdiArea* mdi = f->MdiArea();
    const QSize area = mdi->viewport()->size();
    ASSERT_GT(area.width(), 900);

    auto* first = dynamic_cast<CLadderDocument*>(app_->OpenFile(test::WriteFile("first.ksq", test::TwoCircuitImage())));
    auto* second = dynamic_cast<CLadderDocument*>(app_->OpenFile(test::WriteFile("second.ksq", test::TwoCircuitImage())));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    PumpPosted();
    const auto windows = mdi->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(windows.size(), 2);
    // The framework's place; the view then narrows its window to the line,
    // coil column included.
    const int line = first->View()->Core().TotalWidth();
    EXPECT_EQ(windows[0]->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(windows[0]->height(), area.height()) << "the whole client area, not the view's minimum";
    EXPECT_GE(first->View()->viewport()->width(), std::min(line, area.width() - 40));
    const int step = windows[1]->geometry().top();
    EXPECT_GT(step, 10) << "a title bar below the first";
    EXPECT_LT(step, 60);
    EXPECT_EQ(windows[1]->geometry().left(), step);
    EXPECT_EQ(windows[1]->height(), area.height() - step);
    EXPECT_GE(second->View()->viewport()->width(), std::min(line, area.width() - step - 40));
}

TEST_F(LadderWindow, TheAddressDialogIsWideEnoughForItsCaption)
{
    CDlgLadInputContact dlg(0, "", app_->MainFrame());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Input contact address"));
    dlg.show();
    EXPECT_GE(dlg.width(), platform::CaptionFit::NeededWidth(&dlg));
    dlg.close();
}

TEST_F(LadderWindow, OpensByExtensionAndRefusesADamagedFile)
{
    const auto image = test::TwoCircuitImage();
    CDocLadder kld;
    ASSERT_TRUE(kld.LoadBytes(image));
    kld.SetFileKind(kFileKld);
    const auto kldBytes = kld.StoreBytes();
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int kind;
    };
    for (const Case& c : {Case{"a.ksq", image, kFileKsq}, Case{"B.KLD", kldBytes, kFileKld},
                          Case{"c.seq", image, kFileSeq}}) {
        CLadderDocument* doc = Open(c.name, c.bytes);
        ASSERT_NE(doc, nullptr) << c.name;
        EXPECT_EQ(doc->Ladder().GetFileKind(), c.kind) << c.name;
        EXPECT_EQ(doc->Ladder().GetLineCount(), 3) << c.name;
    }
    const auto windows = app_->MainFrame()->MdiArea()->subWindowList().size();

    platform::ScopedScriptedPrompt prompt;
    auto damaged = image;
    damaged.resize(damaged.size() - 4);
    EXPECT_EQ(Open("damaged.ksq", damaged), nullptr);
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), windows);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReadFailed});
    EXPECT_EQ(app_->MainFrame()->GetStatusText(0), "Reading of file failed.");

    // A later open is news of its own; the cursor's device shows while its
    // window is there and goes with it.
    CLadderDocument* fresh = Open("fresh.ksq", image);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(app_->MainFrame()->GetStatusText(0), "Reading of file failed.");
    SendKey(fresh->View(), Qt::Key_Down);
    EXPECT_EQ(app_->MainFrame()->GetStatusText(0), "[X002] ");
    app_->MainFrame()->MdiArea()->activeSubWindow()->close();
    PumpPosted();
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), windows);
    EXPECT_EQ(app_->MainFrame()->GetStatusText(0), " ");
}

TEST_F(LadderWindow, AFolderOrFifoNamedLikeAProgramIsRefusedHoweverItComes)
{
    const std::string folder = dir_ + "/folder.ksq";
    const std::string fifo = dir_ + "/fifo.ksq";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    (void)::unlink(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    app::CMfrmKorveld* f = app_->MainFrame();
    const auto windows = f->MdiArea()->subWindowList().size();
    // File > Open (and the recent files), a drop, and a second start's command.
    const std::function<void(const std::string&)> ways[] = {
        [&](const std::string& p) { EXPECT_EQ(app_->OpenFile(p), nullptr); },
        [&](const std::string& p) {
            ASSERT_TRUE(f->openDroppedFile);
            f->openDroppedFile(p);
        },
        [&](const std::string& p) { EXPECT_FALSE(app_->OnDdeCommand("[open(\"" + p + "\")]")); },
    };
    for (const std::string& path : {folder, fifo}) {
        for (const auto& open : ways) {
            const std::string way = path + " way " + std::to_string(&open - ways);
            platform::ScopedScriptedPrompt prompt;
            QElapsedTimer t;
            t.start();
            open(path);
            EXPECT_LT(t.elapsed(), testsupport::kHangGuardMs) << way << ": nothing blocks";
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{str::kReadFailed}) << way;
            EXPECT_EQ(f->GetStatusText(0), "Reading of file failed.") << way;
            EXPECT_EQ(f->MdiArea()->subWindowList().size(), windows) << way;
        }
    }
    ::unlink(fifo.c_str());
}

TEST_F(LadderWindow, MonitorModeReachesTheViewAndToolBarsFollowActivation)
{
    CLadderDocument* doc = Open("m.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    doc->Ladder().SetMonitorMode(1);
    PumpPosted();
    EXPECT_EQ(doc->View()->MonitorMessages(), 1);
    doc->Ladder().SetMonitorMode(0);
    PumpPosted();
    EXPECT_EQ(doc->View()->MonitorMessages(), 2);

    app::CMfrmKorveld* frame = app_->MainFrame();
    frame->ToolBarWanted(136) = 1;
    frame->ToolBarWanted(137) = 0;
    frame->ShowToolBar(136, false);
    frame->ShowToolBar(137, false);
    frame->ShowToolBar(144, true);
    doc->View()->OnActivateView(true);
    EXPECT_TRUE(frame->IsToolBarVisible(136));
    EXPECT_FALSE(frame->IsToolBarVisible(137)); // not wanted
    EXPECT_FALSE(frame->IsToolBarVisible(144));

    // The window's commands through the main frame.
    EXPECT_TRUE(frame->RunCommand(32800)); // View > Hexa
    EXPECT_EQ(doc->View()->Core().Radix(), 1);
    EXPECT_TRUE(frame->RunCommand(32839)); // View > Tool bar > Ladder editor [Usual]
    EXPECT_FALSE(frame->IsToolBarVisible(136));
    EXPECT_EQ(frame->ToolBarWanted(136), 0);
    doc->Ladder().SetAddressMode(1);
    EXPECT_TRUE(frame->RunCommand(33006)); // Edit > Absolute address mode
    EXPECT_EQ(doc->Ladder().GetAddressMode(), 0);
    // Closing the window hides its two bars; the search bar stays.
    for (std::uint32_t bar : {136u, 137u, 138u})
        frame->ShowToolBar(bar, true);
    doc->View()->Doc().SetModifiedFlag(false);
    frame->MdiArea()->closeAllSubWindows();
    PumpPosted();
    EXPECT_FALSE(frame->IsToolBarVisible(136));
    EXPECT_FALSE(frame->IsToolBarVisible(137));
    EXPECT_TRUE(frame->IsToolBarVisible(138));
}

TEST_F(LadderWindow, SaveAsFollowsTheFileTypeAndAModifiedWindowAsksBeforeClosing)
{
    EXPECT_EQ(CDlgLadFileSaveAs::NameFilters("Ladder program (*.ksq)|*.ksq|Editor program (*.kld)|*.kld||"),
              (QStringList{"Ladder program (*.ksq)", "Editor program (*.kld)"}));

    CLadderDocument* doc = Open("prog.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CDocLadder& d = doc->Ladder();
    const int step = d.BeginUndoStep();
    ASSERT_EQ(d.Replace(0, 0, "X007", false), 0);
    d.EndUndoStep(step);
    ASSERT_TRUE(d.IsModified());

    // Save as: the .ksq entry first; picking the editor program type puts the
    // bare title back into the name box; the .kld is written there.
    const std::string target = dir_ + "/kept.kld";
    QString nameAfterTypeChange;
    QStringList offered;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadFileSaveAs*>(w);
        ASSERT_NE(dlg, nullptr);
        offered = dlg->nameFilters();
        auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(types, nullptr);
        ASSERT_NE(name, nullptr);
        types->setCurrentIndex(1);
        // What a pick in the type list sends.
        emit types->activated(1);
        emit types->textActivated(types->itemText(1));
        QCoreApplication::processEvents();
        nameAfterTypeChange = name->text();
        name->setText(QString::fromStdString(target));
        QMetaObject::invokeMethod(dlg, "accept");
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(57604));
    PumpPosted();
    ASSERT_FALSE(offered.isEmpty());
    EXPECT_EQ(offered.front(), "Ladder program (*.ksq)");
    EXPECT_EQ(nameAfterTypeChange, "prog");
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(d.GetFileKind(), kFileKld);
    EXPECT_FALSE(d.IsModified());

    // Modified again: Cancel keeps the window, No closes it unsaved.
    const auto before = fs::file_size(target);
    const int again = d.BeginUndoStep();
    ASSERT_EQ(d.Replace(0, 0, "X010", false), 0);
    d.EndUndoStep(again);
    QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    const auto windows = app_->MainFrame()->MdiArea()->subWindowList().size();
    {
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdCancel);
        sub->close();
        PumpPosted();
        EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), windows);
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].text, "kept  Save change in ...?");
    }
    {
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdNo);
        sub->close();
        PumpPosted();
        EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), windows - 1);
    }
    EXPECT_EQ(fs::file_size(target), before);
}

// A new program's Save As proposes the window's name; a name that is only
// the extension is refused and the dialog stays, with the name given back.
TEST_F(LadderWindow, SaveAsOfANewProgramProposesItsTitleAndRefusesABareExtension)
{
    ASSERT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileNew));
    PumpPosted();
    QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* view = qobject_cast<CViewLadder*>(sub->widget());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sub->windowTitle(), QStringLiteral("Ladder program"));
    const std::string hidden = dir_ + "/.ksq";
    fs::remove(hidden);
    QString proposed, givenBack;
    bool stayed = false;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadFileSaveAs*>(w);
        ASSERT_NE(dlg, nullptr);
        auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        proposed = name->text();
        name->setText(QString::fromStdString(hidden));
        QMetaObject::invokeMethod(dlg, "accept");
        stayed = dlg->isVisible() && dlg->result() == 0;
        givenBack = name->text();
        dlg->reject();
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(57604));
    PumpPosted();
    EXPECT_EQ(proposed, QStringLiteral("Ladder program.ksq"));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(givenBack, QStringLiteral("Ladder program"));
    EXPECT_FALSE(fs::exists(hidden));
    view->Doc().SetModifiedFlag(false);
}

// The two circuits drive one coil: the build fails (dual coil).
void MakeDualCoil(CDocLadder& d)
{
    d.GetProgram()->CopyFrom(*ladder::sketch::Build({{"X000 | Y000"}, {"X001 | Y000"}}));
    d.SetModifiedFlag(true);
}

// Two changed windows closed together; the first one's build fails, Yes to
// the offer of an editor program, and the .kld is saved: that is a save. The
// close goes on to the second window, and the first window is bound to the
// .kld: its caption names it, and an open of the .kld finds it.
TEST_F(LadderWindow, AnEditorProgramSavedByTheOfferAtTheCloseIsASave)
{
    CLadderDocument* first = Open("offer1.ksq", test::TwoCircuitImage());
    ASSERT_NE(first, nullptr);
    MakeDualCoil(first->Ladder());
    CLadderDocument* second = Open("offer2.ksq", test::TwoCircuitImage());
    ASSERT_NE(second, nullptr);
    second->Ladder().InsertLines(0, 1, false);
    ASSERT_TRUE(second->Ladder().IsModified());
    const std::string kld = dir_ + "/offer1.kld";
    fs::remove(kld);

    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes);    // save the first
    prompt->Answer(platform::kIdOk);     // "Build failed."
    prompt->Answer(platform::kIdYes);    // as an editor program
    prompt->Answer(platform::kIdCancel); // the second keeps its window
    QString start;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadFileSaveAs*>(w);
        ASSERT_NE(dlg, nullptr);
        start = dlg->directory().absolutePath();
        dlg->selectFile(QString::fromStdString(kld));
        QMetaObject::invokeMethod(dlg, "accept");
    });
    EXPECT_FALSE(app_->MainFrame()->CloseAllDocuments());
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kSaveChangeQuestion, str::kBuildFailedFormat,
                                                              str::kIllegalCircuitKldQuestion,
                                                              str::kSaveChangeQuestion}));
    if (prompt->Shown().size() == 4) {
        EXPECT_EQ(prompt->Shown()[3].text, dir_ + "/offer2.ksq  Save change in ...?");
    }
    EXPECT_EQ(start, QString::fromStdString(dir_));
    EXPECT_TRUE(fs::exists(kld));
    EXPECT_EQ(first->Ladder().GetFileKind(), kFileKld);
    EXPECT_FALSE(first->Ladder().IsModified());
    const auto windows = app_->MainFrame()->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_EQ(windows[0]->windowTitle(), QStringLiteral("offer1.kld"));
    EXPECT_EQ(app_->OpenFile(kld), first);
    EXPECT_EQ(app_->MainFrame()->MdiArea()->subWindowList().size(), 2);
    second->Ladder().SetModifiedFlag(false);
}

// A new program saved with Save As into another folder than the one of the
// latest recent file: its build fails, and the editor program's dialog
// starts beside the file just chosen.
TEST_F(LadderWindow, TheOfferAfterASaveAsStartsBesideTheFileJustChosen)
{
    fs::create_directories(dir_ + "/recent");
    app::RecentFiles().Add(dir_ + "/recent/last.ksq");
    ASSERT_TRUE(app_->MainFrame()->RunCommand(res::cmd::kFileNew));
    PumpPosted();
    QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* view = qobject_cast<CViewLadder*>(sub->widget());
    ASSERT_NE(view, nullptr);
    MakeDualCoil(view->Doc());
    const std::string other = dir_ + "/elsewhere";
    fs::create_directories(other);
    fs::remove(other + "/new.ksq");

    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdOk);  // "Build failed."
    prompt->Answer(platform::kIdYes); // as an editor program
    QString offerStart;
    WhenDialog([&](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadFileSaveAs*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->selectFile(QString::fromStdString(other + "/new.ksq"));
        QMetaObject::invokeMethod(dlg, "accept");
        WhenDialog([&](QWidget* offer) {
            auto* d = qobject_cast<CDlgLadFileSaveAs*>(offer);
            ASSERT_NE(d, nullptr);
            offerStart = d->directory().absolutePath();
            d->reject();
        });
    });
    EXPECT_TRUE(app_->MainFrame()->RunCommand(57604));
    PumpPosted();
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{str::kBuildFailedFormat,
                                                              str::kIllegalCircuitKldQuestion}));
    EXPECT_EQ(offerStart, QString::fromStdString(other));
    EXPECT_FALSE(fs::exists(other + "/new.ksq"));
    view->Doc().SetModifiedFlag(false);
}

TEST_F(LadderWindow, JumpDialogRangeAndButtons)
{
    CLadderDocument* doc = Open("j.ksq", test::TwoCircuitImage());
    ASSERT_NE(doc, nullptr);
    CViewLadder* view = doc->View();
    view->Core().SetCursor(0, 1);
    // Type 1 over the preset, then ">": the kept number (the preset) goes up.
    WhenDialog([](QWidget* w) {
        auto* dlg = qobject_cast<CDlgLadJump*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->Range()->text(), QStringLiteral("[0-2]"));
        EXPECT_EQ(dlg->Edit()->text(), QStringLiteral("1"));
        dlg->Edit()->selectAll();
        Type(dlg->Edit(), "0");
        dlg->Button(2)->click(); // ">"
        EXPECT_EQ(dlg->Edit()->text(), QStringLiteral("2"));
        dlg->Button(3)->click(); // ">|"
        EXPECT_EQ(dlg->Edit()->text(), QStringLiteral("2"));
        dlg->Edit()->selectAll();
        Type(dlg->Edit(), "99");
        dlg->accept();
    });
    SendKey(view, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(view->Core().CursorLine(), 2); // circuit 99: the cursor limited to the program
    EXPECT_EQ(view->Core().CursorColumn(), 0);
}

TEST(CoilDialogWidget, TabNormalisesTheAddressAndSkipsTheFormButtons)
{
    App();
    ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
    const int function = FindTwoArgumentFunction();
    ASSERT_GE(function, 0);
    char text[8];
    std::snprintf(text, sizeof text, "FL%03d", function);
    ladder::CAddressTokenList none;
    ladder::AppendToken(none, "", ladder::CAddressToken::kInstruction);

    CDlgLadInputCoil coil;
    coil.SetData(0, 0, none, 11, 0);
    coil.Logic().InitDialog();
    coil.show();
    PumpPosted();
    coil.AddressEdit()->setFocus();
    Type(coil.AddressEdit(), "y10");
    SendKey(coil.AddressEdit(), Qt::Key_Tab);
    EXPECT_EQ(coil.AddressEdit()->text(), QStringLiteral("Y010"));
    coil.hide();

    CDlgLadInputCoil fn;
    fn.SetData(0, 0, none, 11, 0);
    fn.Logic().InitDialog();
    fn.show();
    PumpPosted();
    fn.AddressEdit()->setFocus();
    Type(fn.AddressEdit(), text);
    PumpPosted();
    ASSERT_EQ(fn.Logic().ArgumentCount(), 2);
    // The symbol between the two arguments, drawn from the symbol pictures.
    EXPECT_TRUE(fn.Symbol(0)->isVisible());
    EXPECT_FALSE(fn.Symbol(0)->pixmap().isNull());
    fn.ArgumentEdit(0)->setFocus();
    PumpPosted();
    SendKey(fn.ArgumentEdit(0), Qt::Key_Tab);
    PumpPosted();
    EXPECT_EQ(QApplication::focusWidget(), fn.ArgumentEdit(1));
    SendKey(fn.ArgumentEdit(1), Qt::Key_Backtab, Qt::ShiftModifier);
    PumpPosted();
    EXPECT_EQ(QApplication::focusWidget(), fn.ArgumentEdit(0));
    fn.hide();
}

} // namespace
} // namespace korveld::editor::qt

// The font library keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
