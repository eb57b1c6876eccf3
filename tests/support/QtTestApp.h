#pragma once
// The one QApplication of a Qt test executable, offscreen, whichever test file
// asks first. It lives to the end of the process: torn down by the exit
// handlers it would outlive the platform plugin.

#include <QApplication>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace korveld::testsupport {

inline QApplication& QtTestApp()
{
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "korveld_test_qt";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

// The folders MakeTempDir made, removed when the process that made them
// ends (a forked child leaves them to its parent).
class TempDirRegistry {
public:
    static TempDirRegistry& Instance()
    {
        static TempDirRegistry registry;
        return registry;
    }
    void Add(const std::string& dir)
    {
        std::lock_guard lock(mutex_);
        dirs_.push_back(dir);
    }
    ~TempDirRegistry()
    {
        if (::getpid() != owner_)
            return;
        for (const auto& d : dirs_) {
            std::error_code ec;
            std::filesystem::remove_all(d, ec);
        }
    }

private:
    TempDirRegistry() = default;
    pid_t owner_ = ::getpid();
    std::mutex mutex_;
    std::vector<std::string> dirs_;
};

// A new folder under /tmp, removed at the end of the test process; empty when
// it could not be made.
inline std::string MakeTempDir(const char* tag)
{
    auto& registry = TempDirRegistry::Instance();
    std::string t = "/tmp/korveld_" + std::string(tag) + "_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = ::mkdtemp(buf.data());
    if (d == nullptr)
        return "";
    registry.Add(d);
    return d;
}

} // namespace korveld::testsupport
