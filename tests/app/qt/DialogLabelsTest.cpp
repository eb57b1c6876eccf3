// Every dialog of the shell as it is built: no label shows an access key's
// "&" as itself; the About box shows the program's icon.
#include "support/LabelMnemonics.h"
#include "support/QtTestApp.h"

#include "app/link/qt/CDlgConfiguration.h"
#include "app/link/qt/CDlgModemLineConfig.h"
#include "app/link/qt/CDlgPasswordInput.h"
#include "app/link/qt/CDlgPasswordSet.h"
#include "app/link/qt/CDlgPortSettings.h"
#include "app/link/qt/CDlgSetTimeOut.h"
#include "app/qt/CDlgAbout.h"
#include "app/qt/CDlgNewType.h"
#include "app/qt/CDlgPleaseWait.h"
#include "app/qt/ProgramIcon.h"
#include "app/startup/qt/CDlgOptionPropPageGeneral.h"
#include "app/startup/qt/CDlgOptionPropPageLadderCheck.h"
#include "app/startup/qt/CDlgOptionPropPageLadderEditor.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korveld::app {
namespace {

// Each dialog is held by a function and built only when its turn comes, after QtTestApp, since a
// widget cannot be created without an application object. It is destroyed before the next one is
// made.
TEST(ShellDialogs, NoLabelShowsAnAmpersand)
{
    testsupport::QtTestApp();
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } dialogs[] = {
        {"configuration", [] { return std::make_unique<CDlgConfiguration>(); }},
        {"password input", [] { return std::make_unique<CDlgPasswordInput>(); }},
        {"password set", [] { return std::make_unique<CDlgPasswordSet>(); }},
        {"time-out", [] { return std::make_unique<CDlgSetTimeOut>(); }},
        {"port settings", [] { return std::make_unique<CDlgPortSettings>("COM1", platform::SerialSettings{}); }},
        {"modem line", [] { return std::make_unique<CDlgModemLineConfig>(comm::ModemLineSettings{}); }},
        {"about", [] { return std::make_unique<CDlgAbout>(); }},
        {"please wait", [] { return std::make_unique<CDlgPleaseWait>(); }},
        {"new", [] { return std::make_unique<CDlgNewType>(QStringList{QStringLiteral("Ladder program")}); }},
        {"option page general", [] { return std::make_unique<CDlgOptionPropPageGeneral>(0); }},
        {"option page ladder editor 1", [] { return std::make_unique<CDlgOptionPropPageLadderEditor>(); }},
        {"option page ladder editor 2", [] { return std::make_unique<CDlgOptionPropPageLadderCheck>(); }},
    };
    for (const auto& d : dialogs) {
        const std::unique_ptr<QWidget> dialog = d.make();
        // The helper's result is compared as text, so a failure prints what it found next to the
        // dialog's name. An empty text means that no label shows the character.
        EXPECT_EQ(testsupport::LabelsShowingAmpersand(*dialog), "") << d.name;
    }
}

// Compares the label's picture with the program's icon pixel by pixel, then checks that the
// picture is not blank.
TEST(ShellDialogs, TheAboutBoxShowsTheProgramsIcon)
{
    testsupport::QtTestApp();
    CDlgAbout dlg;
    ASSERT_NE(dlg.IconLabel(), nullptr);
    const QImage shown = dlg.IconLabel()->pixmap().toImage();
    // Two null images compare equal, so a missing picture on both sides would pass the comparison
    // below if it were not ruled out here.
    ASSERT_FALSE(shown.isNull());
    // The icon is rendered at 32 by 32, and images of different sizes are unequal, so this fixes
    // the size shown in the box as well as its content.
    EXPECT_EQ(shown, ProgramIcon().pixmap(32, 32).toImage());
    // A picture, not an empty square.
    EXPECT_NE(shown.pixelColor(16, 2), shown.pixelColor(0, 0));
}

} // namespace
} // namespace korveld::app
