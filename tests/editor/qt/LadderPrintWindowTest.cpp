// Ladder printing in the running shell: File > Set page and Print through the
// window's menu into PDF files, one and three columns a page with and without
// the header line, the page counts worked out by hand from the layout; the
// cross-reference printout after the Cross-reference dialog's Print; and the
// print preview, opened offscreen on its first page.
#include "support/PdfText.h"
#include "support/PrintDialogPages.h"
#include "support/QtTestApp.h"
#include "../EditorFixture.h"
#include "ladder/LadderSketch.h"

#include "app/startup/AppSettings.h"
#include "app/startup/CommandOptions.h"
#include "app/startup/qt/CKorveldApp.h"
#include "app/qt/CMfrmKorveld.h"
#include "editor/LadderCommandIds.h"
#include "editor/LadderEditorGlobals.h"
#include "editor/LadderPrintLayout.h"
#include "editor/qt/CCfrmLadder.h"
#include "editor/qt/CDlgCrossReference.h"
#include "editor/qt/CDlgLadSetPage.h"
#include "editor/qt/CLadderDocument.h"
#include "editor/qt/CViewLadder.h"
#include "ladder/CLadderGeometry.h"
#include "ladder/CSymbolBitmaps.h"
#include "ladder/qt/CQtLadderCanvas.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "platform/qt/ApplicationPrinter.h"
#include "platform/qt/CDlgPrinterSetup.h"
#include "platform/qt/QtDispatcher.h"
#include "platform/qt/QtSettingsStore.h"
#include "res/StringTable.h"

#include "tests/support/MenuBarItem.h"
#include "support/state/ProcessState.h"
#include "support/PdfText.h"
#include "support/QtPump.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

namespace korveld::editor::qt {
namespace {

namespace fs = std::filesystem;

using testsupport::PumpPosted;

// Counts the page objects in the file's raw bytes. The pattern refuses a letter after "/Page", so
// the "/Pages" node above them is not counted. A file that cannot be opened gives -1, which no
// page count equals.
int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so the binary parts of the file do no harm to
    // the search.
    const QString text = QString::fromLatin1(f.readAll());
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![s\\w])"))));
}

// The PDF's text in the order it was drawn.
QString PdfText(const QString& path) { return testsupport::PdfRawText(path, QStringLiteral("-raw")); }

// Every text found in the order given, each after the one before.
bool InOrder(const QString& text, const QStringList& words, QString* missing)
{
    // Where the next search starts. It moves past each word found, so a word listed twice must
    // also appear twice. On failure, missing names the first word not found after its
    // predecessors.
    qsizetype at = 0;
    for (const QString& w : words) {
        at = text.indexOf(w, at);
        if (at < 0) {
            *missing = w;
            return false;
        }
        at += w.size();
    }
    return true;
}

// Printed files go to the test output directory, not to the scratch directory that SetUp()
// empties; tests therefore remove their own old file before printing.
QString Out(const QString& name) { return QString::fromLatin1(KORVELD_TEST_OUT) + QLatin1Char('/') + name; }

// Circuit i: X<i mod 128> -> R<256 + i mod 128> (three hexadecimal digits each), then END.
std::unique_ptr<ladder::CLadderProgram> Program(int circuits)
{
    std::vector<ladder::sketch::Circuit> list;
    for (int i = 0; i < circuits; ++i) {
        char row[32];
        // Circuit 150, for instance, has 150 mod 128 = 22, so it reads X016 and R0116. Addresses
        // repeat after 128 circuits; the circuit number is what tells such circuits apart.
        std::snprintf(row, sizeof row, "X%03X | R%04X", i % 128, 256 + i % 128);
        list.push_back({row});
    }
    return ladder::sketch::Build(list);
}

// What a printer with 600 dpi, A4 and no margins of its own measures, as the layout does.
struct Sheet {
    // Width and height are in dots of the device and perMm is dots per millimetre, about 23.6 at
    // 600 dpi. The font sizes are in the same dots.
    int width = 0, height = 0;
    double perMm = 0;
    ladder::CanvasTextMetrics font;
};
Sheet A4Sheet(const QFont& font)
{
    // The process id in the name keeps test processes that run at the same time off each other's
    // probe file.
    const QString probe = Out(QStringLiteral("ladder-probe-%1.pdf").arg(::getpid()));
    QPdfWriter pdf(probe);
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // Measured against the PDF device, so the character sizes are those at 600 dpi and not those
    // of the screen.
    const QFontMetrics fm(font, &pdf);
    return {pdf.width(), pdf.height(), 600 / 25.4, {fm.averageCharWidth(), fm.height()}};
}

// Starts the application as the output tests do, and besides that keeps the print settings and the
// application's printer from passing between tests. Tests set a handler with WatchModals() first
// and then run the command with Pick().
class LadderPrintWindow : public ::testing::Test {
    // Put back what the test changed of the process (see HACKING.md).
    testsupport::KeepProcessState keep_;

protected:
    void SetUp() override
    {
        korveld::testsupport::QtTestApp();
        ASSERT_TRUE(ladder::GlobalSymbolBitmaps().IsLoaded() || ladder::GlobalSymbolBitmaps().Load());
        platform::SetDispatcher(&dispatcher_);
        RegisterLadderTemplates();
        dir_ = (test::ScratchDir() / "print_window").string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::create_directories(KORVELD_TEST_OUT);
        ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        previousStore_ = platform::SetSettingsStore(
            std::make_unique<platform::QtSettingsStore>(platform::QtSettingsStore::DefaultPath()));
        app_ = std::make_unique<app::CKorveldApp>();
        ASSERT_TRUE(app_->InitInstance({}));
        app_->MainFrame()->resize(1000, 700);
        // Copied after InitInstance(), so they hold the settings the application started with;
        // TearDown() puts them back once the application is gone.
        savedPage_ = plcdef::GetPrintSettings();
        savedLadder_ = GetLadderPrintSettings();
        // Each test starts without a printer chosen by an earlier one.
        platform::ResetApplicationPrinter();
        PumpPosted();
    }
    void TearDown() override
    {
        // First of all: an assertion may have left the test body with the timer still running, and
        // its handler refers to variables of that body, which are gone by now.
        watch_.stop();
        if (app_ && app_->MainFrame()) {
            // With the flags cleared, closing the windows does not stop at a question about
            // saving.
            for (QMdiSubWindow* sub : app_->MainFrame()->MdiArea()->subWindowList())
                if (auto* v = qobject_cast<CViewLadder*>(sub->widget()))
                    v->Doc().SetModifiedFlag(false);
            app_->MainFrame()->MdiArea()->closeAllSubWindows();
            PumpPosted();
        }
        // The application ends before the settings, the store and the dispatcher it worked with
        // are exchanged.
        app_.reset();
        QCoreApplication::sendPostedEvents();
        plcdef::GetPrintSettings() = savedPage_;
        GetLadderPrintSettings() = savedLadder_;
        platform::ResetApplicationPrinter();
        platform::SetSettingsStore(std::move(previousStore_));
        app::CommandLine() = app::CommandOptions{};
        app::Settings() = app::AppSettings{};
        EditorGlobals() = LadderEditorGlobals{};
        DocSettings() = LadderDocSettings{};
        platform::SetDispatcher(nullptr);
    }
    app::CMfrmKorveld* Frame() const { return app_->MainFrame(); }
    // Opens a small file and then puts the program with the wanted number of circuits in its
    // place. The program is exchanged behind the view's back, so the view is told with
    // Invalidate() before events are pumped.
    CLadderDocument* Open(const std::string& name, int circuits)
    {
        auto* doc = dynamic_cast<CLadderDocument*>(app_->OpenFile(test::WriteFile(name, test::TwoCircuitImage())));
        if (doc == nullptr)
            return nullptr;
        doc->Ladder().GetProgram()->CopyFrom(*Program(circuits));
        QMdiSubWindow* sub = Frame()->MdiArea()->subWindowList().back();
        sub->showMaximized();
        Frame()->MdiArea()->setActiveSubWindow(sub);
        doc->View()->setFocus();
        doc->View()->Invalidate();
        PumpPosted();
        return doc;
    }
    // The window's menu item of that command, as the user picks it.
    QAction* Item(std::uint32_t command) const
    { return testsupport::MenuBarItem(*Frame()->menuBar(), command); }
    // Runs the command as the menu would. The menu's state is refreshed first, so that isEnabled()
    // speaks of the present window. A modal dialog opened by the command runs inside trigger(), so
    // its handler has to be set before this call.
    void Pick(std::uint32_t command)
    {
        Frame()->UpdateCommandUi();
        QAction* a = Item(command);
        ASSERT_NE(a, nullptr) << command;
        ASSERT_TRUE(a->isEnabled()) << command;
        a->trigger();
        PumpPosted();
    }
    // Every modal dialog that opens meanwhile goes to `onModal`.
    void WatchModals(std::function<void(QWidget*)> onModal)
    {
        // The handler before goes first, so that one handler at a time is connected.
        QObject::disconnect(&watch_, nullptr, nullptr, nullptr);
        // A poll, not a notice of opening: a dialog that stays open is handed over again at the
        // next tick. Handlers that must act once therefore count their calls.
        QObject::connect(&watch_, &QTimer::timeout, [onModal] {
            if (QWidget* w = QApplication::activeModalWidget())
                onModal(w);
        });
        watch_.start(10);
    }
    // The print dialog prints into the PDF file.
    static bool PrintToPdf(QWidget* w, const QString& pdf)
    {
        auto* dlg = qobject_cast<QPrintDialog*>(w);
        // False for any other dialog lets a caller try this first and count the print dialogs it
        // answered.
        if (dlg == nullptr)
            return false;
        dlg->printer()->setOutputFormat(QPrinter::PdfFormat);
        dlg->printer()->setOutputFileName(pdf);
        // The same A4 sheet without margins as in A4Sheet(), which the page counts worked out by
        // hand rely on.
        dlg->printer()->setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        // Ends the dialog as accepted directly, without a click on its button.
        dlg->done(QDialog::Accepted);
        return true;
    }
    // Pages of the ladder printout of `doc`, worked out from the layout's rules.
    int ExpectedLadderPages(CLadderDocument* doc, int columns, bool header) const
    {
        CViewLadder* view = doc->View();
        const QFont font = ladder::qt::CQtLadderCanvas::LadderFont(app::Settings().FontHeightLadder);
        const Sheet s = A4Sheet(font);
        const plcdef::PrintSettings& page = plcdef::GetPrintSettings();
        const LadderPrintSettings& lp = GetLadderPrintSettings();
        // The layout takes each margin 5 mm short. A left margin of 25 gives 20 mm, which at 600
        // dpi is 472.4 and is cut to 472 dots.
        const int left = static_cast<int>((page.marginLeft - 5) * s.perMm);
        const int right = s.width - static_cast<int>((page.marginRight - 5) * s.perMm);
        int top = static_cast<int>((page.marginTop - 5) * s.perMm);
        const int bottom = s.height - static_cast<int>((page.marginBottom - 5) * s.perMm);
        const int interval = static_cast<int>(s.perMm * lp.interval);
        CMeasureCanvas measure(s.font);
        const ladder::LadderSizeCodes codes = view->Core().Options();
        // One ladder column is as wide as the longest extent of a line plus two characters.
        const int ladderWidth = doc->Ladder().GetNewLineExtent(measure, codes).width + 2 * s.font.charWidth;
        // The header is enlarged as if there were one column, whatever the number of columns, and
        // by a whole factor of at least 1.
        const int headerZoom = std::max(1, (right - left) / ladderWidth);
        // What is left between the margins after the gaps is shared by the columns. With 4000
        // dots, three columns, gaps of 50 and a ladder 600 wide it is 3900 / 1800, cut to a zoom
        // of 2.
        const int zoom = std::max(1, (right - left - (columns - 1) * interval) / (columns * ladderWidth));
        // The header takes three lines of text at its own zoom, off the top of the page.
        if (header)
            top += 3 * s.font.charHeight * headerZoom;
        // Turned back into unzoomed dots, the unit in which the row height is measured.
        const int height = (bottom - top) / zoom;
        // Every line of this program is one row as tall as the first.
        const ladder::CLadderGeometry g(s.font, codes);
        const ladder::CLadderProgram& program = *doc->Ladder().GetProgram();
        const int rowHeight = g.RowHeight(*program.GetCircuit(0)->GetRow(0));
        // The division below holds only if the rows are equally tall, so that is checked for each
        // circuit and not taken for granted.
        for (std::int32_t c = 0; c < program.GetCircuitCount(); ++c)
            EXPECT_EQ(g.RowHeight(*program.GetCircuit(c)->GetRow(0)), rowHeight) << c;
        const int perBlock = height / rowHeight;
        const int lines = doc->Ladder().GetLineCount();
        // Both divisions round up. With 301 lines and 20 to a block there are 320 / 20 = 16
        // blocks, and three columns put them on (16 + 2) / 3 = 6 pages.
        const int blocks = (lines + perBlock - 1) / perBlock;
        return (blocks + columns - 1) / columns;
    }

    platform::QtDispatcher dispatcher_;
    std::unique_ptr<platform::ISettingsStore> previousStore_;
    std::unique_ptr<app::CKorveldApp> app_;
    std::string dir_;
    plcdef::PrintSettings savedPage_;
    LadderPrintSettings savedLadder_;
    // Runs the handler set last by WatchModals(). Tests stop it before the variables their handler
    // refers to go away.
    QTimer watch_;
};

TEST_F(LadderPrintWindow, SetPageThenPrintThroughTheMenuInOneAndThreeColumns)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("ladprint.ksq", 300);
    ASSERT_NE(doc, nullptr);
    struct Case {
        const char* columns;
        bool header;
    };
    int run = 0;
    for (const Case c : {Case{"1", true}, Case{"3", true}, Case{"1", false}, Case{"3", false}}) {
        SCOPED_TRACE(std::string(c.columns) + (c.header ? " with header" : " without header"));
        const QString pdf = Out(QStringLiteral("ladder-print-%1.pdf").arg(run++));
        // Without this, a print that failed could be judged by the file of an earlier run.
        QFile::remove(pdf);
        int setPages = 0, prints = 0;
        WatchModals([&](QWidget* w) {
            if (auto* dlg = qobject_cast<CDlgLadSetPage*>(w)) {
                // The dialog may still be there at the next tick; it is filled in on the first one
                // only, while the count goes on.
                if (setPages++ > 0)
                    return;
                QLineEdit* columns = dlg->Edit(1234);
                columns->setFocus();
                columns->selectAll();
                // The old value was selected, so the typed text takes its place instead of being
                // added to it.
                QTest::keyClicks(columns, QString::fromLatin1(c.columns));
                QLineEdit* top = dlg->Edit(1230);
                top->selectAll();
                // By the layout's rule this leaves 115 mm free at the top, which cuts the rows
                // that fit on a page.
                QTest::keyClicks(top, QStringLiteral("120"));
                for (const char* name : {"check1237", "check1238"}) {
                    auto* box = dlg->findChild<QCheckBox*>(QLatin1String(name));
                    // A click toggles, so it is made only where the state differs from the wanted
                    // one. It is aimed at the left end, where the box itself is, since a click on
                    // the empty part beside the text would do nothing.
                    if (box->isChecked() != c.header)
                        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
                }
                QPushButton* ok = dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
                QTest::mouseClick(ok, Qt::LeftButton);
            } else if (PrintToPdf(w, pdf)) {
                ++prints;
            }
        });
        Pick(cmd::kFileSetPage);
        EXPECT_EQ(setPages, 1);
        // The values must have gone from the dialog into the shared settings, because
        // ExpectedLadderPages() and the printout both read them there.
        EXPECT_EQ(GetLadderPrintSettings().columns, std::atoi(c.columns));
        EXPECT_EQ(plcdef::GetPrintSettings().marginTop, 120) << "the top margin is the shared one";
        EXPECT_EQ(plcdef::GetPrintSettings().printFileName, c.header);

        Pick(cmd::kFilePrint);
        EXPECT_EQ(prints, 1);
        watch_.stop();
        // Worked out after Set page has stored its values. More than one page is asked for so that
        // the breaks between blocks and columns are really used.
        const int expected = ExpectedLadderPages(doc, std::atoi(c.columns), c.header);
        EXPECT_GT(expected, 1);
        EXPECT_EQ(PdfPages(pdf), expected);
        const QString text = PdfText(pdf);
        ASSERT_FALSE(text.isEmpty()) << testsupport::kNoPdfText;
        QStringList words;
        // First, middle and last circuits. Within a circuit the contact, the coil and then the
        // number are drawn; circuit 150 gives X016, R116, 00150. Finding them in this order shows
        // that the columns are filled one after the other.
        for (int i : {0, 1, 2, 150, 298, 299}) {
            words << QString::asprintf("X%03X", i % 128) << QString::asprintf("R%03X", 256 + i % 128)
                  << QString::asprintf("%05d", i);
        }
        QString missing;
        EXPECT_TRUE(InOrder(text, words, &missing)) << missing.toStdString();
        // The header line carries both the file name and the page number, and without it neither
        // may appear.
        EXPECT_EQ(text.contains(QStringLiteral("File Name: ladprint.ksq")), c.header);
        EXPECT_EQ(text.contains(QStringLiteral("Page: 1 / %1").arg(expected)), c.header);
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

// Circuit 0 drives twelve outputs from X001; circuits 1-69 drive one each.
std::unique_ptr<ladder::CLadderProgram> CrossReferenceProgram()
{
    std::vector<ladder::sketch::Circuit> list;
    // One contact with twelve coils, R0100 to R010B: the first in this row, the other eleven in
    // rows joined below it. This is more than one line of the cross-reference printout can take.
    ladder::sketch::Circuit twelve = {"X001 | R0100"};
    for (int k = 1; k < 12; ++k) {
        char row[32];
        std::snprintf(row, sizeof row, "^- | R%04X", 0x100 + k);
        twelve.push_back(row);
    }
    list.push_back(twelve);
    for (int i = 1; i < 70; ++i) {
        char row[32];
        // The coil is 0x120 plus i mod 64: R0121 for circuit 1, R0120 for circuit 64 and R0125 for
        // circuit 69.
        std::snprintf(row, sizeof row, "X001 | R%04X", 0x120 + i % 64);
        list.push_back({row});
    }
    return ladder::sketch::Build(list);
}

TEST_F(LadderPrintWindow, CrossReferencePrintoutThenTheMenusPrintIsTheLadderAgain)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("xref.ksq", 1);
    ASSERT_NE(doc, nullptr);
    doc->Ladder().GetProgram()->CopyFrom(*CrossReferenceProgram());
    doc->View()->Invalidate();
    PumpPosted();
    // The measures worked out by hand below assume the default margins and switches.
    plcdef::GetPrintSettings() = plcdef::PrintSettings{};

    const QString xrefPdf = Out(QStringLiteral("ladder-xref.pdf"));
    const QString ladderPdf = Out(QStringLiteral("ladder-after-xref.pdf"));
    QFile::remove(xrefPdf);
    QFile::remove(ladderPdf);
    int searches = 0;
    // The handler refers to this variable and does not copy it, so it reads the file name valid
    // when the print dialog opens.
    QString target = xrefPdf;
    WatchModals([&](QWidget* w) {
        if (auto* dlg = qobject_cast<CDlgCrossReference*>(w)) {
            if (searches++ > 0)
                return;
            QTest::keyClicks(dlg->AddressEdit(), QStringLiteral("X001"));
            QTest::mouseClick(dlg->FindButton(), Qt::LeftButton);
            // Print becomes available through the search, so Find has to be clicked first.
            ASSERT_TRUE(dlg->PrintButton()->isEnabled());
            QTest::mouseClick(dlg->PrintButton(), Qt::LeftButton);
        } else {
            (void)PrintToPdf(w, target);
        }
    });
    Pick(cmd::kToolCrossReference);
    // The view keeps this after the printout is done; File > Print further down has to clear it.
    EXPECT_TRUE(doc->View()->IsCrossReferencePrint());

    // The layout's rules by hand: A4 at 600 dpi, margins 10 / 10 / 25 / 10, both switches on.
    QString face = QString::fromStdString(app::Settings().FontName);
    if (!QFontDatabase::hasFamily(face))
        face = QStringLiteral("DejaVu Sans Mono");
    QFont font(face);
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(64);
    const Sheet s = A4Sheet(font);
    const int cw = s.font.charWidth, h = s.font.charHeight;
    // The margins again count 5 mm less: 25 leaves 20 mm on the left, 10 leaves 5 mm on the other
    // sides.
    const int left = static_cast<int>(20 * s.perMm), right = s.width - static_cast<int>(5 * s.perMm);
    // Below the margin come one text line with 40 dots of space and the three lines of the header.
    const int top = static_cast<int>(5 * s.perMm) + h + 40 + 3 * h;
    const int bottom = s.height - static_cast<int>(5 * s.perMm);
    // Two fields of five characters with 30 dots each stand to the left of the outputs.
    const int labelEdge = left + 2 * (5 * cw + 30);
    // An output takes five characters and 60 dots. However wide the paper, a line holds eleven at
    // most.
    const int perLine = std::min(11, (right - labelEdge) / (5 * cw + 60));
    // One line of each page is given up, which leaves the rest for circuits.
    const int perPage = (bottom - top) / (h + 40) - 1;
    ASSERT_LT(perLine, 12) << "the twelve outputs take two lines";
    // Seventy circuits with a line each, and one more line for circuit 0: its twelve outputs take
    // two lines when 6 to 11 fit on one.
    const int lines = 70 + 1;
    const int pages = lines / perPage + (lines % perPage != 0 ? 1 : 0);
    EXPECT_GT(pages, 1);
    EXPECT_EQ(PdfPages(xrefPdf), pages);
    const QString text = PdfText(xrefPdf);
    EXPECT_FALSE(text.isEmpty()) << testsupport::kNoPdfText;
    {
        QString missing;
        QStringList words{QStringLiteral("File Name: xref.ksq"), QStringLiteral("Contact cross-reference :"),
                          QStringLiteral("X001"),
                          QStringLiteral("Circuit number"), QStringLiteral("Coil"), QStringLiteral("00000"),
                          QStringLiteral("R100")};
        // The rest of the first line of circuit 0. R100 is already in the list, so the count
        // starts at 1.
        for (int k = 1; k < perLine; ++k)
            words << QString::asprintf("R%03X", 0x100 + k);
        // The second line repeats circuit number 00000 and goes on with the output that no longer
        // fitted: with eleven to a line that is R10B. Then come circuit 1 with R121 and the last
        // circuit, 69, with R125.
        words << QStringLiteral("00000") << QString::asprintf("R%03X", 0x100 + perLine) << QStringLiteral("00001")
              << QString::asprintf("R%03X", 0x121) << QStringLiteral("00069") << QString::asprintf("R%03X", 0x120 + 5);
        EXPECT_TRUE(InOrder(text, words, &missing)) << missing.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page: 2 / %1").arg(pages)));
    }

    // Print preview from the dialog shows the printout (on the default paper).
    int previewPages = 0;
    // Set back so that the new handler acts on the dialog when it opens for the second time.
    searches = 0;
    WatchModals([&](QWidget* w) {
        if (auto* dlg = qobject_cast<CDlgCrossReference*>(w)) {
            if (searches++ > 0)
                return;
            QTest::keyClicks(dlg->AddressEdit(), QStringLiteral("X001"));
            QTest::mouseClick(dlg->FindButton(), Qt::LeftButton);
            QTest::mouseClick(dlg->PreviewButton(), Qt::LeftButton);
        } else if (auto* preview = qobject_cast<QPrintPreviewDialog*>(w)) {
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            // The pages are made anew before they are counted.
            widget->updatePreview();
            PumpPosted();
            previewPages = widget->pageCount();
            // The preview must be closed here, or Pick() would not return.
            preview->reject();
        }
    });
    Pick(cmd::kToolCrossReference);
    EXPECT_GT(previewPages, 1);
    EXPECT_TRUE(doc->View()->IsCrossReferencePrint());

    // File > Print prints the ladder, whatever was printed last.
    WatchModals([&](QWidget* w) { (void)PrintToPdf(w, target); });
    // Changed before the command runs, so that the ladder does not overwrite the cross-reference
    // file.
    target = ladderPdf;
    Pick(cmd::kFilePrint);
    watch_.stop();
    EXPECT_FALSE(doc->View()->IsCrossReferencePrint());
    const QString ladderText = PdfText(ladderPdf);
    EXPECT_FALSE(ladderText.isEmpty()) << testsupport::kNoPdfText;
    {
        // The heading "Contact cross-reference :" must be missing, while number 00069 shows that
        // the ladder was printed to its last circuit.
        EXPECT_FALSE(ladderText.contains(QStringLiteral("cross-reference")));
        EXPECT_TRUE(ladderText.contains(QStringLiteral("00069")));
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

// The pages chosen in the print dialog are the ones printed, for the
// cross-reference printout and the ladder alike; a print of all pages gives
// the pages to compare with.
TEST_F(LadderPrintWindow, PrintsThePagesChosenInThePrintDialog)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("chosen.ksq", 1);
    ASSERT_NE(doc, nullptr);
    doc->Ladder().GetProgram()->CopyFrom(*CrossReferenceProgram());
    doc->View()->Invalidate();
    PumpPosted();
    plcdef::GetPrintSettings() = plcdef::PrintSettings{};
    const QString pdf = Out(QStringLiteral("ladder-chosen.pdf"));

    // `from` 0: all pages. Through the Cross-reference dialog's Print, or File > Print.
    auto print = [&](bool crossReference, int from, int to) {
        // A run that prints nothing must not be answered with the pages of the run before.
        QFile::remove(pdf);
        int searches = 0;
        // The handler also refers to searches, a variable of this call, which is why the timer is
        // stopped before the lambda returns.
        WatchModals([&, from, to, crossReference](QWidget* w) {
            if (auto* dlg = qobject_cast<CDlgCrossReference*>(w)) {
                if (searches++ > 0)
                    return;
                QTest::keyClicks(dlg->AddressEdit(), QStringLiteral("X001"));
                QTest::mouseClick(dlg->FindButton(), Qt::LeftButton);
                QTest::mouseClick(dlg->PrintButton(), Qt::LeftButton);
            } else if (auto* p = qobject_cast<QPrintDialog*>(w)) {
                // Checked on each print dialog, also after a run that chose page 2: the choice of
                // one print must not narrow what the next one offers.
                EXPECT_TRUE(testsupport::OffersAllPages(*p));
                (void)testsupport::AnswerPrintDialog(w, pdf, from, to);
            }
        });
        Pick(crossReference ? cmd::kToolCrossReference : cmd::kFilePrint);
        watch_.stop();
        return testsupport::PdfText(pdf);
    };
    for (const bool crossReference : {true, false}) {
        SCOPED_TRACE(crossReference ? "cross reference" : "ladder");
        const testsupport::PdfPageLines whole = print(crossReference, 0, 0);
        // Page 2 has to exist for the comparison below to mean anything.
        ASSERT_GE(whole.size(), 2u) << "pdftotext (poppler-utils) gave no text, or one page only";
        const testsupport::PdfPageLines second = print(crossReference, 2, 2);
        ASSERT_EQ(second.size(), 1u);
        // Page 2 printed by itself must equal the second page of the full printout, line for line.
        EXPECT_EQ(second[0], whole[1]);
        // The header keeps the number and the total of the whole printout; it must not turn into
        // page 1 of 1 because a single page was printed.
        const std::string page2 = "Page: 2 / " + std::to_string(whole.size());
        EXPECT_TRUE(std::any_of(second[0].begin(), second[0].end(),
                                [&](const std::string& l) { return l.find(page2) != std::string::npos; }));
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_F(LadderPrintWindow, PrintPreviewOpensOnTheFirstPage)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("preview.ksq", 300);
    ASSERT_NE(doc, nullptr);
    int previews = 0, pageCount = 0, current = 0;
    WatchModals([&](QWidget* w) {
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(w);
        // Other dialogs are passed over, and so is the preview if the timer finds it a second
        // time.
        if (dlg == nullptr || previews++ > 0)
            return;
        dlg->resize(900, 1000);
        // Lets the new size take effect before the pages are made and the picture is taken.
        PumpPosted();
        auto* widget = dlg->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(widget, nullptr);
        widget->updatePreview();
        PumpPosted();
        pageCount = widget->pageCount();
        // Pages are counted from 1 here, so the first page is 1 and not 0.
        current = widget->currentPage();
        dlg->grab().save(Out(QStringLiteral("ladder-print-preview.png")));
        // Ends the preview; the values read above are checked after Pick() has returned.
        dlg->reject();
    });
    Pick(cmd::kFilePrintPreview);
    watch_.stop();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(current, 1);
    EXPECT_GT(pageCount, 1);
    EXPECT_TRUE(prompt->Shown().empty());
}

TEST_F(LadderPrintWindow, APageWithoutRoomSaysSoAndPrintsNothing)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("noroom.ksq", 10);
    ASSERT_NE(doc, nullptr);
    // Held for the run as the dialog took it on a wider printer: ten columns
    // 20 mm apart need more than A4 has across.
    GetLadderPrintSettings().columns = 10;
    // Ten columns have nine gaps between them: at 25 mm each that is 225 mm, already more than the
    // 210 mm of A4 before any ladder is drawn.
    GetLadderPrintSettings().interval = 25;
    int dialogs = 0;
    WatchModals([&](QWidget* w) {
        if (qobject_cast<QPrintDialog*>(w) || qobject_cast<QPrintPreviewDialog*>(w)) {
            ++dialogs;
            // No dialog is expected, but one that did open has to be closed, or the test would
            // hang instead of failing.
            qobject_cast<QDialog*>(w)->reject();
        }
    });
    Pick(cmd::kFilePrint);
    Pick(cmd::kFilePrintPreview);
    watch_.stop();
    EXPECT_EQ(dialogs, 0);
    // The message comes twice, once for Print and once for Print preview: both look at the room
    // before they open their dialog.
    EXPECT_EQ(prompt->ShownIds(), (std::vector<std::uint32_t>{kPrintNoRoomText, kPrintNoRoomText}));
}

TEST_F(LadderPrintWindow, SetPageKeepsTheDialogOpenOnABadValueAndPreviewsFromIt)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("setpage.ksq", 40);
    ASSERT_NE(doc, nullptr);
    const LadderPrintSettings before = GetLadderPrintSettings();
    // One entry typed into the edit with that number. Bad values and their corrections take turns,
    // so that each click on OK finds a single bad value and its message can be told from the
    // others.
    struct Step {
        int edit;
        const char* text;
        std::uint32_t message; // 0: the value passes
    };
    // Columns 11, then a top margin of 201, then an interval that leaves the ten columns no room.
    const Step steps[] = {{1234, "11", kColumnsRangeText}, {1234, "10", 0},   {1230, "201", kTopMarginRangeText},
                          {1230, "200", 0},                {1235, "40", kIntervalRoomText}, {1235, "2", 0}};
    std::vector<std::uint32_t> seen;
    bool stayedOpen = true;
    int previews = 0;
    WatchModals([&](QWidget* w) {
        if (auto* dlg = qobject_cast<CDlgLadSetPage*>(w)) {
            // Set page stays open throughout, so without this the timer could start the whole
            // sequence again on the same dialog.
            QObject::disconnect(&watch_, nullptr, nullptr, nullptr);
            for (const Step& step : steps) {
                QLineEdit* e = dlg->Edit(step.edit);
                e->selectAll();
                QTest::keyClicks(e, QString::fromLatin1(step.text));
                // A good value is typed but not confirmed by itself; it is checked together with
                // the next bad one, or stored by Print preview at the end.
                if (step.message == 0)
                    continue;
                // Leaves in the prompt just the boxes of the click that follows.
                prompt->Clear();
                QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                const auto ids = prompt->ShownIds();
                seen.insert(seen.end(), ids.begin(), ids.end());
                // The bad value is selected for typing over.
                stayedOpen = stayedOpen && dlg->isVisible() && e->selectedText() == QLatin1String(step.text);
            }
            // Print preview stores the values first; the preview shows them.
            WatchModals([&](QWidget* m) {
                if (auto* preview = qobject_cast<QPrintPreviewDialog*>(m)) {
                    ++previews;
                    preview->reject();
                }
            });
            // The handler for the preview is already in place, because this click is what opens
            // it.
            QTest::mouseClick(dlg->PreviewButton(), Qt::LeftButton);
        }
    });
    Pick(cmd::kFileSetPage);
    watch_.stop();
    EXPECT_EQ(seen, (std::vector<std::uint32_t>{kColumnsRangeText, kTopMarginRangeText, kIntervalRoomText}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(previews, 1);
    // OK never went through, so these values can have been stored by the Print preview button
    // alone.
    EXPECT_EQ(GetLadderPrintSettings().columns, 10);
    EXPECT_EQ(plcdef::GetPrintSettings().marginTop, 200);
    EXPECT_EQ(GetLadderPrintSettings().interval, 2);
    // Shows that the 10 came from the dialog and was not there at the start.
    EXPECT_NE(before.columns, 10);

    // In monitor mode the dialog's Print preview is off.
    CDlgLadSetPage monitoring(plcdef::GetPrintSettings(), GetLadderPrintSettings(), true, doc->View());
    EXPECT_FALSE(monitoring.PreviewButton()->isEnabled());
}

// The texts a label shows each time it is painted.
struct PaintedTexts final : QObject {
    // The filter sees the label's events before the label does. The label is kept by reference and
    // must outlive this object.
    explicit PaintedTexts(QLabel& label) : label_(label) { label.installEventFilter(this); }
    ~PaintedTexts() override { label_.removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Noted at the paint event and not when the text is set, so a text replaced before it
        // reached the screen does not appear. Repeated paints of one text are noted once.
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != label_.text()))
            texts << label_.text();
        // The base class returns false, which lets the label go on and paint itself.
        return QObject::eventFilter(watched, event);
    }
    [[nodiscard]] std::string Joined() const { return texts.join(QStringLiteral(" | ")).toStdString(); }
    QLabel& label_;
    QStringList texts;
};

TEST_F(LadderPrintWindow, PrintingWithTheCrossReferenceMakesItAndPrintsTheReferenceLines)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("withrefs.ksq", 1);
    ASSERT_NE(doc, nullptr);
    // R0100 is the coil of circuit 0 and a contact of circuit 1.
    doc->Ladder().GetProgram()->CopyFrom(*ladder::sketch::Build({{"X001 | R0100"}, {"R0100 | R0101"}}));
    doc->View()->Invalidate();
    PumpPosted();
    // It must not exist yet; otherwise the print would have no reason to make it and the status
    // pane would show nothing.
    ASSERT_FALSE(doc->Ladder().IsCrossReferenceMade());
    GetLadderPrintSettings().withCrossReference = true;
    const QString pdf = Out(QStringLiteral("ladder-with-references.pdf"));
    QFile::remove(pdf);
    // Status pane 0 as it is painted: the circuit being worked on, then idle.
    auto* pane = app_->MainFrame()->findChild<QLabel*>(QStringLiteral("StatusPane0"));
    ASSERT_NE(pane, nullptr);
    // Installed before the command runs, since the texts pass while the print is being prepared.
    PaintedTexts painted(*pane);
    WatchModals([&](QWidget* w) { (void)PrintToPdf(w, pdf); });
    Pick(cmd::kFilePrint);
    watch_.stop();
    EXPECT_TRUE(doc->Ladder().IsCrossReferenceMade());
    ASSERT_FALSE(painted.texts.isEmpty());
    // Progress has to be painted while the work goes on; setting the text without a repaint would
    // leave no trace here.
    EXPECT_TRUE(painted.texts.contains(QStringLiteral("Circuit0 Making cross-reference"))) << painted.Joined();
    EXPECT_EQ(pane->text(), QString::fromUtf8(res::LoadString(57345))) << "back to the idle text";
    EXPECT_EQ(PdfPages(pdf), 1);
    const QString text = PdfText(pdf);
    EXPECT_FALSE(text.isEmpty()) << testsupport::kNoPdfText;
    {
        // Circuit 0's coil names circuit 1, where it is a contact, and circuit
        // 1's contact names circuit 0, where it is the coil.
        QString missing;
        // A circuit's number is drawn after its symbols and references. Circuit 0 therefore reads
        // X001, R100, reference 00001, number 00000, and circuit 1 reads R100, reference 00000,
        // R101, number 00001.
        EXPECT_TRUE(InOrder(text,
                            {QStringLiteral("X001"), QStringLiteral("R100"), QStringLiteral("00001"),
                             QStringLiteral("00000"), QStringLiteral("R100"), QStringLiteral("00000"),
                             QStringLiteral("R101"), QStringLiteral("00001")},
                            &missing))
            << missing.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_TRUE(prompt->Shown().empty());
}

// File > Set page's Printer setup chooses the application's printer: the
// dialog shows it as "Printer name:", and the next print and print preview
// go to it (here the PDF printer with a file of its own, Letter landscape).
TEST_F(LadderPrintWindow, PrinterSetupChoosesThePrinterOfTheNextPrintAndPreview)
{
    platform::ScopedScriptedPrompt prompt;
    CLadderDocument* doc = Open("ladsetup.ksq", 40);
    ASSERT_NE(doc, nullptr);
    const QString pdf = Out(QStringLiteral("printer-setup-choice.pdf"));
    QFile::remove(pdf);
    // What is offered at first depends on the printers installed on the machine, so some checks
    // are made only where there are none.
    const bool noPrinter = QPrinterInfo::availablePrinterNames().isEmpty();

    QString before, after;
    int setPages = 0, setups = 0;
    WatchModals([&](QWidget* w) {
        // Asked for first, because the set-up opens above Set page and is then the active modal
        // dialog.
        if (auto* setup = qobject_cast<platform::CDlgPrinterSetup*>(w)) {
            if (setups++ > 0)
                return;
            auto* name = setup->findChild<QComboBox*>(QStringLiteral("printerName"));
            if (noPrinter)
                EXPECT_EQ(name->currentText(), QStringLiteral("PDF file")) << "where none is installed";
            // The PDF printer is taken as the last entry, whatever printers stand before it; the
            // file edit being enabled confirms the choice.
            name->setCurrentIndex(name->count() - 1);
            auto* file = setup->findChild<QLineEdit*>(QStringLiteral("pdfFile"));
            ASSERT_TRUE(file->isEnabled());
            file->setFocus();
            file->selectAll();
            QTest::keyClicks(file, pdf);
            auto* paper = setup->findChild<QComboBox*>(QStringLiteral("paperSize"));
            // Found by the name Qt gives the size and not by its position in the list.
            paper->setCurrentIndex(paper->findText(QPageSize::name(QPageSize::Letter)));
            auto* landscape = setup->findChild<QRadioButton*>(QStringLiteral("landscape"));
            QTest::mouseClick(landscape, Qt::LeftButton, Qt::NoModifier, QPoint(5, landscape->height() / 2));
            QTest::mouseClick(setup->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else if (auto* dlg = qobject_cast<CDlgLadSetPage*>(w)) {
            auto* shown = dlg->findChild<QLabel*>(QStringLiteral("static1239"));
            // Set page is seen twice for a purpose: at first to note the printer shown and open
            // the set-up, and again after the set-up to read the new name and cancel. Ticks in
            // between match neither branch.
            if (setPages++ == 0) {
                before = shown->text();
                auto* button = dlg->findChild<QPushButton*>(QStringLiteral("button1236"));
                if (button == nullptr) {
                    // ADD_FAILURE() does not return, so the dialog is closed and the handler left
                    // by hand.
                    ADD_FAILURE() << "no Printer setup button";
                    dlg->reject();
                    return;
                }
                // The set-up opens from the button; its own dialog is watched from here.
                QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
            } else if (setups == 1 && after.isEmpty()) {
                after = shown->text();
                QTest::mouseClick(dlg->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel),
                                  Qt::LeftButton);
            }
        }
    });
    Pick(cmd::kFileSetPage);
    watch_.stop();
    EXPECT_EQ(setups, 1);
    if (noPrinter)
        EXPECT_EQ(before, QStringLiteral("PDF file"));
    EXPECT_EQ(after, QStringLiteral("PDF file (%1)").arg(pdf));
    // The printer is chosen by OK in the set-up, not by OK in Set page.
    EXPECT_EQ(platform::ApplicationPrinterName(), after) << "Cancel in Set page keeps the printer chosen";

    // File > Print offers that printer and prints into its file.
    int prints = 0;
    WatchModals([&](QWidget* w) {
        auto* dlg = qobject_cast<QPrintDialog*>(w);
        if (dlg == nullptr || prints++ > 0)
            return;
        // The addresses are compared: the dialog works on the application's one printer and not on
        // a copy with the same settings.
        EXPECT_EQ(dlg->printer(), &platform::ApplicationPrinter());
        EXPECT_EQ(dlg->printer()->outputFileName(), pdf);
        // Accepted as it stands. PrintToPdf() is not used here, since it would replace the file,
        // paper and orientation this test is about.
        dlg->done(QDialog::Accepted);
    });
    Pick(cmd::kFilePrint);
    watch_.stop();
    EXPECT_EQ(prints, 1);
    EXPECT_GE(PdfPages(pdf), 1);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Letter is 8.5 by 11 inches; at 72 points to the inch that is 612 by 792, and landscape puts
    // the 792 first.
    EXPECT_TRUE(f.readAll().contains("/MediaBox [0 0 792.000000 612.000000]")) << "Letter, landscape";

    // The preview shows the pages on the same printer.
    int previews = 0;
    WatchModals([&](QWidget* w) {
        auto* dlg = qobject_cast<QPrintPreviewDialog*>(w);
        if (dlg == nullptr || previews++ > 0)
            return;
        // The same printer object again, now with the paper and orientation that the set-up gave
        // it.
        EXPECT_EQ(dlg->printer(), &platform::ApplicationPrinter());
        EXPECT_EQ(dlg->printer()->pageLayout().pageSize().id(), QPageSize::Letter);
        EXPECT_EQ(dlg->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        auto* pages = dlg->findChild<QPrintPreviewWidget*>();
        // The preview is still open while this runs, so its page count is read before reject()
        // closes it.
        ASSERT_NE(pages, nullptr);
        EXPECT_GE(pages->pageCount(), 1);
        dlg->reject();
    });
    Pick(cmd::kFilePrintPreview);
    watch_.stop();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(prompt->Shown().empty());
}

} // namespace
} // namespace korveld::editor::qt
