// The table windows' own menu bars in the running shell: shown while such a
// window is active (in every run mode: only the ladder types give theirs up in
// run mode 2), every entry of the window's own bound to a command, nothing of
// the main menu lost, and an entry picked from the menu doing its work.

#include "support/DrivenStart.h"
#include "support/HangGuard.h"
#include "support/QtTestApp.h"

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/Resources.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDocExtendedIO.h"
#include "tables/qt/CDocFileRegisterEditor.h"
#include "tables/qt/CDocLinkTableEditor.h"
#include "tables/qt/LinkTableWindows.h"
#include "tables/qt/CDocRegisterEditor.h"
#include "tables/qt/CViewExtendedIO.h"
#include "tables/qt/CViewFileRegisterEditor.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDlgFileRegisterJump.h"
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/CViewRegisterEditor.h"
#include "tables/qt/AdrsmapWindows.h"
#include "tables/qt/CommentWindows.h"
#include "tables/qt/RioTableWindows.h"
#include "tables/qt/TaskTableWindows.h"

#include "tests/support/MenuBarItem.h"
#include "support/MenuKeys.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QDialog>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <span>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testsupport::PumpPosted;

// Binary mode keeps line ends and zero bytes as they stand on disk. A file that cannot be opened
// gives an empty vector and no error, so the save tests check the size before they look at the
// bytes.
Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the whole shell against a temporary directory. SetUp prepares only the process; a test
// calls Start itself, as often as it needs, and then opens files through Write and Open. keep_ is
// declared first and so destroyed last, after app_ and the other members are gone.
class TableWindowMenu : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("tabmenu");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        // The dispatcher is a member registered by address, so TearDown has to unregister it
        // before the fixture is destroyed.
        platform::SetDispatcher(&dispatcher_);
        // SetSettingsStore hands back the store it replaces; it is kept so that TearDown can put
        // it back.
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        // Registration comes before Start builds a CKorveldApp, so the templates and commands are
        // in place when the first file is opened.
        RegisterRegisterEditorTemplates();
        RegisterFileRegisterEditorTemplates();
        RegisterLinkTableTemplates();
        RegisterLinkTableCommands();
        RegisterCommentTemplates();
        RegisterRioTableTemplates();
        RegisterRioTableCommands();
        RegisterTaskTableTemplates();
        RegisterAdrsmapTemplates();
    }
    // The shell goes first, while its dispatcher, settings store and directory still stand; the
    // closing windows may need them.
    void TearDown() override
    {
        Stop();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        std::filesystem::remove_all(dir_);
    }
    // A shell still running is stopped first, so a loop can call Start for each window and get a
    // fresh frame. The arguments are those of the command line, for example "/MD:2".
    void Start(const std::vector<std::string>& args)
    {
        Stop();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance(args));
        app_->MainFrame()->resize(1000, 700);
        app_->MainFrame()->show();
        PumpPosted();
    }
    // May be called again at any time: app_ is null after the first call and the next one returns
    // at once. Start and TearDown both rely on that.
    void Stop()
    {
        if (!app_)
            return;
        if (app_->MainFrame()) {
            // A driven start's own connection ends before its frame goes.
            if (app::CommandLine().IsDriven())
                EXPECT_TRUE(testsupport::PumpUntilDrivenConnectionEnded(*app_->MainFrame()));
            // Tests leave documents modified, so closing a window may ask about saving. The
            // scripted No answers for the user who is not there.
            platform::ScopedScriptedPrompt prompt;
            prompt->Answer(platform::kIdNo);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        app_.reset();
        // Delivers what was posted while the shell was being destroyed, so that it does not wait
        // for the next shell's event loop.
        QCoreApplication::sendPostedEvents();
        // Both objects are process-wide and handed out by reference, so a "/MD:2" of one start
        // could otherwise carry over into the next. The reset comes last because IsDriven above
        // still has to see the old command line.
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
    }
    app::CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    // The stream closes as the function returns, so the bytes are written out before the caller
    // can open the path. An existing file of that name is replaced.
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    // Returns null when the shell does not open the file, and then leaves the MDI area as it is.
    // Otherwise the new window is made the active one, because the menu the frame shows follows
    // the active window.
    app::CDocument* Open(const std::string& path)
    {
        app::CDocument* doc = app_->OpenFile(path);
        if (doc != nullptr) {
            // subWindowList() lists in creation order by default, so the last entry is the newest
            // window even when others are open.
            QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
            sub->showMaximized();
            Frame()->MdiArea()->setActiveSubWindow(sub);
            PumpPosted();
        }
        return doc;
    }
    // The shown menu bar's item of that command, as the user picks it.
    QAction* Item(std::uint32_t command) const
    { return testsupport::MenuBarItem(*Frame()->menuBar(), command); }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
};

// The terminating zero is left out: "IO\r\nXY\r\n" gives 8 bytes. A zero inside the text would end
// it early.
Bytes Text(const char* t) { return Bytes(t, t + std::strlen(t)); }

// One window type for the tests that start from the menu tables of the resources; OwnMenu below is
// the counterpart with tables written by hand.
struct Window {
    const char* file;
    Bytes bytes;
    // Has to be the very table the frame uses, as the menu test compares the data() pointers and
    // not the entries.
    std::span<const res::MenuEntry> menu;
    bool ownTransfer; // the window's own Transfer stands for the main menu's
    // Marks the document as changed, without which Save would not be enabled. The setter differs
    // between the document types, SetModified for the extended I/O table and SetModifiedFlag for
    // the others, hence a function in each row.
    std::function<void(app::CDocument*)> modify;
};

std::vector<Window> Windows()
{
    // The .kdt and .dat forms both open as CDocRegisterEditor and share this function. The cast to
    // a reference throws std::bad_cast if a document of another type came up.
    auto reg = [](app::CDocument* d) { dynamic_cast<CDocRegisterEditor&>(*d).SetModifiedFlag(true); };
    return {
        {"plant.kdt", Bytes(0x7000, 0), res::RegisterMenu(), true, reg},
        {"plant.dat", Bytes(0x7000, 0), res::RegisterMenu(), true, reg},
        {"plant.kfr", Bytes(0x10000, 0), res::FileRegisterMenu(), true,
         [](app::CDocument* d) { dynamic_cast<CDocFileRegisterEditor&>(*d).SetModifiedFlag(true); }},
        {"plant.klk", Bytes(33792, 0), res::LinkTableMenu(), true,
         [](app::CDocument* d) { dynamic_cast<CDocLinkTableEditor&>(*d).SetModifiedFlag(true); }},
        {"plant.eio", Text("IO\r\nXY\r\n"), res::ExtendedIoMenu(), true,
         [](app::CDocument* d) { dynamic_cast<CDocExtendedIO&>(*d).SetModified(true); }},
    };
}

// A window's own commands, written out by hand rather than taken from its
// menu table: the menu path, the command and the key the item shows ("" for
// none).
struct OwnItem {
    // The plain titles from the menu bar down, joined by ">", as in "Edit>Jump>D register". Dots,
    // brackets and blanks count, since the whole string is compared.
    const char* path;
    std::uint32_t command;
    // Compared as text with what follows the tab in the item or, if nothing does, with the item's
    // QKeySequence. Qt writes the latter with "Del" and "Ins", so a row with "Delete" or "Insert"
    // matches only an item that carries the key in its text.
    const char* key;
};

// Rows are looked up by command, so their order does not matter. An item of the menu that has no
// row here is not checked for its path, key or handler.
const OwnItem kLinkTableItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"File>Transfer...", 32906, "Ctrl+T"},
    {"File>Export to memory card", 33044, ""},
    {"File>Set page...", 32924, ""},
    {"File>Print...", 57607, "Ctrl+P"},
    {"File>Print preview", 57609, ""},
    {"Edit>Input data", 32900, "Enter"},
    {"Edit>Delete", 32901, "Delete"},
    {"Edit>LineIns", 32909, "Ctrl+Insert"},
    {"Edit>LineDel", 32902, "Ctrl+Delete"},
    {"Edit>Search...", 32903, "Ctrl+F"},
    {"Edit>Search next", 32905, "F3"},
    {"Edit>Search previous", 32904, "Shift+F3"},
    {"Edit>Replace...", 32907, "Ctrl+H"},
    {"Edit>Jump...", 32908, "Ctrl+G"},
    {"View>Tool bar>Link table editor", 32841, ""},
    {"Operation>Write to PLC", 32910, "Ctrl+W"},
    {"Operation>Reload", 32911, "Ctrl+R"},
};

// Save and Save as share their numbers with the other windows, but Transfer has one for each
// window type: 33040 here, 32906 in the link table. Ctrl+T therefore means a different command
// depending on the active window.
const OwnItem kExtendedIoItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"File>Transfer...", 33040, "Ctrl+T"},
    {"File>Export to memory card", 33045, ""},
    {"View>Tool bar>Extend I/O table set editor", 33049, ""},
    {"Operation>Write to PLC", 33023, "Ctrl+W"},
    {"Operation>Reload", 33024, "Ctrl+R"},
};

// The jump items lie one menu deeper than the rest, so their paths have three parts. Shift+T
// belongs to T/C register, which is why Extend T/C register stands under Ctrl+Shift+T.
const OwnItem kRegisterItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"File>Transfer...", 32830, "Ctrl+T"},
    {"File>Export to memory card", 33042, ""},
    {"File>Set page...", 32921, ""},
    {"File>Print...", 57607, "Ctrl+P"},
    {"File>Print preview", 57609, ""},
    {"Edit>Set", 32828, "Shift+Insert"},
    {"Edit>Reset", 32829, "Shift+Delete"},
    {"Edit>Set/Reset", 32827, "Space"},
    {"Edit>Change data...", 32826, "Enter"},
    {"Edit>Jump>Specify address...", 32825, "Ctrl+G"},
    {"Edit>Jump>D register", 32811, "Shift+D"},
    {"Edit>Jump>P register", 32812, "Shift+P"},
    {"Edit>Jump>V register", 32813, "Shift+V"},
    {"Edit>Jump>B register", 32814, "Shift+B"},
    {"Edit>Jump>X/Y register", 32815, "Shift+X"},
    {"Edit>Jump>R register", 32816, "Shift+R"},
    {"Edit>Jump>T/C register", 32817, "Shift+T"},
    {"Edit>Jump>L register", 32818, "Shift+L"},
    {"Edit>Jump>S register", 32819, "Shift+S"},
    {"Edit>Jump>A register", 32820, "Shift+A"},
    {"Edit>Jump>G register", 32821, "Shift+G"},
    {"Edit>Jump>H register", 32822, "Shift+H"},
    {"Edit>Jump>Extend T/C register", 32823, "Ctrl+Shift+T"},
    {"Edit>Jump>E register", 32824, "Shift+E"},
    {"Edit>Jump>I/O register", 32993, "Shift+I"},
    {"Edit>Jump>J register", 32994, "Shift+J"},
    {"Edit>Jump>K register", 32995, "Shift+K"},
    {"Edit>Jump>M register", 32996, "Shift+M"},
    {"Edit>Jump>Q register", 32997, "Shift+Q"},
    {"Edit>Jump>U register", 32998, "Shift+U"},
    {"View>Tool bar>Register editor [Usual]", 32843, ""},
    {"View>Tool bar>Register editor [Jump]", 32999, ""},
    {"View>Bit", 32982, ""},
    {"View>Hexa", 32981, ""},
    {"View>Signed decimal", 32983, ""},
    {"View>Unsigned decimal", 32984, ""},
    {"View>Update X/Y status", 32833, "F5"},
};

// Set, Reset, Set/Reset, Change data and Jump are also pressed on the real window in
// TheFileRegisterKeysRunTheirCommandsOnlyWhereEnabled; a change of their keys has to be made there
// too.
const OwnItem kFileRegisterItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"File>Transfer...", 32899, "Ctrl+T"},
    {"File>Export to memory card", 33046, ""},
    {"File>Set page...", 32922, ""},
    {"File>Print...", 57607, "Ctrl+P"},
    {"File>Print preview", 57609, ""},
    {"Edit>Jump...", 32894, "Ctrl+G"},
    {"Edit>Set", 32895, "Shift+Insert"},
    {"Edit>Reset", 32896, "Shift+Delete"},
    {"Edit>Set/Reset", 32897, "Space"},
    {"Edit>Change data...", 32898, "Enter"},
    {"View>Tool bar>File register editor", 32838, ""},
};

// F5 sorts here but updates the X/Y status in the register editor. Keys need to be unique only
// within one shown menu bar.
const OwnItem kCommentItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"File>Set page...", 32919, ""},
    {"File>Print...", 57607, "Ctrl+P"},
    {"File>Print preview", 57609, ""},
    {"Edit>Input comment", 32883, "Enter"},
    {"Edit>Copy", 33038, "Ctrl+C"},
    {"Edit>Paste", 33039, "Ctrl+V"},
    {"Edit>LineDel", 32884, "Ctrl+Delete"},
    {"Edit>Jump to blank line", 32885, "Ctrl+G"},
    {"Edit>Find...", 32879, "Ctrl+F"},
    {"Edit>Find next", 32881, "F3"},
    {"Edit>Find previous", 32880, "Shift+F3"},
    {"Edit>Replace...", 32882, "Ctrl+H"},
    {"View>Tool bar>Comment editor", 32835, ""},
    {"View>Sort", 32886, "F5"},
};

// The remote I/O table windows' items carry their letters in brackets.
const OwnItem kRioTableItems[] = {
    {"File(F)>Save", 57603, "Ctrl+S"},
    {"File(F)>Transfer (T)...", 32855, "Ctrl+T"},
    {"File(F)>Set page (U)...", 32923, ""},
    {"File(F)>Print...", 57607, "Ctrl+P"},
    {"File(F)>Print preview", 57609, ""},
    {"Edit (E)>Input data(M)...", 32852, "Enter"},
    {"Edit (E)>Delete (D)", 32890, "Ctrl+Delete"},
    {"View (V)>Tool bar (T)>Remote I/O table editor (R)", 32844, ""},
    {"Operation (O)>Write to PLC (W)", 32856, "Ctrl+W"},
    {"Operation (O)>Reload (L)", 32857, "Ctrl+R"},
    {"Tool(T)>Dual adresss info (D)...", 32854, ""},
};

// The commands are those of kRioTableItems, but there is no Save row, and some titles differ by a
// blank or a letter, as "File (F)" against "File(F)". Since paths are compared exactly, the two
// windows need separate tables.
const OwnItem kRioTableDosItems[] = {
    {"File (F)>Transfer (T)...", 32855, "Ctrl+T"},
    {"File (F)>Set page (U)...", 32923, ""},
    {"File (F)>Print...", 57607, "Ctrl+P"},
    {"File (F)>Print preview", 57609, ""},
    {"Edit (E)>Input data (M)...", 32852, "Enter"},
    {"Edit (E)>Delete (D)", 32890, "Ctrl+Delete"},
    {"View (V)>Tool bar (T)>Remote I/O table editor (R)", 32844, ""},
    {"Operation (O)>Write to PLC (W)", 32856, "Ctrl+W"},
    {"Operation (O)>Reload (L)", 32857, "Ctrl+R"},
    {"Tool (T)>Dual address info (D)...", 32854, ""},
};

// Sort (32916) and Make ladder program (32918) are the two commands the shortcut test wants to see
// both disabled and enabled, which is why OwnMenus opens this window empty and filled.
const OwnItem kTaskTableItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"File>Set page...", 32920, ""},
    {"File>Print...", 57607, "Ctrl+P"},
    {"File>Print preview", 57609, ""},
    {"Edit>Input data", 32917, "Enter"},
    {"Edit>Delete", 32915, "Delete"},
    {"Edit>Jump to blank line", 32914, "Ctrl+G"},
    {"Edit>Make ladder program", 32918, "Ctrl+M"},
    {"View>Tool bar>Task table editor", 32846, ""},
    {"View>Sort", 32916, "F5"},
};

// The File menu has no letter in brackets while the Edit, View and Tool menus do; the paths follow
// the titles as shown.
const OwnItem kAdrsmapItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"Edit (E)>Find (F)...", 32976, "Ctrl+F"},
    {"Edit (E)>Find next (N)", 32978, "F3"},
    {"Edit (E)>Find previous (R)", 32977, "Shift+F3"},
    {"Edit (E)>Input address map (I)...", 32989, "Enter"},
    {"Edit (E)>LineIns (L)", 32990, "Ctrl+Insert"},
    {"Edit (E)>LineDel (D)", 32987, "Ctrl+Delete"},
    {"View (V)>Tool bar (T)>Address map editor (C)", 32975, ""},
    {"Tool (T)>Check address map (A)...", 32991, ""},
};

// A menu text as the user reads it: no mnemonic mark, no key.
std::string Plain(const QString& text)
{
    // Keeps the part before the first tab, or the whole text if there is none: "&Save\tCtrl+S"
    // becomes "Save" once the mark is removed as well.
    QString t = text.section(QLatin1Char('\t'), 0, 0);
    t.remove(QLatin1Char('&'));
    return t.toStdString();
}

// The extension of the file name selects the window, and the bytes have to be a content that
// window accepts, as each test asserts that the file opens.
struct OwnMenu {
    const char* file;
    Bytes bytes;
    std::span<const OwnItem> items;
};

// A task table by hand: each string behind its length byte.
Bytes Tasks(std::initializer_list<std::string> strings)
{
    Bytes b;
    for (const std::string& t : strings) {
        // One byte holds the length, so a string may have at most 255 bytes; a longer one would
        // wrap and shift what follows. {"7", "a.ksq", "5"} becomes 10 bytes: 1 '7', 5 "a.ksq", 1
        // '5'.
        b.push_back(static_cast<std::uint8_t>(t.size()));
        b.insert(b.end(), t.begin(), t.end());
    }
    return b;
}

std::vector<OwnMenu> OwnMenus()
{
    return {
        {"plant.klk", Bytes(33792, 0), kLinkTableItems},
        {"old.lnk", Bytes(33792, 0), kLinkTableItems},
        {"plant.eio", Text("IO\r\nXY\r\n"), kExtendedIoItems},
        {"plant.kdt", Bytes(0x7000, 0), kRegisterItems},
        {"old.dat", Bytes(0x7000, 0), kRegisterItems},
        {"plant.kfr", Bytes(0x10000, 0), kFileRegisterItems},
        {"plant.kcm", Bytes{}, kCommentItems},
        {"old.cmt", Bytes{}, kCommentItems},
        {"plant.rio", Bytes(256, 0), kRioTableItems},
        {"old.sts", Bytes(200, 0), kRioTableDosItems},
        {"plant.ktk", Bytes{}, kTaskTableItems},
        {"old.tsk", Bytes{}, kTaskTableItems},
        {"plant.kam", Text("A,X000\n"), kAdrsmapItems},
        {"full.ktk", Tasks({"7", "a.ksq", "5"}), kTaskTableItems},
    };
}

TEST_F(TableWindowMenu, EachTableWindowsMenuHoldsItsCommandsUnderTheirKeys)
{
    for (const OwnMenu& w : OwnMenus()) {
        SCOPED_TRACE(w.file);
        // A fresh shell for each window, so that no menu state or handler of the window before can
        // make an item pass.
        Start({});
        ASSERT_NE(Open(Write(w.file, w.bytes)), nullptr);
        for (const OwnItem& item : w.items) {
            SCOPED_TRACE(item.path);
            // The item as the menu bar shows it, with the menus above it.
            QAction* found = nullptr;
            std::string path;
            // Searches depth first, carrying the titles passed on the way down, and stops at the
            // first item with the command. It is a std::function because a lambda cannot call
            // itself by its own name.
            std::function<bool(QMenu*, const std::string&)> find = [&](QMenu* menu, const std::string& above) {
                for (QAction* a : menu->actions()) {
                    const std::string here = above + Plain(a->text());
                    if (a->menu() != nullptr) {
                        if (find(a->menu(), here + ">"))
                            return true;
                    } else if (a->data().toUInt() == item.command) {
                        // Only leaves are compared: a title that opens a submenu is descended
                        // into, and its own data is not looked at.
                        found = a;
                        path = here;
                        return true;
                    }
                }
                return false;
            };
            for (QAction* top : Frame()->menuBar()->actions())
                if (top->menu() != nullptr && find(top->menu(), Plain(top->text()) + ">"))
                    break;
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(path, item.path);
            // A key the window handles itself stands in the item's text;
            // one of the frame's is the item's shortcut.
            const QString shown = found->text().section(QLatin1Char('\t'), 1);
            // An item with neither a key in its text nor a shortcut gives an empty string, which
            // is what "" in the table stands for.
            EXPECT_EQ((shown.isEmpty() ? found->shortcut().toString() : shown).toStdString(), item.key);
            EXPECT_TRUE(static_cast<bool>(Frame()->Handler(item.command).first)) << "no handler";
        }
        // Two items of the shown bar under one key would leave that key dead.
        std::map<std::string, std::uint32_t> keys;
        // Kept apart from the shortcuts and compared only after the whole bar has been read,
        // because the shortcut that clashes may stand in a later menu.
        std::vector<std::pair<std::string, std::uint32_t>> viewKeys;
        std::function<void(QMenu*)> collect = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu() != nullptr) {
                    collect(a->menu());
                    continue;
                }
                // The way through QKeySequence brings the text to the spelling used for the
                // shortcuts, "Delete" to "Del"; the raw text would miss a clash.
                if (const QString shown = a->text().section(QLatin1Char('\t'), 1); !shown.isEmpty())
                    viewKeys.emplace_back(QKeySequence(shown).toString().toStdString(), a->data().toUInt());
                for (const QKeySequence& k : a->shortcuts()) {
                    // emplace keeps the first command seen under a key and reports whether the key
                    // was new. A second item under the same key passes only if it has the same
                    // command.
                    const auto [at, fresh] = keys.emplace(k.toString().toStdString(), a->data().toUInt());
                    EXPECT_TRUE(fresh || at->second == a->data().toUInt())
                        << k.toString().toStdString() << " on " << at->second << " and " << a->data().toUInt();
                }
            }
        };
        for (QAction* top : Frame()->menuBar()->actions())
            if (top->menu() != nullptr)
                collect(top->menu());
        // Nor may a key the window takes itself be another item's shortcut.
        for (const auto& [key, command] : viewKeys)
            if (auto it = keys.find(key); it != keys.end())
                EXPECT_EQ(it->second, command) << key;
    }
}

// The keys the file register menu shows, pressed on the real window: each runs
// its command where the command is enabled and does nothing where it is not.
TEST_F(TableWindowMenu, TheFileRegisterKeysRunTheirCommandsOnlyWhereEnabled)
{
    // Both runners are emptied because this test watches for the dialog windows themselves and
    // notes their titles.
    CDlgChangeData::Runner() = {};
    CDlgFileRegisterJump::Runner() = {};
    const struct {
        const char* name;
        // Judging by the cases, columns 0 and 1 are the bits 0x80 and 0x40 of the first byte:
        // Space in column 1 turns 0x00 into 0x40. Columns 16, 18 and 19 are value columns, where
        // the bit keys must change nothing and Enter opens the dialog.
        int column;
        int key;
        Qt::KeyboardModifiers mods;
        // The start value is chosen so that a wrong effect can show: Shift+Delete on a value
        // column starts from 0x80, since a reset of 0x00 would leave no trace.
        std::uint8_t before, after; // the high byte of word 0
        const char* dialog;         // the window the key opens, "" for none
    } cases[] = {
        {"Shift+Insert sets", 0, Qt::Key_Insert, Qt::ShiftModifier, 0x00, 0x80, ""},
        {"Shift+Insert on a value column", 16, Qt::Key_Insert, Qt::ShiftModifier, 0x00, 0x00, ""},
        {"Shift+Delete resets", 0, Qt::Key_Delete, Qt::ShiftModifier, 0x80, 0x00, ""},
        {"Shift+Delete on a value column", 18, Qt::Key_Delete, Qt::ShiftModifier, 0x80, 0x80, ""},
        {"Space turns the bit over", 1, Qt::Key_Space, Qt::NoModifier, 0x00, 0x40, ""},
        {"Space on a value column", 19, Qt::Key_Space, Qt::NoModifier, 0x00, 0x00, ""},
        {"Enter changes data", 18, Qt::Key_Return, Qt::NoModifier, 0x00, 0x00, "Change data"},
        {"keypad Enter changes data", 19, Qt::Key_Enter, Qt::KeypadModifier, 0x00, 0x00, "Change data"},
        {"Enter on a bit column", 0, Qt::Key_Return, Qt::NoModifier, 0x00, 0x00, ""},
        {"Ctrl+G jumps", 5, Qt::Key_G, Qt::ControlModifier, 0x00, 0x00, "Jump"},
        {"Ctrl+T without a connection", 0, Qt::Key_T, Qt::ControlModifier, 0x00, 0x00, ""},
    };
    Start({});
    auto* doc = dynamic_cast<CDocFileRegisterEditor*>(Open(Write("keys.kfr", Bytes(0x10000, 0))));
    ASSERT_NE(doc, nullptr);
    CViewFileRegisterEditor* view = doc->View();
    ASSERT_NE(view, nullptr);
    // Whatever window a key opens is noted and closed again.
    std::vector<std::string> opened;
    // A modal dialog runs its own event loop inside keyClick, so the lines after the key press are
    // not reached until it closes. The timer fires in that loop and ends it.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened.push_back(d->windowTitle().toStdString());
            // Rejecting leaves the data as it was, which is why the dialog cases expect the same
            // byte before and after.
            d->reject();
        }
    });
    watch.start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new prompt for each case, so that Shown() at the end holds only what this key brought
        // up.
        platform::ScopedScriptedPrompt prompt;
        opened.clear();
        // Written straight into the image, which also undoes what the case before left there.
        doc->Image()[0] = c.before;
        view->SetCursor(c.column, 0);
        // The window is the active one again once a dialog has closed.
        Frame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), testsupport::kHangGuardMs));
        view->setFocus();
        PumpPosted();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The key goes to the widget that really has the focus, as a user's key would, and not to
        // the view by name.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(c.key), c.mods);
        PumpPosted();
        EXPECT_EQ(doc->Image()[0], c.after);
        if (*c.dialog == '\0')
            EXPECT_TRUE(opened.empty()) << opened.front();
        else
            EXPECT_EQ(opened, std::vector<std::string>{c.dialog});
        EXPECT_TRUE(prompt->Shown().empty()) << "a disabled key says nothing";
    }
}

// Every key that stands in a window's menu as the item's shortcut, pressed on
// the real window, runs that item's command exactly when the item is enabled.
// The command's own work is left out here (the windows' tests cover it); what
// is proven is the road from the key through the item's enabling.
TEST_F(TableWindowMenu, EachMenuShortcutRunsItsCommandOnlyWhileEnabled)
{
    // Collects commands over the windows of the loop. The checks at the end use it to prove that
    // both states really occurred.
    std::set<std::uint32_t> tried[2]; // disabled, enabled
    for (const OwnMenu& w : OwnMenus()) {
        SCOPED_TRACE(w.file);
        Start({});
        ASSERT_NE(Open(Write(w.file, w.bytes)), nullptr);
        for (const OwnItem& item : w.items) {
            QAction* a = Item(item.command);
            ASSERT_NE(a, nullptr) << item.path;
            if (a->shortcuts().isEmpty())
                continue; // a key the window's view takes itself
            SCOPED_TRACE(item.path);
            ASSERT_EQ(a->shortcut().toString().toStdString(), item.key);
            int runs = 0;
            // The pair holds the handler and the function that reports the item's state. Only the
            // first is swapped for the counter, so enabling is still decided by the real code.
            const auto real = Frame()->Handler(item.command);
            Frame()->SetCommandHandler(item.command, [&runs] { ++runs; }, real.second);
            Frame()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Frame(), testsupport::kHangGuardMs));
            Frame()->MdiArea()->activeSubWindow()->widget()->setFocus();
            PumpPosted();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            // Refreshes the enabled state for the window and focus just set. It is read into
            // `enabled` before the key press, so the expectation does not depend on what the press
            // changes.
            Frame()->UpdateCommandUi();
            const bool enabled = a->isEnabled();
            tried[enabled ? 1 : 0].insert(item.command);
            // The first key combination of the shortcut, split into key and modifiers: Ctrl+S is
            // sent as Key_S with the Control modifier.
            const QKeyCombination key = a->shortcut()[0];
            QTest::keyClick(focus, key.key(), key.keyboardModifiers());
            PumpPosted();
            EXPECT_EQ(runs, enabled ? 1 : 0) << (enabled ? "enabled" : "disabled");
            // Has to happen before this turn of the loop ends: the counting handler refers to
            // `runs`, which lives only that long.
            Frame()->SetCommandHandler(item.command, real.first, real.second);
        }
    }
    // The empty task table has nothing to sort or make; the full one has.
    for (std::uint32_t command : {32916u, 32918u}) {
        // The disabled entry comes from the empty plant.ktk or old.tsk and the enabled one from
        // full.ktk. Without both, the loop would have proven only half of the rule for these
        // commands.
        EXPECT_EQ(tried[0].count(command), 1u) << command;
        EXPECT_EQ(tried[1].count(command), 1u) << command;
    }
    // Guards against a run in which nearly everything was greyed and no key had to work. The set
    // counts a command once, so Save in several windows adds only one.
    EXPECT_GE(tried[1].size(), 20u);
}

// Without a connection the frame's RUN and STOP (Ctrl+Shift+R, Ctrl+Shift+S)
// are greyed, and their keys come to the window: every key the shown menu
// bar carries, the frame's and the window's own, runs its own item's command
// while that is enabled and nothing at all while it is greyed, never the
// window's Save or Reload.
TEST_F(TableWindowMenu, EachKeyOfTheShownMenuRunsOnlyItsOwnItemsCommand)
{
    std::set<std::uint32_t> greyed;
    for (const OwnMenu& w : OwnMenus()) {
        SCOPED_TRACE(w.file);
        Start({});
        ASSERT_NE(Open(Write(w.file, w.bytes)), nullptr);
        // The window is passed as a function and looked up at each call, so the helper gets the
        // widget that is active at that moment.
        const auto found = testsupport::ExpectEachMenuKeyRunsItsOwnItem(
            *Frame(), [this] { return Frame()->MdiArea()->activeSubWindow()->widget(); });
        greyed.insert(found.disabled.begin(), found.disabled.end());
    }
    // If RUN and STOP were not among the greyed commands, the case this test is about would not
    // have been tried.
    EXPECT_EQ(greyed.count(res::cmd::kOpRun), 1u);
    EXPECT_EQ(greyed.count(res::cmd::kOpStop), 1u);
}

TEST_F(TableWindowMenu, EachWindowShowsItsMenuWithEveryCommandAndKeepsTheMainMenus)
{
    // Used to tell a window's own commands from those it takes over from the main menu; only its
    // own are required to have a handler below.
    std::set<std::uint32_t> main;
    for (const auto& e : res::MainMenu())
        main.insert(e.command);
    // The empty string stands for a start without a mode argument; passing it on as an argument
    // would be a different case.
    for (const char* mode : {"", "/MD:1", "/MD:2"}) {
        std::vector<std::string> args;
        if (*mode != '\0')
            args.emplace_back(mode);
        for (const Window& w : Windows()) {
            SCOPED_TRACE(std::string(w.file) + " " + mode);
            Start(args);
            ASSERT_NE(Open(Write(w.file, w.bytes)), nullptr);
            // Equal pointers mean the frame shows this very table; a menu with the same entries
            // from elsewhere would fail.
            EXPECT_EQ(Frame()->ShownMenu().data(), w.menu.data());
            for (const auto& e : w.menu)
                if (e.command != 0) {
                    EXPECT_NE(Item(e.command), nullptr) << e.command;
                    if (main.count(e.command) == 0)
                        EXPECT_TRUE(static_cast<bool>(Frame()->Handler(e.command).first)) << "no handler " << e.command;
                }
            for (const auto& e : res::MainMenu())
                if (e.command != 0 && !(w.ownTransfer && e.command == res::cmd::kFileTransfer))
                    EXPECT_NE(Item(e.command), nullptr) << "main menu command " << e.command;
            Frame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
            // With no window left the frame has to return to the main menu, again checked by the
            // table's address.
            EXPECT_EQ(Frame()->ShownMenu().data(), res::MainMenu().data());
        }
    }
}

TEST_F(TableWindowMenu, FileSaveFromEachWindowsMenuWritesItsFile)
{
    Start({});
    for (const Window& w : Windows()) {
        if (std::string(w.file).ends_with(".dat"))
            continue; // the old form is saved through Save as
        SCOPED_TRACE(w.file);
        const std::string path = Write(w.file, w.bytes);
        app::CDocument* doc = Open(path);
        ASSERT_NE(doc, nullptr);
        // With the file gone, the bytes read back can only come from the Save below and not from
        // Write.
        std::filesystem::remove(path);
        w.modify(doc);
        // Save's enabled state is not taken over from the modified flag until the command state is
        // refreshed; trigger() on a disabled action does nothing.
        Frame()->UpdateCommandUi();
        QAction* save = Item(res::cmd::kFileSave);
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        save->trigger();
        PumpPosted();
        // The extended I/O table writes all its slots; the read ones come first.
        const Bytes saved = ReadAll(path);
        // The size comes first, as std::equal with one end iterator would read past a shorter
        // file. For the extended I/O table only the first 8 bytes, the text written at the start,
        // are compared.
        ASSERT_GE(saved.size(), w.bytes.size());
        EXPECT_TRUE(std::equal(w.bytes.begin(), w.bytes.end(), saved.begin()));
        Frame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
}

TEST_F(TableWindowMenu, RegisterFileSaveFromTheMenuWritesTheFile)
{
    Start({});
    const std::string path = Write("saved.kdt", Bytes(0x7000, 0));
    auto* doc = dynamic_cast<CDocRegisterEditor*>(Open(path));
    ASSERT_NE(doc, nullptr);
    // The image holds the high byte first, so this is the word 0x1234. In the file the two bytes
    // must come out swapped, 0x34 and then 0x12.
    doc->Image()[0] = 0x12;
    doc->Image()[1] = 0x34;
    doc->SetModifiedFlag(true);
    Frame()->UpdateCommandUi();
    QAction* save = Item(res::cmd::kFileSave);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    PumpPosted();
    EXPECT_FALSE(doc->IsModified());
    const Bytes bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 0x7000u);
    EXPECT_EQ(bytes[0], 0x34) << "words are stored low byte first";
    EXPECT_EQ(bytes[1], 0x12);

    // The window with its File menu open.
    QMenu* file = Frame()->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    Frame()->UpdateCommandUi();
    // The lower left corner of the File title in the frame's coordinates. It serves twice: turned
    // into screen coordinates for the popup, and as it is for drawing the menu into the picture.
    const QPoint at = Frame()->menuBar()->mapTo(Frame(), Frame()->menuBar()->actionGeometry(file->menuAction()).bottomLeft());
    file->popup(Frame()->mapToGlobal(at));
    PumpPosted();
    // grab() renders the frame and its children only. An open menu is a window of its own, so its
    // picture is painted in afterwards at the same spot.
    QImage shot = Frame()->grab().toImage();
    {
        // The block ends the painter before the image is saved.
        QPainter p(&shot);
        p.drawImage(at, file->grab().toImage());
    }
    file->hide();
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(KORVELD_TEST_OUT) + "/register_menu_file.png")));
}

} // namespace
} // namespace korveld::tables::qt
