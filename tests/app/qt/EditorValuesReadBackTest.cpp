// What an editor makes, its own file holds: each value made in the running
// shell as its user makes it (keys, the editor's dialogs, paste, replace),
// saved through the window's File > Save or Save As and opened again, reads
// back as the window showed it. An entry the file cannot hold is refused
// where it is typed, pasted or replaced, and what the user enters instead
// reads back.
#include "support/LinkRecords.h"
#include "support/PasteByKey.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "ladder/GoldenImage.h"
#include "project/ProjectTestSupport.h"

#include "app/main/ProgramMain.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "editor/BuildSaveStrings.h"
#include "editor/CLadderOutputCommands.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/LadderSearchCommands.h"
#include "editor/OutputStrings.h"
#include "editor/qt/CDlgCrossReference.h"
#include "editor/qt/CDlgLadFileSaveAs.h"
#include "editor/qt/CDlgLadInputCoil.h"
#include "editor/qt/CDlgLadInputComment.h"
#include "editor/qt/CDlgLadInputContact.h"
#include "editor/qt/CDlgLadReplace.h"
#include "editor/qt/CDlgLadSearch.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/ProgramTextLimits.h"
#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/CTextLengthBound.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "project/ProjectFile.h"
#include "project/ProjectStrings.h"
#include "project/qt/CProjectDocument.h"
#include "tables/AdrsmapStrings.h"
#include "tables/CAddressMap.h"
#include "tables/CommentFiles.h"
#include "tables/LinkTableStrings.h"
#include "tables/TaskTableFiles.h"
#include "tables/qt/CDlgAdrsmapInput.h"
#include "tables/qt/CDlgAdrsmapSearch.h"
#include "tables/qt/CDlgCommentInput.h"
#include "tables/qt/CDlgCommentReplace.h"
#include "tables/qt/CDlgCommentSearch.h"
#include "tables/qt/CDlgLinkTableInput.h"
#include "tables/qt/CDlgRioInputData.h"
#include "tables/qt/CDlgTaskInputData.h"
#include "tables/qt/CDocAdrsmapEditor.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/CDocRioTableEditor.h"
#include "tables/qt/CDocTaskTableEditor.h"
#include "tables/qt/CViewAdrsmapEditor.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/CViewRioTableEditor.h"
#include "tables/qt/CViewTaskTableEditor.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testsupport::PasteOver;
using testsupport::PumpPostedAndDeletes;

constexpr std::uint32_t kFileSave = 57603;
constexpr std::uint32_t kFileSaveAs = 57604;
constexpr std::uint32_t kCommentPaste = 33039;
constexpr std::uint32_t kLogicalAddressMode = 33007;

// Answers the modal dialogs the commands open, in turn: each answer takes the
// next dialog of its type shown since an answer had it (a dialog run again
// is shown again). A dialog left without an answer is cancelled, and the
// test fails.
class Answers : public QObject {
public:
    Answers()
    {
        qApp->installEventFilter(this);
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    ~Answers() override { qApp->removeEventFilter(this); }
    template <class D>
    Answers& Then(std::function<void(D&)> answer)
    {
        steps_.push_back([answer](QWidget* w) {
            auto* d = qobject_cast<D*>(w);
            if (d != nullptr)
                answer(*d);
            return d != nullptr;
        });
        return *this;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            watched->setProperty("answered", false);
        return false;
    }

private:
    void Poll()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || w->property("answered").toBool())
            return;
        w->setProperty("answered", true);
        if (steps_.empty() || !steps_.front()(w)) {
            ADD_FAILURE() << "a dialog without its answer: " << w->metaObject()->className();
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
            return;
        }
        steps_.pop_front();
    }

    QTimer timer_;
    std::deque<std::function<bool(QWidget*)>> steps_;
};

// X001 --( Y010 ), END.
Bytes LadderImage()
{
    ladder::test::GoldenImage img;
    img.HeaderByte(ladder::test::kXyMarks + 0, 0x00);
    img.HeaderByte(ladder::test::kXyMarks + 1, 0x04);
    img.Code({0x8001, 0xC010, 0xFFFF});
    return img.Finish();
}

// A .kcm by hand: each text behind its length prefix.
Bytes Kcm(std::initializer_list<std::string> texts)
{
    Bytes out;
    for (const std::string& t : texts) {
        if (t.size() < 255) {
            out.push_back(static_cast<std::uint8_t>(t.size()));
        } else {
            out.insert(out.end(), {0xFF, static_cast<std::uint8_t>(t.size() & 0xFF),
                                   static_cast<std::uint8_t>(t.size() >> 8)});
        }
        out.insert(out.end(), t.begin(), t.end());
    }
    return out;
}

Bytes TextBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A long text by its length and first characters, as a failure shows it.
std::string Brief(const std::string& text)
{
    return text.size() <= 40 ? text : std::to_string(text.size()) + " characters: " + text.substr(0, 8) + "...";
}

// An instruction's or an operand's text as the ladder window shows it,
// without the blank that stands for a positive sign.
std::string LadderText(editor::qt::CLadderDocument& doc, int column, int line, std::size_t index = 0)
{
    ladder::CAddressTokenList texts;
    doc.Ladder().GetAddressTexts(column, line, texts, 0);
    std::string t = index < texts.size() && texts[index] ? texts[index]->Text() : std::string();
    while (!t.empty() && t.front() == ' ')
        t.erase(t.begin());
    return t;
}

// The coil dialog: the instruction typed, its operand typed in decimal and
// OK; refused, each further operand in turn.
std::function<void(editor::qt::CDlgLadInputCoil&)> Coil(const std::string& address, std::vector<std::string> steps)
{
    return [address, steps](editor::qt::CDlgLadInputCoil& d) {
        d.AddressEdit()->selectAll();
        QTest::keyClicks(d.AddressEdit(), QString::fromStdString(address));
        for (const std::string& step : steps) {
            if (QRadioButton* b = d.FormButton(0, editor::kFormD); b != nullptr && b->isEnabled())
                b->click();
            d.ArgumentEdit(0)->selectAll();
            QTest::keyClicks(d.ArgumentEdit(0), QString::fromStdString(step));
            d.OkButton()->click();
            if (!d.isVisible())
                return;
        }
    };
}

// The address map dialog: the signal name pasted and OK; refused, the name
// typed instead.
std::function<void(tables::qt::CDlgAdrsmapInput&)> PastedSignal(const QString& pasted)
{
    return [pasted](tables::qt::CDlgAdrsmapInput& d) {
        QApplication::clipboard()->setText(pasted);
        d.SignalEdit()->selectAll();
        d.SignalEdit()->paste();
        QTest::keyClick(d.SignalEdit(), Qt::Key_Return);
        if (!d.isVisible())
            return;
        d.SignalEdit()->selectAll();
        QTest::keyClicks(d.SignalEdit(), QStringLiteral("pump"));
        QTest::keyClick(d.SignalEdit(), Qt::Key_Return);
    };
}

class EditorValuesReadBack : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

public:
    void SetUp() override
    {
        testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        dir_ = testsupport::MakeTempDir("readback");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterWindowKinds();
        app_ = std::make_unique<CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        Frame()->resize(1400, 900);
        Frame()->show();
        PumpPostedAndDeletes();
    }
    void TearDown() override
    {
        CloseAll();
        QApplication::clipboard()->clear();
        app_.reset();
        QCoreApplication::sendPostedEvents();
        CommandLine() = CommandOptions{};
        Settings() = AppSettings{};
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        fs::remove_all(dir_);
    }
    [[nodiscard]] CMfrmKorveld* Frame() const { return app_->MainFrame(); }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // The file's window, active, its view with the focus.
    template <class Doc>
    Doc* Open(const std::string& path)
    {
        auto* doc = dynamic_cast<Doc*>(app_->OpenFile(path));
        if (doc == nullptr)
            return nullptr;
        QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
        sub->showMaximized();
        Frame()->MdiArea()->setActiveSubWindow(sub);
        PumpPostedAndDeletes();
        return doc;
    }
    void CloseAll()
    {
        if (app_ && Frame()) {
            platform::ScopedScriptedPrompt prompt;
            for (int i = 0; i < 8; ++i)
                prompt->Answer(platform::kIdNo);
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPostedAndDeletes();
        }
    }

    std::unique_ptr<CKorveldApp> app_;
    std::string dir_;

private:
    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
};

// How a case makes its value: its start file opened in its window, the value
// made there (`edit` tells what the window showed right after; it may save
// the file elsewhere itself, naming it in `saved`), then File > Save.
using MakeValue = std::function<std::string(EditorValuesReadBack&, const std::string& path, std::string& saved)>;
using ReadValue = std::function<std::string(EditorValuesReadBack&, const std::string& saved)>;

template <class Doc>
MakeValue Made(std::function<std::string(EditorValuesReadBack&, Doc&, std::string& saved)> edit, bool save = true)
{
    return [edit, save](EditorValuesReadBack& t, const std::string& path, std::string& saved) {
        Doc* doc = t.Open<Doc>(path);
        if (doc == nullptr)
            return std::string("(not opened)");
        saved = path;
        const std::string made = edit(t, *doc, saved);
        if (save)
            EXPECT_TRUE(t.Frame()->RunCommand(kFileSave));
        return made;
    };
}

// What the window of the saved file shows.
template <class Doc>
ReadValue Shown(std::function<std::string(Doc&)> shown)
{
    return [shown](EditorValuesReadBack& t, const std::string& saved) {
        Doc* doc = t.Open<Doc>(saved);
        return doc != nullptr ? shown(*doc) : std::string("(not opened)");
    };
}

TEST_F(EditorValuesReadBack, WhatEachEditorMakesItsFileHolds)
{
    using editor::qt::CLadderDocument;
    using tables::qt::CDocAdrsmapEditor;
    using tables::qt::CDocCommentEditor;
    using tables::qt::CDocLinkTableEditor;
    using tables::qt::CDocRioTableEditor;
    struct Case {
        const char* what;
        const char* file;
        Bytes start;
        MakeValue make;
        ReadValue read;
    };
    // The SD made at the coil of line 0 with the coil dialog's answers; a
    // replace after it when `replace` names its texts.
    const auto step = [](std::vector<std::string> typed, std::pair<const char*, const char*> replace) {
        return Made<CLadderDocument>([=](EditorValuesReadBack& t, CLadderDocument& doc, std::string&) {
            Answers answers;
            answers.Then<editor::qt::CDlgLadInputCoil>(Coil("S003", typed));
            if (replace.first != nullptr)
                answers.Then<editor::qt::CDlgLadReplace>([replace](editor::qt::CDlgLadReplace& d) {
                    QTest::keyClicks(d.ReplaceEdit(), QString::fromLatin1(replace.first));
                    QTest::keyClicks(d.ReplacementEdit(), QString::fromLatin1(replace.second));
                    d.ReplaceAllButton()->click();
                });
            doc.View()->Core().SetCursor(doc.Ladder().GetCellCount(0), 0);
            QTest::keyClick(doc.View(), Qt::Key_Return);
            if (replace.first != nullptr)
                EXPECT_TRUE(t.Frame()->RunCommand(editor::cmd::kEditReplace));
            return LadderText(doc, doc.Ladder().GetCellCount(0), 0, 1);
        });
    };
    // A contact typed as a name in logical address mode, saved as an editor
    // program (its .ksq would need an address map): the name as typed is the
    // name its window shows, also of the saved file.
    const auto logical = [](const char* what, const char* file, const QString& name) {
        const auto shown = [](CLadderDocument& doc) { return platform::ToUtf8(LadderText(doc, 0, 0)); };
        return Case{
            what, file, LadderImage(),
            Made<CLadderDocument>(
                [name, shown](EditorValuesReadBack& t, CLadderDocument& doc, std::string& saved) {
                    saved = fs::path(saved).replace_extension(".kld").string();
                    Answers answers;
                    // No address map is chosen: the mode stays logical without one.
                    answers.Then<QFileDialog>([](QFileDialog& d) { d.reject(); })
                        .Then<editor::qt::CDlgLadInputContact>([name](editor::qt::CDlgLadInputContact& d) {
                            // Kana come in as an input method commits them.
                            QInputMethodEvent typed;
                            typed.setCommitString(name);
                            QApplication::sendEvent(d.Edit(), &typed);
                            d.OkButton()->click();
                        })
                        .Then<editor::qt::CDlgLadFileSaveAs>([saved](editor::qt::CDlgLadFileSaveAs& d) {
                            d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(saved));
                            QMetaObject::invokeMethod(&d, "accept");
                        });
                    EXPECT_TRUE(t.Frame()->RunCommand(kLogicalAddressMode));
                    doc.View()->Core().SetCursor(0, 0);
                    QTest::keyClick(doc.View(), Qt::Key_1);
                    EXPECT_EQ(shown(doc), name.toStdString());
                    EXPECT_TRUE(t.Frame()->RunCommand(kFileSaveAs));
                    return name.toStdString();
                },
                false),
            Shown<CLadderDocument>(shown)};
    };
    const ReadValue stepRead = Shown<CLadderDocument>(
        [](CLadderDocument& doc) { return LadderText(doc, doc.Ladder().GetCellCount(0), 0, 1); });
    // A signal name pasted into the input dialog of the map's first row.
    const auto signal = [](const char* what, const char* file, const QString& pasted) {
        return Case{what, file, TextBytes("old,X0000\n"),
                    Made<CDocAdrsmapEditor>([pasted](EditorValuesReadBack&, CDocAdrsmapEditor& doc, std::string&) {
                        Answers answers;
                        answers.Then<tables::qt::CDlgAdrsmapInput>(PastedSignal(pasted));
                        QTest::keyClick(doc.View()->Grid(), Qt::Key_Return);
                        return doc.Pairs().at(0);
                    }),
                    Shown<CDocAdrsmapEditor>([](CDocAdrsmapEditor& doc) { return doc.Pairs().at(0); })};
    };
    // The first comment changed by `change`, then Input comment and OK on it.
    const auto comment = [](const char* what, const char* file, const std::string& old,
                            std::function<void(EditorValuesReadBack&, platform::CGridCtrl&)> change) {
        return Case{what, file, Kcm({"X0000", old}),
                    Made<CDocCommentEditor>([change](EditorValuesReadBack& t, CDocCommentEditor& doc, std::string&) {
                        platform::CGridCtrl& grid = doc.View()->Grid();
                        grid.SetRow(1);
                        grid.SetCol(1);
                        change(t, grid);
                        const std::string made = Brief(grid.TextMatrix(1, 1));
                        grid.SetRow(1);
                        grid.SetCol(1);
                        Answers answers;
                        answers.Then<tables::qt::CDlgCommentInput>([](tables::qt::CDlgCommentInput& d) { d.accept(); });
                        QTest::keyClick(&grid, Qt::Key_Return);
                        return made;
                    }),
                    Shown<CDocCommentEditor>(
                        [](CDocCommentEditor& doc) { return Brief(doc.View()->Grid().TextMatrix(1, 1)); })};
    };
    const auto linkEntry = [](const char* plc, const char* address) {
        return [=](tables::qt::CDlgLinkTableInput& d) {
            d.PlcEdit()->setText(QString::fromLatin1(plc));
            d.AddressEdit()->setText(QString::fromLatin1(address));
            d.accept();
        };
    };
    const auto sourceAddress = [](CDocLinkTableEditor& doc) {
        std::string plc, address;
        (void)doc.Table().GetEntryTexts({1, 0}, plc, address);
        return address;
    };
    const auto rioChannel = [](CDocRioTableEditor& doc) {
        return doc.View()->Grid().TextMatrix(1, 1) + " " + doc.View()->Grid().TextMatrix(1, 2);
    };
    const Case cases[] = {
        logical("a contact typed as a name in logical address mode, kept in an editor program", "logical.ksq",
                QStringLiteral("pump")),
        logical("a name of the code page's own characters", "kana.ksq", QStringLiteral("\u30dd\u30f3\u30d7")),
        {"a step typed beyond its four bits, then one they hold", "step typed.ksq", LadderImage(),
         step({"200", "15"}, {}), stepRead},
        {"a step replaced by one beyond its four bits", "step replaced.ksq", LadderImage(),
         step({"12"}, {"12", "200"}), stepRead},
        signal("a line feed pasted into an address map's signal name", "lf.kam", QStringLiteral("left\nright")),
        signal("a carriage return pasted into an address map's signal name", "cr.kam", QStringLiteral("left\rright")),
        comment("a comment pasted longer than the comment editor's input takes", "paste.kcm", "old",
                [](EditorValuesReadBack& t, platform::CGridCtrl&) {
                    QApplication::clipboard()->setText(QString::fromStdString("X0000," + std::string(70000, 'a') + "\n"));
                    EXPECT_TRUE(t.Frame()->RunCommand(kCommentPaste));
                }),
        comment("a comment replaced longer than the comment editor's input takes", "replace.kcm", std::string(20000, 'a'),
                [](EditorValuesReadBack&, platform::CGridCtrl& grid) {
                    Answers answers;
                    answers.Then<tables::qt::CDlgCommentReplace>([](tables::qt::CDlgCommentReplace& d) {
                        d.findEdit->setText(QStringLiteral("a"));
                        d.replaceEdit->setText(QStringLiteral("aa"));
                        d.replaceAll->click();
                        d.reject();
                    });
                    QTest::keyClick(&grid, Qt::Key_H, Qt::ControlModifier);
                }),
        {"a link table source at a byte of a register", "byte.klk", Bytes(33792, 0),
         Made<CDocLinkTableEditor>([=](EditorValuesReadBack&, CDocLinkTableEditor& doc, std::string&) {
             // The destination first: a refused source asks once more.
             Answers answers;
             answers.Then<tables::qt::CDlgLinkTableInput>(linkEntry("02", "D000"))
                 .Then<tables::qt::CDlgLinkTableInput>(linkEntry("01", "R00H"))
                 .Then<tables::qt::CDlgLinkTableInput>(linkEntry("01", "R00W"));
             doc.View()->MoveCursor(2, 0);
             QTest::keyClick(doc.View(), Qt::Key_Return);
             doc.View()->MoveCursor(1, 0);
             QTest::keyClick(doc.View(), Qt::Key_Return);
             return sourceAddress(doc);
         }),
         Shown<CDocLinkTableEditor>(sourceAddress)},
        {"a remote I/O word count typed with a character after its digit", "count.rio", Bytes(256, 0),
         Made<CDocRioTableEditor>([=](EditorValuesReadBack&, CDocRioTableEditor& doc, std::string&) {
             platform::CGridCtrl& grid = doc.View()->Grid();
             grid.SetRow(1);
             grid.SetCol(1);
             Answers answers;
             answers.Then<tables::qt::CDlgRioInputData>([](tables::qt::CDlgRioInputData& d) {
                 QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("edit1186")), QStringLiteral("00"));
                 QTest::keyClicks(d.findChild<QLineEdit*>(QStringLiteral("edit1187")), QStringLiteral("1x"));
                 QTest::keyClick(&d, Qt::Key_Return);
             });
             QTest::keyClick(&grid, Qt::Key_Return);
             return rioChannel(doc);
         }),
         Shown<CDocRioTableEditor>(rioChannel)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScopedScriptedPrompt prompt;
        std::string saved;
        const std::string made = c.make(*this, Write(c.file, c.start), saved);
        const std::vector<std::uint32_t> whileMaking = prompt->ShownIds();
        CloseAll();
        prompt->Clear();
        const std::string read = c.read(*this, saved);
        EXPECT_EQ(read, made) << "shown while making: " << ::testing::PrintToString(whileMaking)
                              << ", on opening: " << ::testing::PrintToString(prompt->ShownIds());
        CloseAll();
    }
}

Bytes FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What became of a file a write aimed at: "<name> kept" or "rewritten",
// against the bytes it held before; "written" or "not written" where there
// was none.
std::string FileOutcome(const std::string& path, const std::optional<Bytes>& before)
{
    const bool there = fs::exists(path);
    const std::string name = fs::path(path).filename().string();
    if (before)
        return name + (there && FileBytes(path) == *before ? " kept" : " rewritten");
    return name + (there ? " written" : " not written");
}

// The file as above, and the window's document after the write.
std::string AfterRefusedWrite(const std::string& path, const std::optional<Bytes>& before, bool modified,
                              const std::string& boundTo)
{
    return FileOutcome(path, before) + (modified ? ", still modified" : ", marked saved") + ", bound to " +
           fs::path(boundTo).filename().string();
}

// A text of `chars` double-byte characters of the code page.
std::string DoubleByteText(std::size_t chars)
{
    std::string text;
    for (std::size_t i = 0; i < chars; ++i)
        text += "\x83\x7C";
    return text;
}

// Texts by their count, bytes and a hash of them all, as a failure shows them.
std::string Digest(const std::vector<std::string>& texts)
{
    std::size_t bytes = 0, hash = 0;
    for (const std::string& t : texts) {
        bytes += t.size();
        hash = hash * 31 + std::hash<std::string>{}(t);
    }
    return std::to_string(texts.size()) + " texts of " + std::to_string(bytes) + " bytes, hash " + std::to_string(hash);
}

// Save As an editor program beside the ladder window's file; the path taken.
std::string SaveAsEditorProgram(EditorValuesReadBack& t, const std::string& path)
{
    const std::string kld = fs::path(path).replace_extension(".kld").string();
    Answers answers;
    answers.Then<editor::qt::CDlgLadFileSaveAs>([kld](editor::qt::CDlgLadFileSaveAs& d) {
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(kld));
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_TRUE(t.Frame()->RunCommand(kFileSaveAs));
    return kld;
}

// Edit > Comment on the contact at the ladder window's cursor, the comment
// typed or pasted into the dialog.
void InputComment(EditorValuesReadBack& t, editor::qt::CLadderDocument& doc, std::function<void(QLineEdit&)> enter)
{
    Answers answers;
    answers.Then<editor::qt::CDlgLadInputComment>([enter](editor::qt::CDlgLadInputComment& d) {
        enter(*d.Edit());
        d.accept();
    });
    doc.View()->Core().SetCursor(0, 0);
    EXPECT_TRUE(t.Frame()->RunCommand(editor::cmd::kEditComment));
}

// File > Comment > Export of the ladder window's comments to a file.
void ExportComments(EditorValuesReadBack& t, const std::string& path)
{
    Answers answers;
    answers.Then<editor::qt::CDlgLadFileSaveAs>([path](editor::qt::CDlgLadFileSaveAs& d) {
        d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(path));
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_TRUE(t.Frame()->RunCommand(editor::kCmdCommentExport));
}

// OK on a dialog; one that refuses its entry is cancelled, as the user gives up.
template <class D>
void OkOrGiveUp(D& d)
{
    d.accept();
    if (d.isVisible())
        d.reject();
}

// A link table's used entries as texts, line by line.
std::string LinkEntries(const tables::CLinkTable& table)
{
    std::vector<std::string> texts;
    for (std::int32_t line = 0; line < table.GetLineCount(); ++line) {
        const tables::CLinkStationPage* page = table.GetLine(line);
        for (std::int32_t pair = 0; pair <= page->GetEntryCount(); ++pair) {
            const tables::CLinkTableEntry* e = const_cast<tables::CLinkStationPage*>(page)->GetEntry(pair);
            if (e->IsUsed())
                texts.push_back(std::to_string(line) + ":" + e->PlcText() + " " + e->AddressText());
        }
    }
    return Digest(texts);
}

// What a writer makes, its own reader takes. Content as large or as long as
// the editors let it be is made in the running shell and saved or exported
// through the window: the file opens again as it was made, or, where its
// reader would refuse it, the save fails as a failed write does and the file
// there is kept, the window still modified and bound to its file. Content
// that would take minutes to type goes in through the document, as the
// editor's entry puts it; the settings are flushed as the program flushes
// them when it ends.
TEST_F(EditorValuesReadBack, NoWriterMakesAFileItsOwnReaderRefuses)
{
    using editor::qt::CLadderDocument;
    using project::qt::CProjectDocument;
    using tables::qt::CDocAdrsmapEditor;
    using tables::qt::CDocCommentEditor;
    using tables::qt::CDocLinkTableEditor;
    using tables::qt::CDocTaskTableEditor;
    struct Case {
        const char* what;
        const char* file;
        Bytes start;
        MakeValue make;
        std::vector<std::uint32_t> shown;
        // Opens the saved file again; none for a write that must be refused,
        // whose outcome `make` gives.
        ReadValue read;
        std::string refused;
    };
    // A ladder window bound to its editor program, whose content `add`
    // makes, then File > Save.
    const auto editorProgram = [](std::function<void(EditorValuesReadBack&, CLadderDocument&)> add) {
        return Made<CLadderDocument>(
            [add](EditorValuesReadBack& t, CLadderDocument& doc, std::string& saved) {
                saved = SaveAsEditorProgram(t, saved);
                const Bytes before = FileBytes(saved);
                add(t, doc);
                EXPECT_TRUE(t.Frame()->RunCommand(kFileSave));
                return AfterRefusedWrite(saved, before, doc.Ladder().IsModified(), doc.Ladder().GetPathName());
            },
            false);
    };
    // The ladder's comments exported as CSV after Edit > Comment took one.
    const auto csvExport = [](std::function<void(QLineEdit&)> enter) {
        return Made<CLadderDocument>(
            [enter](EditorValuesReadBack& t, CLadderDocument& doc, std::string& saved) {
                InputComment(t, doc, enter);
                const std::string csv = fs::path(saved).replace_extension(".csv").string();
                ExportComments(t, csv);
                saved = csv;
                return AfterRefusedWrite(csv, std::nullopt, doc.Ladder().IsModified(), doc.Ladder().GetPathName());
            },
            false);
    };
    // A text as long as its reader takes, and one character longer.
    const auto longest = [](std::size_t chars, char c) { return QString(static_cast<qsizetype>(chars), QLatin1Char(c)); };
    const auto longer = [](std::size_t chars, char c) { return QString(static_cast<qsizetype>(chars) + 1, QLatin1Char(c)); };
    const std::vector<std::uint32_t> tooLarge = {platform::CTextLengthBound::kDataTooLarge};
    // The first entry of a comment file in Input comment, `pasted` over the
    // address (field 0) or the comment (1), then OK.
    const auto commentInput = [](const char* what, const char* file, int field, const QString& pasted,
                                 std::vector<std::uint32_t> shown) {
        const auto entry = [](CDocCommentEditor& doc) {
            return Brief(doc.View()->Grid().TextMatrix(1, 0)) + " " + Brief(doc.View()->Grid().TextMatrix(1, 1));
        };
        return Case{what, file, Kcm({"X0000", "old"}),
                    Made<CDocCommentEditor>([=](EditorValuesReadBack&, CDocCommentEditor& doc, std::string&) {
                        platform::CGridCtrl& grid = doc.View()->Grid();
                        grid.SetRow(1);
                        grid.SetCol(field);
                        Answers answers;
                        answers.Then<tables::qt::CDlgCommentInput>([=](tables::qt::CDlgCommentInput& d) {
                            PasteOver(field == 0 ? *d.address : *d.comment, pasted);
                            OkOrGiveUp(d);
                        });
                        QTest::keyClick(&grid, Qt::Key_Return);
                        return entry(doc);
                    }),
                    shown, Shown<CDocCommentEditor>(entry), {}};
    };
    // A value made in a ladder window by `make`, then kept as an editor
    // program; `value` is what the window shows of it.
    const auto inEditorProgram = [](const char* what, const char* file, std::vector<std::uint32_t> shown,
                                    std::function<std::string(CLadderDocument&)> value,
                                    std::function<void(EditorValuesReadBack&, CLadderDocument&)> make) {
        return Case{what, file, LadderImage(),
                    Made<CLadderDocument>(
                        [=](EditorValuesReadBack& t, CLadderDocument& doc, std::string& saved) {
                            make(t, doc);
                            const std::string made = value(doc);
                            saved = SaveAsEditorProgram(t, saved);
                            return made;
                        },
                        false),
                    shown, Shown<CLadderDocument>(value), {}};
    };
    // The ladder window's first contact given a device comment by Edit >
    // Comment, `pasted` into it.
    const auto deviceComment = [&](const char* what, const char* file, const QString& pasted,
                                   std::vector<std::uint32_t> shown) {
        return inEditorProgram(
            what, file, shown,
            [](CLadderDocument& doc) {
                return doc.Ladder().GetCommentCount() == 0 ? std::string("(none)")
                                                           : Brief(doc.Ladder().GetCommentAt(0)->comment);
            },
            [pasted](EditorValuesReadBack& t, CLadderDocument& doc) {
                InputComment(t, doc, [pasted](QLineEdit& e) { PasteOver(e, pasted); });
            });
    };
    // The first contact typed as a name in logical address mode, `pasted`
    // into the contact dialog (refused, "pump" typed instead).
    const auto logicalContact = [&](const char* what, const char* file, const QString& pasted,
                                    std::vector<std::uint32_t> shown) {
        return inEditorProgram(
            what, file, shown, [](CLadderDocument& doc) { return Brief(LadderText(doc, 0, 0)); },
            [pasted](EditorValuesReadBack& t, CLadderDocument& doc) {
                Answers answers;
                // No address map is chosen: the mode stays logical without one.
                answers.Then<QFileDialog>([](QFileDialog& d) { d.reject(); })
                    .Then<editor::qt::CDlgLadInputContact>([pasted](editor::qt::CDlgLadInputContact& d) {
                        PasteOver(*d.Edit(), pasted);
                        if (d.Edit()->text().isEmpty())
                            QTest::keyClicks(d.Edit(), QStringLiteral("pump"));
                        OkOrGiveUp(d);
                    });
                EXPECT_TRUE(t.Frame()->RunCommand(kLogicalAddressMode));
                doc.View()->Core().SetCursor(0, 0);
                QTest::keyClick(doc.View(), Qt::Key_1);
            });
    };
    // The address map's first signal name, `pasted` over it in the input dialog.
    const auto signalName = [](const char* what, const char* file, const QString& pasted,
                               std::vector<std::uint32_t> shown) {
        const auto name = [](CDocAdrsmapEditor& doc) { return Brief(doc.Pairs().at(0)); };
        return Case{what, file, TextBytes("old,X0000\n"),
                    Made<CDocAdrsmapEditor>([=](EditorValuesReadBack&, CDocAdrsmapEditor& doc, std::string&) {
                        Answers answers;
                        answers.Then<tables::qt::CDlgAdrsmapInput>([pasted](tables::qt::CDlgAdrsmapInput& d) {
                            PasteOver(*d.SignalEdit(), pasted);
                            OkOrGiveUp(d);
                        });
                        QTest::keyClick(doc.View()->Grid(), Qt::Key_Return);
                        return name(doc);
                    }),
                    shown, Shown<CDocAdrsmapEditor>(name), {}};
    };
    // The first task's program path, `pasted` over it in the input dialog.
    const auto taskPath = [](const char* what, const char* file, const QString& pasted,
                             std::vector<std::uint32_t> shown) {
        const auto path = [](CDocTaskTableEditor& doc) { return Brief(doc.At(1)); };
        return Case{what, file, Kcm({"0", "a.ksq", "0"}),
                    Made<CDocTaskTableEditor>([=](EditorValuesReadBack&, CDocTaskTableEditor& doc, std::string&) {
                        platform::CGridCtrl* grid = doc.View()->Grid();
                        grid->SetRow(1);
                        grid->SetCol(1);
                        Answers answers;
                        answers.Then<tables::qt::CDlgTaskInputData>([pasted](tables::qt::CDlgTaskInputData& d) {
                            PasteOver(*d.PathEdit(), pasted);
                            OkOrGiveUp(d);
                        });
                        QTest::keyClick(grid, Qt::Key_Return);
                        return path(doc);
                    }),
                    shown, Shown<CDocTaskTableEditor>(path), {}};
    };
    // A link table of `words` words in its window, each entry as the link
    // table's input puts it, then File > Save.
    const auto linkTableOf = [](CDocLinkTableEditor& doc, std::size_t words) {
        const std::vector<std::uint16_t> records = testsupport::LinkRecordsOfWords(words);
        const auto hex = [](std::uint16_t v) {
            char t[8];
            std::snprintf(t, sizeof t, "%02X", v);
            return std::string(t);
        };
        std::int32_t line = 0;
        for (std::size_t at = 0; at < records.size(); ++line) {
            int half = 0;
            EXPECT_EQ(doc.SetEntryTexts({0, line}, hex(records[at]), "B000", half), 0);
            const std::size_t n = records[at + 2];
            for (std::size_t k = 0; k < n; ++k)
                EXPECT_EQ(doc.SetEntryTexts({static_cast<std::int32_t>(2 * k + 2), line}, hex(records[at + 3 + 2 * k]),
                                            "M000", half),
                          0);
            at += 3 + 2 * n;
        }
    };
    const auto linkTable = [&](const char* what, const char* file, std::size_t words) {
        return Case{what, file, Bytes(33792, 0),
                    Made<CDocLinkTableEditor>([=](EditorValuesReadBack&, CDocLinkTableEditor& doc, std::string&) {
                        linkTableOf(doc, words);
                        return LinkEntries(doc.Table());
                    }),
                    {}, Shown<CDocLinkTableEditor>([](CDocLinkTableEditor& doc) { return LinkEntries(doc.Table()); }),
                    {}};
    };
    // The comment on X001 whose CSV line ("X001," and the comment) fills the
    // import's line buffer with its line end.
    const std::size_t longestCsvComment = tables::kCsvLineBuffer - std::string("X001,\n").size();
    // That comment exported as CSV, and imported into the program's window
    // opened again.
    const Case csvAtItsBound = {
        "a device comment as long as a CSV line takes", "csv.ksq", LadderImage(),
        Made<CLadderDocument>(
            [=](EditorValuesReadBack& t, CLadderDocument& doc, std::string& saved) {
                InputComment(t, doc, [&](QLineEdit& e) { PasteOver(e, longest(longestCsvComment, 'c')); });
                const std::string csv = fs::path(saved).replace_extension(".csv").string();
                ExportComments(t, csv);
                return Brief(doc.Ladder().GetCommentAt(0)->comment);
            },
            false),
        {editor::str::kCommentExportFinished},
        [](EditorValuesReadBack& t, const std::string& saved) {
            auto* doc = t.Open<CLadderDocument>(saved);
            if (doc == nullptr)
                return std::string("(not opened)");
            const std::string csv = fs::path(saved).replace_extension(".csv").string();
            Answers answers;
            answers.Then<QFileDialog>([csv](QFileDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QString::fromStdString(csv));
                QMetaObject::invokeMethod(&d, "accept");
            });
            EXPECT_TRUE(t.Frame()->RunCommand(editor::kCmdCommentImport));
            return doc->Ladder().GetCommentCount() == 0 ? std::string("(none)")
                                                        : Brief(doc->Ladder().GetCommentAt(0)->comment);
        },
        {}};
    // A path is the platform's UTF-8 in the table; its file keeps the code
    // page's two bytes a character.
    const std::string longestTaskPath = platform::ToUtf8(DoubleByteText(tables::kMaxTaskTextChars));
    const auto taskTexts = [](CDocTaskTableEditor& doc) { return Digest(doc.Strings()); };
    const std::size_t kLinkArea = 33792 / 2;
    // A comment list of as many entries as the comment editor holds, in
    // the order its save sorts them.
    std::vector<std::string> fullList;
    for (std::size_t i = 0; i < tables::kMaxCommentEntries; ++i) {
        char comment[8];
        std::snprintf(comment, sizeof comment, "%05zu", i);
        fullList.insert(fullList.end(), {"X0000", comment});
    }
    Bytes fullKcm;
    for (const std::string& t : fullList) {
        fullKcm.push_back(static_cast<std::uint8_t>(t.size()));
        fullKcm.insert(fullKcm.end(), t.begin(), t.end());
    }
    const auto commentList = [](CDocCommentEditor& doc) { return Digest(doc.Model().straryComment); };
    const Case cases[] = {
        // Each text field at its reader's bound, and one character past it,
        // which its entry refuses whole: the file keeps what it held.
        commentInput("a comment as long as the comment file takes", "comment.kcm", 1,
                     longest(tables::kMaxCommentChars, 'c'), {}),
        commentInput("a comment one character longer", "comment1.kcm", 1, longer(tables::kMaxCommentChars, 'c'),
                     tooLarge),
        commentInput("a device text one character longer than the comment file takes", "device1.kcm", 0,
                     longer(tables::kMaxCommentChars, 'X'), tooLarge),
        deviceComment("a device comment as long as the editor program takes", "dc.ksq",
                      longest(ladder::kMaxProgramTextChars, 'c'), {}),
        deviceComment("a device comment one character longer", "dc1.ksq", longer(ladder::kMaxProgramTextChars, 'c'),
                      tooLarge),
        logicalContact("a contact name as long as the editor program takes", "name.ksq",
                       longest(ladder::kMaxProgramTextChars, 'p'), {}),
        logicalContact("a contact name one character longer", "name1.ksq", longer(ladder::kMaxProgramTextChars, 'p'),
                       tooLarge),
        // (The check of the map just opened finds no error.)
        signalName("a signal name as long as the address map takes", "signal.kam",
                   longest(tables::kMaxAddressMapFieldChars, 's'), {tables::str::kAdrsmapNoError}),
        signalName("a signal name one character longer", "signal1.kam", longer(tables::kMaxAddressMapFieldChars, 's'),
                   {tables::str::kAdrsmapNoError, platform::CTextLengthBound::kDataTooLarge}),
        taskPath("a program path as long as the task table takes", "path.ktk",
                 longest(tables::kMaxTaskTextChars - 4, 'p') + QStringLiteral(".ksq"), {}),
        taskPath("a program path one character longer", "path1.ktk",
                 longer(tables::kMaxTaskTextChars - 4, 'p') + QStringLiteral(".ksq"), tooLarge),
        // The extension the dialog adds to a path without one counts too.
        taskPath("a program path that its extension takes past the bound", "path2.ktk",
                 longest(tables::kMaxTaskTextChars - 3, 'p'), tooLarge),
        // Each table filled to its capacity and to each of the few words
        // short of it (the link table: lines of 3 words and 2 a destination).
        linkTable("a link table as long as its file", "full.klk", kLinkArea),
        linkTable("a link table a word short of its file", "short1.klk", kLinkArea - 1),
        linkTable("a link table two words short of its file", "short2.klk", kLinkArea - 2),
        linkTable("a link table three words short of its file", "short3.klk", kLinkArea - 3),
        {"a link table a word longer than its file", "long.klk", Bytes(33792, 0),
         Made<CDocLinkTableEditor>(
             [=](EditorValuesReadBack& t, CDocLinkTableEditor& doc, std::string& saved) {
                 const Bytes before = FileBytes(saved);
                 linkTableOf(doc, kLinkArea + 1);
                 EXPECT_FALSE(t.Frame()->RunCommand(kFileSave) && !doc.IsModified());
                 return AfterRefusedWrite(saved, before, doc.IsModified(), doc.Path());
             },
             false),
         {tables::str::kLinkDataTooLarge}, {}, "long.klk kept, still modified, bound to long.klk"},
        // A paste past the list's last row is refused whole.
        {"a comment list as long as its editor holds, and a paste past it", "full.kcm", fullKcm,
         Made<CDocCommentEditor>([&](EditorValuesReadBack& t, CDocCommentEditor& doc, std::string&) {
             platform::CGridCtrl& grid = doc.View()->Grid();
             grid.SetRow(static_cast<int>(tables::kMaxCommentEntries));
             grid.SetCol(0);
             QApplication::clipboard()->setText(QStringLiteral("X0001,a\nX0002,b\n"));
             EXPECT_TRUE(t.Frame()->RunCommand(kCommentPaste));
             EXPECT_EQ(doc.Model().straryComment, fullList);
             return commentList(doc);
         }),
         tooLarge, Shown<CDocCommentEditor>(commentList), {}},
        inEditorProgram(
            "an editor program of as many device comments as its loader takes", "comments.ksq", {},
            [](CLadderDocument& doc) {
                const std::int32_t n = doc.Ladder().GetCommentCount();
                return std::to_string(n) + " comments, the last " + doc.Ladder().GetCommentAt(n - 1)->comment;
            },
            [](EditorValuesReadBack&, CLadderDocument& doc) {
                for (std::size_t i = 0; i < ladder::kMaxDeviceComments; ++i)
                    (void)doc.Ladder().AddComment("D0000", std::to_string(i));
                doc.Ladder().SetModifiedFlag(true);
            }),
        // 4,100 device comments, each a comment of 32,767 double-byte
        // characters as Edit > Comment takes it: a file of 268 MB.
        {"an editor program larger than its file can be", "big.ksq", LadderImage(),
         editorProgram([](EditorValuesReadBack&, CLadderDocument& doc) {
             const std::string longest = DoubleByteText(ladder::kMaxProgramTextChars);
             for (int i = 0; i < 4100; ++i)
                 (void)doc.Ladder().AddComment("D" + std::to_string(i), longest);
             doc.Ladder().SetModifiedFlag(true);
         }),
         {editor::str::kSaveFailed}, {}, "big.kld kept, still modified, bound to big.kld"},
        // Imported comments fill the program's list; Edit > Comment adds one more.
        {"an editor program of one device comment more than its loader takes", "many.ksq", LadderImage(),
         editorProgram([](EditorValuesReadBack& t, CLadderDocument& doc) {
             for (std::size_t i = 0; i < ladder::kMaxDeviceComments; ++i)
                 (void)doc.Ladder().AddComment("D0000", "");
             InputComment(t, doc, [](QLineEdit& e) { QTest::keyClicks(&e, QStringLiteral("pump")); });
         }),
         {editor::str::kSaveFailed}, {}, "many.kld kept, still modified, bound to many.kld"},
        // 10,000 pairs of names as long as the map's input takes: 328 MB.
        {"an address map larger than its file can be", "big.kam", TextBytes("pump,X000\n"),
         Made<CDocAdrsmapEditor>(
             [](EditorValuesReadBack& t, CDocAdrsmapEditor& doc, std::string& saved) {
                 const Bytes before = FileBytes(saved);
                 std::vector<std::string>& pairs = doc.Pairs();
                 pairs.clear();
                 for (int i = 0; i < 10000; ++i) {
                     pairs.push_back(std::string(tables::kMaxAddressMapFieldChars, 'n'));
                     pairs.push_back("X000");
                 }
                 doc.SetModifiedFlag(true);
                 EXPECT_TRUE(t.Frame()->RunCommand(kFileSave));
                 return AfterRefusedWrite(saved, before, doc.IsModified(), doc.Path());
             },
             false),
         // The check of the map just opened finds no error.
         {tables::str::kAdrsmapNoError, editor::str::kSaveFailed}, {}, "big.kam kept, still modified, bound to big.kam"},
        // A member's comment of 64 MiB and a byte: the file of 1,030 members
        // of the longest comment their dialog takes is as large.
        {"a project larger than its file can be", "P.kpj", project::test::OneLadderMemberProject(),
         [](EditorValuesReadBack& t, const std::string& path, std::string& saved) {
             saved = path;
             const fs::path member = fs::path(path).parent_path() / "P" / "Ladder program" / "A.ksq";
             fs::create_directories(member.parent_path());
             std::ofstream(member, std::ios::binary) << "member";
             auto* doc = t.Open<CProjectDocument>(path);
             if (doc == nullptr)
                 return std::string("(not opened)");
             const Bytes before = FileBytes(path);
             doc->Project().GetProjectArray().front()->SetComment(std::string(project::kLargestProjectFile + 1, 'c'));
             doc->Project().SetModifiedFlag(true);
             EXPECT_TRUE(t.Frame()->RunCommand(kFileSave));
             return AfterRefusedWrite(path, before, doc->Project().IsModified(), doc->Project().GetPathName());
         },
         {project::str::kSaveFailed}, {}, "P.kpj kept, still modified, bound to P.kpj"},
        // 256 tasks whose program paths are as long as the task input takes:
        // a file of 16.8 MB.
        // (A .ktk holds its texts as a .kcm does.)
        {"a task table of the longest texts", "tasks.ktk", Kcm({"0", "a.ksq", "0"}),
         Made<CDocTaskTableEditor>([&](EditorValuesReadBack&, CDocTaskTableEditor& doc, std::string&) {
             for (std::size_t task = 0; task < tables::kTaskTableMaxTasks; ++task)
                 doc.SetTask(task, std::to_string(task), longestTaskPath, "0");
             doc.SetModifiedFlag(true);
             return taskTexts(doc);
         }),
         {}, Shown<CDocTaskTableEditor>(taskTexts), {}},
        csvAtItsBound,
        {"a device comment one character longer than a CSV line takes", "csv1.ksq", LadderImage(),
         csvExport([&](QLineEdit& e) { PasteOver(e, longer(longestCsvComment, 'c')); }),
         {editor::str::kCommentExportFailed}, {}, "csv1.csv not written, still modified, bound to csv1.ksq"},
        {"a device comment longer than a CSV line", "long.ksq", LadderImage(),
         csvExport([](QLineEdit& e) { e.setText(QString(10000, QLatin1Char('a'))); }), {editor::str::kCommentExportFailed},
         {}, "long.csv not written, still modified, bound to long.ksq"},
        {"a device comment with a line feed pasted into it", "lf.ksq", LadderImage(),
         csvExport([](QLineEdit& e) {
             QApplication::clipboard()->setText(QStringLiteral("left\nright"));
             e.paste();
         }),
         {editor::str::kCommentExportFailed}, {}, "lf.csv not written, still modified, bound to lf.ksq"},
        // Another program's keys fill the settings file nearly to its largest;
        // a telephone number as long as its edit takes goes past it.
        {"settings larger than their file can be", "korveld.ini",
         TextBytes("[Other]\nkey=" + std::string(platform::QtSettingsStore::kLargestFile - (16 << 10), 'v') + "\n"),
         [](EditorValuesReadBack&, const std::string& path, std::string& saved) {
             saved = path;
             const Bytes before = FileBytes(path);
             platform::QtSettingsStore store(path);
             EXPECT_FALSE(store.LeftUnread());
             store.WriteText("TelNo", std::string(32767, '5'));
             const bool flushed = store.Flush();
             return std::string(flushed ? "flushed, " : "not flushed, ") + FileOutcome(path, before);
         },
         {}, {}, "not flushed, korveld.ini kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::ScopedScriptedPrompt prompt;
        std::string saved;
        const std::string made = c.make(*this, Write(c.file, c.start), saved);
        EXPECT_EQ(prompt->ShownIds(), c.shown);
        CloseAll();
        prompt->Clear();
        if (c.read) {
            EXPECT_EQ(c.read(*this, saved), made) << "on opening: " << ::testing::PrintToString(prompt->ShownIds());
        } else {
            EXPECT_EQ(made, c.refused);
        }
        CloseAll();
        fs::remove(saved);
    }
}

// Every search, replace and comparison over stored code-page text, in the
// running shell as its user starts it: a text typed in ASCII matches whole
// characters only, never the trail byte of a double-byte one (the katakana
// KA is 83 4A, "J" is 4A), and a "?" stands for one character. The texts come
// from files made by hand or are typed into the editors.

// Code-page bytes of the katakana used, by hand.
const std::string kKaTa = "\x83\x4A\x83\x5E"; // KA TA: trail bytes "J" and "^"
const std::string kA = "\x83\x41";            // A: trail byte "A"
const std::string kDi = "\x83\x61";           // DI: trail byte "a", which upper-cased is A's
const std::string kSo = "\x83\x5C";           // SO: trail byte "\"

// Runs `act` on the modal dialog of type D that the next command opens.
template <class D>
void OnDialog(std::function<void(D&)> act)
{
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr) << "no dialog of the type the step answers";
        act(*d);
    });
}

// Types UTF-8 text into an edit as an input method commits it.
void Commit(QWidget* edit, const std::string& utf8)
{
    QInputMethodEvent typed;
    typed.setCommitString(QString::fromStdString(utf8));
    QApplication::sendEvent(edit, &typed);
}

// A .TSK by hand: the unused head, then one record of task 1 from
// C:\PLC\<name> with previous task 0.
Bytes Tsk(const std::string& name)
{
    Bytes b = {0, 0, 0, 0, 1, 0, 'C', 'P', 'L', 'C', ' ', ' ', ' '};
    std::string field = name + std::string(8 - name.size(), ' ');
    b.insert(b.end(), field.begin(), field.end());
    b.insert(b.end(), {'0', ' ', ' ', ' '});
    return b;
}

class TextMatch : public EditorValuesReadBack {
public:
    void TearDown() override
    {
        CloseAll();
        editor::EditorGlobals() = editor::LadderEditorGlobals{};
        editor::SearchState() = editor::LadderSearchState{};
        EditorValuesReadBack::TearDown();
    }

    // What a step of a case ends with: the grid row it reached and the
    // texts of the boxes it showed.
    static std::string Outcome(int row, const platform::ScriptedPrompt& prompt)
    {
        std::string out = "row " + std::to_string(row);
        for (const auto& shown : prompt.Shown())
            out += " | " + shown.text;
        return out;
    }

    // The comment editor on entries X000 "x", X001 KA TA, X002 `third`, the
    // cursor on the first comment; `step` searches there.
    std::string InComments(const std::string& third, const std::function<void(tables::qt::CViewCommentEditor&)>& step)
    {
        auto* doc = Open<tables::qt::CDocCommentEditor>(
            Write("c.kcm", Kcm({"X000", "x", "X001", kKaTa, "X002", third})));
        if (doc == nullptr)
            return "(not opened)";
        tables::qt::CViewCommentEditor& view = *doc->View();
        view.SetCurrentCell(1, 1);
        platform::ScopedScriptedPrompt prompt;
        prompt->Answer(platform::kIdNo); // a question to search again from the top
        step(view);
        std::string out = Outcome(view.Grid().Row(), *prompt);
        for (int r = 2; r <= 3; ++r)
            out += " | " + doc->Model().straryComment[2 * static_cast<std::size_t>(r) - 1];
        return out;
    }

    // Ctrl+F for a comment containing `text`, downwards.
    static void FindComment(tables::qt::CViewCommentEditor& view, const std::string& text)
    {
        OnDialog<tables::qt::CDlgCommentSearch>([text](tables::qt::CDlgCommentSearch& d) {
            d.findComment->click();
            d.down->click();
            QTest::keyClicks(d.edit, QString::fromStdString(text));
            d.accept();
        });
        QTest::keyClick(&view.Grid(), Qt::Key_F, Qt::ControlModifier);
    }

    // Ctrl+H with the two texts, then `button` of the dialog, then Close.
    static void ReplaceInComments(tables::qt::CViewCommentEditor& view, const std::string& find,
                                  const std::string& with,
                                  std::function<void(tables::qt::CDlgCommentReplace&)> buttons)
    {
        OnDialog<tables::qt::CDlgCommentReplace>([=](tables::qt::CDlgCommentReplace& d) {
            QTest::keyClicks(d.findEdit, QString::fromStdString(find));
            QTest::keyClicks(d.replaceEdit, QString::fromStdString(with));
            buttons(d);
            d.close->click();
        });
        QTest::keyClick(&view.Grid(), Qt::Key_H, Qt::ControlModifier);
    }

    // The address map of signals "x", KA TA and `third` at X000-X002, the
    // cursor on the first name; Ctrl+F for a name containing `text`.
    std::string InAddressMap(const std::string& third, const std::string& text)
    {
        const std::string map = "x,X000\n" + kKaTa + ",X001\n" + third + ",X002\n";
        auto* doc = Open<tables::qt::CDocAdrsmapEditor>(Write("m.kam", Bytes(map.begin(), map.end())));
        if (doc == nullptr)
            return "(not opened)";
        // The map's first check has opened its results window above it.
        QWidget* sub = doc->View();
        while (sub != nullptr && qobject_cast<QMdiSubWindow*>(sub) == nullptr)
            sub = sub->parentWidget();
        Frame()->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(sub));
        platform::CGridCtrl* grid = doc->View()->Grid();
        grid->setFocus();
        grid->SetRow(1);
        grid->SetCol(1);
        platform::ScopedScriptedPrompt prompt;
        OnDialog<tables::qt::CDlgAdrsmapSearch>([text](tables::qt::CDlgAdrsmapSearch& d) {
            QTest::keyClicks(d.TextEdit(), QString::fromStdString(text));
            QTest::keyClick(d.TextEdit(), Qt::Key_Return);
        });
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        return Outcome(grid->Row(), *prompt);
    }

    // The ladder X001 --( Y010 ) with its contact typed in logical mode as
    // `contact` (UTF-8), the cursor on the END line below it.
    editor::qt::CLadderDocument* LadderWithContact(const std::string& contact)
    {
        auto* doc = Open<editor::qt::CLadderDocument>(Write("p.ksq", LadderImage()));
        if (doc == nullptr)
            return nullptr;
        // No address map is chosen: the mode stays logical without one.
        OnDialog<QFileDialog>([](QFileDialog& d) { d.reject(); });
        EXPECT_TRUE(Frame()->RunCommand(kLogicalAddressMode));
        doc->View()->Core().SetCursor(0, 0);
        OnDialog<editor::qt::CDlgLadInputContact>([contact](editor::qt::CDlgLadInputContact& d) {
            d.Edit()->selectAll();
            Commit(d.Edit(), contact);
            d.OkButton()->click();
        });
        QTest::keyClick(doc->View(), Qt::Key_1);
        doc->View()->Core().SetCursor(0, 1);
        return doc;
    }

    // The ladder's `command` on the contact typed as `contact`, its dialog
    // answered by `step`: the line the cursor reached and the boxes shown.
    template <class D>
    std::string InLadder(const std::string& contact, std::uint32_t command, std::function<void(D&)> step)
    {
        editor::qt::CLadderDocument* doc = LadderWithContact(contact);
        if (doc == nullptr)
            return "(not opened)";
        platform::ScopedScriptedPrompt prompt;
        OnDialog<D>(std::move(step));
        EXPECT_TRUE(Frame()->RunCommand(command));
        return Outcome(doc->View()->Core().CursorLine(), *prompt);
    }

    // Ctrl+F upwards for `pattern` among contacts.
    std::string LadderSearch(const std::string& contact, const std::string& pattern)
    {
        return InLadder<editor::qt::CDlgLadSearch>(contact, editor::cmd::kEditSearch, [pattern](auto& d) {
            d.Edit()->clear();
            Commit(d.Edit(), pattern);
            d.UpButton()->click();
            d.OkButton()->click();
        });
    }

    // Ctrl+H, Replace all of `from` by X005 among contacts.
    std::string LadderReplaceAll(const std::string& contact, const std::string& from)
    {
        return InLadder<editor::qt::CDlgLadReplace>(contact, editor::cmd::kEditReplace, [from](auto& d) {
            d.ReplaceEdit()->clear();
            Commit(d.ReplaceEdit(), from);
            d.ReplacementEdit()->clear();
            QTest::keyClicks(d.ReplacementEdit(), QStringLiteral("X005"));
            d.ReplaceAllButton()->click();
        });
    }

    // Tool > Cross-reference: whether the circuits whose contacts match
    // `pattern` are listed.
    std::string CrossReference(const std::string& contact, const std::string& pattern)
    {
        std::string rows;
        const std::string out = InLadder<editor::qt::CDlgCrossReference>(
            contact, editor::cmd::kToolCrossReference, [pattern, &rows](auto& d) {
                d.ConditionButton(0)->click();
                d.AddressEdit()->clear();
                Commit(d.AddressEdit(), pattern);
                d.FindButton()->click();
                rows = d.PrintButton()->isEnabled() ? "listed" : "none";
                d.reject();
            });
        return out + " | " + rows;
    }

    // A .TSK naming C:\PLC\<name> (code-page bytes) opened beside the
    // program <utf8>.SEQ: the path its task row holds, and the boxes shown.
    std::string OpenTsk(const std::string& name, const std::string& utf8)
    {
        (void)Write(utf8 + ".SEQ", LadderImage());
        platform::ScopedScriptedPrompt prompt;
        auto* doc = Open<tables::qt::CDocTaskTableEditor>(Write("t.tsk", Tsk(name)));
        if (doc == nullptr)
            return "(not opened)";
        std::string out = fs::path(doc->At(1)).filename().string();
        for (const auto& shown : prompt->Shown())
            out += " | " + shown.text;
        return out;
    }

};

TEST_F(TextMatch, EverySearchReplaceAndCompareOfStoredTextTakesWholeCharacters)
{
    using tables::qt::CDlgCommentReplace;
    using tables::qt::CViewCommentEditor;
    const std::string notInLadder = "Cannot find specified contact, coil or argument.";
    struct Case {
        const char* what;
        std::function<std::string(TextMatch&)> run;
        std::string expected;
    };
    const Case cases[] = {
        // The comment editor: Find (which runs Find next), Find previous.
        {"comments: Find J passes KA TA",
         [](TextMatch& t) { return t.InComments("J", [](CViewCommentEditor& v) { FindComment(v, "J"); }); },
         "row 3 | " + kKaTa + " | J"},
        {"comments: Find previous J passes KA TA",
         [](TextMatch& t) {
             return t.InComments("J", [](CViewCommentEditor& v) {
                 FindComment(v, "J");
                 QTest::keyClick(&v.Grid(), Qt::Key_F3, Qt::ShiftModifier);
             });
         },
         "row 3 | Cannot find character string J. | " + kKaTa + " | J"},
        // The Replace dialog: Find next, Replace, Replace all.
        {"comments: Replace dialog's Find next J passes KA TA",
         [](TextMatch& t) {
             return t.InComments("x", [](CViewCommentEditor& v) {
                 ReplaceInComments(v, "J", "B", [](CDlgCommentReplace& d) { d.findNext->click(); });
             });
         },
         "row 1 | Finished search of character string J.\nSearch from top again? | " + kKaTa + " | x"},
        {"comments: Replace A by B in A A",
         [](TextMatch& t) {
             return t.InComments(kA + "A", [](CViewCommentEditor& v) {
                 ReplaceInComments(v, "A", "B", [](CDlgCommentReplace& d) {
                     d.findNext->click();
                     d.replace->click();
                 });
             });
         },
         "row 3 | " + kKaTa + " | " + kA + "B"},
        {"comments: Replace all A by B in A A",
         [](TextMatch& t) {
             return t.InComments(kA + "A", [](CViewCommentEditor& v) {
                 ReplaceInComments(v, "A", "B", [](CDlgCommentReplace& d) { d.replaceAll->click(); });
             });
         },
         "row 3 | Replaced 1 item. | " + kKaTa + " | " + kA + "B"},
        {"comments: Replace all J by B leaves KA TA",
         [](TextMatch& t) {
             return t.InComments("x", [](CViewCommentEditor& v) {
                 ReplaceInComments(v, "J", "B", [](CDlgCommentReplace& d) { d.replaceAll->click(); });
             });
         },
         "row 1 | Replaced 0 item. | " + kKaTa + " | x"},
        // The address map's Find by signal name.
        {"address map: Find J passes KA TA", [](TextMatch& t) { return t.InAddressMap("J", "J"); }, "row 3"},
        {"address map: no J but in KA TA", [](TextMatch& t) { return t.InAddressMap("x", "J"); },
         "row 1 | Cannot find character string J."},
        // The ladder's search, replace and cross reference, over a contact
        // typed as text.
        {"ladder: Search *J* passes KA TA", [](TextMatch& t) { return t.LadderSearch("カタ", "*J*"); },
         "row 1 | " + notInLadder},
        {"ladder: Search ?? finds the two characters KA TA", [](TextMatch& t) { return t.LadderSearch("カタ", "??"); },
         "row 0"},
        {"ladder: Search A (katakana) passes DI", [](TextMatch& t) { return t.LadderSearch("ヂ", "ア"); },
         "row 1 | " + notInLadder},
        {"ladder: Search DI finds DI", [](TextMatch& t) { return t.LadderSearch("ヂ", "ヂ"); }, "row 0"},
        {"ladder: Replace all A (katakana) passes DI", [](TextMatch& t) { return t.LadderReplaceAll("ヂ", "ア"); },
         "row 1 | Replaced 0 address."},
        {"ladder: cross reference *J passes KA TA", [](TextMatch& t) { return t.CrossReference("カタ", "*J*"); },
         "row 1 | Not used | none"},
        {"ladder: cross reference ?? lists KA TA", [](TextMatch& t) { return t.CrossReference("カタ", "??"); },
         "row 1 | listed"},
        // The DOS task table names its program by a path of code-page text.
        {"task table: the program SO of a .TSK is found beside it", [](TextMatch& t) { return t.OpenTsk(kSo, "ソ"); },
         "ソ.SEQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(*this), c.expected);
        CloseAll();
    }
}

} // namespace
} // namespace korveld::app
