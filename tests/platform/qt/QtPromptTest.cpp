// The message box behind every prompt: which button Enter presses.
#include "support/QtTestApp.h"
#include "platform/qt/CaptionFit.h"
#include "platform/qt/QtPrompt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

// fontconfig keeps its caches to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace korveld::platform {
namespace {

// Shows the request and presses Enter on it, as a user would: the key goes
// to the widget that has the focus in the box.
int PressEnter(const PromptRequest& r)
{
    (void)korveld::testsupport::QtTestApp();
    QtPrompt prompt;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QWidget* to = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
        QApplication::sendEvent(to, &release);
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
        {PromptButtons::YesNo, kIdCancel, kIdYes},
        {PromptButtons::OkCancel, kIdCancel, kIdCancel},
        {PromptButtons::RetryCancel, kIdCancel, kIdCancel},
        {PromptButtons::OkCancel, kIdRetry, kIdOk}, // not a button of the set: the first
    };
    for (const auto& c : cases) {
        PromptRequest r;
        r.text = "?";
        r.buttons = c.buttons;
        r.defaultResult = c.defaultResult;
        EXPECT_EQ(PressEnter(r), c.pressed) << c.defaultResult;
        EXPECT_EQ(DefaultButton(r), c.pressed) << c.defaultResult;
    }
}

// A message box asks for a caption and a close button, never minimize or
// maximize. What the window system is told is the box's platform window's
// flags, set as it shows (after its owner and the window it belongs to are
// set, which could reset them): from these the X11 platform writes the
// box's _MOTIF_WM_HINTS (functions move, resize and close, decorations
// border, title and menu) and its dialog window type. The offscreen platform has no window
// system to read the hints back from. Window managers that follow the hints
// (metacity, icewm, fluxbox) draw a caption and a close button only; openbox
// draws its minimize and maximize buttons on every dialog whatever its hints
// say, by its own design.
TEST(QtPrompt, BoxesAskForACaptionAndACloseButtonOnly)
{
    (void)korveld::testsupport::QtTestApp();
    QMainWindow main;
    main.show();
    QtPrompt::SetParentWindow(&main);
    for (PromptButtons buttons : {PromptButtons::Ok, PromptButtons::YesNo, PromptButtons::YesNoCancel}) {
        Qt::WindowFlags flags;
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || box->windowHandle() == nullptr)
                return;
            shown = true;
            flags = box->windowHandle()->flags();
            box->done(0);
        });
        QtPrompt prompt;
        PromptRequest r;
        r.text = "?";
        r.buttons = buttons;
        (void)prompt.Show(r);
        ASSERT_TRUE(shown);
        EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the hints below are the whole list";
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    }
    QtPrompt::SetParentWindow(nullptr);
}

// "No error" is shorter than the caption: the box is as wide as its caption
// needs, also after it lays itself out again, as it does on a desktop.
TEST(QtPrompt, AShortTextKeepsTheBoxWideEnoughForItsCaption)
{
    (void)korveld::testsupport::QtTestApp();
    int shown = 0;
    int relaid = 0;
    int needed = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        shown = box->width();
        QEvent layout(QEvent::LayoutRequest);
        QApplication::sendEvent(box, &layout);
        relaid = box->width();
        needed = CaptionFit::NeededWidth(box);
        box->done(0);
    });
    QtPrompt prompt;
    PromptRequest r;
    r.text = "No error";
    r.icon = PromptIcon::Information;
    (void)prompt.Show(r);
    ASSERT_GT(needed, 0);
    EXPECT_GE(shown, needed);
    EXPECT_GE(relaid, needed);
}

// The text shows whole: after the box has sized itself, and after the
// window system has given it another size, that of a box with a short text
// (as one came up once).
TEST(QtPrompt, ABoxAlwaysFitsItsText)
{
    (void)korveld::testsupport::QtTestApp();
    const char* texts[] = {
        "Build failed.",
        "All dest. data are not input. Cannot save or transfer this file.\nClose without change.\nOK?",
        "The program in the controller differs from the one in this window, and writing it would replace every "
        "circuit the controller holds now with the ones shown here. Write to PLC?",
        "/home/user/projects/a-rather-long-folder-name/another-long-folder/Ladder program/A.ksq\n\nSave change?",
    };
    for (const char* text : texts) {
        for (const bool squeezed : {false, true}) {
            SCOPED_TRACE(std::string(text).substr(0, 20) + (squeezed ? ", squeezed" : ""));
            bool shown = false;
            QSize label, labelNeeds;
            bool inside = false;
            QTimer::singleShot(0, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr)
                    return;
                shown = true;
                if (squeezed) {
                    ASSERT_NE(box->windowHandle(), nullptr);
                    box->windowHandle()->resize(212, 60);
                    for (int i = 0; i < 5; ++i)
                        QCoreApplication::processEvents();
                }
                const auto* l = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                if (l != nullptr) {
                    label = l->size();
                    labelNeeds = QSize(l->minimumSizeHint().width(),
                                       l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height());
                    inside = box->rect().contains(l->geometry());
                }
                box->done(0);
            });
            QtPrompt prompt;
            PromptRequest r;
            r.text = text;
            r.buttons = PromptButtons::YesNo;
            r.icon = PromptIcon::Question;
            (void)prompt.Show(r);
            ASSERT_TRUE(shown);
            EXPECT_GE(label.width(), labelNeeds.width());
            EXPECT_GE(label.height(), labelNeeds.height());
            EXPECT_TRUE(inside);
        }
    }
}

// A box that comes right after another one was answered belongs to the
// window the user works in, on screen, never to the box that went, and
// stands centred over it: over the main window, and over a dialog whose code
// asks both questions.
TEST(QtPrompt, ABoxRightAfterAnotherComesCentredOverTheWindowItBelongsTo)
{
    (void)korveld::testsupport::QtTestApp();
    QMainWindow main;
    main.setGeometry(40, 30, 700, 560);
    main.show();
    main.activateWindow();
    QtPrompt::SetParentWindow(&main);
    struct Seen {
        QWindow* owner = nullptr;
        bool ownerOnScreen = false;
        QRect frame;
    };
    // Answers the box that the next Show opens, after a look at it.
    const auto lookAndAnswer = [](Seen& seen) {
        QTimer::singleShot(0, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr)
                return;
            seen.owner = box->windowHandle() != nullptr ? box->windowHandle()->transientParent() : nullptr;
            seen.ownerOnScreen = seen.owner != nullptr && seen.owner->isVisible();
            seen.frame = box->frameGeometry();
            box->done(0);
        });
    };
    const auto twoBoxes = [&] {
        QtPrompt prompt;
        PromptRequest first;
        first.text = "Clear error?";
        first.buttons = PromptButtons::YesNo;
        PromptRequest second;
        second.text = "Cannot open file.";
        Seen a;
        lookAndAnswer(a);
        (void)prompt.Show(first);
        Seen b;
        lookAndAnswer(b);
        (void)prompt.Show(second);
        return b;
    };
    const auto expectCentredOver = [](const Seen& seen, QWidget& window) {
        EXPECT_EQ(seen.owner, window.windowHandle());
        EXPECT_TRUE(seen.ownerOnScreen);
        EXPECT_LE((seen.frame.center() - window.frameGeometry().center()).manhattanLength(), 1)
            << "box " << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width() << "x"
            << seen.frame.height();
    };

    {
        SCOPED_TRACE("over the main window");
        expectCentredOver(twoBoxes(), main);
    }
    {
        SCOPED_TRACE("over a dialog");
        QDialog dialog(&main);
        dialog.setGeometry(360, 300, 400, 240);
        Seen seen;
        QTimer::singleShot(0, [&] {
            seen = twoBoxes();
            dialog.reject();
        });
        (void)dialog.exec();
        expectCentredOver(seen, dialog);
    }
    QtPrompt::SetParentWindow(nullptr);
}

// A box grows once it is up, as on a desktop whose font comes after the box
// has shown: it stays centred over its window, not grown from its corner.
TEST(QtPrompt, ABoxThatGrowsOnceItIsUpStaysCentredOverItsWindow)
{
    (void)korveld::testsupport::QtTestApp();
    QMainWindow main;
    main.setGeometry(60, 50, 700, 560);
    main.show();
    main.activateWindow();
    QtPrompt::SetParentWindow(&main);
    QSize before, after;
    QPoint centre;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr)
            return;
        before = box->frameGeometry().size();
        QFont larger = box->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        box->setFont(larger);
        QApplication::sendPostedEvents();
        after = box->frameGeometry().size();
        centre = box->frameGeometry().center();
        box->done(0);
    });
    QtPrompt prompt;
    PromptRequest r;
    r.text = "Cannot open file.";
    (void)prompt.Show(r);
    QtPrompt::SetParentWindow(nullptr);
    ASSERT_GT(after.width(), before.width()) << "the larger font grew the box";
    EXPECT_LE((centre - main.frameGeometry().center()).manhattanLength(), 1)
        << centre.x() << "," << centre.y() << " " << after.width() << "x" << after.height();
}

// A box shows its own caption where it has one, else the program's title.
TEST(QtPrompt, CaptionIsTheBoxesOwnOrTheProgramsTitle)
{
    (void)korveld::testsupport::QtTestApp();
    const struct {
        std::uint32_t captionId;
        const char* caption;
    } rows[] = {{0, "KORVELD-W(E)"}, {64297, "Alarm"}};
    for (const auto& row : rows) {
        QString shown;
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->windowTitle();
                box->done(0);
            }
        });
        QtPrompt prompt;
        PromptRequest r;
        r.text = "?";
        r.captionId = row.captionId;
        (void)prompt.Show(r);
        EXPECT_EQ(shown, QString::fromLatin1(row.caption)) << row.captionId;
    }
}

} // namespace
} // namespace korveld::platform
