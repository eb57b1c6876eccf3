// The table windows' own menu bars in the running shell: shown while such a
// window is active (in every run mode: only the ladder types give theirs up in
// run mode 2), every entry of the window's own bound to a command, nothing of
// the main menu lost, and an entry picked from the menu doing its work.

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
#include "tables/qt/CViewLinkTableEditor.h"
#include "tables/qt/CViewRegisterEditor.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <span>

namespace korveld::tables::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Pump()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

Bytes ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TableWindowMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("tabmenu");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        RegisterRegisterEditorTemplates();
        RegisterFileRegisterEditorTemplates();
        RegisterLinkTableTemplates();
        RegisterLinkTableCommands();
    }
    void TearDown() override
    {
        Stop();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        std::filesystem::remove_all(dir_);
    }
    void Start(const std::vector<std::string>& args)
    {
        Stop();
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance(args));
        app_->MainFrame()->resize(1000, 700);
        app_->MainFrame()->show();
        Pump();
    }
    void Stop()
    {
        if (!app_)
            return;
        if (app_->MainFrame()) {
            platform::ScopedScriptedPrompt prompt;
            prompt->Answer(platform::kIdNo);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            Pump();
        }
        app_.reset();
        QCoreApplication::sendPostedEvents();
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
    }
    app::CMfrmKorveld* Frame() const { return app_->MainFrame(); }

    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir_ + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    app::CDocument* Open(const std::string& path)
    {
        app::CDocument* doc = app_->OpenFile(path);
        if (doc != nullptr) {
            QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
            sub->showMaximized();
            Frame()->MdiArea()->setActiveSubWindow(sub);
            Pump();
        }
        return doc;
    }
    // The shown menu bar's item of that command, as the user picks it.
    QAction* Item(std::uint32_t command) const
    {
        std::function<QAction*(QMenu*)> find = [&](QMenu* menu) -> QAction* {
            for (QAction* a : menu->actions()) {
                if (a->menu() != nullptr) {
                    if (QAction* in = find(a->menu()))
                        return in;
                } else if (a->data().toUInt() == command) {
                    return a;
                }
            }
            return nullptr;
        };
        for (QAction* top : Frame()->menuBar()->actions())
            if (QMenu* m = top->menu())
                if (QAction* a = find(m))
                    return a;
        return nullptr;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
};

Bytes Text(const char* t) { return Bytes(t, t + std::strlen(t)); }

struct Window {
    const char* file;
    Bytes bytes;
    std::span<const res::MenuEntry> menu;
    bool ownTransfer; // the window's own Transfer stands for the main menu's
    std::function<void(app::CDocument*)> modify;
};

std::vector<Window> Windows()
{
    auto reg = [](app::CDocument* d) { dynamic_cast<CDocRegisterEditor&>(*d).SetModifiedFlag(true); };
    return {
        {"plant.kdt", Bytes(0x7000, 0), res::RegisterMenu(), true, reg},
        {"plant.dat", Bytes(0x7000, 0), res::RegisterMenu(), true, reg},
        {"plant.kfr", Bytes(0x10000, 0), res::FileRegisterMenu(), false,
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
    const char* path;
    std::uint32_t command;
    const char* key;
};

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

const OwnItem kExtendedIoItems[] = {
    {"File>Save", 57603, "Ctrl+S"},
    {"File>Save as...", 57604, ""},
    {"File>Transfer...", 33040, "Ctrl+T"},
    {"File>Export to memory card", 33045, ""},
    {"View>Tool bar>Extend I/O table set editor", 33049, ""},
    {"Operation>Write to PLC", 33023, "Ctrl+W"},
    {"Operation>Reload", 33024, "Ctrl+R"},
};

// A menu text as the user reads it: no mnemonic mark, no key.
std::string Plain(const QString& text)
{
    QString t = text.section(QLatin1Char('\t'), 0, 0);
    t.remove(QLatin1Char('&'));
    return t.toStdString();
}

TEST_F(TableWindowMenu, TheLinkTableAndExtendedIoMenusHoldTheirCommandsUnderTheirKeys)
{
    const struct {
        const char* file;
        Bytes bytes;
        std::span<const OwnItem> items;
    } windows[] = {
        {"plant.klk", Bytes(33792, 0), kLinkTableItems},
        {"old.lnk", Bytes(33792, 0), kLinkTableItems},
        {"plant.eio", Text("IO\r\nXY\r\n"), kExtendedIoItems},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.file);
        Start({});
        ASSERT_NE(Open(Write(w.file, w.bytes)), nullptr);
        for (const OwnItem& item : w.items) {
            SCOPED_TRACE(item.path);
            // The item as the menu bar shows it, with the menus above it.
            QAction* found = nullptr;
            std::string path;
            std::function<bool(QMenu*, const std::string&)> find = [&](QMenu* menu, const std::string& above) {
                for (QAction* a : menu->actions()) {
                    const std::string here = above + Plain(a->text());
                    if (a->menu() != nullptr) {
                        if (find(a->menu(), here + ">"))
                            return true;
                    } else if (a->data().toUInt() == item.command) {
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
            EXPECT_EQ((shown.isEmpty() ? found->shortcut().toString() : shown).toStdString(), item.key);
            EXPECT_TRUE(static_cast<bool>(Frame()->Handler(item.command).first)) << "no handler";
        }
    }
}

TEST_F(TableWindowMenu, EachWindowShowsItsMenuWithEveryCommandAndKeepsTheMainMenus)
{
    std::set<std::uint32_t> main;
    for (const auto& e : res::MainMenu())
        main.insert(e.command);
    for (const char* mode : {"", "/MD:1", "/MD:2"}) {
        std::vector<std::string> args;
        if (*mode != '\0')
            args.emplace_back(mode);
        for (const Window& w : Windows()) {
            SCOPED_TRACE(std::string(w.file) + " " + mode);
            Start(args);
            ASSERT_NE(Open(Write(w.file, w.bytes)), nullptr);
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
            Pump();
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
        std::filesystem::remove(path);
        w.modify(doc);
        Frame()->UpdateCommandUi();
        QAction* save = Item(res::cmd::kFileSave);
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isEnabled());
        save->trigger();
        Pump();
        // The extended I/O table writes all its slots; the read ones come first.
        const Bytes saved = ReadAll(path);
        ASSERT_GE(saved.size(), w.bytes.size());
        EXPECT_TRUE(std::equal(w.bytes.begin(), w.bytes.end(), saved.begin()));
        Frame()->MdiArea()->closeAllSubWindows();
        Pump();
    }
}

TEST_F(TableWindowMenu, RegisterFileSaveFromTheMenuWritesTheFile)
{
    Start({});
    const std::string path = Write("saved.kdt", Bytes(0x7000, 0));
    auto* doc = dynamic_cast<CDocRegisterEditor*>(Open(path));
    ASSERT_NE(doc, nullptr);
    doc->Image()[0] = 0x12;
    doc->Image()[1] = 0x34;
    doc->SetModifiedFlag(true);
    Frame()->UpdateCommandUi();
    QAction* save = Item(res::cmd::kFileSave);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    Pump();
    EXPECT_FALSE(doc->IsModified());
    const Bytes bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), 0x7000u);
    EXPECT_EQ(bytes[0], 0x34) << "words are stored low byte first";
    EXPECT_EQ(bytes[1], 0x12);

    // The window with its File menu open.
    QMenu* file = Frame()->menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    Frame()->UpdateCommandUi();
    const QPoint at = Frame()->menuBar()->mapTo(Frame(), Frame()->menuBar()->actionGeometry(file->menuAction()).bottomLeft());
    file->popup(Frame()->mapToGlobal(at));
    Pump();
    QImage shot = Frame()->grab().toImage();
    {
        QPainter p(&shot);
        p.drawImage(at, file->grab().toImage());
    }
    file->hide();
    EXPECT_TRUE(shot.save(QString::fromStdString(std::string(KORVELD_TEST_OUT) + "/register_menu_file.png")));
}

} // namespace
} // namespace korveld::tables::qt
