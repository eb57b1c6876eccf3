// The comment editor window in the running shell, driven by keys and mouse:
// a hand-made .kcm through input, delete, sort, copy, paste and save; a .cmt
// that can only be saved as a new .kcm; the save checks; search and replace;
// the paste rules on awkward clipboard texts.

#include "support/PdfText.h"
#include "support/QtTestApp.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "tables/qt/CDlgCommentInput.h"
#include "tables/qt/CDlgCommentReplace.h"
#include "tables/qt/CDlgCommentSearch.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/CommentWindows.h"
#include "tables/qt/LinkTableWindows.h"
#include "editor/EditorStrings.h"
#include "editor/qt/CCfrmLadder.h"
#include "tables/qt/CDlgSetPageComment.h"
#include "tables/CommentPrintLayout.h"
#include "plcdef/PrintPageHeader.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QFontMetrics>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>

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

// A .kcm by hand: each text behind its one-byte length.
Bytes Kcm(std::initializer_list<std::string> texts)
{
    Bytes out;
    for (const std::string& t : texts) {
        out.push_back(static_cast<std::uint8_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

void Key(QWidget* w, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, m);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, m);
    QCoreApplication::sendEvent(w, &release);
}

void ClickCell(platform::CGridCtrl& grid, int row, int col, Qt::KeyboardModifiers m = Qt::NoModifier,
               bool twice = false)
{
    grid.scrollTo(grid.model()->index(row, col));
    const QPoint at = grid.visualRect(grid.model()->index(row, col)).center();
    QWidget* vp = grid.viewport();
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::LeftButton, held, m);
        QCoreApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
}

// Runs `act` on the modal dialog of type D the next command opens.
template <class D>
void OnDialog(std::function<void(D&)> act, bool* seen = nullptr)
{
    QTimer::singleShot(0, [act, seen] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            if (seen != nullptr)
                *seen = true;
            act(*d);
        }
    });
}

class CommentWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("comment");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterCommentTemplates();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1200, 900);
        app_->MainFrame()->show();
        savedCheck_ = app::Settings().CheckComment;
        PumpPosted();
    }
    void TearDown() override
    {
        app::Settings().CheckComment = savedCheck_;
        if (app_ && app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            prompt->Answer(platform::kIdNo);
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
    CDocCommentEditor* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<CDocCommentEditor*>(app_->OpenFile(path));
        if (doc != nullptr) {
            QMdiSubWindow* sub = app_->MainFrame()->MdiArea()->subWindowList().back();
            app_->MainFrame()->MdiArea()->setActiveSubWindow(sub);
            doc->View()->Grid().setFocus();
            PumpPosted();
        }
        return doc;
    }
    std::vector<std::string> Column(CViewCommentEditor& v, int col, int rows)
    {
        std::vector<std::string> out;
        for (int r = 1; r <= rows; ++r)
            out.push_back(v.Grid().TextMatrix(r, col));
        return out;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
    std::int32_t savedCheck_ = 0;
};

using Texts = std::vector<std::string>;

TEST_F(CommentWindow, TheBarFollowsTheWindowAndACsvFileIsRefusedAloud)
{
    // The link table window brings a bar of its own; the ladder program's
    // types stand first, as in the program.
    app_.reset();
    RegisterLinkTableTemplates();
    editor::qt::RegisterLadderTemplates();
    app_ = std::make_unique<app::CKorveldApp>();
    ASSERT_TRUE(app_->InitInstance({}));
    app::CMfrmKorveld* f = app_->MainFrame();
    f->resize(1200, 900);
    f->show();
    f->ToolBarWanted(142) = 1;
    f->ToolBarWanted(144) = 1;
    CDocCommentEditor* doc = Open(Write("plant.kcm", Kcm({"X010", "Start"})));
    ASSERT_NE(doc, nullptr);
    QMdiSubWindow* comment = f->MdiArea()->activeSubWindow();
    EXPECT_TRUE(f->IsToolBarVisible(142));
    ASSERT_NE(app_->OpenFile(Write("plant.klk", Bytes(33792, 0))), nullptr);
    PumpPosted();
    EXPECT_TRUE(f->IsToolBarVisible(144));
    EXPECT_FALSE(f->IsToolBarVisible(142));
    // A click on the comment window's grid: the grid, not the view, takes the focus.
    platform::CGridCtrl& grid = doc->View()->Grid();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid.visualRect(grid.model()->index(1, 1)).center());
    PumpPosted();
    EXPECT_EQ(f->MdiArea()->activeSubWindow(), comment);
    EXPECT_TRUE(f->IsToolBarVisible(142));
    EXPECT_FALSE(f->IsToolBarVisible(144));
    // The same when the window is activated from the Window menu.
    f->MdiArea()->activatePreviousSubWindow();
    PumpPosted();
    EXPECT_TRUE(f->IsToolBarVisible(144));
    f->MdiArea()->setActiveSubWindow(comment);
    PumpPosted();
    EXPECT_TRUE(f->IsToolBarVisible(142));
    EXPECT_FALSE(f->IsToolBarVisible(144));

    // No document type reads a .csv: the open says it cannot read the file.
    const std::string csv = Write("plant.csv", Bytes{'X', '0', '1', '0', ',', 'S', '\r', '\n'});
    const auto windows = f->MdiArea()->subWindowList().size();
    platform::ScopedScriptedPrompt prompt;
    EXPECT_EQ(app_->OpenFile(csv), nullptr);
    EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{editor::str::kReadFailed});
    EXPECT_EQ(f->MdiArea()->subWindowList().size(), windows);
}

TEST_F(CommentWindow, InputDeleteSortCopyPasteAndSaveThroughTheWindow)
{
    const std::string path = Write("plant.kcm", Kcm({"X010", "Start", "D005", "Speed", "X001", "Stop"}));
    CDocCommentEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    CViewCommentEditor& view = *doc->View();
    platform::CGridCtrl& grid = view.Grid();
    EXPECT_EQ(grid.Rows(), 50) << "the header row and 49 rows";
    EXPECT_EQ(Column(view, 0, 4), (Texts{"X010", "D005", "X001", ""}));
    EXPECT_EQ(grid.TextMatrix(0, 0), "Address");
    EXPECT_EQ(grid.TextMatrix(0, 1), "Comment");
    // Hidden columns: X010 is byte 0x3003, odd above 12288, so one less; D005 a word.
    EXPECT_EQ(grid.TextMatrix(1, 2), "12290");
    EXPECT_EQ(grid.TextMatrix(1, 3), "0");
    EXPECT_EQ(grid.TextMatrix(2, 2), "10");
    EXPECT_EQ(grid.TextMatrix(2, 3), "-1");
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.Col(), 0);
    // The frame was narrowed until the hidden columns left the window, then
    // widened by one: 900 and 7000 twips are 60 and 467 pixels.
    EXPECT_EQ(grid.viewport()->width(), 60 + 467 + 1);

    // Input comment on the first blank row: Enter, the device typed in lower case.
    ClickCell(grid, 4, 0);
    bool seen = false;
    OnDialog<CDlgCommentInput>([](CDlgCommentInput& d) {
        d.address->setText(QStringLiteral("x020"));
        d.comment->setText(QStringLiteral("Lamp"));
        d.accept();
    }, &seen);
    Key(&grid, Qt::Key_Return);
    ASSERT_TRUE(seen);
    EXPECT_EQ(doc->Model().straryComment, (Texts{"X010", "Start", "D005", "Speed", "X001", "Stop", "X020", "Lamp"}));
    EXPECT_TRUE(doc->Model().IsModified());

    // Ctrl+Delete on D005 empties the entry in its place; F5 sorts it away.
    ClickCell(grid, 2, 1);
    Key(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Column(view, 0, 4), (Texts{"X010", "", "X001", "X020"}));
    Key(&grid, Qt::Key_F5);
    EXPECT_EQ(doc->Model().straryComment, (Texts{"X001", "Stop", "X010", "Start", "X020", "Lamp"}));
    EXPECT_EQ(Column(view, 1, 4), (Texts{"Stop", "Start", "Lamp", ""}));

    // Three whole rows: a click on the first, Shift-clicks stretch the selection.
    ClickCell(grid, 1, 0);
    ClickCell(grid, 3, 1, Qt::ShiftModifier);
    Key(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "X001,Stop\nX010,Start\nX020,Lamp\n");
    EXPECT_TRUE(view.RangeSelected());
    // Shift with the arrows stretches it too (the modifier keys pressed on
    // their own keep it); one dragged upwards copies nothing.
    ClickCell(grid, 2, 0);
    Key(&grid, Qt::Key_Shift, Qt::ShiftModifier);
    Key(&grid, Qt::Key_Down, Qt::ShiftModifier);
    Key(&grid, Qt::Key_Right, Qt::ShiftModifier);
    Key(&grid, Qt::Key_Control, Qt::ControlModifier);
    Key(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "X010,Start\nX020,Lamp\n");
    ClickCell(grid, 3, 0);
    ClickCell(grid, 1, 0, Qt::ShiftModifier);
    Key(&grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "");
    ClickCell(grid, 1, 0);
    ClickCell(grid, 3, 1, Qt::ShiftModifier);
    Key(&grid, Qt::Key_C, Qt::ControlModifier);

    // Pasted at the first blank row (Ctrl+G finds it).
    ClickCell(grid, 1, 0);
    Key(&grid, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 4);
    Key(&grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Column(view, 0, 7), (Texts{"X001", "X010", "X020", "X001", "X010", "X020", ""}));

    // Ctrl+S sorts and writes (the checks are off); the file by hand.
    Key(&grid, Qt::Key_S, Qt::ControlModifier);
    if (doc->Model().IsModified())
        ASSERT_TRUE(app_->MainFrame()->RunCommand(57603u));
    EXPECT_FALSE(doc->Model().IsModified());
    EXPECT_EQ(ReadAll(path), Kcm({"X001", "Stop", "X001", "Stop", "X010", "Start", "X010", "Start", "X020", "Lamp",
                                  "X020", "Lamp"}));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
}

TEST_F(CommentWindow, DosCommentFileOpensAndIsSavedOnlyAsNewForm)
{
    // R000 and D000 (codes 0x0800, 0x2AC0), then the tail of a record.
    Bytes cmt = {0x00, 0x08};
    for (char c : std::string("Start lamp      "))
        cmt.push_back(static_cast<std::uint8_t>(c));
    cmt.insert(cmt.end(), {0xC0, 0x2A, 'C', 'o', 'u', 'n', 't', 0, 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'});
    cmt.insert(cmt.end(), {0x55, 0x66, 0x77});
    const std::string path = Write("PLANT.CMT", cmt);
    CDocCommentEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(Column(*doc->View(), 0, 3), (Texts{"R000", "D000", ""}));
    EXPECT_EQ(Column(*doc->View(), 1, 2), (Texts{"Start lamp", "Count"}));
    app::CMfrmKorveld* f = app_->MainFrame();
    EXPECT_FALSE(f->Handler(57603u).second().enabled) << "File > Save is off for the old form";

    // An edit, then closing asks for the new form; Yes runs Save as.
    ClickCell(doc->View()->Grid(), 1, 0);
    Key(&doc->View()->Grid(), Qt::Key_Delete, Qt::ControlModifier);
    std::string proposed;
    const std::string target = dir_ + "/PLANT.kcm";
    doc->chooseSaveFile = [&](const std::string& name) -> std::optional<std::string> {
        proposed = name;
        return target;
    };
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes);
    f->MdiArea()->activeSubWindow()->close();
    PumpPosted();
    ASSERT_FALSE(prompt->Shown().empty());
    EXPECT_EQ(prompt->Shown()[0].stringId, 65410u);
    EXPECT_NE(prompt->Shown()[0].text.find(path + " is old format file."), std::string::npos);
    EXPECT_EQ(proposed, "PLANT.kcm");
    EXPECT_EQ(ReadAll(target), Kcm({"D000", "Count"}));
    EXPECT_EQ(ReadAll(path), cmt) << "the old file is left as it was";
    EXPECT_TRUE(f->MdiArea()->subWindowList().isEmpty());
}

TEST_F(CommentWindow, FailedSaveAsSaysSoAndKeepsThePath)
{
    const std::string path = Write("plant.kcm", Kcm({"X010", "Start"}));
    CDocCommentEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    // A folder stands where the file should go: the rename over it fails.
    const std::string blocked = dir_ + "/blocked.kcm";
    fs::create_directories(blocked + "/inside");
    doc->chooseSaveFile = [&](const std::string&) { return std::optional<std::string>(blocked); };
    platform::ScopedScriptedPrompt prompt;
    EXPECT_FALSE(doc->OnFileSaveAs());
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].stringId, 65422u);
    EXPECT_EQ(doc->Path(), path);
    EXPECT_EQ(doc->Model().GetPathName(), path);
    EXPECT_TRUE(fs::is_directory(blocked + "/inside"));
    // Cancel answers false as well and shows nothing.
    doc->chooseSaveFile = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_FALSE(doc->OnFileSaveAs());
    EXPECT_EQ(prompt->Shown().size(), 1u);
}

TEST_F(CommentWindow, SaveChecksPutTheCursorOnTheEntry)
{
    app::Settings().CheckComment = 1;
    struct Case {
        Bytes file;
        std::uint32_t id;
        std::string text;
        int row, col;
    };
    const Case cases[] = {
        // Sorted first: the entry without a device text comes first.
        {Kcm({"X010", "Start", "", "Orphan"}), 65630, "Specify address", 1, 0},
        {Kcm({"X010", "Start", "X011", ""}), 65631, "Input comment.", 2, 1},
        // x10 (as read) and X010 name one bit; the later one is reported.
        {Kcm({"X011", "A", "X010", "B", "x10", "C"}), 65632, "X010 comment already exists.", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = Write("check.kcm", c.file);
        CDocCommentEditor* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        doc->Model().SetModifiedFlag();
        platform::ScopedScriptedPrompt prompt;
        ASSERT_TRUE(app_->MainFrame()->RunCommand(57603u));
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].stringId, c.id);
        EXPECT_EQ(prompt->Shown()[0].text, c.text);
        EXPECT_EQ(doc->View()->Grid().Row(), c.row);
        EXPECT_EQ(doc->View()->Grid().Col(), c.col);
        EXPECT_EQ(ReadAll(path), c.file) << "nothing is written";
        EXPECT_TRUE(doc->Model().IsModified());
        prompt->Answer(platform::kIdNo);
        app_->MainFrame()->MdiArea()->activeSubWindow()->close();
        PumpPosted();
    }

    // A pasted device text that does not parse leaves the address empty:
    // the check asks for it on that row.
    const std::string path = Write("paste.kcm", Kcm({"X010", "Start"}));
    CDocCommentEditor* doc = Open(path);
    ASSERT_NE(doc, nullptr);
    ClickCell(doc->View()->Grid(), 2, 1);
    QApplication::clipboard()->setText(QStringLiteral("F000,Fan\n"));
    Key(&doc->View()->Grid(), Qt::Key_V, Qt::ControlModifier);
    platform::ScopedScriptedPrompt prompt;
    Key(&doc->View()->Grid(), Qt::Key_S, Qt::ControlModifier);
    if (prompt->Shown().empty())
        ASSERT_TRUE(app_->MainFrame()->RunCommand(57603u));
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Specify address");
    EXPECT_EQ(doc->View()->Grid().Row(), 1) << "sorted first: the entry without address comes first";
    EXPECT_EQ(doc->View()->Grid().Col(), 0);
}

TEST_F(CommentWindow, SearchByDeviceAndByComment)
{
    CDocCommentEditor* doc = Open(Write("find.kcm", Kcm({"X001", "Pump left", "X010", "Valve", "D005", "Pump right"})));
    ASSERT_NE(doc, nullptr);
    CViewCommentEditor& view = *doc->View();
    platform::CGridCtrl& grid = view.Grid();

    // From the device column the dialog opens on "Find address"; x10 names X010.
    bool seen = false;
    OnDialog<CDlgCommentSearch>([](CDlgCommentSearch& d) {
        EXPECT_TRUE(d.findAddress->isChecked());
        EXPECT_FALSE(d.up->isEnabled());
        d.edit->setText(QStringLiteral("x10"));
        d.accept();
    }, &seen);
    Key(&grid, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(seen);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 0);
    {
        platform::ScopedScriptedPrompt prompt;
        OnDialog<CDlgCommentSearch>([](CDlgCommentSearch& d) {
            d.edit->setText(QStringLiteral("Y007"));
            d.accept();
        });
        Key(&grid, Qt::Key_F, Qt::ControlModifier);
        ASSERT_EQ(prompt->Shown().size(), 1u);
        EXPECT_EQ(prompt->Shown()[0].text, "Y007Unavailable comment on");
    }

    // From the comment column: "Find comment", down, then F3 and Shift+F3.
    ClickCell(grid, 1, 1);
    OnDialog<CDlgCommentSearch>([](CDlgCommentSearch& d) {
        EXPECT_TRUE(d.findComment->isChecked());
        EXPECT_TRUE(d.down->isChecked());
        d.edit->setText(QStringLiteral("Pump"));
        d.accept();
    });
    Key(&grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(grid.Row(), 3);
    EXPECT_EQ(grid.Col(), 1);
    platform::ScopedScriptedPrompt prompt;
    Key(&grid, Qt::Key_F3);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Cannot find character string Pump.");
    Key(&grid, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(grid.Row(), 1);
    Key(&grid, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(prompt->Shown().size(), 2u) << "nothing above row 1";
}

TEST_F(CommentWindow, ReplaceOneThenAll)
{
    CDocCommentEditor* doc =
        Open(Write("repl.kcm", Kcm({"X001", "Pump left", "X010", "Valve", "X011", "Pump", "D005", "Pump Pump"})));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl& grid = doc->View()->Grid();
    platform::ScopedScriptedPrompt prompt;
    prompt->Answer(platform::kIdYes); // the empty result deletes X011
    bool seen = false;
    OnDialog<CDlgCommentReplace>([&](CDlgCommentReplace& d) {
        EXPECT_FALSE(d.replace->isEnabled());
        d.findEdit->setText(QStringLiteral("Pump"));
        d.replaceEdit->setText(QStringLiteral("Fan"));
        d.findNext->click();
        EXPECT_EQ(grid.Row(), 3) << "the rows after the current one";
        EXPECT_EQ(grid.Cells().CellBackColorAt(3, 1), 0xFFFFu);
        EXPECT_TRUE(d.replace->isEnabled());
        d.findNext->click();
        EXPECT_EQ(grid.Row(), 4);
        d.replace->click();
        EXPECT_FALSE(d.replace->isEnabled());
        EXPECT_EQ(doc->Model().straryComment[7], "Fan Fan");
        // Editing the search text drops the mark.
        d.findNext->click();
        EXPECT_TRUE(d.replace->isEnabled());
        d.findEdit->setText(QStringLiteral("Pump "));
        EXPECT_FALSE(d.replace->isEnabled());
        // Replace all with nothing: "Pump" alone goes whole, the rest keeps.
        d.findEdit->setText(QStringLiteral("Pump"));
        d.replaceEdit->clear();
        d.replaceAll->click();
        d.reject();
    }, &seen);
    Key(&grid, Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(seen);
    EXPECT_EQ(doc->Model().straryComment, (Texts{"X001", " left", "X010", "Valve", "", "", "D005", "Fan Fan"}));
    ASSERT_GE(prompt->Shown().size(), 2u);
    EXPECT_EQ(prompt->Shown().back().text, "Replaced 2 item.");
    EXPECT_EQ(prompt->Shown()[prompt->Shown().size() - 2].stringId, 65765u);
    EXPECT_TRUE(doc->Model().IsModified());
    EXPECT_EQ(grid.Cells().EffectiveBackColor(1, 1), platform::kGridColorWindow) << "closing drops the mark";
}

TEST_F(CommentWindow, PasteKeepsToTheListAndItsRules)
{
    CDocCommentEditor* doc = Open(Write("paste.kcm", Kcm({"X001", "One", "X002", "Two", "X003", "Three"})));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl& grid = doc->View()->Grid();
    auto paste = [&](int row, const std::string& text) {
        grid.SetRow(row);
        grid.SetCol(0);
        QApplication::clipboard()->setText(QString::fromStdString(text));
        Key(&grid, Qt::Key_V, Qt::ControlModifier);
    };
    const std::string longComment(400, 'c');
    struct Case {
        int row;
        std::string clip;
        Texts list;
    };
    const Case cases[] = {
        // CR LF ends a line; a line without comma keeps the row's comment;
        // an empty line keeps the row; a last line without LF is dropped.
        {2, "x10,Ten\r\nx11\n\nx12,Twelve", {"X001", "One", "X010", "Ten", "X011", "Three", "", ""}},
        // The header row holds no entry: the paste starts at row 1.
        {0, "x20,Twenty\n", {"X020", "Twenty", "X010", "Ten", "X011", "Three", "", ""}},
        // Past the end: the list grows, long texts stay whole.
        {6, "x30," + longComment + "\n", {"X020", "Twenty", "X010", "Ten", "X011", "Three", "", "", "", "", "X030",
                                          longComment}},
        // No line feed at all: nothing changes.
        {1, "x40,Forty", {"X020", "Twenty", "X010", "Ten", "X011", "Three", "", "", "", "", "X030", longComment}},
        // A device text far too long for any device names none.
        {1, std::string(5000, 'X') + ",Long\n", {"", "Long", "X010", "Ten", "X011", "Three", "", "", "", "", "X030",
                                                 longComment}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip.substr(0, 20));
        paste(c.row, c.clip);
        EXPECT_EQ(doc->Model().straryComment, c.list);
        EXPECT_GE(grid.Rows(), static_cast<int>(doc->Model().EntryCount()) + 2);
    }
    // A character the code page cannot hold is refused as typed text is, and
    // nothing of the text is pasted (no "?" in its place).
    {
        platform::ScopedScriptedPrompt prompt;
        const Texts before = doc->Model().straryComment;
        paste(2, "x50,Fan\nx51,Pump \xF0\x9F\x98\x80\n");
        EXPECT_EQ(doc->Model().straryComment, before);
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64929});
    }

    // A paste of more lines than the grid may have rows is refused whole;
    // one that reaches its last row is taken.
    std::string many;
    many.reserve(65534 * 3);
    for (int i = 0; i < 65533; ++i)
        many += ",c\n";
    {
        platform::ScopedScriptedPrompt prompt;
        const Texts before = doc->Model().straryComment;
        paste(1, many + ",c\n");
        EXPECT_EQ(doc->Model().straryComment, before);
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{65470});
    }
    paste(1, many);
    EXPECT_EQ(doc->Model().EntryCount(), 65533u);
    EXPECT_EQ(doc->Model().wRowCount, 65535);
    EXPECT_EQ(grid.Rows(), 65535);
    EXPECT_EQ(doc->Model().straryComment[2 * 65532 + 1], "c");
    // Down on the last row adds none: the count would wrap.
    grid.SetRow(grid.Rows() - 1);
    Key(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Rows(), 65535);
    EXPECT_EQ(doc->Model().wRowCount, 65535);
}

TEST_F(CommentWindow, RowsFollowTheListAndTheDownKey)
{
    Bytes sixty;
    for (int i = 0; i < 60; ++i) {
        const std::string d = "D0" + std::string(1, static_cast<char>('0' + i / 10)) + std::string(1, static_cast<char>('0' + i % 10));
        const Bytes one = Kcm({d, "w"});
        sixty.insert(sixty.end(), one.begin(), one.end());
    }
    CDocCommentEditor* doc = Open(Write("sixty.kcm", sixty));
    ASSERT_NE(doc, nullptr);
    platform::CGridCtrl& grid = doc->View()->Grid();
    EXPECT_EQ(grid.Rows(), 62) << "61 data rows, the last one empty";
    EXPECT_EQ(doc->Model().wRowCount, 62);
    grid.SetRow(61);
    Key(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Rows(), 63);
    EXPECT_EQ(grid.Row(), 62);
    // Shift+Down on the last row adds one too (and selects down to it).
    Key(&grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid.Rows(), 64);
    EXPECT_EQ(doc->Model().wRowCount, 64);
    // The tool bar holds the window's commands; its Sort button sorts.
    QToolBar* bar = app_->MainFrame()->GetToolBar(142);
    ASSERT_NE(bar, nullptr);
    QStringList names;
    for (QAction* a : bar->actions())
        names << a->text();
    EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(),
              "Save,Print,Print preview,Input comment,LineDel,Copy,Paste,Jump to blank line,Sort");
}

TEST_F(CommentWindow, NewCommentWindowInputDialogRulesAndPreview)
{
    // File > New offers the comment kind; its window shows 49 empty rows.
    std::vector<std::string> kinds;
    app_->chooseNewType = [&](const std::vector<const app::CDocTemplate*>& types) {
        int pick = -1;
        for (std::size_t i = 0; i < types.size(); ++i) {
            kinds.push_back(types[i]->strings.fileNewName);
            if (types[i]->strings.fileNewName == "Comment")
                pick = static_cast<int>(i);
        }
        return pick;
    };
    ASSERT_TRUE(app_->MainFrame()->RunCommand(57600u));
    PumpPosted();
    int offered = 0;
    for (const app::CDocTemplate* t : app_->FileNewTemplates())
        offered += t->strings.fileNewName == "Comment" ? 1 : 0;
    EXPECT_EQ(offered, 1) << "the DOS form is not offered";
    auto* child = app_->MainFrame()->MdiArea()->activeSubWindow();
    ASSERT_NE(child, nullptr);
    auto* view = qobject_cast<CViewCommentEditor*>(child->widget());
    ASSERT_NE(view, nullptr);
    CDocCommentEditor& doc = view->Doc();
    platform::CGridCtrl& grid = view->Grid();
    EXPECT_EQ(grid.Rows(), 50);
    EXPECT_EQ(doc.Model().wRowCount, 50);
    EXPECT_TRUE(app_->MainFrame()->Handler(57603u).second().enabled) << "a new document may be saved";

    // A double click in the comment column opens the dialog on the comment.
    doc.Model().straryComment = {"X010", "Start"};
    doc.Model().UpdateAllViews();
    grid.setFocus();
    bool onComment = false;
    OnDialog<CDlgCommentInput>([&](CDlgCommentInput& d) {
        PumpPosted();
        onComment = QApplication::focusWidget() == d.comment;
        d.reject();
    });
    ClickCell(grid, 1, 1, Qt::NoModifier, true);
    EXPECT_TRUE(onComment);

    // OK's refusals, in their order; the row's own device is accepted.
    struct Case {
        int row;
        const char* address;
        const char* comment;
        std::string refusal; // empty: accepted
    };
    const Case cases[] = {
        {2, "", "Lamp", "Specify address"},
        {2, "X011", "", "Input comment."},
        {2, "F000", "Lamp", "Illegal address is specified."},
        {2, "x10", "Lamp", "X010 comment already exists."},
        {1, "x10", "Start again", ""},
        {3, "", "", ""}, // both empty: the row stays empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.address) + "/" + c.comment);
        platform::ScopedScriptedPrompt prompt;
        grid.SetRow(c.row);
        grid.SetCol(0);
        bool accepted = false;
        OnDialog<CDlgCommentInput>([&](CDlgCommentInput& d) {
            d.address->setText(QString::fromLatin1(c.address));
            d.comment->setText(QString::fromLatin1(c.comment));
            d.accept();
            accepted = !d.isVisible();
            if (!accepted)
                d.reject();
        });
        Key(&grid, Qt::Key_Return);
        EXPECT_EQ(accepted, c.refusal.empty());
        if (!c.refusal.empty()) {
            ASSERT_EQ(prompt->Shown().size(), 1u);
            EXPECT_EQ(prompt->Shown()[0].text, c.refusal);
        }
    }
    EXPECT_EQ(doc.Model().straryComment, (Texts{"X010", "Start again", "", "", "", ""}));

    // View > Tool bar > Comment editor hides the bar and remembers it.
    app::CMfrmKorveld* f = app_->MainFrame();
    f->ToolBarWanted(142) = 1;
    if (!f->IsToolBarVisible(142))
        f->ShowToolBar(142, true);
    ASSERT_TRUE(f->RunCommand(32835u));
    EXPECT_FALSE(f->IsToolBarVisible(142));
    EXPECT_EQ(f->ToolBarWanted(142), 0);

    // Print preview runs offscreen and paints the pages.
    bool previewed = false;
    OnDialog<QPrintPreviewDialog>([&](QPrintPreviewDialog& d) {
        previewed = true;
        d.reject();
    });
    ASSERT_TRUE(f->RunCommand(57609u));
    EXPECT_TRUE(previewed);
    EXPECT_EQ(doc.Model().straryComment, (Texts{"X010", "Start again"})) << "sorted before the preview";
}

int PdfPages(const std::string& path)
{
    const Bytes b = ReadAll(path);
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

std::string PdfText(const std::string& pdf)
{
    return testsupport::PdfRawText(QString::fromStdString(pdf)).toStdString();
}

class CommentPrint : public CommentWindow {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        CommentWindow::SetUp();
        savedPage_ = plcdef::GetPrintSettings();
        savedFilter_ = GetCommentPrintFilter();
        plcdef::GetPrintSettings() = {};
        GetCommentPrintFilter() = {};
    }
    void TearDown() override
    {
        plcdef::GetPrintSettings() = savedPage_;
        GetCommentPrintFilter() = savedFilter_;
        CommentWindow::TearDown();
    }
    plcdef::PrintSettings savedPage_;
    CommentPrintFilter savedFilter_;
};

// 60 X, 50 Y and 20 D entries, out of order.
Bytes PrintFile()
{
    Bytes out;
    auto add = [&](const std::string& device, const std::string& comment) {
        const Bytes one = Kcm({device, comment});
        out.insert(out.end(), one.begin(), one.end());
    };
    char text[8];
    for (int i = 0; i < 50; ++i) {
        std::snprintf(text, sizeof text, "Y%03X", i);
        add(text, "Output " + std::to_string(i));
    }
    for (int i = 0; i < 60; ++i) {
        std::snprintf(text, sizeof text, "X%03X", i);
        add(text, "Input " + std::to_string(i));
    }
    for (int i = 0; i < 20; ++i) {
        std::snprintf(text, sizeof text, "D%03o", i);
        add(text, "Word " + std::to_string(i));
    }
    return out;
}

TEST_F(CommentPrint, AllEntriesAndTwoLettersOnTheHandCountedPages)
{
    CDocCommentEditor* doc = Open(Write("plant.kcm", PrintFile()));
    ASSERT_NE(doc, nullptr);
    auto print = [&](const std::string& name) {
        const std::string path = std::string(KORVELD_TEST_OUT) + "/" + name;
        QPdfWriter pdf(QString::fromStdString(path));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setResolution(600);
        EXPECT_TRUE(doc->View()->PrintTo(pdf));
        // By hand: 5 mm (118 units at 600 per inch) off the top and the
        // bottom, three text heights for the header line, rows of h + 40.
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(64);
        const int h = QFontMetrics(font, &pdf).height();
        const int rows = (pdf.height() - 118 - (118 + 3 * h)) / (h + 40);
        return std::make_pair(path, rows);
    };

    const auto [all, rows] = print("comment-all.pdf");
    ASSERT_GE(rows, 45);
    ASSERT_LE(rows, 65);
    // 130 entries, rows - 1 a page.
    EXPECT_EQ(PdfPages(all), (130 + rows - 2) / (rows - 1));
    EXPECT_EQ(PdfPages(all), 3);

    GetCommentPrintFilter() = {1, "yx"};
    const auto [some, rows2] = print("comment-yx.pdf");
    EXPECT_EQ(PdfPages(some), (110 + rows2 - 2) / (rows2 - 1));
    EXPECT_EQ(PdfPages(some), 2);

    const std::string a = PdfText(all), b = PdfText(some);
    if (a.empty())
        FAIL() << "pdftotext (poppler-utils) gave no text; scripts/install-deps.sh installs it";
    EXPECT_NE(a.find("File Name: plant.kcm"), std::string::npos);
    EXPECT_NE(a.find("Page: 3 / 3"), std::string::npos);
    EXPECT_LT(a.find("D000"), a.find("X000")) << "sorted before printing";
    EXPECT_NE(a.find("Address"), std::string::npos);
    EXPECT_EQ(b.find("D000"), std::string::npos) << "D is not among the letters";
    EXPECT_NE(b.find("X03B"), std::string::npos);
    EXPECT_LT(b.find("Y000"), b.find("X000")) << "the letters' order";
    EXPECT_NE(b.find("Page: 2 / 2"), std::string::npos);
}

TEST_F(CommentPrint, SetPageChecksTheLettersAndTooSmallPagesAreRefused)
{
    CDocCommentEditor* doc = Open(Write("plant.kcm", PrintFile()));
    ASSERT_NE(doc, nullptr);
    platform::ScopedScriptedPrompt prompt;
    bool seen = false;
    OnDialog<CDlgSetPageComment>([&](CDlgSetPageComment& d) {
        EXPECT_FALSE(d.letters->isEnabled());
        d.someRegisters->click();
        EXPECT_TRUE(d.letters->isEnabled());
        d.letters->setText(QStringLiteral("xX"));
        d.accept();
        EXPECT_TRUE(d.isVisible()) << "a letter twice is refused";
        d.letters->setText(QStringLiteral("yx"));
        d.margins[2]->setText(QStringLiteral("50"));
        d.margins[3]->setText(QStringLiteral("50"));
        d.accept();
    }, &seen);
    ASSERT_TRUE(app_->MainFrame()->RunCommand(32919u));
    ASSERT_TRUE(seen);
    ASSERT_EQ(prompt->Shown().size(), 1u);
    EXPECT_EQ(prompt->Shown()[0].text, "Specified register is illegal.");
    EXPECT_EQ(GetCommentPrintFilter().selection, 1);
    EXPECT_EQ(GetCommentPrintFilter().letters, "yx");
    EXPECT_EQ(plcdef::GetPrintSettings().marginTop, 50);

    // A page 60 mm high with 45 mm off each edge holds no row.
    QPdfWriter pdf(QString::fromStdString(dir_ + "/small.pdf"));
    pdf.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Millimeter));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(600);
    EXPECT_FALSE(doc->View()->PrintTo(pdf));
    ASSERT_EQ(prompt->Shown().size(), 2u);
    EXPECT_EQ(prompt->Shown()[1].stringId, 65785u);
}

} // namespace
} // namespace korveld::tables::qt
