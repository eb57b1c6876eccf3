#pragma once
// The one QApplication of a Qt test executable, offscreen, whichever test file
// asks first. It lives to the end of the process: torn down by the exit
// handlers it would outlive the platform plugin.

#include <QApplication>

#include <cstdlib>
#include <string>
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

// A new folder under /tmp; empty when it could not be made.
inline std::string MakeTempDir(const char* tag)
{
    std::string t = "/tmp/korveld_" + std::string(tag) + "_XXXXXX";
    std::vector<char> buf(t.begin(), t.end());
    buf.push_back('\0');
    const char* d = ::mkdtemp(buf.data());
    return d != nullptr ? d : "";
}

} // namespace korveld::testsupport
