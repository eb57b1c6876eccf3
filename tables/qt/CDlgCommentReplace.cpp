/*
 * Steps through the comments in the view's grid and changes hits one at a time or all together.
 * Each command has Exchange convert both edits to code page text before it searches or replaces
 * with them. Searching reads the grid and marks one cell there, while replacing writes the
 * document's list and then has the model update its views. markedRow_ links the steps: OnReplace
 * does nothing without a mark, and editing the search text or closing the dialog takes the mark
 * away.
 */
#include "tables/qt/CDlgCommentReplace.h"

#include "platform/CodePage.h"
#include "platform/Prompt.h"
#include "platform/qt/CGridCtrl.h"
#include "platform/qt/CTextLengthBound.h"
#include "tables/qt/CDocCommentEditor.h"
#include "tables/qt/CViewCommentEditor.h"
#include "tables/qt/CommentUi.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace korveld::tables::qt {

using namespace comment;

namespace {

constexpr platform::GridColor kMarkColor = 0xFFFF;
constexpr platform::GridColor kNormalColor = platform::kGridColorWindow;

} // namespace

CDlgCommentReplace::CDlgCommentReplace(CViewCommentEditor& view)
    : QDialog(&view),
      pView(&view),
      findEdit(new QLineEdit(this)),
      replaceEdit(new QLineEdit(this)),
      findNext(new QPushButton(T(str::kFindNext), this)),
      replace(new QPushButton(T(str::kReplace), this)),
      replaceAll(new QPushButton(T(str::kReplaceAll), this)),
      close(new QPushButton(T(str::kClose), this))
{
    setWindowTitle(T(str::kReplaceCaption));
    auto* form = new QFormLayout;
    form->addRow(T(str::kFindWhatLabel), findEdit);
    form->addRow(T(str::kReplaceWithLabel), replaceEdit);
    // What replaces a text is no longer than the list holds of one.
    platform::CTextLengthBound::Apply(replaceEdit, kMaxCommentChars, str::kDataTooLarge);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {findNext, replace, replaceAll, close}) {
        // In a QDialog a push button is auto-default and would take over Enter once it has the
        // focus. With that off for all four, Enter stays with Find Next, the default button set
        // below.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    findNext->setDefault(true);
    auto* h = new QHBoxLayout(this);
    h->addLayout(form);
    h->addLayout(buttons);
    replace->setEnabled(false);
    connect(findNext, &QPushButton::clicked, this, &CDlgCommentReplace::OnFindNext);
    connect(replace, &QPushButton::clicked, this, &CDlgCommentReplace::OnReplace);
    connect(replaceAll, &QPushButton::clicked, this, &CDlgCommentReplace::OnReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A mark stands for a hit of the search text as it was. After an edit the marked row need not
    // hold the new text, so the mark and the Replace button go together.
    connect(findEdit, &QLineEdit::textChanged, this, [this] {
        if (markedRow_ != 0) {
            Unmark();
            replace->setEnabled(false);
        }
    });
}

CDlgCommentReplace::~CDlgCommentReplace() = default;

// Accept, reject and closing the window end here in Qt, so the coloured cell returns to normal
// whichever way the dialog is left.
void CDlgCommentReplace::done(int result)
{
    Unmark();
    QDialog::done(result);
}

// Both texts are converted before either member is written, so a failure in the second leaves
// strFindText and strReplaceText as they were.
bool CDlgCommentReplace::Exchange()
{
    auto find = platform::TypedTextToCodePage(findEdit->text().toStdString());
    if (!find) {
        findEdit->setFocus();
        return false;
    }
    auto replacement = platform::TypedTextToCodePage(replaceEdit->text().toStdString());
    if (!replacement) {
        replaceEdit->setFocus();
        return false;
    }
    strFindText = std::move(*find);
    strReplaceText = std::move(*replacement);
    return true;
}

// Clears the earlier mark first: markedRow_ remembers a single row, and nothing would reset the
// colour of an older one.
void CDlgCommentReplace::Mark(int row)
{
    Unmark();
    pView->Grid().Cells().SetCellBackColorAt(row, 1, kMarkColor);
    pView->Grid().Refresh();
    markedRow_ = row;
}

void CDlgCommentReplace::Unmark()
{
    // Entry rows count from 1, which leaves 0 free to mean that nothing is marked.
    if (markedRow_ == 0)
        return;
    pView->Grid().Cells().SetCellBackColorAt(markedRow_, 1, kNormalColor);
    pView->Grid().Refresh();
    markedRow_ = 0;
}

// Looks through the rows after the given one up to the last entry, without wrapping. From current
// row 4 it starts at row 5, so repeated calls move past the last hit; passing 0 covers the whole
// list.
bool CDlgCommentReplace::SearchFrom(int row)
{
    platform::CGridCtrl& g = pView->Grid();
    const int n = pView->EntryCount();
    for (int r = row + 1; r <= n; ++r)
        if (platform::FindCharacters(g.TextMatrix(r, 1), strFindText) != std::string::npos) {
            pView->SetCurrentCell(r, 1);
            g.SetTopRow(r);
            Mark(r);
            return true;
        }
    return false;
}

void CDlgCommentReplace::OnFindNext()
{
    Unmark();
    if (!Exchange())
        return;
    if (strFindText.empty()) {
        (void)platform::ShowMessage(str::kSpecifySearch);
        findEdit->setFocus();
        replace->setEnabled(false);
        return;
    }
    platform::CGridCtrl& g = pView->Grid();
    bool found = SearchFrom(g.Row());
    // Each miss asks whether to start over from the top. A text that no comment holds brings the
    // question back until the user declines.
    while (!found) {
        const int answer = platform::ShowText(Replace1(str::kSearchAgain, platform::ToUtf8(strFindText)),
                                              platform::PromptButtons::YesNo, platform::PromptIcon::None, str::kSearchAgain);
        if (answer != platform::kIdYes)
            break;
        g.SetRow(0);
        found = SearchFrom(0);
    }
    // Row 0 is only the starting point of a search from the top. If that search missed and the
    // user gave up, the current row moves to 1, the first entry row.
    if (g.Row() == 0)
        g.SetRow(1);
    replace->setEnabled(markedRow_ != 0 && markedRow_ == g.Row());
}

void CDlgCommentReplace::OnReplace()
{
    if (!Exchange())
        return;
    const int r = pView->Grid().Row();
    if (markedRow_ == 0 || r < 1 || r > pView->EntryCount())
        return;
    std::string text = pView->Grid().TextMatrix(r, 1);
    (void)platform::ReplaceCharacters(text, strFindText, strReplaceText);
    // A comment grown past what the input dialog takes is not made.
    if (!FitsCommentFields(text)) {
        (void)platform::ShowMessage(str::kDataTooLarge);
        replaceEdit->setFocus();
        return;
    }
    std::vector<std::string>& list = pView->Doc().Model().straryComment;
    // The list keeps two strings per row, the device text and then the comment. Row 3 gives at =
    // 4, so its device is list[4] and its comment list[5].
    const std::size_t at = 2 * static_cast<std::size_t>(r) - 2;
    if (!text.empty()) {
        list[at + 1] = text;
    } else {
        // A row whose comment becomes empty loses its device text too, so the user is asked first,
        // with No as the default. Unless the answer is Yes, the list is untouched and the mark
        // stays for another try.
        const int answer = platform::ShowMessage(str::kDeleteQuestion, platform::PromptButtons::YesNo,
                                                 platform::PromptIcon::None, platform::kIdNo);
        if (answer != platform::kIdYes) {
            replaceEdit->setFocus();
            return;
        }
        list[at].clear();
        list[at + 1].clear();
    }
    Unmark();
    pView->Doc().Model().UpdateAllViews();
    replace->setEnabled(false);
    findNext->setFocus();
    pView->Doc().Model().SetModifiedFlag();
}

void CDlgCommentReplace::OnReplaceAll()
{
    if (!Exchange())
        return;
    if (strFindText.empty()) {
        (void)platform::ShowMessage(str::kSpecifySearch);
        Unmark();
        replace->setEnabled(false);
        findEdit->setFocus();
        return;
    }
    // An empty replacement can leave comments empty, and such rows are cleared together with their
    // device text further down, hence one question before the scan.
    if (strReplaceText.empty()) {
        const int answer = platform::ShowMessage(str::kReplaceNullQuestion, platform::PromptButtons::YesNo,
                                                 platform::PromptIcon::None, platform::kIdNo);
        if (answer != platform::kIdYes) {
            replaceEdit->setFocus();
            return;
        }
    }
    std::vector<std::string>& list = pView->Doc().Model().straryComment;
    const int n = pView->EntryCount();
    // Every comment is replaced, or none: one grown past what the input
    // dialog takes refuses the whole command before a row changes.
    std::vector<std::pair<int, std::string>> replaced;
    int count = 0;
    for (int r = 1; r <= n; ++r) {
        std::string text = list[2 * static_cast<std::size_t>(r) - 1];
        if (platform::FindCharacters(text, strFindText) == std::string::npos)
            continue;
        count += static_cast<int>(platform::ReplaceCharacters(text, strFindText, strReplaceText));
        if (!FitsCommentFields(text)) {
            (void)platform::ShowMessage(str::kDataTooLarge);
            replaceEdit->setFocus();
            return;
        }
        replaced.emplace_back(r, std::move(text));
    }
    Unmark();
    replace->setEnabled(false);
    pView->SetCurrentCell(1, 1);
    // The list is first written here, after every new text has passed the length check. Rows come
    // in ascending order, so the last SetRow names the last row changed.
    for (auto& [r, text] : replaced) {
        const std::size_t at = 2 * static_cast<std::size_t>(r) - 2;
        pView->Grid().SetRow(r);
        if (!text.empty()) {
            list[at + 1] = text;
        } else {
            list[at].clear();
            list[at + 1].clear();
        }
    }
    // Without a hit the views are not updated and the document is not flagged as modified, yet the
    // message still reports the count of 0.
    if (count > 0) {
        pView->Doc().Model().UpdateAllViews();
        pView->Doc().Model().SetModifiedFlag();
    }
    (void)platform::ShowText(Replace1(str::kReplaced, std::to_string(count)), platform::PromptButtons::Ok,
                             platform::PromptIcon::Information, str::kReplaced);
}

} // namespace korveld::tables::qt
