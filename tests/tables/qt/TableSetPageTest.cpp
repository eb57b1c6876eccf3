// File > Set page of the register and file register windows with a range
// that does not pass: Printer setup still opens the set-up of the printer
// and says nothing of the range; OK refuses the range and keeps the dialog.
#include "support/QtTestApp.h"
#include "support/state/ProcessState.h"
#include "support/QtPump.h"

#include "app/qt/CMfrmKorveld.h"
#include "app/startup/qt/CKorveldApp.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/CDlgPrinterSetup.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "tables/FileRegisterPrint.h"
#include "tables/RegisterPrint.h"
#include "tables/qt/CCfrmFileRegisterEditor.h"
#include "tables/qt/CCfrmRegisterEditor.h"
#include "tables/qt/CDlgSetPageFileRegister.h"
#include "tables/qt/CDlgSetPageRegister.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace korveld::tables::qt {
namespace {

using testsupport::PumpPosted;

// Drives two modal dialogs, one above the other, from timers, while the command that opened the
// first has yet to return. For each case a file of zeros is opened, a watch timer started and the
// command run; the watch fills in the range and queues a second timer call, which presses the
// set-up button, accepts and at last rejects. Their results land in locals of the loop, checked
// once the command is back. Dispatcher, settings store and print ranges are process-wide and reset
// at the end.
TEST(TableSetPage, PrinterSetupOpensWhateverTheRangeOkChecksIt)
{
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep;
    testsupport::QtTestApp();
    const std::string dir = testsupport::MakeTempDir("setpage");
    ASSERT_FALSE(dir.empty());
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    platform::QtDispatcher dispatcher;
    platform::SetDispatcher(&dispatcher);
    auto previousStore = platform::SetSettingsStore(
        std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
    RegisterRegisterEditorTemplates();
    RegisterFileRegisterEditorTemplates();
    CDlgSetPageFileRegister::Runner() = {};
    auto app = std::make_unique<app::CKorveldApp>();
    ASSERT_TRUE(app->InitInstance({}));
    app->MainFrame()->show();
    PumpPosted();
    platform::ScopedScriptedPrompt prompt;

    struct Case {
        const char* file;
        std::size_t size;
        std::uint32_t command;   // File > Set page
        const char* from;
        const char* to;
        const char* setupButton; // "Printer setup (&C)..."
        std::uint32_t refusal;
    };
    // Both ranges end before they start: D020 to D010, and 200 to 100. Each window refuses with a
    // message of its own, so the expected id belongs to the case.
    const Case cases[] = {
        {"line.kdt", 28672, 32921, "D020", "D010", "button1313", 63329}, // "Illegal address is specified."
        {"line.kfr", 65536, 32922, "200", "100", "button1294", 63332},   // "Illegal bank is specified."
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = dir + "/" + c.file;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before OpenFile reads it.
        std::ofstream(path, std::ios::binary).write(std::vector<char>(c.size, 0).data(),
                                                    static_cast<std::streamsize>(c.size));
        ASSERT_NE(app->OpenFile(path), nullptr);
        PumpPosted();
        // Drops what the opening said and, in the second case, the first one's refusal 63329,
        // which would otherwise turn up in afterSetup.
        prompt->Clear();
        int setups = 0;
        bool driven = false, openAfterSetup = false, openAfterOk = false;
        std::vector<std::uint32_t> afterSetup, afterOk;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // Must come before the check of driven: that flag is already set when the set-up
            // opens, so further down the set-up would never be rejected and the click that opened
            // it would not return.
            if (auto* setup = qobject_cast<platform::CDlgPrinterSetup*>(modal)) {
                ++setups;
                setup->reject();
                return;
            }
            auto* dlg = qobject_cast<QDialog*>(modal);
            if (dlg == nullptr || driven)
                return;
            QRadioButton* specify = nullptr;
            QList<QLineEdit*> edits;
            if (auto* r = qobject_cast<CDlgSetPageRegister*>(dlg)) {
                specify = r->specify;
                edits = {r->fromEdit, r->toEdit};
            } else if (auto* f = qobject_cast<CDlgSetPageFileRegister*>(dlg)) {
                specify = f->specify;
                edits = {f->fromEdit, f->toEdit};
            } else {
                return;
            }
            // Later ticks find the same dialog still open; the flag keeps them from queueing the
            // click again.
            driven = true;
            specify->click();
            edits[0]->setText(QString::fromLatin1(c.from));
            edits[1]->setText(QString::fromLatin1(c.to));
            // Clicked from a timer of its own: this one answers the set-up meanwhile.
            QTimer::singleShot(0, dlg, [&, dlg] {
                // Returns only once the watch has rejected the set-up. dlg is captured by value
                // because it is a local of the watch's slot, which has ended by now; the other
                // captures live until RunCommand is back.
                QTest::mouseClick(dlg->findChild<QPushButton*>(QLatin1String(c.setupButton)), Qt::LeftButton);
                afterSetup = prompt->ShownIds();
                openAfterSetup = dlg->isVisible();
                dlg->accept();
                afterOk = prompt->ShownIds();
                openAfterOk = dlg->isVisible();
                dlg->reject();
            });
        });
        watch.start();
        EXPECT_TRUE(app->MainFrame()->RunCommand(c.command));
        watch.stop();
        EXPECT_TRUE(driven);
        EXPECT_EQ(setups, 1) << "the printer's set-up opened";
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(afterSetup.empty()) << afterSetup.front();
        EXPECT_TRUE(openAfterSetup);
        EXPECT_EQ(afterOk, std::vector<std::uint32_t>{c.refusal});
        EXPECT_TRUE(openAfterOk);
        app->MainFrame()->MdiArea()->closeAllSubWindows();
        PumpPosted();
    }
    GetRegisterPrintRange() = {};
    GetFileRegisterPrintRange() = {};
    // The shell goes first, then events still posted are delivered while the dispatcher is set.
    // The dispatcher is a local, so it must be unset before the test returns.
    app.reset();
    QCoreApplication::sendPostedEvents();
    platform::SetDispatcher(nullptr);
    platform::SetSettingsStore(std::move(previousStore));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace korveld::tables::qt
