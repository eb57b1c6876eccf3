#pragma once
// Every key that the shown menu bar's items carry as their shortcut, pressed
// where the user has the focus: the key runs its own item's command once
// while the item is enabled, and no command at all, neither its own nor one
// of another item, while the item is greyed. The commands are counted instead
// of run (what they do is their own tests' business); any window a key opens
// is noted, closed and reported.

#include "support/HangGuard.h"
#include "support/QtPump.h"

#include "app/qt/CMfrmKorveld.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace korveld::testsupport {

struct MenuKeyPresses {
    std::set<std::uint32_t> enabled;  // the items whose key was pressed while they were enabled
    std::set<std::uint32_t> disabled; // and while they were greyed
};

inline void CollectMenuItems(QMenu& menu, std::vector<QAction*>& out)
{
    for (QAction* a : menu.actions()) {
        if (QMenu* sub = a->menu())
            CollectMenuItems(*sub, out);
        else if (!a->isSeparator() && a->data().toUInt() != 0)
            out.push_back(a);
    }
}

// `focus` gives the widget the keys are pressed on, asked again before each
// key (a key may move the focus).
inline MenuKeyPresses ExpectEachMenuKeyRunsItsOwnItem(app::CMfrmKorveld& frame, const std::function<QWidget*()>& focus)
{
    std::vector<QAction*> items;
    for (QAction* top : frame.menuBar()->actions())
        if (QMenu* m = top->menu())
            CollectMenuItems(*m, items);
    std::map<std::uint32_t, int> runs;
    std::map<std::uint32_t, std::pair<app::CMfrmKorveld::CommandHandler, app::CMfrmKorveld::CommandUpdater>> real;
    for (QAction* a : items) {
        const std::uint32_t id = a->data().toUInt();
        auto handler = frame.Handler(id);
        if (real.count(id) != 0 || !handler.first)
            continue; // an item without a handler stays greyed
        frame.SetCommandHandler(id, [&runs, id] { ++runs[id]; }, handler.second);
        real[id] = std::move(handler);
    }
    std::vector<std::string> opened;
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&opened] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened.push_back(d->windowTitle().toStdString());
            d->reject();
        }
    });
    watch.start();
    MenuKeyPresses pressed;
    for (QAction* a : items) {
        const std::uint32_t id = a->data().toUInt();
        for (const QKeySequence& k : a->shortcuts()) {
            SCOPED_TRACE(k.toString().toStdString() + " (" + a->text().toStdString() + ")");
            frame.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&frame, kHangGuardMs)) << "the frame was not activated";
            if (QWidget* want = focus())
                want->setFocus();
            PumpPosted();
            QWidget* at = QApplication::focusWidget();
            if (at == nullptr) {
                ADD_FAILURE() << "no widget has the focus";
                continue;
            }
            frame.UpdateCommandUi();
            const bool enabled = a->isEnabled();
            (enabled ? pressed.enabled : pressed.disabled).insert(id);
            runs.clear();
            opened.clear();
            QTest::keyClick(at, k[0].key(), k[0].keyboardModifiers());
            PumpPosted();
            std::map<std::uint32_t, int> wanted;
            if (enabled)
                wanted[id] = 1;
            EXPECT_EQ(runs, wanted) << (enabled ? "enabled" : "greyed") << ": commands run, by id";
            EXPECT_TRUE(opened.empty()) << opened.front();
        }
    }
    for (const auto& [id, handler] : real)
        frame.SetCommandHandler(id, handler.first, handler.second);
    return pressed;
}

} // namespace korveld::testsupport
