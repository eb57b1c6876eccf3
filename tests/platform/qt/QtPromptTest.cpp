// The message box behind every prompt: which button Enter presses.
#include "support/QtTestApp.h"
#include "platform/qt/QtPrompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace korveld::platform {
namespace {

// Shows the request and presses the box's default button, as Enter would.
int PressDefault(const PromptRequest& r)
{
    (void)korveld::testsupport::QtTestApp();
    QtPrompt prompt;
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->defaultButton()->click();
    });
    return prompt.Show(r);
}

TEST(QtPrompt, DefaultButtonIsTheRequestedOneOrTheFirst)
{
    struct Case {
        PromptButtons buttons;
        int defaultResult;
        int pressed;
    };
    const Case cases[] = {
        {PromptButtons::YesNoCancel, kIdCancel, kIdCancel},
        {PromptButtons::YesNo, kIdNo, kIdNo},
        {PromptButtons::YesNo, 0, kIdYes},
        {PromptButtons::OkCancel, kIdRetry, kIdOk}, // not a button of the set: the first
    };
    for (const auto& c : cases) {
        PromptRequest r;
        r.text = "?";
        r.buttons = c.buttons;
        r.defaultResult = c.defaultResult;
        EXPECT_EQ(PressDefault(r), c.pressed) << c.defaultResult;
    }
}

} // namespace
} // namespace korveld::platform
