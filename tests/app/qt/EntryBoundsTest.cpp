// Every entry over a text or value that is stored (in a file, the settings
// or the controller) as its dialog is built: a paste or a key that would take
// it past the longest its store holds is refused whole, the entry keeps what
// it held and says "Data size is too large." once; a paste as long as the
// bound is taken whole.
#include "support/PasteByKey.h"
#include "support/QtPump.h"
#include "support/QtTestApp.h"

#include "app/link/qt/CDlgConfiguration.h"
#include "app/link/qt/CDlgModemLineConfig.h"
#include "editor/qt/CDlgLadInputCoil.h"
#include "editor/qt/CDlgLadInputComment.h"
#include "editor/qt/CDlgLadInputContact.h"
#include "editor/qt/CDlgLadReplace.h"
#include "ladder/ProgramTextLimits.h"
#include "platform/Prompt.h"
#include "platform/Settings.h"
#include "plcdef/PrintPageHeader.h"
#include "tables/CAddressMap.h"
#include "tables/CommentFiles.h"
#include "tables/CommentPrintLayout.h"
#include "tables/TaskTableFiles.h"
#include "tables/qt/CDlgAdrsmapInput.h"
#include "tables/qt/CDlgChangeData.h"
#include "tables/qt/CDlgCommentInput.h"
#include "tables/qt/CDlgRioInputData.h"
#include "tables/qt/CDlgSetPageComment.h"
#include "tables/qt/CDlgTaskInputData.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korveld::app {
namespace {

constexpr std::uint32_t kDataTooLarge = 65470;

// The edit of a dialog by its object name.
std::function<QLineEdit*(QWidget&)> Named(const char* name)
{
    return [name](QWidget& d) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); };
}

template <class D>
std::function<QLineEdit*(QWidget&)> Field(QLineEdit* (*of)(D&))
{
    return [of](QWidget& d) { return of(static_cast<D&>(d)); };
}

TEST(EntryBounds, AnEntryPastItsStoresBoundIsRefusedWholeAndOneAsLongIsTaken)
{
    testsupport::QtTestApp();
    using namespace editor::qt;
    using namespace tables::qt;
    const std::size_t kText = ladder::kMaxProgramTextChars;
    const struct {
        const char* what;
        std::function<std::unique_ptr<QWidget>()> make;
        std::function<QLineEdit*(QWidget&)> edit;
        std::size_t bound;
        char typed;
    } entries[] = {
        {"the comment input's address", [] { return std::make_unique<CDlgCommentInput>(nullptr); },
         Field<CDlgCommentInput>([](CDlgCommentInput& d) { return d.address; }), tables::kMaxCommentChars, 'X'},
        {"the comment input's comment", [] { return std::make_unique<CDlgCommentInput>(nullptr); },
         Field<CDlgCommentInput>([](CDlgCommentInput& d) { return d.comment; }), tables::kMaxCommentChars, 'c'},
        {"the ladder's comment", [] { return std::make_unique<CDlgLadInputComment>(); }, Named("comment"), kText, 'c'},
        {"a contact kept as typed", [] { return std::make_unique<CDlgLadInputContact>(1, std::string()); },
         Named("address"), kText, 'p'},
        {"the coil's instruction", [] { return std::make_unique<CDlgLadInputCoil>(); }, Named("address"), kText, 'p'},
        {"the coil's first operand", [] { return std::make_unique<CDlgLadInputCoil>(); }, Named("argument1"), kText,
         'p'},
        {"the ladder's replacement", [] { return std::make_unique<CDlgLadReplace>(); }, Named("edit1158"), kText, 'p'},
        {"the map's signal name", [] { return std::make_unique<CDlgAdrsmapInput>(nullptr); }, Named("edit1581"),
         tables::kMaxAddressMapFieldChars, 's'},
        {"the map's address", [] { return std::make_unique<CDlgAdrsmapInput>(nullptr); }, Named("edit1571"),
         tables::kMaxAddressMapFieldChars, 'X'},
        {"a task's number",
         [] { return std::make_unique<CDlgTaskInputData>("0", "a.ksq", "0", 0, std::vector<std::string>{}, nullptr); },
         Field<CDlgTaskInputData>([](CDlgTaskInputData& d) { return d.NewEdit(); }), 3, '1'},
        {"a task's program path",
         [] { return std::make_unique<CDlgTaskInputData>("0", "a.ksq", "0", 1, std::vector<std::string>{}, nullptr); },
         Field<CDlgTaskInputData>([](CDlgTaskInputData& d) { return d.PathEdit(); }), tables::kMaxTaskTextChars, 'p'},
        {"a task's previous number",
         [] { return std::make_unique<CDlgTaskInputData>("0", "a.ksq", "0", 2, std::vector<std::string>{}, nullptr); },
         Field<CDlgTaskInputData>([](CDlgTaskInputData& d) { return d.PreviousEdit(); }), 3, '1'},
        {"a remote I/O address", [] { return std::make_unique<CDlgRioInputData>(); }, Named("edit1186"), 2, '1'},
        {"a remote I/O word count", [] { return std::make_unique<CDlgRioInputData>(); }, Named("edit1189"), 2, '1'},
        {"a register's changed value", [] { return std::make_unique<CDlgChangeData>(18, 0, 0, nullptr); },
         Named("edit1163"), 6, '1'},
        {"the comment printout's register letters",
         [] {
             return std::make_unique<CDlgSetPageComment>(plcdef::PrintSettings{}, tables::CommentPrintFilter{}, nullptr);
         },
         Field<CDlgSetPageComment>([](CDlgSetPageComment& d) { return d.letters; }), tables::kMaxRegisterLetters, 'D'},
        {"the telephone number", [] { return std::make_unique<CDlgConfiguration>(); }, Named("Edit1008"),
         platform::kMaxSettingTextChars, '5'},
        {"the other COM port", [] { return std::make_unique<CDlgConfiguration>(); }, Named("Edit1019"),
         platform::kMaxSettingTextChars, 'c'},
        {"the controller's host", [] { return std::make_unique<CDlgConfiguration>(); }, Named("Edit1010"),
         platform::kMaxSettingTextChars, 'h'},
        {"the modem's device", [] { return std::make_unique<CDlgModemLineConfig>(comm::ModemLineSettings{}); },
         Named("device"), platform::kMaxSettingTextChars, 'd'},
        {"the modem's commands", [] { return std::make_unique<CDlgModemLineConfig>(comm::ModemLineSettings{}); },
         Named("init"), platform::kMaxSettingTextChars, 'A'},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(e.what);
        platform::ScopedScriptedPrompt prompt;
        const std::unique_ptr<QWidget> dialog = e.make();
        dialog->show();
        QLineEdit* edit = e.edit(*dialog);
        ASSERT_NE(edit, nullptr);
        // Whatever the dialog's other choices would grey.
        edit->setEnabled(true);
        const QString before = edit->text();
        const QString longest(static_cast<qsizetype>(e.bound), QLatin1Char(e.typed));

        testsupport::PasteOver(*edit, longest + QLatin1Char(e.typed));
        EXPECT_EQ(edit->text(), before) << "a paste one character past the bound";
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kDataTooLarge});

        prompt->Clear();
        testsupport::PasteOver(*edit, longest);
        EXPECT_EQ(edit->text(), longest) << "a paste as long as the bound";
        EXPECT_TRUE(prompt->Shown().empty());
        edit->setEnabled(true);
        QTest::keyClick(edit, e.typed);
        testsupport::PumpPosted();
        EXPECT_EQ(edit->text(), longest) << "a key past the bound";
        EXPECT_EQ(prompt->ShownIds(), std::vector<std::uint32_t>{kDataTooLarge});
        // Gone as its command's exec leaves it: hidden first.
        dialog->hide();
    }
    QApplication::clipboard()->clear();
}

} // namespace
} // namespace korveld::app
