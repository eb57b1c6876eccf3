// The link table and extended I/O table set windows' file and view commands
// in the running shell, offline: export to a memory card, Set page and the
// printout with its page header line, the scroll bars, and the tool bar
// toggles with the focus rule.

#include "support/PdfText.h"
#include "support/QtTestApp.h"

#include "app/MemoryCardExport.h"
#include "app/qt/CChildFrame.h"
#include "app/qt/CFolderBrowse.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "plcdef/PrintPageHeader.h"
#include "res/Resources.h"
#include "tables/qt/CDlgSetPageTable.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/LinkTableWindows.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QRadioButton>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace korveld::tables::qt {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

Bytes ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
}

std::string PdfText(const std::string& pdf)
{
    return testsupport::PdfRawText(QString::fromStdString(pdf)).toStdString();
}

// A link table file by hand: line 0 is station 01 at D010 (monitor word
// 0x0020) sending to station 02 at B000 (0x2000); low byte first, zero
// filled to the table's 33,792 bytes.
Bytes KlkFile(int lines)
{
    Bytes b(33792, 0);
    for (int line = 0; line < lines; ++line) {
        const std::uint16_t words[] = {0x0001, 0x0020, 1, 0x0002, 0x2000};
        for (int i = 0; i < 5; ++i) {
            b[static_cast<std::size_t>(line * 10 + 2 * i)] = static_cast<std::uint8_t>(words[i]);
            b[static_cast<std::size_t>(line * 10 + 2 * i + 1)] = static_cast<std::uint8_t>(words[i] >> 8);
        }
    }
    return b;
}

class LinkWindowCommands : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("linkcmd");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterLinkTableTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1200, 900);
        app_->MainFrame()->show();
        savedPage_ = plcdef::GetPrintSettings();
        PumpPosted();
    }
    void TearDown() override
    {
        plcdef::GetPrintSettings() = savedPage_;
        app::CFolderBrowse::SetChooser({});
        if (app_ && app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            prompt->Answer(platform::kIdNo);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    template <class Doc>
    Doc* Open(const std::string& path, bool maximized = true)
    {
        auto* doc = dynamic_cast<Doc*>(app_->OpenFile(path));
        if (doc != nullptr) {
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            if (maximized)
                sub->showMaximized();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            sub->widget()->setFocus();
            PumpPosted();
        }
        return doc;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
    plcdef::PrintSettings savedPage_;
};

TEST_F(LinkWindowCommands, ExportToMemoryCardCopiesBothFilesIntoTheCardsPlcFolder)
{
    const fs::path card = fs::path(dir_) / "card";
    fs::create_directories(card);
    std::string chooserStart = "unset";
    app::CFolderBrowse::SetChooser([&](QWidget*, const std::string&, const std::string& start) {
        chooserStart = start;
        return card.string();
    });

    const Bytes klk = KlkFile(1);
    ASSERT_NE(Open<CDocLinkTableEditor>(Write("plant.klk", klk)), nullptr);
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes); // make the PLC folder on the card
    EXPECT_TRUE(app_->MainFrame()->RunCommand(33044u));
    EXPECT_EQ(ReadAll(card / "PLC" / "PLC.klk"), klk);

    const std::string eioText = "IO\r\nXY\r\n";
    ASSERT_NE(Open<CDocExtendedIO>(Write("plant.eio", Bytes(eioText.begin(), eioText.end()))), nullptr);
    EXPECT_TRUE(app_->MainFrame()->RunCommand(33045u));
    EXPECT_EQ(ReadAll(card / "PLC" / "PLC.eio"), Bytes(eioText.begin(), eioText.end()));
    EXPECT_EQ(chooserStart, app::MemoryCardDriveOf(card.string())) << "the second choice starts where the first was made";
}

TEST_F(LinkWindowCommands, SetPageThenPrintsWithTheSharedHeaderLine)
{
    auto* doc = Open<CDocLinkTableEditor>(Write("plant.klk", KlkFile(150)));
    ASSERT_NE(doc, nullptr);
    auto* view = doc->View();
    ASSERT_NE(view, nullptr);

    // File > Set page: both header switches on, the margins 20 mm, OK.
    plcdef::GetPrintSettings() = plcdef::PrintSettings{false, false, 10, 10, 10, 10};
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CDlgSetPageTable*>(QApplication::activeModalWidget());
        if (dlg == nullptr)
            return;
        seen = true;
        dlg->fileName->setChecked(true);
        dlg->pageNumber->setChecked(true);
        for (QLineEdit* m : dlg->margins)
            m->setText(QStringLiteral("20"));
        dlg->accept();
    });
    ASSERT_TRUE(app_->MainFrame()->RunCommand(32924u));
    ASSERT_TRUE(seen);
    const plcdef::PrintSettings& page = plcdef::GetPrintSettings();
    EXPECT_TRUE(page.printFileName && page.printPageNumber);
    EXPECT_EQ(page.marginTop, 20);
    EXPECT_EQ(page.marginLeft, 20);

    const std::string path = std::string(KORVELD_TEST_OUT) + "/link-table-header.pdf";
    QPdfWriter pdf(QString::fromStdString(path));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    ASSERT_TRUE(view->PrintTo(pdf));

    // By hand: A4 is 297 mm; margins of 20 mm less 5 leave 267 mm, 6307
    // units at 600 per inch, less three character heights for the header.
    // A row is h + 40; two heading rows a page, one row per line.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(64);
    const int h = QFontMetrics(font, &pdf).height();
    const int printable = pdf.height() - 2 * static_cast<int>(15 * 600 / 25.4) - 3 * h;
    const int rows = printable / (h + 40);
    const int pages = (150 + rows - 3) / (rows - 2);
    EXPECT_EQ(pages, 3) << rows << " rows a page";
    const std::string text = PdfText(path);
    if (text.empty())
        FAIL() << "pdftotext (poppler-utils) gave no text; scripts/install-deps.sh installs it";
    EXPECT_NE(text.find("File Name: plant.klk"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("Page: 1 / 3"), std::string::npos);
    EXPECT_NE(text.find("Page: 3 / 3"), std::string::npos);
    EXPECT_EQ(text.find("Page: 4 / "), std::string::npos);
}

TEST_F(LinkWindowCommands, ScrollBarsMoveTheViewAndLeaveTheCursor)
{
    auto* doc = Open<CDocLinkTableEditor>(Write("plant.klk", KlkFile(3)));
    ASSERT_NE(doc, nullptr);
    CViewLinkTableEditor* view = doc->View();
    app_->MainFrame()->MdiArea()->activeSubWindow()->showNormal();
    app_->MainFrame()->MdiArea()->activeSubWindow()->resize(700, 400);
    PumpPosted();
    view->update();
    PumpPosted();
    QScrollBar* v = view->VerticalBar();
    QScrollBar* hbar = view->HorizontalBar();
    ASSERT_TRUE(v->isVisible());
    EXPECT_EQ(v->maximum(), doc->Table().GetLineCount() - view->VisibleLines());
    EXPECT_EQ(hbar->maximum(), doc->Table().GetColumnCount() - view->VisibleColumns());
    EXPECT_EQ(v->pageStep(), view->VisibleLines());

    // A click below the thumb pages down by the visible lines.
    Click(v, QPoint(v->width() / 2, v->height() - v->width() - 4));
    PumpPosted();
    EXPECT_EQ(view->GetOrigin().line, view->VisibleLines());
    EXPECT_EQ(view->GetCursorPos(), (LinkCell{0, 0})) << "the cursor does not follow";
    // The thumb dragged to the end: the last lines fill the view.
    v->setSliderPosition(v->maximum());
    PumpPosted();
    EXPECT_EQ(view->GetOrigin().line, doc->Table().GetLineCount() - view->VisibleLines());
    // The wheel: 3 lines a notch; a touch pad's small deltas add up to one.
    const int bottom = view->GetOrigin().line;
    for (int i = 0; i < 3; ++i) {
        QWheelEvent w(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 40), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &w);
        EXPECT_EQ(view->GetOrigin().line, i < 2 ? bottom : bottom - 3) << i;
    }
    {
        QWheelEvent w(QPointF(50, 50), view->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &w);
        EXPECT_EQ(view->GetOrigin().line, bottom - 9);
    }
    v->setSliderPosition(v->maximum());
    PumpPosted();
    hbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    PumpPosted();
    EXPECT_EQ(view->GetOrigin().column, 1);
    // A cursor key brings the cursor back into view, and the bars with it.
    view->setFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &down);
    view->repaint();
    EXPECT_EQ(view->GetCursorPos(), (LinkCell{0, 1}));
    EXPECT_EQ(v->value(), 1);
    EXPECT_EQ(hbar->value(), 0);
    const QImage shot = app_->MainFrame()->grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromUtf8(KORVELD_TEST_OUT) + QStringLiteral("/link-table-window.png")));
}

TEST_F(LinkWindowCommands, ToolBarTogglesAndTheFocusRule)
{
    app::CMfrmKorveld* f = app_->MainFrame();
    f->ToolBarWanted(144) = 1;
    f->ToolBarWanted(156) = 1;
    f->ShowToolBar(139, true);
    auto* doc = Open<CDocLinkTableEditor>(Write("plant.klk", KlkFile(1)));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(f->IsToolBarVisible(144));
    EXPECT_FALSE(f->IsToolBarVisible(139)) << "another editor's bar goes";
    QStringList names;
    for (QAction* a : f->GetToolBar(144)->actions())
        names << a->text();
    EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(),
              "Save,Transfer,Write to PLC,Reload,Print,Print preview,Input data,Delete,LineIns,LineDel,Jump");
    // Its Jump button runs the window's Jump dialog.
    bool jumped = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* dlg = QApplication::activeModalWidget()) {
            jumped = true;
            dlg->close();
        }
    });
    f->GetToolBar(144)->actions().back()->trigger();
    EXPECT_TRUE(jumped);
    // View > Tool bar > Link table editor: off and forgotten, then on again.
    ASSERT_TRUE(f->RunCommand(32841u));
    EXPECT_FALSE(f->IsToolBarVisible(144));
    EXPECT_EQ(f->ToolBarWanted(144), 0);
    EXPECT_EQ(f->Handler(32841u).second().checked, std::optional<bool>(false));
    ASSERT_TRUE(f->RunCommand(32841u));
    EXPECT_TRUE(f->IsToolBarVisible(144));
    EXPECT_EQ(f->ToolBarWanted(144), 1);
    EXPECT_EQ(f->Handler(32841u).second().checked, std::optional<bool>(true));

    // The extended I/O window swaps the bars.
    const std::string eioText = "XY\r\n";
    auto* eio = Open<CDocExtendedIO>(Write("plant.eio", Bytes(eioText.begin(), eioText.end())));
    ASSERT_NE(eio, nullptr);
    EXPECT_TRUE(f->IsToolBarVisible(156));
    EXPECT_FALSE(f->IsToolBarVisible(144));
    ASSERT_TRUE(f->RunCommand(33049u));
    EXPECT_FALSE(f->IsToolBarVisible(156));
    EXPECT_EQ(f->ToolBarWanted(156), 0);
    ASSERT_TRUE(f->RunCommand(33049u));
    EXPECT_TRUE(f->IsToolBarVisible(156));

    // The focus passing from the view into its own bar hides the bar for good.
    QToolBar* bar = f->GetToolBar(156);
    auto* probe = new QLineEdit(bar);
    bar->addWidget(probe);
    f->activateWindow();
    eio->View()->IoButton(3)->setFocus();
    PumpPosted();
    ASSERT_TRUE(eio->View()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_TRUE(f->IsToolBarVisible(156));
    // (The bar hides as the focus arrives, which takes the focus away again.)
    probe->setFocus();
    PumpPosted();
    EXPECT_FALSE(f->IsToolBarVisible(156));
    EXPECT_EQ(f->ToolBarWanted(156), 0);
}

TEST_F(LinkWindowCommands, AKeyWhoseMenuItemIsGreyedDoesNothing)
{
    app::CMfrmKorveld* f = app_->MainFrame();
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes);
    prompt->Answer(platform::kIdYes);
    const std::string klk = Write("plant.klk", KlkFile(1));
    const std::string lnk = Write("old.lnk", KlkFile(1));
    const std::string eioText = "XY\r\n";
    const std::string eio = Write("plant.eio", Bytes(eioText.begin(), eioText.end()));

    // A link table file window: Reload and Write to PLC are greyed, so
    // Ctrl+R and Ctrl+W neither ask nor close; Ctrl+S saves.
    auto* doc = Open<CDocLinkTableEditor>(klk);
    ASSERT_NE(doc, nullptr);
    QWidget* view = doc->View();
    QPointer<QMdiSubWindow> sub(f->MdiArea()->activeSubWindow());
    int half = 0;
    ASSERT_EQ(doc->SetEntryTexts({2, 0}, "03", "B000", half), 0); // line 0 sends to station 03
    ASSERT_TRUE(doc->IsModified());
    f->UpdateCommandUi();
    for (std::uint32_t id : {32911u, 32910u})
        EXPECT_FALSE(f->Handler(id).second().enabled) << id;
    QTest::keyClick(view, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
    PumpPosted();
    EXPECT_TRUE(prompt->Shown().empty());
    ASSERT_FALSE(sub.isNull()) << "the window and its edits stay";
    EXPECT_TRUE(doc->IsModified());
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_NE(ReadAll(klk), KlkFile(1));

    // The old form: Save is greyed, so Ctrl+S writes nothing.
    auto* old = Open<CDocLinkTableEditor>(lnk);
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(old->SetEntryTexts({2, 0}, "03", "B000", half), 0);
    QTest::keyClick(old->View(), Qt::Key_S, Qt::ControlModifier);
    PumpPosted();
    EXPECT_TRUE(old->IsModified());
    EXPECT_EQ(ReadAll(lnk), KlkFile(1));
    EXPECT_TRUE(prompt->Shown().empty());

    // An extended I/O file window: the same for Ctrl+R and Ctrl+W.
    auto* set = Open<CDocExtendedIO>(eio);
    ASSERT_NE(set, nullptr);
    QPointer<QMdiSubWindow> eioSub(f->MdiArea()->activeSubWindow());
    // On the indicator: a wide button takes clicks on its indicator and label only.
    QTest::mouseClick(set->View()->IoButton(1), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, set->View()->IoButton(1)->height() / 2));
    ASSERT_TRUE(set->IsModified());
    QTest::keyClick(set->View()->IoButton(1), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(set->View()->IoButton(1), Qt::Key_W, Qt::ControlModifier);
    PumpPosted();
    EXPECT_TRUE(prompt->Shown().empty());
    ASSERT_FALSE(eioSub.isNull());
    EXPECT_TRUE(set->IsModified());
}

TEST_F(LinkWindowCommands, OnlineExtendedIoWindowOpensFittedFocusedAndKeepsOnlineAfterSaveAs)
{
    app::CMfrmKorveld* f = app_->MainFrame();
    // What the frame does after reading the controller's table: a new online
    // window, filled with the 16 bytes (entry 0 I/O, entry 2 byte 2 = X/Y).
    CDocExtendedIO* doc = OpenOnlineExtendedIO(*f);
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* sub = f->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    sub->showNormal();
    sub->resize(1100, 800);
    PumpPosted();
    std::uint8_t bytes[16] = {1, 0, 2};
    doc->SetOnlineData(bytes);
    PumpPosted();
    CViewExtendedIO* view = doc->View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), view->IoButton(0)) << "entry 0 is I/O: its I/O button has the focus";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(view->XyButton(2)->isChecked());
    EXPECT_LE(view->width(), view->sizeHint().width()) << "the frame shrank to the form";
    EXPECT_LT(sub->width(), 1100);
    EXPECT_EQ(sub->windowTitle().toStdString(), "Extend io table setup - [online]");

    // Save as: the file is written, the window stays online under its name.
    const std::string path = dir_ + "/line-three-extension.eio";
    std::string proposed;
    doc->chooseSaveFile = [&](const std::string& p) {
        proposed = p;
        return std::optional<std::string>(path);
    };
    ASSERT_TRUE(f->RunCommand(57604u)) << "File > Save as by its id";
    const std::string saved = "IO\r\nXY\r\nXY\r\n";
    const Bytes file = ReadAll(path);
    ASSERT_EQ(file.size(), 64u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 12), saved);
    EXPECT_TRUE(doc->IsOnline());
    EXPECT_EQ(sub->windowTitle().toStdString(), "line-three-ext~1 [online]");
    EXPECT_EQ(doc->Title(), sub->windowTitle().toStdString());
    EXPECT_EQ(proposed, "Extend io table setup - [online].eio");
    // A name of more: cut between two characters, each as wide as in the
    // code page (x and six double-byte letters take 13 of the 14 before
    // "~1"; a seventh would end at 15).
    doc->chooseSaveFile = [&](const std::string&) {
        return std::optional<std::string>(dir_ + "/xΩΣΩΣΩΣΩΣ.eio");
    };
    ASSERT_TRUE(f->RunCommand(57604u));
    EXPECT_EQ(sub->windowTitle().toStdString(), "xΩΣΩΣΩΣ~1 [online]");
    // Save stays disabled in the online window, Write to PLC needs a controller.
    EXPECT_FALSE(f->Handler(res::cmd::kFileSave).second().enabled);
    EXPECT_TRUE(f->Handler(57604u).second().enabled);
    EXPECT_FALSE(f->Handler(33023u).second().enabled);
}

} // namespace
} // namespace korveld::tables::qt
