// Every dialog of the online monitors as it is built: no label shows an
// access key's "&" as itself.
#include "support/LabelMnemonics.h"
#include "support/QtTestApp.h"

#include "app/startup/CommandOptions.h"
#include "app/qt/CMfrmKorveld.h"
#include "monitors/qt/CDlgIndirectMonitor.h"
#include "monitors/qt/CDlgKeepRegister.h"
#include "monitors/qt/CDlgPlcCalendar.h"
#include "monitors/qt/CDlgPlcErrorInfo.h"
#include "monitors/qt/CDlgPlcLinkInfo.h"
#include "monitors/qt/CDlgSetTrigger.h"
#include "monitors/qt/CDlgTraceConfig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace korveld::monitors::qt {
namespace {

// Builds the dialogs one at a time from a table of factories and has a shared helper look through
// each for labels that show an ampersand; an empty answer passes, and a failure names the table
// entry it came from.
TEST(MonitorDialogLabels, NoLabelShowsAnAmpersand)
{
    // The application object has to exist before the first widget is constructed, so this call
    // stands ahead of the frame.
    testsupport::QtTestApp();
    app::CMfrmKorveld frame{app::CommandOptions{}};
    const std::array<std::uint8_t, 2> stations{1, 2};
    // The table holds factories, not dialogs, so that a dialog is built when the loop reaches it
    // and destroyed before the next one. The factories refer to frame and stations, which
    // therefore have to outlive the table.
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } dialogs[] = {
        {"indirect monitor", [&] { return std::make_unique<CDlgIndirectMonitor>(frame); }},
        {"keep register", [&] { return std::make_unique<CDlgKeepRegister>(frame); }},
        {"calendar", [&] { return std::make_unique<CDlgPlcCalendar>(frame); }},
        {"error information", [&] { return std::make_unique<CDlgPlcErrorInfo>(frame); }},
        {"link information", [&] { return std::make_unique<CDlgPlcLinkInfo>(nullptr, 1, stations); }},
        {"trigger", [] { return std::make_unique<CDlgSetTrigger>(); }},
        {"trace configuration", [] { return std::make_unique<CDlgTraceConfig>(nullptr); }},
    };
    for (const auto& d : dialogs) {
        const std::unique_ptr<QWidget> dialog = d.make();
        EXPECT_EQ(testsupport::LabelsShowingAmpersand(*dialog), "") << d.name;
    }
}

} // namespace
} // namespace korveld::monitors::qt
