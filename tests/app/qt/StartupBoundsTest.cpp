// What the start-up takes from outside is bounded before it is used: a
// settings file that is no regular file, or larger than any the program
// writes, is left unread and untouched (the start does not wait on a FIFO,
// the defaults hold, the exit says the settings were not saved), and the
// frame placement of the command line is brought onto the screen before the
// frame, its float button and the progress window work with it.

#include "support/DrivenStart.h"
#include "support/HangGuard.h"
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"

#include "app/main/ProgramMain.h"
#include "app/qt/CDlgFloatButton.h"
#include "app/qt/CMfrmKorveld.h"
#include "app/shell/ControllingChannel.h"
#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korveld::app {
namespace {

namespace fs = std::filesystem;

class StartupBounds : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        testsupport::QtTestApp();
        dir_ = testsupport::MakeTempDir("startbounds");
        ASSERT_FALSE(dir_.empty());
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::SetDispatcher(&dispatcher_);
        previousStore_ = platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        Controller().Close();
    }
    void TearDown() override
    {
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetDispatcher(nullptr);
        platform::SetSettingsStore(std::move(previousStore_));
        Controller().Close();
    }
    // The start-up as the program runs it: the store on the file, then the application.
    CKorveldApp& Start(const std::vector<std::string>& args)
    {
        app_ = std::make_unique<CKorveldApp>();
        EXPECT_TRUE(app_->InitInstance(args));
        return *app_;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<CKorveldApp> app_;
    std::string dir_;
};

struct FileState {
    bool fifo = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;
    std::string head;
    bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    FileState s;
    s.fifo = S_ISFIFO(st.st_mode);
    s.size = static_cast<std::uintmax_t>(st.st_size);
    s.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (S_ISREG(st.st_mode)) {
        std::ifstream in(path, std::ios::binary);
        s.head.resize(64);
        in.read(s.head.data(), static_cast<std::streamsize>(s.head.size()));
        s.head.resize(static_cast<std::size_t>(in.gcount()));
    }
    return s;
}

// Makes the store on the file; a store that waits on it longer than any
// read of a settings file takes is let go by a writer and reported.
std::unique_ptr<platform::QtSettingsStore> StoreOn(const std::string& path, bool* waited)
{
    std::mutex m;
    std::condition_variable cv;
    bool made = false;
    *waited = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(m);
        if (cv.wait_for(lock, testsupport::kHangGuard, [&] { return made; }))
            return;
        *waited = true;
        lock.unlock();
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });
    auto store = std::make_unique<platform::QtSettingsStore>(path);
    {
        std::lock_guard<std::mutex> lock(m);
        made = true;
    }
    cv.notify_one();
    watchdog.join();
    return store;
}

TEST_F(StartupBounds, ASettingsFileThatIsNoRegularFileOrTooLargeIsLeftUnreadAndUntouched)
{
    const std::string folder = dir_ + "/korveld";
    fs::create_directories(folder);
    const std::string ini = folder + "/korveld.ini";
    const std::string stored = "[Settings]\nCheckRunStop=0\nRetryWait=250\n";
    struct Row {
        const char* what;
        std::function<void()> make;
        bool read;
    };
    const Row rows[] = {
        {"a settings file", [&] { std::ofstream(ini, std::ios::binary) << stored; }, true},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); }, false},
        {"a folder", [&] { fs::create_directory(ini); }, false},
        {"one byte over the largest",
         [&] {
             std::ofstream(ini, std::ios::binary) << stored;
             fs::resize_file(ini, platform::QtSettingsStore::kLargestFile + 1);
         },
         false},
        {"3 GB",
         [&] {
             std::ofstream(ini, std::ios::binary) << stored;
             fs::resize_file(ini, std::uintmax_t{3} << 30);
         },
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        fs::remove_all(ini);
        r.make();
        const FileState before = StateOf(ini);
        bool waited = false;
        auto store = StoreOn(ini, &waited);
        EXPECT_FALSE(waited) << "the start waited on the settings file";
        EXPECT_EQ(store->LeftUnread(), !r.read);
        platform::SetSettingsStore(std::move(store));

        platform::ScopedScriptedPrompt prompt;
        CKorveldApp& app = Start({});
        EXPECT_EQ(Settings().CheckRunStop, r.read ? 0 : 1);
        EXPECT_EQ(Settings().RetryWait, r.read ? 250 : 0);
        EXPECT_TRUE(app.MainFrame()->close());
        EXPECT_EQ(app.ExitInstance(), 0);
        app_.reset();
        QCoreApplication::sendPostedEvents();
        platform::SetSettingsStore(std::make_unique<platform::MemorySettingsStore>());
        if (r.read) {
            EXPECT_TRUE(prompt->ShownIds().empty());
            EXPECT_NE(StateOf(ini), before) << "the settings are saved at exit";
        } else {
            // "Saving of setting failed.": the file stays as it was.
            EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{64100});
            EXPECT_EQ(StateOf(ini), before);
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"korveld.ini"}) << "nothing left beside it";
        Settings() = AppSettings{};
    }
    fs::remove_all(ini);
}

TEST_F(StartupBounds, TheFramePlacementIsBroughtOntoTheScreenBeforeItIsUsed)
{
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    const std::string big = "2147483647";
    struct Row {
        std::vector<std::string> args;
        QRect frame; // the place and size the options come to
    };
    const Row rows[] = {
        // Within the screen: as given.
        {{"/MD:1", "/PX:10", "/PY:20", "/CX:300", "/CY:200"}, QRect(10, 20, 300, 200)},
        // Past the right edge, with the float button beside the frame's.
        {{"/MD:1", "/PX:" + big, "/PY:0", "/CX:100", "/CY:100"}, QRect(screen.right(), 0, 100, 100)},
        {{"/MD:2", "/PX:" + big, "/PY:" + big, "/CX:100", "/CY:100"},
         QRect(screen.right(), screen.bottom(), 100, 100)},
        // Larger than the screen.
        {{"/PX:0", "/PY:0", "/CX:" + big, "/CY:" + big}, QRect(0, 0, screen.width(), screen.height())},
        {{"/MD:1", "/PX:" + big, "/PY:" + big, "/CX:" + big, "/CY:" + big},
         QRect(screen.right(), screen.bottom(), screen.width(), screen.height())},
    };
    for (const Row& r : rows) {
        std::string line;
        for (const auto& a : r.args)
            line += a + " ";
        SCOPED_TRACE(line);
        platform::ScopedScriptedPrompt prompt;
        CKorveldApp& app = Start(r.args);
        const CommandOptions& o = CommandLine();
        EXPECT_EQ(QRect(o.frameX, o.frameY, o.frameWidth, o.frameHeight), r.frame);
        const CommandOptions& used = app.MainFrame()->Options();
        EXPECT_EQ(QRect(used.frameX, used.frameY, used.frameWidth, used.frameHeight), r.frame);
        CMfrmKorveld* f = app.MainFrame();
        EXPECT_LE(f->width(), screen.width());
        EXPECT_LE(f->height(), screen.height());
        if (o.IsDriven()) {
            ASSERT_NE(f->FloatButton(), nullptr);
            EXPECT_EQ(f->FloatButton()->geometry().right() + 1,
                      f->frameGeometry().right() + 1 - (o.runMode == 2 ? 4 : 6));
        }
        // A driven start's own connection ends before its frame goes.
        if (o.IsDriven())
            EXPECT_TRUE(testsupport::PumpUntilDrivenConnectionEnded(*f));
        EXPECT_TRUE(f->close());
        EXPECT_EQ(app.ExitInstance(), 0);
        app_.reset();
        QCoreApplication::sendPostedEvents();
        CommandLine() = CommandOptions{};
    }
}

} // namespace
} // namespace korveld::app
