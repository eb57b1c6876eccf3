// The start-up benchmark's baseline: a minimal Qt Widgets program with what
// every main window of its kind shows, a menu bar of eight menus, two tool
// bars and a status bar with a text, started as the benchmark starts the
// program. When its event loop first goes idle it writes one byte to the
// descriptor named by KORVELD_BENCH_CHILD_FD and ends.

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* fd = std::getenv("KORVELD_BENCH_CHILD_FD");
    const int out = fd != nullptr ? std::atoi(fd) : -1;
    QApplication app(argc, argv);
    QMainWindow window;
    const char* menus[] = {"&File", "&Edit", "&View", "&Communication", "&Online", "&Tool", "&Window", "&Help"};
    for (const char* m : menus) {
        QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(m));
        for (int i = 1; i <= 6; ++i)
            menu->addAction(QStringLiteral("Item %1").arg(i));
    }
    for (int t = 1; t <= 2; ++t) {
        QToolBar* bar = window.addToolBar(QStringLiteral("Tool bar %1").arg(t));
        for (int i = 1; i <= 8; ++i)
            bar->addAction(QStringLiteral("B%1").arg(i));
    }
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(800, 600);
    window.show();
    QTimer::singleShot(0, &app, [out] {
        const char b = 1;
        if (out >= 0)
            (void)::write(out, &b, 1);
        ::_exit(0);
    });
    (void)QApplication::exec();
    return 3;
}
